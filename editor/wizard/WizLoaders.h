#pragma once
// What the Quick Wizard's pages are given the first time they show: the rows
// of their lists with what each row stands for, the row selected, the fields
// and choices preset. The loaders touch no widget; the wizard form fills its
// controls from what they return, so each is tested as a table of inputs.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "hook/HotKeyCodes.h"

namespace hook {
class TGlobData;
}
namespace foundation {
struct TSettingsRec;
}
namespace platform {
class DialUpService;
class WindowService;
class NetworkDriveService;
class SystemService;
}  // namespace platform
namespace editor {
struct InstalledProgram;
}

namespace editor::wizard {

class WizAnswers;

// One list or combo box as a loader fills it.
struct LoadedList {
  std::vector<std::string> Items;  // the rows as shown
  // What each row stands for, parallel to Items (a macro's number, a
  // program, a mode's or a format's number); empty when a row stands for itself.
  std::vector<std::string> Data;
  int Selected = -1;
  friend bool operator==(const LoadedList&, const LoadedList&) = default;
};

// What one page is given, by control name.
struct PageLoad {
  std::map<std::string, LoadedList, std::less<>> Lists;
  std::map<std::string, std::string, std::less<>> Texts;  // edits and labels preset
  std::set<std::string, std::less<>> Choose;              // radios chosen, boxes ticked
  // Numbers the page keeps: "SymbolIndex" (page 4); "P10MySpeed" (page 10):
  // 1 the default menu icon, 0 the default macro icon.
  std::map<std::string, int, std::less<>> Values;
};

// Page 3: the key list with each code's use count, "Daily" chosen.
PageLoad LoadP3(const hook::TGlobData& table);
// The codes a macro of scope global, pop-up menu, system or floating menu
// holds (`KeyUsedGlobally`), filled with page 3.
std::array<bool, hook::kHotKeyCodeCount> KeysUsedGlobally(const hook::TGlobData& table);
// Page 4: the symbol grid's preset cell.
PageLoad LoadP4();
// Page 6: every letter that is no drive in use here or that is a connected
// network drive; the second row selected when there are two or more.
PageLoad LoadP6(const std::set<char>& lettersInUse, platform::NetworkDriveService& drives);
// Pages 8 and 32: the installed programs, each row's program kept beside its
// name as the row's data: the program's file name (8) or its full path (32).
PageLoad LoadP8(const std::vector<InstalledProgram>& programs);
PageLoad LoadP32(const std::vector<InstalledProgram>& programs);
// Page 9: the pop-up and floating menus, the macro's number as each row's data.
PageLoad LoadP9(const hook::TGlobData& table, const foundation::TSettingsRec& settings);
// Page 10: the icon shown by default; a reminder (kind 10) is named after
// the first 10 characters of its first line.
PageLoad LoadP10(int kind, const WizAnswers& answers);
// Page 14: the keystrokes of the keystroke panel.
PageLoad LoadP14();
// Page 15: the printers in the order the desktop lists them.
PageLoad LoadP15(platform::SystemService& system);
// Page 16: the display modes as the player's screen command numbers them.
PageLoad LoadP16(platform::SystemService& system);
// Pages 18 and 19: the date and the time formats; each row's data is its number.
PageLoad LoadP18();
PageLoad LoadP19();
// Page 25: the special folders this desktop has a folder for; each row's
// data is its place in the full list of special folders, which the token keeps.
PageLoad LoadP25();
// Page 28: the dial-up phone book's entries, the first selected.
PageLoad LoadP28(platform::DialUpService& dialUp);
// Page 59: a capture by example is started by a global hot key of its own;
// pages 59 to 61 start from the capture settings.
PageLoad LoadP59(const foundation::TSettingsRec& settings);
// Page 62: the windows a capture may start in (shown, not minimised, with a
// title that is not blank), as the desktop lists them; "CaptureStopMacro",
// the system macro whose hot key ends captures, and its key's name on page 63.
PageLoad LoadP62(platform::WindowService& windows, const hook::TGlobData& table);
// Page 50: every macro but the system ones, each row its activation, nickname
// and scope apart by tabs, the macro's number as its data; a menu is started
// by a global hot key unless it floats.
PageLoad LoadP50(const hook::TGlobData& table, const foundation::TSettingsRec& settings);
// Page 64: the nicknames of the macros that another macro can run (not the
// system ones, not those without a nickname), the macro's number as data.
PageLoad LoadP64(const hook::TGlobData& table, const foundation::TSettingsRec& settings);
// Pages 76, 81 and 82 (To, CC, Blind CC): the lines of the address book at
// `addressBook`, each a name, "|" and an address, in the book's order and
// kept whole; a missing or unreadable book lists nobody. None selected.
PageLoad LoadP76(const std::string& addressBook);
PageLoad LoadP81(const std::string& addressBook);
PageLoad LoadP82(const std::string& addressBook);
// Page 86: the control-panel applets, the first selected.
PageLoad LoadP86();
// Pages 66, 67, 68 and 74 of the first-use set-up (run as page 65 first
// shows): the Snipword, capture, network and e-mail settings as they stand,
// so that Finish saves what the user saw. Boxes are only ticked here.
PageLoad LoadP66(const foundation::TSettingsRec& settings);

// The keystrokes of page 14's keystroke panel: name shown and token typed.
struct Keystroke {
  std::string_view Name;
  std::string_view Token;
};
const std::array<Keystroke, 25>& KeystrokeTable();

// Page 25's special folders, in the order their token numbers them.
inline constexpr std::array<std::string_view, 14> kSpecialFolderNames{
    "Control Panel", "Desktop",   "Desktop Programs", "Favorites",        "Fonts",       "My Computer",    "Network Neighborhood",
    "Printers",      "Programs",  "Recent Documents", "Recycle Bin",      "Start Menu",  "Startup Folder", "User Documents"};

}  // namespace editor::wizard
