/*
 * Builds a menu tree from a static table of rows and reports each click as a command kind. The
 * constructor walks the rows in order, finds or makes the sub-menu a row's path names, and hangs
 * the item beneath it. Sub-menus and items share one owning vector, while a second list pairs the
 * clickable items with their kinds so that EnableBy can switch them later. The order in which
 * entries are created matters twice: it fixes the menu's layout, and the destructor undoes it in
 * reverse.
 */
#include "editor/script/CommandsMenu.h"

#include <map>
#include <string>

namespace editor::script {

namespace {
// A path serves as both lookup key and caption, '&' included. The longer paths must repeat this
// text exactly; with the '&' elsewhere, menuOf would take it for a different path and make a
// second top-level sub-menu.
constexpr std::string_view kMacro = "Macro Con&trol";
constexpr std::string_view kVariables = "Macro Con&trol|Define and Manipulate &Variables";
constexpr std::string_view kIf = "Macro Con&trol|If - The&n - Else Logic";
constexpr std::string_view kMisc = "Macro Con&trol|Miscellane&ous: Endif, Else, Abort";
constexpr std::string_view kTextFile = "Macro Con&trol|Process Text &File";
constexpr std::string_view kPrograms = "P&rograms / Files";
constexpr std::string_view kSystem = "System / Wind&ows";
constexpr std::string_view kTextMouse = "Te&xt / Mouse";
}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// and the views in its rows stay valid.
const std::vector<CommandMenuRow>& CommandMenuRows() {
  static const std::vector<CommandMenuRow> rows = {
      {kVariables, "SetTextStringVariables1", "Set &Text String Variables", 125},
      {kVariables, "SetIntegerVariables1", "Set &Integer Variables", 126},
      {kVariables, "SetDecimalVariables1", "Set &Decimal Variables", 127},
      {kVariables, "ManipulateTextStringVariables1", "&Manipulate Text String Variables", 128},
      {kVariables, "ManipulateIntegerVariables1", "M&anipulate Integer Variables", 129},
      {kVariables, "ManipulateDecimalVariables1", "Ma&nipulate Decimal Variables", 130},
      {kMacro, "MenuBox", "Display a Text &Box", 54},
      {kIf, "IfVariable1", "If &Variable", 140},
      {kIf, "IfOther1", "If &Other", 141},
      {kIf, "IfMessage1", "If &Message", 146},
      {kMacro, "MenuDelay", "Insert a &Delay", 4},
      {kMacro, "MenuNewFile", "&Load New Macro File", 14},
      {kMacro, "LogMessageToFile1", "Log Message To F&ile", 131},
      {kMacro, "MenuPause", "Ma&cro Pause", 5},
      {kMisc, "Endif1", "&Endif", 137},
      {kMisc, "Else1", "E&lse", 138},
      {kMisc, "MacroStop1", "&Macro Stop", 139},
      {kMisc, "MenuTerm", "&Terminate Keyloom", 151},
      {kMacro, "PasswordProtection1", "Password Prot&ection", 124},
      {kMacro, "MenuMacros", "Play, Delete, &Activate Macros", 51},
      {kTextFile, "ASCIIDelimitedTextFile1", "&ASCII Delimited Text File", 120},
      {kTextFile, "TextFile1", "&Text File", 122},
      {kMacro, "PromptWithMenu1", "Prompt With Men&u", 133},
      {kMacro, "MenuRepeat", "&Repeat Loop", 6},
      {kMacro, "MenuKeyboard", "Set &Keyboard or Mouse Speed", 8},
      {kMacro, "MenuWait", "&Wait For Window", 93},
      {kPrograms, "MenuLaunch", "&Activate / Launch Programs", 33},
      {kPrograms, "MenuFiles", "&Delete, Copy, Rename Files, etc.", 46},
      {kPrograms, "MenuFTP", "&FTP Download", 44},
      {kPrograms, "MenuWeb", "&Launch a Web Site", 43},
      {kPrograms, "MenuFolder", "&Open Folder In Explorer", 66},
      {kPrograms, "MenuSound", "Pla&y a Sound", 13},
      {kPrograms, "MenuVideo", "Play a &Video Clip", 55},
      {kPrograms, "MenuEMail", "&Send E-Mail", 112},
      {kSystem, "MenuAudio", "&Audio CD Functions", 56},
      {kSystem, "MenuControl", "C&ontrol Panel Open or Run", 118},
      {kSystem, "MenuDialup", "&Dial-Up Networking", kDialUpKind},
      {kSystem, "MenuMaximize", "Maximize, Minimize, etc &Windows", 19},
      {kSystem, "MenuNetwork", "&Network Connections", 52},
      {kSystem, "OpenOrRunControlPanel1", "&Open Or Run Control Panel", 119},
      {kSystem, "MenuReboot", "&Reboot, Logoff, Shutdown", 75},
      {kSystem, "MenuSaver", "Screen Sa&ver Settings, Wallpaper", 81},
      {kSystem, "MenuSize", "Set a Window Si&ze or Position", 16},
      {kSystem, "MenuPrinter", "Set De&fault Printer", 72},
      {kSystem, "MenuScreen", "Set S&creen Resolution", 73},
      {kSystem, "MenuSpeaker", "Spea&ker Controls", 87},
      {kSystem, "MenuTile", "T&ile, Cascade, Minimize Desktop", 67},
      {kTextMouse, "MenuAlt", "&Alt, Ctrl, Shift, Win Down and Up", 40},
      {kTextMouse, "CapsLockNumLockScrollLockOnorOff1", "Caps Lock, Num Lock, Scroll &Lock On or Off", 152},
      {kTextMouse, "MenuClip", "&Clipboard Functions (copy, paste)", 37},
      {kTextMouse, "MenuRemark", "Enter a Comment or &Remark", 29},
      {kTextMouse, "MenuText", "&Enter Text, Symbols, Keystrokes", 1},
      {kTextMouse, "EncryptedText1", "Encr&ypted Text", 113},
      {kTextMouse, "MenuTextFile", "&Insert a Text File", 15},
      {kTextMouse, "MenuDate", "Insert &Date (current, past or future)", 2},
      {kTextMouse, "MenuTime", "I&nsert Time", 3},
      {kTextMouse, "MenuMouse", "M&ouse Clicks, Movements, Wheel", 24},
  };
  return rows;
}

int AddStyleOf(int insertMethod) {
  switch (insertMethod) {
    case 1: return 2;
    case 2: return 3;
    default: return 1;
  }
}

// Each item gets its own copy of `onItem`, so state the callback captures by value is not shared
// between items; shared state has to be captured by reference or pointer.
CommandsMenu::CommandsMenu(forms::MenuEntry& parent, std::function<void(int kind)> onItem) {
  // Needed only while building. The raw pointers stay good as entries_ grows, because the vector
  // moves its unique_ptrs and not the entries they own. std::less<> lets find take a string_view
  // without making a string.
  std::map<std::string, forms::MenuEntry*, std::less<>> menus;
  // The sub-menu of a path, made under its own parent the first time it is named.
  const std::function<forms::MenuEntry&(std::string_view)> menuOf = [&](std::string_view path) -> forms::MenuEntry& {
    if (auto it = menus.find(path); it != menus.end()) return *it->second;
    // Splitting at the last bar leaves the parent's path on the left: "Macro Con&trol|Process Text
    // &File" gives the parent "Macro Con&trol" and the caption "Process Text &File". A path
    // without a bar goes directly under `parent`.
    const std::size_t bar = path.rfind('|');
    // The recursion runs before the push_back below, so a parent menu comes earlier in entries_
    // than its children. The destructor depends on this.
    forms::MenuEntry& above = bar == std::string_view::npos ? parent : menuOf(path.substr(0, bar));
    const std::string_view caption = bar == std::string_view::npos ? path : path.substr(bar + 1);
    entries_.push_back(std::make_unique<forms::MenuEntry>(above, caption));
    menus.emplace(std::string(path), entries_.back().get());
    return *entries_.back();
  };
  for (const CommandMenuRow& row : CommandMenuRows()) {
    forms::MenuEntry& under = menuOf(row.Path);
    entries_.push_back(std::make_unique<forms::MenuEntry>(under, row.Caption));
    forms::MenuEntry* item = entries_.back().get();
    // Captured by value, since the constructor's parameter is gone by the time an item is clicked.
    item->OnClick = [onItem, kind = row.Kind] { onItem(kind); };
    items_.emplace_back(item, row.Kind);
  }
}

// Popping from the back destroys the newest entry first, and a menu is stored before whatever
// hangs under it. The vector's own destructor promises no such order, hence the explicit loop.
CommandsMenu::~CommandsMenu() {
  // Items before the menus that hold them.
  while (!entries_.empty()) entries_.pop_back();
}

// Asks `usable` afresh for each item and stores no answer, so call it again whenever the
// conditions change. Sub-menus are not in items_ and keep their state even when all their items
// are disabled.
void CommandsMenu::EnableBy(const std::function<bool(int kind)>& usable) {
  for (auto& [item, kind] : items_) item->SetEnabled(usable(kind));
}

}  // namespace editor::script
