#pragma once
// Plain values shared by forms, controls and hosts. Every text is Windows-1252
// bytes; conversion to UTF-8 happens only where a Qt widget is touched.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

// How a modal form or a message box ended.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };

// A handler without arguments: the control that fired is known to the form
// that wired it.
using Event = std::function<void()>;

// Position and size of a control inside its parent, in pixels.
struct Bounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct FontSpec {
  std::string Name = "Arial";
  int Size = 10;  // points
  // Colour value as the settings file stores it: 0x00BBGGRR.
  std::uint32_t Color = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Open and save dialogs. `Filter` pairs a description with its patterns,
// "Executable (*.EXE)|*.EXE|All Files (*.*)|*.*"; `FilterIndex` counts the
// pairs from 1.
struct FileDialog {
  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string FileName;
  std::string DefaultExt;
  bool FileMustExist = false;    // open
  bool OverwritePrompt = false;  // save
};

struct FolderDialog {
  std::string Title;
  std::string InitialDir;
};

struct FontDialog {
  FontSpec Font;
  bool Effects = true;  // offer underline and strike-out
};

// One entry of a pop-up menu: its caption ("-" is a separator line), the
// entries of its sub-menu, or what choosing it does.
struct MenuItem {
  std::string Caption;
  std::vector<MenuItem> Items;
  Event OnClick;
};

struct MessageBoxRequest {
  std::string Text;
  std::string Caption;
  MessageButtons Buttons = MessageButtons::Ok;
  MessageIcon Icon = MessageIcon::None;
  // The button Enter presses, counted from the first: a box that asks before
  // something risky defaults to its refusing button.
  std::size_t DefaultButton = 0;
};

}  // namespace forms
