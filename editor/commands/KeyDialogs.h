/*
 * Declares two dialogs made of radio buttons alone, each leaving its result in Kind, and the
 * function that offers them as rows.
 */
#pragma once
// The dialogs that press or release a modifier key and set a lock key.
#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"

namespace editor::commands {

// Each button has its own token id, so the id alone tells which key is meant and whether it goes
// down or up.
class TDoKeyUpDown : public CommandDialog {
 public:
  explicit TDoKeyUpDown(forms::Owner owner);

  forms::RadioButton CtrlDown{*this, "C&ontrol Key Down", {8, 8, 150, 20}};
  forms::RadioButton CtrlUp{*this, "Co&ntrol Key Up", {170, 8, 150, 20}};
  forms::RadioButton AltDown{*this, "&Alt Key Down", {8, 30, 150, 20}};
  forms::RadioButton AltUp{*this, "A&lt Key Up", {170, 30, 150, 20}};
  forms::RadioButton ShiftDown{*this, "&Shift Key Down", {8, 52, 150, 20}};
  forms::RadioButton ShiftUp{*this, "S&hift Key Up", {170, 52, 150, 20}};
  forms::RadioButton WinDown{*this, "&Win Key Down", {8, 74, 150, 20}};
  forms::RadioButton WinUp{*this, "W&in Key Up", {170, 74, 150, 20}};

  // 1 to 8 in the order the buttons are declared; 0 until a choice has set it.
  int Kind = 0;
};

// All six buttons share one token id, so the token tells them apart by its "lock" field.
class TDoToggleKeys : public CommandDialog {
 public:
  explicit TDoToggleKeys(forms::Owner owner);

  forms::RadioButton CapsOn{*this, "C&aps Lock On", {8, 8, 150, 20}};
  forms::RadioButton CapsOff{*this, "Ca&ps Lock Off", {170, 8, 150, 20}};
  forms::RadioButton NumOn{*this, "&Num Lock On", {8, 30, 150, 20}};
  forms::RadioButton NumOff{*this, "N&um Lock Off", {170, 30, 150, 20}};
  forms::RadioButton ScrollOn{*this, "&Scroll Lock On", {8, 52, 150, 20}};
  forms::RadioButton ScrollOff{*this, "Sc&roll Lock Off", {170, 52, 150, 20}};

  // 1 to 6 in the order above, the same number as "lock": NumOff is 4.
  int Kind = 0;
};

// The rows of the modifier keys and the lock keys.
std::vector<BridgeRow> KeyBridges();

}  // namespace editor::commands
