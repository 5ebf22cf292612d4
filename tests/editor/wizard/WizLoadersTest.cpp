// The wizard's page loaders: what each list and field of a page is given.
#include "editor/wizard/WizLoaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "editor/main/ProgramCache.h"
#include "editor/wizard/WizAnswers.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"
#include "platform/Unavailable.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace editor::wizard {
namespace {

using foundation::TScopeCode;

// Calls the page loaders with small prepared inputs and checks the PageLoad they return: the lists
// with their rows, data and selected row, and the choices, texts and values for the controls.
// Loaders that list macros read the shared table and the settings, which AddMacro fills side by
// side. Others ask the simulated desktop, whose devices, windows and network a test sets up before
// it loads the page. Row texts may repeat, so the data beside them, such as a macro number or a
// path, is what identifies a row.
class WizLoadersTest : public ::testing::Test {
 protected:
  // Macro n (from 1) with its scope, activation and nickname.
  void AddMacro(TScopeCode scope, int activation, std::string_view nickname) {
    const int n = table->Get(hook::gd::MacroCount) + 1;
    table->Set(hook::gd::MacroCount, n);
    table->Set(hook::gd::MacroScope, n, static_cast<std::int16_t>(scope));
    table->Set(hook::gd::MacroActivation, n, static_cast<std::uint16_t>(activation));
    // The table counts macros from 1 but this array from 0, so macro 1 has its nickname in
    // Macros[0]. Both must be written for a macro, or a list would pair it with the wrong name.
    settings.Macros[static_cast<std::size_t>(n - 1)].Nickname = nickname;
  }
  // The code doubles as the row index in P3KeyList, which lets a test look up a row by the key's
  // name.
  static int Key(std::string_view name) { return foundation::HotKeyCodeOfName(name); }

  std::unique_ptr<hook::TGlobData> table = std::make_unique<hook::TGlobData>();
  foundation::TSettingsRec settings;
  testsupport::TempFolder folder;
  // It is built from the folder's path, so the folder has to be declared first; members are
  // destroyed in reverse order, so the desktop goes before its folder.
  platform::sim::Desktop desktop{folder.Path()};
  // This refers to a program held by the desktop and is valid only as long as the desktop is.
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
};

TEST_F(WizLoadersTest, TheKeyListCountsEveryHotKeyAndMarksTheKeysAGlobalScopeHolds) {
  AddMacro(foundation::scGlobal, Key("Ctrl+A"), "one");
  AddMacro(foundation::scWindow, Key("Ctrl+A"), "two");
  AddMacro(foundation::scProgram, Key("Ctrl+B"), "three");
  AddMacro(foundation::scFloatingMenu, Key("Ctrl+C"), "menu");
  AddMacro(foundation::scGlobal, foundation::acTimedMacro, "timed");
  const PageLoad page = LoadP3(*table);
  const LoadedList& keys = page.Lists.at("P3KeyList");
  ASSERT_EQ(keys.Items.size(), 721u);
  ASSERT_EQ(keys.Data.size(), 721u);
  // The count takes in macros of every scope used here: one global and one window macro make 2 for
  // Ctrl+A.
  EXPECT_EQ(keys.Items[Key("Ctrl+A")], "Ctrl+A  (2 macros in use)");
  EXPECT_EQ(keys.Items[Key("Ctrl+B")], "Ctrl+B  (1 macro in use)");
  EXPECT_EQ(keys.Items[Key("Ctrl+D")], "Ctrl+D  (Not in Use)");
  EXPECT_EQ(keys.Data[Key("Ctrl+B")], std::to_string(Key("Ctrl+B")));
  EXPECT_EQ(keys.Selected, -1);
  EXPECT_EQ(page.Choose, (std::set<std::string, std::less<>>{"Daily"}));

  const auto held = KeysUsedGlobally(*table);
  EXPECT_TRUE(held[Key("Ctrl+A")]);
  EXPECT_FALSE(held[Key("Ctrl+B")]);  // a program's key only
  EXPECT_TRUE(held[Key("Ctrl+C")]);   // a floating menu claims its key too
  // Two keys are held, Ctrl+A and Ctrl+C. The timed macro is global as well, but its activation is
  // no hot key and so it claims none.
  EXPECT_EQ(std::count(held.begin(), held.end(), true), 2);
}

TEST_F(WizLoadersTest, ListsOfTheDesktopAndOfTheFileKeepWhatEachRowStandsFor) {
  AddMacro(foundation::scGlobal, Key("Ctrl+A"), "text");
  // The two menus share a name and are macros 2 and 3, so only the data "2" and "3" tells their
  // rows apart.
  AddMacro(foundation::scPopupMenu, Key("Ctrl+M"), "Tools");
  AddMacro(foundation::scFloatingMenu, foundation::acFloatingMenu, "Tools");
  auto& devices = desktop.Devices();
  devices.System.Printers = {"Laser", "Ink Jet"};
  // The depth is shown as a number of colours, 2 to the power of the bits: 8 gives 256 and 32
  // gives 4294967296. The data of a row is the mode's position in this list, from 0.
  devices.System.Modes = {{640, 480, 8, 60}, {1024, 768, 32, 75}};
  // Office is entered first but Home heads the expected list, so the phone book is sorted; the
  // printers keep the order they were given in.
  devices.DialUp.Entries = {{"Office", 0}, {"Home", 0}};
  // Two programs of the same name stay apart: each row keeps its own program.
  const std::vector<InstalledProgram> programs = {{"Editor", "gedit", "/usr/bin/gedit"},
                                                  {"Editor", "kate", "/opt/kde/bin/kate"}};
  AnswerTable reminder;
  reminder.SetText("P26MyMemo", "Call Bob\r\nabout the roof");
  AnswerTable longReminder;
  longReminder.SetText("P26MyMemo", "Dentist at nine");

  struct Case {
    const char* Name;
    PageLoad Page;
    const char* Control;
    LoadedList Want;
  };
  // The loaders run while this vector is being built, so the macros and devices above have to be
  // in place already.
  const std::vector<Case> cases = {
      {"menus of both kinds, by number", LoadP9(*table, settings), "P9PopupList", {{"Tools", "Tools"}, {"2", "3"}}},
      {"program names", LoadP8(programs), "P8InstallBox", {{"Editor", "Editor"}, {"gedit", "kate"}}},
      {"program paths", LoadP32(programs), "P32InstallBox",
       {{"Editor", "Editor"}, {"/usr/bin/gedit", "/opt/kde/bin/kate"}}},
      {"printers", LoadP15(edit.System()), "P15SettingBox", {{"Laser", "Ink Jet"}, {}}},
      {"display modes as the screen command numbers them", LoadP16(edit.System()), "P16SettingBox",
       {{" 640 x  480  256 Colors  60 hertz", "1024 x  768  4294967296 Colors  75 hertz"}, {"0", "1"}}},
      {"phone book, first chosen", LoadP28(edit.DialUp()), "P28PhoneList", {{"Home", "Office"}, {}, 0}},
      {"no phone book", LoadP28(platform::NoDialUp()), "P28PhoneList", {}},
      {"special folders this desktop has", LoadP25(), "P25SpecList",
       {{"Desktop", "Programs", "User Documents"}, {"1", "8", "13"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // at() throws when the key is missing, so the list's presence is checked first.
    ASSERT_TRUE(c.Page.Lists.contains(c.Control));
    EXPECT_EQ(c.Page.Lists.at(c.Control), c.Want);
  }

  // Page 10: the reminder's nickname is one line; a menu shows the menu icon.
  struct Nick {
    int Kind;
    const WizAnswers& Answers;
    std::map<std::string, std::string, std::less<>> Texts;
    int MenuIcon;
  };
  // Kind 10 takes its nickname from the memo: "Call Bob\r\nabout the roof" ends at the line break,
  // and the fifteen characters of "Dentist at nine" are cut to "Dentist at". Kind 1 gets no text
  // from the very same memo. Kind 25 gets the icon label in place of a nickname and is the only
  // one here with the value 1.
  const std::vector<Nick> nicks = {
      {10, reminder, {{"P10Nick", "Call Bob"}}, 0},
      {10, longReminder, {{"P10Nick", "Dentist at"}}, 0},
      {1, reminder, {}, 0},
      {25, reminder,
       {{"P10IconLabel", "If you have chosen to place an icon in the system tray for this menu, then this will be the "
                         "icon shown there."}},
       1},
  };
  for (const Nick& n : nicks) {
    SCOPED_TRACE(n.Kind);
    const PageLoad page = LoadP10(n.Kind, n.Answers);
    EXPECT_EQ(page.Texts, n.Texts);
    EXPECT_EQ(page.Values.at("P10MySpeed"), n.MenuIcon);
  }
}

// A menu offers every macro but the system ones; a combined macro only those
// it can run by name.
TEST_F(WizLoadersTest, MacroListsOfTheMenuAndTheCombinedMacro) {
  AddMacro(foundation::scGlobal, Key("Ctrl+A"), "text");
  AddMacro(foundation::scSystem, Key("Ctrl+S"), "capture");
  AddMacro(foundation::scPopupMenu, Key("Ctrl+M"), "Tools");
  // A nickname of spaces only: the menu still lists this macro, while the combined macro leaves it
  // out, having no name to run it by.
  AddMacro(foundation::scGlobal, foundation::acTimedMacro, "  ");
  AddMacro(foundation::scFloatingMenu, foundation::acFloatingMenu, "Bar");

  const PageLoad menu = LoadP50(*table, settings);
  // A row holds the activation, the nickname and the scope, parted by tabs. The data keeps the
  // real macro numbers, so the system macro, number 2, leaves a gap between "1" and "3".
  EXPECT_EQ(menu.Lists.at("P50Macros"),
            (LoadedList{{"Ctrl+A\ttext\tGLOBAL", "Ctrl+M\tTools\tPopup Menu", "Timed Macro\t  \tGLOBAL",
                         "Floating Menu\tBar\tFloating Menu"},
                        {"1", "3", "4", "5"}}));
  // The menu kind has no activation pages of its own: a global hot key.
  EXPECT_EQ(menu.Choose, (std::set<std::string, std::less<>>{"P2HotKey", "P7Global"}));

  const PageLoad combined = LoadP64(*table, settings);
  // The rows show bare nicknames here. Macro 2 is missing for its scope and macro 4 for its blank
  // name, which leaves 1, 3 and 5.
  EXPECT_EQ(combined.Lists.at("P64AvailBox"), (LoadedList{{"text", "Tools", "Bar"}, {"1", "3", "5"}}));
  EXPECT_TRUE(combined.Choose.empty());
}

TEST_F(WizLoadersTest, FixedListsComeFromTheTablesTheTokensUse) {
  // The list is copied out because the PageLoad is a temporary that ends with this statement; a
  // reference into it would dangle.
  const LoadedList dates = LoadP18().Lists.at("P18Format");
  const LoadedList times = LoadP19().Lists.at("P19Format");
  ASSERT_EQ(dates.Items.size(), 51u);
  ASSERT_EQ(times.Items.size(), 26u);
  // The data counts from 1, so the last of the 51 rows carries "51", and the time format at index
  // 4 carries "5".
  EXPECT_EQ(dates.Items.front() + "|" + dates.Data.front() + "|" + dates.Items.back() + "|" + dates.Data.back(),
            "MM/DD/YY|1|Day of Week 4|51");
  EXPECT_EQ(times.Items[4] + "|" + times.Data[4], "hh:mm:ss|5");

  const LoadedList keys = LoadP14().Lists.at("P14KeyList");
  ASSERT_EQ(keys.Items.size(), 25u);
  EXPECT_EQ(keys.Items[11] + "|" + keys.Items[17] + "|" + keys.Items[18] + "|" + keys.Items[24],
            "F12|Page Down|Left Arrow|Print Screen");
  EXPECT_EQ(KeystrokeTable()[23].Token, "<ESC>");

  const LoadedList applets = LoadP86().Lists.at("P86AppName");
  EXPECT_EQ(applets.Items.size(), 16u);
  EXPECT_EQ(applets.Selected, 0);
  EXPECT_EQ(LoadP4().Values.at("SymbolIndex"), 75);
}

TEST_F(WizLoadersTest, TheDriveListOffersFreeLettersAndConnectedOnes) {
  desktop.Devices().Network.Connected = {{'F', "//srv/share"}};
  struct Case {
    const char* Name;
    std::set<char> InUse;
    bool ListingFails;
    std::string Letters;
    int Selected;
  };
  const std::vector<Case> cases = {
      {"A, C, D in use, F connected", {'A', 'C', 'D', 'F'}, false, "BEFGHIJKLMNOPQRSTUVWXYZ", 1},
      {"a listing that fails connects nothing", {'A', 'C', 'D', 'F'}, true, "BEGHIJKLMNOPQRSTUVWXYZ", 1},
      {"one letter left", {'A', 'B', 'C', 'D', 'E', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
                           'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'}, false, "F", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The desktop is shared by all the cases, so the flag is set anew for each, to false as well
    // as to true.
    desktop.Devices().Network.ListingFails = c.ListingFails;
    const LoadedList drives = LoadP6(c.InUse, edit.NetworkDrives()).Lists.at("P6DriveBox");
    std::string letters;
    for (const std::string& d : drives.Items) {
      // An item is the letter and one character more; only the letter goes into the comparison.
      EXPECT_EQ(d.size(), 2u);
      letters += d.front();
    }
    EXPECT_EQ(letters, c.Letters);
    EXPECT_EQ(drives.Selected, c.Selected);
  }
}

TEST_F(WizLoadersTest, CapturePagesStartFromTheCaptureSettings) {
  struct Case {
    const char* Name;
    bool Keys, DoubleAlt, Mouse, ClicksOnly, Time;
    int Relative, Speed;
    std::set<std::string, std::less<>> Chosen;
  };
  // Speed counts only when time is captured: the second case has speed 4 but Time false, so it
  // gives P61Fast and not P61Four. The position radio is chosen even when the mouse is not
  // captured, as in the first case, where P60No stands beside P60Screen.
  const Case cases[] = {
      {"keys, timed at half speed", true, true, false, false, true, 1, 2,
       {"P2HotKey", "P7Global", "P59Yes", "P59AltKey", "P60No", "P60Screen", "P60CapAll", "P61Half"}},
      {"mouse clicks by the window, untimed", false, false, true, true, false, 2, 4,
       {"P2HotKey", "P7Global", "P59No", "P60Yes", "P60Window", "P60CapOnly", "P61Fast"}},
      {"from the last position at four times", true, false, true, false, true, 3, 4,
       {"P2HotKey", "P7Global", "P59Yes", "P60Yes", "P60Position", "P60CapAll", "P61Four"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All seven capture settings are written on each pass, so nothing carries over from the case
    // before.
    settings.CaptureKeys = c.Keys;
    settings.CaptureDoubleAlt = c.DoubleAlt;
    settings.CaptureMouse = c.Mouse;
    settings.CaptureClicksOnly = c.ClicksOnly;
    settings.CaptureTime = c.Time;
    settings.CaptureRelativeToScreen = c.Relative;
    settings.CaptureSpeed = c.Speed;
    EXPECT_EQ(LoadP59(settings).Choose, c.Chosen);
  }
}

TEST_F(WizLoadersTest, CaptureWindowsAreTheShownOnesWithATitleAndTheStopKeyIsTheSystemMacros) {
  // A simulated window belongs to a process, so one is added before any window is made.
  const std::uint32_t pid = desktop.AddProcess("gedit");
  const auto window = [&](std::string title, bool visible) {
    platform::WindowSpec spec;
    spec.Title = std::move(title);
    spec.Visible = visible;
    spec.Bounds = {0, 0, 200, 100};
    return desktop.CreateWindow(pid, spec);
  };
  window("Entry Form - Browser", true);
  // This title is not empty but has only spaces, and it must count as no title.
  window("   ", true);
  window("Hidden", false);
  // The window is created visible and then minimised, and that alone keeps it out of the list.
  edit.Windows().ShowWindow(window("Minimised", true), platform::ShowCommand::Minimize);
  // A long title is cut: of these 300 characters the list keeps the first 254.
  window(std::string(300, 'w'), true);
  AddMacro(foundation::scSystem, Key("Ctrl+Alt+1"), "");
  AddMacro(foundation::scSystem, Key("Ctrl+Alt+2"), "");
  // The scope text decides which system macro is the stop key: the one holding "2" is picked, and
  // its key gives the text of P63Stop2.
  table->Set(hook::gd::MacroScopeText, 1, base::ShortString<20>("1"));
  table->Set(hook::gd::MacroScopeText, 2, base::ShortString<20>("2"));

  PageLoad page = LoadP62(edit.Windows(), *table);
  std::vector<std::string> titles = page.Lists.at("P62ProgList").Items;
  // Both sides are in sorted order, so the test does not depend on the order in which the desktop
  // lists its windows.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Entry Form - Browser", std::string(254, 'w')}));
  EXPECT_EQ(page.Values.at("CaptureStopMacro"), 2);
  EXPECT_EQ(page.Texts.at("P63Stop2"), "Ctrl+Alt+2");

  // Now no system macro holds "2". The value falls to 0, meaning none, and P63Stop2 is left out
  // altogether and not set to an empty text.
  table->Set(hook::gd::MacroScopeText, 2, base::ShortString<20>("3"));
  page = LoadP62(edit.Windows(), *table);
  EXPECT_EQ(page.Values.at("CaptureStopMacro"), 0);
  EXPECT_EQ(page.Texts.count("P63Stop2"), 0u);
}

}  // namespace
}  // namespace editor::wizard
