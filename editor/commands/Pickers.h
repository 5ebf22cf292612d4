#pragma once
// The pickers that give back a name instead of a token: a window title or a
// program name running now (for a window- or program-specific macro, or for
// a condition), or an installed program.
//
// Titles come from the desktop in UTF-8 and programs from the process list
// under the names the tray program compares. An entry that a macro could not
// use is listed all the same, so the user sees what runs, but choosing it is
// refused with a message: a title the code page of macros cannot hold, and
// any name holding a character that would end or split a token.
#include <string>
#include <string_view>
#include <vector>

#include "forms/Forms.h"

namespace platform {
class Platform;
}

namespace editor {
class MainLink;
class ProgramCache;
}  // namespace editor

namespace editor::commands {

// One entry of a picker's list: the text shown (Windows-1252, "?" for what
// the code page lacks), and why it cannot be chosen ("" when it can).
struct PickEntry {
  std::string Text;
  std::string Refusal;
  friend bool operator==(const PickEntry&, const PickEntry&) = default;
};

// The entry of a window title as the desktop gives it (UTF-8).
PickEntry TitleEntry(std::string_view utf8Title);
// The entry of a program name (Windows-1252).
PickEntry NameEntry(std::string_view name);

// What runs now, sorted without regard to case: the titles of the visible
// top-level windows that are not blank, or the programs that can be queried
// (a program running twice is listed twice).
std::vector<PickEntry> RunningEntries(platform::Platform& platform, bool windows);

// The installed programs: the entry's name and the program's file name in
// two columns. The list comes from the main window's cache, scanned once per
// run of the editor.
class TDoAllProgs : public forms::Form {
 public:
  TDoAllProgs(forms::Owner owner, ProgramCache& cache);

  forms::Label NameHeading{*this, "Program Name", {10, 8, 250, 16}};
  forms::Label ExeHeading{*this, "Program EXE", {10 + 420 * 3 / 5, 8, 160, 16}};
  forms::ListBox ProgBox{*this, {8, 26, 424, 260}};
  forms::Button OkButton{*this, "&Ok", {90, 296, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {180, 296, 80, 25}};

  // The chosen program's file name; empty unless Accepted.
  std::string ProgramName;
  bool Accepted = false;

  void OkButtonClick();

 protected:
  void FormShow() override;

 private:
  void LoadProgName();
  void ProgBoxDrawItem(QPainter& canvas, int index, const QRect& rect, bool selected);
  ProgramCache& cache_;
  std::vector<PickEntry> entries_;  // by the list's objects
  std::vector<std::string> exes_;
};

// The title or program of a window- or program-specific macro, and whether
// the macro runs only while it is on top.
class TDoSpecWind : public forms::Form {
 public:
  explicit TDoSpecWind(forms::Owner owner);

  forms::Label TopLabel{*this, "", {8, 8, 300, 16}};
  forms::Edit TheTitle{*this, {8, 26, 300, 21}};
  forms::RadioButton OnTop{*this, "", {8, 54, 300, 20}};
  forms::RadioButton Running{*this, "", {8, 76, 300, 20}};
  forms::Label Label2{*this, "", {8, 102, 300, 16}};
  forms::ListBox ProgList{*this, {8, 120, 300, 97}};
  forms::Label DblLabel{*this, "(Double Click on one to select)", {8, 220, 300, 16}};
  forms::Button ListProgs{*this, "&Select from list of installed programs", {8, 240, 300, 25}};
  forms::Button OkButton{*this, "&Ok", {20, 274, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {118, 274, 80, 25}};
  forms::Button HelpButton{*this, "&Help", {216, 274, 80, 25}};

  // In: the text the edit opens with; out: the chosen title or program, empty when cancelled.
  std::string TitleText;
  // In and out: 1 = the macro runs only while the window or program is on top.
  int OnTopOnly = 0;
  // Set by the opener: window titles, else program names.
  bool ListWindows = true;
  // The main window, for the installed programs; without it that list is not offered.
  MainLink* Link = nullptr;

  void ProgListDblClick();
  void ListProgsClick();
  void OkButtonClick();

 protected:
  void FormShow() override;

 private:
  std::vector<PickEntry> entries_;
};

// A window title or program name running now, for a condition.
class TDoSpecWind2 : public forms::Form {
 public:
  explicit TDoSpecWind2(forms::Owner owner);

  forms::Label Label1{*this, "", {8, 8, 300, 16}};
  forms::ListBox ProgList{*this, {8, 26, 300, 161}};
  forms::Button ListProgs{*this, "&Select from list of installed programs", {8, 196, 300, 25}};
  forms::Button OkButton{*this, "&Ok", {64, 230, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {164, 230, 80, 25}};

  // The chosen entry; empty when cancelled.
  std::string ResultText;
  bool ListWindows = true;
  MainLink* Link = nullptr;

  void ListProgsClick();
  void OkButtonClick();

 protected:
  void FormShow() override;

 private:
  std::vector<PickEntry> entries_;
};

// Opens TDoSpecWind2 over `owner` for a window title (else a program name):
// the chosen name, "" when the picker was cancelled.
std::string PickRunning(forms::Form& owner, bool windows, MainLink* link);

}  // namespace editor::commands
