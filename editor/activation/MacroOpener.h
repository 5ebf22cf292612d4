#pragma once
// The main window's frame around a command that changes a macro, as the
// routines of the activation dialogs use it: take the lock and read the
// selected macro into `CurMacro`, append or rewrite it, show it in the list,
// rebuild the hot keys and give the lock back. The routines live beside
// their dialogs and reach the window only through this, so they build and
// are tested without it; the window hands itself in through `RunOpener`.
#include <cstdint>

#include "editor/main/MainLink.h"
#include "foundation/MacroRec.h"

namespace hook {
class TGlobData;
}
namespace forms {
class Form;
}

namespace editor::activation {

class MacroOpener {
 public:
  virtual ~MacroOpener() = default;
  virtual MainLink& Link() = 0;
  // The window the dialogs are opened over.
  virtual forms::Form& Owner() = 0;
  // The record the dialogs work on (`CurMacro`).
  virtual foundation::TMacroRec& Current() = 0;
  // The editor's image of the activation table.
  virtual hook::TGlobData& Table() = 0;
  // A command on the selected macro begins: its number once the lock is
  // taken and `Current()` holds its record, or 0 (refusals shown).
  virtual int BeginCommand() = 0;
  // A command that adds a macro begins: false when the lock was refused.
  virtual bool BeginNewCommand() = 0;
  // Either command ends: the lock goes back with 1 after a change, 0 without.
  virtual void EndCommand(int changed) = 0;
  // Appends `Current()` as macro count + 1 (the count is raised for it);
  // false, reported, when the file refused it.
  virtual bool AppendNew() = 0;
  // The list rebuilt with macro n selected and the commands set for it.
  virtual void ShowMacro(int n) = 0;
  // The in-use table rebuilt from the macros, pushed and pulled by LoomRun.
  virtual void ApplyHotKeys() = 0;
};

// The frame over the editor's main window. A template, so that this library
// stays below the window's: the window instantiates it and names it a friend.
template <class Win>
class OpenerOf final : public MacroOpener {
 public:
  explicit OpenerOf(Win& win) : win_(win) {}
  MainLink& Link() override { return win_; }
  forms::Form& Owner() override { return win_; }
  foundation::TMacroRec& Current() override { return win_.CurMacro; }
  hook::TGlobData& Table() override { return win_.Glob(); }
  int BeginCommand() override { return win_.BeginMacroCommand(); }
  bool BeginNewCommand() override {
    if (win_.FileInUse()) return false;
    ++win_.commandDepth_;
    return true;
  }
  void EndCommand(int changed) override { win_.EndMacroCommand(changed); }
  bool AppendNew() override { return win_.AppendNewMacro(); }
  void ShowMacro(int n) override {
    win_.FillList();
    win_.SetButtons(true);
    win_.SelectMacro(n);
  }
  void ApplyHotKeys() override { win_.SetHotKeys(); }

 private:
  Win& win_;
};

// Runs `routine` (one of the openers below) on the frame of `win`.
template <class Win, class Routine>
void RunOpener(Win& win, Routine routine) {
  OpenerOf<Win> opener(win);
  routine(static_cast<MacroOpener&>(opener));
}

}  // namespace editor::activation
