/*
 * Turns the macro table, the settings, the answers given so far and what the desktop reports into
 * the starting state of wizard pages. A typical loader fills a LoadedList row by row, has OneList
 * file it under the control's name, then adds choices, texts or numbers to the same PageLoad. Rows
 * and their data are appended in the same pass, so a filter that drops a row drops its data too.
 * The loaders share no changing state and only read the table and the settings. Controls are known
 * here by string alone, so renaming one means changing its string here as well.
 */
#include "editor/wizard/WizLoaders.h"

#include <algorithm>

#include "editor/commands/DialogEngine.h"
#include "editor/commands/SystemDialogs.h"
#include "editor/main/MacroList.h"
#include "editor/main/ProgramCache.h"
#include "editor/wizard/WizAnswers.h"
#include "foundation/AddressBook.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"
#include "platform/DialUpService.h"
#include "platform/NetworkDriveService.h"
#include "platform/SystemService.h"
#include "platform/WindowService.h"

namespace editor::wizard {

namespace {

// By the rule of ShowAction::Cell, 75 is column 9 (75 div 8) and row 3 (75 mod 8).
constexpr int kSymbolPreset = 75;
constexpr std::size_t kReminderNickLength = 10;

// The clamp bounds the macro numbers LoadP9 walks: a negative count gives no rows, and one above
// kMaxMacros cannot carry the walk past the last macro number.
int MacroCountOf(const hook::TGlobData& table) {
  return std::clamp(table.Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
}

// Numbers count from 1, so the first name carries "1" and not its row index 0. LoadP16 differs:
// its rows count from 0.
template <std::size_t N>
LoadedList NumberedRows(const std::array<std::string_view, N>& names) {
  LoadedList list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list.Items.emplace_back(names[i]);
    list.Data.push_back(std::to_string(i + 1));
  }
  return list;
}

// Takes both arguments by value and moves them on, so a caller that hands its list over with
// std::move must not read it again.
PageLoad OneList(std::string control, LoadedList list) {
  PageLoad page;
  page.Lists.emplace(std::move(control), std::move(list));
  return page;
}

// A recipient list: the address book's lines; a line longer than a list row
// shows is still the recipient as a whole, so none is cut.
PageLoad RecipientList(std::string control, const std::string& addressBook) {
  LoadedList list;
  list.Items = foundation::ReadAddressBook(addressBook);
  return OneList(std::move(control), std::move(list));
}

// `kept` is a pointer to the member that becomes the row's data, which lets pages 8 and 32 show
// the same names in the same order and differ only in what a chosen row yields.
LoadedList ProgramRows(const std::vector<InstalledProgram>& programs, std::string InstalledProgram::*kept) {
  LoadedList list;
  for (const InstalledProgram& p : programs) {
    list.Items.push_back(p.Name);
    list.Data.push_back(p.*kept);
  }
  return list;
}

}  // namespace

PageLoad LoadP3(const hook::TGlobData& table) {
  const foundation::THotKeyUse use = foundation::CountHotKeyUse(table, {});
  LoadedList keys;
  keys.Items = foundation::HotKeyListItems(use.InUse);
  // A row's index is its hot key code, so the list must stay in the order HotKeyListItems returns;
  // sorting or filtering it before this loop would pair keys with wrong codes.
  for (std::size_t code = 0; code < keys.Items.size(); ++code) keys.Data.push_back(std::to_string(code));
  PageLoad page = OneList("P3KeyList", std::move(keys));
  page.Choose.insert("Daily");
  return page;
}

std::array<bool, hook::kHotKeyCodeCount> KeysUsedGlobally(const hook::TGlobData& table) {
  using namespace foundation;
  // Reads Held from a count narrowed to four scopes, where LoadP3 reads InUse from a count given
  // no scopes.
  const THotKeyUse use = CountHotKeyUse(table, {scGlobal, scPopupMenu, scSystem, scFloatingMenu});
  std::array<bool, hook::kHotKeyCodeCount> held{};
  // Any nonzero entry becomes true. The transform writes as many entries as Held has, so Held must
  // not be longer than kHotKeyCodeCount.
  std::transform(use.Held.begin(), use.Held.end(), held.begin(), [](std::uint8_t h) { return h != 0; });
  return held;
}

PageLoad LoadP4() {
  PageLoad page;
  page.Values["SymbolIndex"] = kSymbolPreset;
  return page;
}

PageLoad LoadP6(const std::set<char>& lettersInUse, platform::NetworkDriveService& drives) {
  // A drive that cannot be listed counts as not connected.
  std::set<char> connected;
  // A connection without a local name has no letter to offer, and one without a remote name is not
  // counted as connected; both are passed over.
  if (const auto list = drives.ConnectedDrives())
    for (const platform::NetResource& r : *list)
      if (!r.LocalName.empty() && !r.RemoteName.empty()) connected.insert(r.LocalName[0]);
  LoadedList letters;
  // With C and H in use and H a connected drive, C is left out while H stays. The comparison is by
  // exact character, so both sets must hold capital letters to match.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (!lettersInUse.contains(letter) || connected.contains(letter)) letters.Items.push_back({letter, ':'});
  // Rows count from 0, so 1 is the second row: "B:" when A and B are both listed. With fewer than
  // two rows nothing is selected.
  if (letters.Items.size() > 1) letters.Selected = 1;
  return OneList("P6DriveBox", std::move(letters));
}

PageLoad LoadP8(const std::vector<InstalledProgram>& programs) {
  return OneList("P8InstallBox", ProgramRows(programs, &InstalledProgram::Program));
}

PageLoad LoadP32(const std::vector<InstalledProgram>& programs) {
  return OneList("P32InstallBox", ProgramRows(programs, &InstalledProgram::Path));
}

PageLoad LoadP9(const hook::TGlobData& table, const foundation::TSettingsRec& settings) {
  LoadedList menus;
  const int count = MacroCountOf(table);
  for (int n = 1; n <= count; ++n) {
    // Macro numbers start at 1 in the table, while the settings array starts at 0, hence the n - 1
    // below. The data keeps n, because skipped macros make row and number differ.
    const auto scope = table.Get(hook::gd::MacroScope, n);
    if (scope != foundation::scPopupMenu && scope != foundation::scFloatingMenu) continue;
    menus.Items.emplace_back(settings.Macros[static_cast<std::size_t>(n - 1)].Nickname.View());
    menus.Data.push_back(std::to_string(n));
  }
  return OneList("P9PopupList", std::move(menus));
}

PageLoad LoadP50(const hook::TGlobData& table, const foundation::TSettingsRec& settings) {
  LoadedList macros;
  for (const MacroListItem& item : MacroListItems(table, settings)) {
    // Skipping system macros shifts the rows: if the first item is a system macro, row 0 belongs
    // to the second. The macro must therefore be found through Data and never through the row.
    if (item.Scope == foundation::scSystem) continue;
    macros.Items.push_back(ActivationText(item.Activation, item.Snipword) + '\t' + item.Nickname + '\t' +
                           ScopeText(item.Scope, item.ScopeTitle));
    macros.Data.push_back(std::to_string(item.Macro));
  }
  PageLoad page = OneList("P50Macros", std::move(macros));
  page.Choose = {"P2HotKey", "P7Global"};
  return page;
}

PageLoad LoadP64(const hook::TGlobData& table, const foundation::TSettingsRec& settings) {
  LoadedList macros;
  for (const MacroListItem& item : MacroListItems(table, settings)) {
    // Blanks are trimmed for this test only; a nickname that passes is listed exactly as stored.
    if (item.Scope == foundation::scSystem || commands::TrimBlanks(item.Nickname).empty()) continue;
    macros.Items.push_back(item.Nickname);
    macros.Data.push_back(std::to_string(item.Macro));
  }
  return OneList("P64AvailBox", std::move(macros));
}

PageLoad LoadP10(int kind, const WizAnswers& answers) {
  PageLoad page;
  const bool menu = kind == 25;
  // Kind 25 alone gets the menu icon and the label text below; for other kinds P10IconLabel is
  // left out of Texts.
  page.Values["P10MySpeed"] = menu ? 1 : 0;
  if (menu)
    page.Texts["P10IconLabel"] =
        "If you have chosen to place an icon in the system tray for this menu, then this will be the icon shown "
        "there.";
  // Reads the memo as it stands when this loader runs, so the memo must be answered before page 10
  // is first shown.
  if (kind == 10) {
    // A nickname is one line: the reminder's first line gives it.
    const std::string text = answers.Text("P26MyMemo");
    // Without a line break find_first_of gives npos and the whole text is taken. "Call Anna"
    // followed by a break and more text gives "Call Anna", while "Water the plants" is cut to
    // "Water the " with its trailing blank. An empty first line gives an empty nickname.
    const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
    page.Texts["P10Nick"] = firstLine.substr(0, kReminderNickLength);
  }
  return page;
}

const std::array<Keystroke, 25>& KeystrokeTable() {
  static const std::array<Keystroke, 25> table{{
      {"F1", "<F1>"},
      {"F2", "<F2>"},
      {"F3", "<F3>"},
      {"F4", "<F4>"},
      {"F5", "<F5>"},
      {"F6", "<F6>"},
      {"F7", "<F7>"},
      {"F8", "<F8>"},
      {"F9", "<F9>"},
      {"F10", "<F10>"},
      {"F11", "<F11>"},
      {"F12", "<F12>"},
      {"Insert", "<INSERT>"},
      {"Delete", "<DELETE>"},
      {"Home", "<HOME>"},
      {"End", "<END>"},
      {"Page Up", "<PAGE UP>"},
      {"Page Down", "<PAGE DOWN>"},
      {"Left Arrow", "<LEFT ARROW>"},
      {"Right Arrow", "<RIGHT ARROW>"},
      {"Up Arrow", "<UP ARROW>"},
      {"Backspace", "<BACKSPACE>"},
      {"Tab", "<TAB>"},
      {"Esc", "<ESC>"},
      {"Print Screen", "<PRTSCR>"},
  }};
  return table;
}

PageLoad LoadP14() {
  LoadedList keys;
  // No Data is filled, so a row's position is its index in KeystrokeTable, where the token stands
  // beside the name.
  for (const Keystroke& k : KeystrokeTable()) keys.Items.emplace_back(k.Name);
  return OneList("P14KeyList", std::move(keys));
}

PageLoad LoadP15(platform::SystemService& system) {
  LoadedList printers;
  printers.Items = system.Printers();
  return OneList("P15SettingBox", std::move(printers));
}

PageLoad LoadP16(platform::SystemService& system) {
  LoadedList modes;
  const std::vector<platform::DisplayMode> list = system.DisplayModes();
  // The index in the service's own order is the mode's number, so the modes must not be sorted or
  // filtered before they are numbered.
  for (std::size_t i = 0; i < list.size(); ++i) {
    modes.Items.push_back(commands::DisplayModeText(list[i]));
    modes.Data.push_back(std::to_string(i));
  }
  return OneList("P16SettingBox", std::move(modes));
}

PageLoad LoadP18() { return OneList("P18Format", NumberedRows(foundation::kDateFormatNames)); }
PageLoad LoadP19() { return OneList("P19Format", NumberedRows(foundation::kTimeFormatNames)); }

PageLoad LoadP25() {
  // Only the folders a Linux desktop has: its desktop, the user's documents
  // and the applications folder.
  LoadedList folders;
  for (std::string_view name : {"Desktop", "Programs", "User Documents"}) {
    // The three rows carry "1", "8" and "13", their places in the full list. A name must be
    // spelled exactly as it is there: one not found would get the array's size, 14, as its number.
    const auto at = std::find(kSpecialFolderNames.begin(), kSpecialFolderNames.end(), name);
    folders.Items.emplace_back(name);
    folders.Data.push_back(std::to_string(at - kSpecialFolderNames.begin()));
  }
  return OneList("P25SpecList", std::move(folders));
}

PageLoad LoadP28(platform::DialUpService& dialUp) {
  LoadedList entries;
  entries.Items = dialUp.PhoneBookEntries();
  // An empty phone book keeps the default -1, so no row is selected that does not exist.
  if (!entries.Items.empty()) entries.Selected = 0;
  return OneList("P28PhoneList", std::move(entries));
}

PageLoad LoadP59(const foundation::TSettingsRec& settings) {
  PageLoad page;
  // Given two names, picks one of a pair of radios. Given one, a false setting adds nothing, which
  // leaves a box out of Choose.
  const auto choose = [&page](bool on, const char* yes, const char* no = nullptr) {
    if (on) page.Choose.insert(yes);
    else if (no) page.Choose.insert(no);
  };
  choose(true, "P2HotKey");
  choose(true, "P7Global");
  choose(settings.CaptureKeys, "P59Yes", "P59No");
  choose(settings.CaptureDoubleAlt, "P59AltKey");
  choose(settings.CaptureMouse, "P60Yes", "P60No");
  constexpr const char* kRelative[] = {"P60Screen", "P60Window", "P60Position"};
  // The setting counts from 1 and the array from 0: 2 chooses "P60Window". A value outside 1 to 3
  // chooses none of the three and keeps the index in bounds.
  if (settings.CaptureRelativeToScreen >= 1 && settings.CaptureRelativeToScreen <= 3)
    page.Choose.insert(kRelative[settings.CaptureRelativeToScreen - 1]);
  choose(settings.CaptureClicksOnly, "P60CapOnly", "P60CapAll");
  constexpr const char* kSpeeds[] = {"P61Same", "P61Half", "P61Two", "P61Four"};
  // CaptureTime off chooses "P61Fast" whatever speed is stored. With it on, speed 3 chooses
  // "P61Two", and a speed outside 1 to 4 chooses nothing.
  if (!settings.CaptureTime) page.Choose.insert("P61Fast");
  else if (settings.CaptureSpeed >= 1 && settings.CaptureSpeed <= 4) page.Choose.insert(kSpeeds[settings.CaptureSpeed - 1]);
  return page;
}

PageLoad LoadP62(platform::WindowService& windows, const hook::TGlobData& table) {
  LoadedList titles;
  for (const platform::Hwnd w : windows.EnumWindows()) {
    if (!windows.IsWindowVisible(w) || windows.IsIconic(w)) continue;
    const std::string title = windows.GetWindowText(w);
    // A title of spaces alone counts as blank. Longer titles are cut to their first 254
    // characters, so a listed row may be only the start of the window's title.
    if (title.find_first_not_of(' ') != std::string::npos) titles.Items.push_back(title.substr(0, 254));
  }
  PageLoad page = OneList("P62ProgList", std::move(titles));
  const int stop = foundation::CaptureStopMacro(table);
  page.Values["CaptureStopMacro"] = stop;
  const auto& names = foundation::HotKeyNames();
  // Macro 0 means there is no stop macro; the test keeps the table from being asked for its
  // activation. The -1 then fails the range check below, and "P63Stop2" gets no text.
  const int code = stop == 0 ? -1 : table.Get(hook::gd::MacroActivation, stop);
  if (code >= 0 && static_cast<std::size_t>(code) < names.size())
    page.Texts["P63Stop2"] = std::string(names[static_cast<std::size_t>(code)].View());
  return page;
}
PageLoad LoadP76(const std::string& addressBook) { return RecipientList("P76AddressBox", addressBook); }
PageLoad LoadP81(const std::string& addressBook) { return RecipientList("P81AddressBox", addressBook); }
PageLoad LoadP82(const std::string& addressBook) { return RecipientList("P82AddressBox", addressBook); }

PageLoad LoadP86() {
  LoadedList applets;
  for (const commands::ControlApplet& a : commands::AppletTable()) applets.Items.emplace_back(a.Name);
  if (!applets.Items.empty()) applets.Selected = 0;
  return OneList("P86AppName", std::move(applets));
}

// One result covers the controls of several pages. A setting that is off simply leaves its control
// out of Choose.
PageLoad LoadP66(const foundation::TSettingsRec& s) {
  PageLoad page;
  const auto tick = [&page](bool on, const char* control) {
    if (on) page.Choose.insert(control);
  };
  tick(s.SolitaryUsage, "P66Solitary");
  // The setting is stored the other way round from the box: UseSuffix false ticks "P66UsePrefix".
  tick(!s.UseSuffix, "P66UsePrefix");
  tick(s.CaseSensative == 2, "P66CaseSense");  // an exact match of the case
  page.Texts["P66PrefixKeys"] = s.PrefixKeys.Str();
  tick(s.CaptureKeys, "P67DoKey");
  tick(s.CaptureMouse, "P67DoMouse");
  tick(s.CaptureTime, "P67DoTime");
  tick(s.CaptureClicksOnly, "P67ClicksOnly");
  constexpr std::array<const char*, 3> relative{"P67ToScreen", "P67ToWindow", "P67ToPosition"};
  if (s.CaptureRelativeToScreen >= 1 && s.CaptureRelativeToScreen <= 3)
    page.Choose.insert(relative[static_cast<std::size_t>(s.CaptureRelativeToScreen - 1)]);
  constexpr std::array<const char*, 4> speeds{"P67ActualSpeed", "P67HalfSpeed", "P67DoubleSpeed", "P67QuadSpeed"};
  // Unlike LoadP59, the stored speed is chosen even when CaptureTime is off, since timing has its
  // own box, "P67DoTime". Speed 3 chooses "P67DoubleSpeed".
  if (s.CaptureSpeed >= 1 && s.CaptureSpeed <= 4)
    page.Choose.insert(speeds[static_cast<std::size_t>(s.CaptureSpeed - 1)]);
  tick(s.NetworkMode, "P68Network");
  page.Texts["P74SMTPHost"] = s.SMTPHost.Str();
  page.Texts["P74SMTPPort"] = std::to_string(s.SMTPPort);
  page.Texts["P74EmailName"] = s.EMailName.Str();
  page.Texts["P74EmailAddress"] = s.EMailAddress.Str();
  return page;
}

}  // namespace editor::wizard
