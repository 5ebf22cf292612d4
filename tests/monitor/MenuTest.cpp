// Macro menus and the tray: "Choose A Macro" answered by keys, floating menus
// that keep their places over a restart, the menu icons in the tray and the
// main icon's clicks.
#include <QApplication>
#include <QKeyEvent>
#include <filesystem>

#include "foundation/TaskIcon.h"
#include "monitor/TDoAMenu.h"
#include "tests/monitor/MonitorFixture.h"

namespace monitor {
namespace {

using foundation::TMacroRec;

// Builds on Macro() with an empty script, then puts the menu's option string in its place. Callers
// keep `items` within the size of MenuItems, since the loop copies without a check. Each number is
// narrowed to 16 bits, so even 60000 reaches the file unchanged.
TMacroRec MenuMacro(std::string_view nickname, int activation, foundation::TScopeCode scope, std::vector<int> items,
                    std::string_view options = "N30 ") {
  TMacroRec r = Macro(nickname, activation, "", scope);
  r.Snipword = options;
  r.IconName = "MENU";
  r.MenuCount = static_cast<std::uint16_t>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) r.MenuItems[i] = static_cast<std::uint16_t>(items[i]);
  return r;
}

// A character typed into the form, as the keyboard would send it to the
// control with the focus.
void TypeInto(forms::Form& form, char c) {
  // With no focused control the dialog itself gets the key.
  QWidget* target = form.Dialog()->focusWidget() ? form.Dialog()->focusWidget() : form.Dialog();
  // Qt's key codes for letters are those of the capitals, so 'i' (105) goes out as 73 while the
  // event's text stays "i". Digits pass unchanged.
  const int upper = c >= 'a' && c <= 'z' ? c - 32 : c;
  QKeyEvent press(QEvent::KeyPress, upper, Qt::NoModifier, QString(QChar(c)));
  // sendEvent delivers before it returns, so the press may live on the stack, and the form may
  // already be closed when the caller goes on.
  QApplication::sendEvent(target, &press);
}

// Shared helpers for the menu tests. Entries() and Numbers() belong together: the entries must
// come first in the macro file, so that the numbers counted up from kFirst are theirs and a menu
// added after them gets the next number, kFirst + count.
class MenuTest : public MonitorFixture {
 protected:
  // Opens the main icon's menu, which the test's menu responder answers.
  void RightClickMainIcon() {
    // Id 0 is the main icon; the menu icons carry their macro's number instead.
    desktop.Tray().Click(main->MainIcon().Handle(), 0, platform::WM_RBUTTONUP);
    // The last steps of the help test count on these 500 ms, so a change here shifts their timing.
    desktop.RunFor(500);
  }
  // `count` macros that type "<i>." (none of them started otherwise), then
  // whatever `more` adds.
  std::vector<TMacroRec> Entries(int count) {
    std::vector<TMacroRec> macros;
    // Nickname and typed text both carry the index, so the text that lands in notepad tells which
    // entry was chosen.
    for (int i = 0; i < count; ++i)
      macros.push_back(Macro("Entry " + std::to_string(i), foundation::acNone, std::to_string(i) + "."));
    return macros;
  }
  std::vector<int> Numbers(int count) {
    std::vector<int> items;
    for (int i = 0; i < count; ++i) items.push_back(kFirst + i);
    return items;
  }
  // Looks a floating menu up by macro number, null when it is not open. The floater keeps
  // ownership: the pointer is dead once that floater is removed or `main` is reset, so look it up
  // again after a restart.
  TDoAMenu* Floater(int macro) {
    for (TMainWin::TFloater& f : main->Floaters)
      if (f.Macro == macro) return f.Window.get();
    return nullptr;
  }
};

// One key pressed in a popup menu of `Entries` entries. `Typed` is what must reach notepad, empty
// when the key chooses nothing; the last three are the row counts of the two lists and the client
// width.
struct KeyCase {
  const char* Name;
  int Entries;
  char Key;
  std::string Typed;
  int FirstList, SecondList, Width;
};

class PopupKeyTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeyTest, AKeyChoosesItsEntryAndTheMacroPlays) {
  const KeyCase& c = GetParam();
  std::vector<TMacroRec> macros = Entries(c.Entries);
  macros.push_back(MenuMacro("Menu", CtrlAlt('M'), foundation::scPopupMenu, Numbers(c.Entries)));
  WriteMacros(macros);
  int shown = 0;
  // The responder runs while the menu is up, inside the RunFor that follows the hot key, so it has
  // to be set before that. `shown` proves that it ran at all; without it the checks inside could
  // be skipped unnoticed.
  host.OnModal<TDoAMenu>([&](TDoAMenu& menu) {
    ++shown;
    EXPECT_EQ(menu.Caption(), "Choose A Macro");
    EXPECT_TRUE(main->PopupMenuShown);
    EXPECT_EQ(menu.Script.Count(), c.FirstList);
    EXPECT_EQ(menu.Script2.Count(), c.SecondList);
    EXPECT_EQ(menu.Script2.Visible(), c.SecondList > 0);
    EXPECT_EQ(menu.ClientWidth(), c.Width);
    TypeInto(menu, c.Key);
    // A key that matches no entry leaves the menu open, and only the abort button then ends it.
    // After a match the menu is already gone and must not be clicked.
    if (menu.Dialog()->isVisible()) menu.AbortButton.Click();
  });
  Start();
  desktop.RunFor(100);
  PressCtrlAlt('M');
  desktop.RunFor(2000);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(main->PopupMenuShown);
  EXPECT_EQ(Typed(notepad), c.Typed);
}

// Keys count 0 to 9 and then on from A, so 'i' is 10 + 8 = entry 18. Eighteen rows fill the first
// list with entries 0 to 17, which makes entry 18 the first row of the second. 'C' would be entry
// 12, beyond the three offered.
INSTANTIATE_TEST_SUITE_P(
    Menus, PopupKeyTest,
    ::testing::Values(KeyCase{"DigitInOneList", 3, '2', "2.", 3, 0, 300},
                      KeyCase{"TwentyEntriesSplitAndLetterIChoosesEntry18", 20, 'i', "18.", 18, 2, 604},
                      KeyCase{"KeyBeyondTheEntriesChoosesNothing", 3, 'C', "", 3, 0, 300}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

TEST_F(MenuTest, AnIconMenuWithoutAPerRowCountLaysOutNineAndAClickPlays) {
  std::vector<TMacroRec> macros = Entries(12);
  macros.push_back(MenuMacro("Icons", CtrlAlt('M'), foundation::scPopupMenu, Numbers(12), "N22 "));
  WriteMacros(macros);
  std::vector<forms::Bounds> places;
  host.OnModal<TDoAMenu>([&](TDoAMenu& menu) {
    EXPECT_FALSE(menu.Script.Visible());
    // The places are copied before the click, because the click ends the menu and the checks run
    // after it.
    for (const auto& button : menu.IconButtons()) places.push_back(button->Bounds());
    EXPECT_EQ(menu.IconButtons()[10]->Hint(), "Entry 10");
    menu.IconButtons()[10]->Click();
  });
  Start();
  desktop.RunFor(100);
  PressCtrlAlt('M');
  desktop.RunFor(1000);
  // Fatal, since the lines below index up to 9 and would read past the end of a shorter list.
  ASSERT_EQ(places.size(), 12u);
  // 32-pixel icons in 36-pixel buttons, nine to a row.
  EXPECT_EQ(places[8], (forms::Bounds{8 * 36, 0, 36, 36}));
  // Index 9 opens the second row: column 9 % 9 = 0, row 9 / 9 = 1, so its top is 36.
  EXPECT_EQ(places[9], (forms::Bounds{0, 36, 36, 36}));
  EXPECT_EQ(Typed(notepad), "10.");
}

TEST_F(MenuTest, EntriesFromTheFileOutsideTheMacrosAreNotOffered) {
  std::vector<TMacroRec> macros = Entries(2);
  // The file holds kFirst to kFirst + 2, so 0, 499 and 60000 name no macro in it. The valid pair
  // stands in descending order to show that dropping the others keeps the menu's own order.
  macros.push_back(MenuMacro("Menu", CtrlAlt('M'), foundation::scPopupMenu, {0, kFirst + 1, 499, 60000, kFirst}));
  WriteMacros(macros);
  std::vector<std::uint16_t> items;
  host.OnModal<TDoAMenu>([&](TDoAMenu& menu) {
    items = menu.Items;
    menu.AbortButton.Click();
  });
  Start();
  desktop.RunFor(100);
  PressCtrlAlt('M');
  desktop.RunFor(1000);
  EXPECT_EQ(items, (std::vector<std::uint16_t>{kFirst + 1, kFirst}));
}

// Floating menu B is the second floating menu of the file; A before it is
// switched off, or closed while LoomRun runs: B's place comes back after a
// restart all the same.
struct PlaceCase {
  const char* Name;
  // Whether the file has A switched on at the start.
  bool FirstActive;
  // Whether A is closed by a command during the first run, which leaves it switched on in the
  // file.
  bool CloseFirst;
};

class FloatingPlaceTest : public MenuTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(FloatingPlaceTest, APlaceSurvivesARestart) {
  const PlaceCase& c = GetParam();
  std::vector<TMacroRec> macros = Entries(1);
  TMacroRec a = MenuMacro("A", foundation::acFloatingMenu, foundation::scFloatingMenu, {kFirst});
  a.Active = c.FirstActive ? 1 : 0;
  macros.push_back(a);
  macros.push_back(MenuMacro("B", foundation::acFloatingMenu, foundation::scFloatingMenu, {kFirst}));
  WriteMacros(macros);
  // The single entry takes kFirst, so the two menus follow it in the order they were pushed.
  const int menuA = kFirst + 1, menuB = kFirst + 2;
  Start();
  desktop.RunFor(100);
  if (c.CloseFirst) {
    // Command 27 carries the number of the menu to close. It is only posted, so the desktop must
    // run before the floaters are counted.
    run.Windows().PostMessage(main->Handle(), foundation::kCommandMessage, 27, menuA);
    desktop.RunFor(100);
  }
  // In both cases B alone is open here, although it is the second floating menu of the file.
  ASSERT_EQ(main->Floaters.size(), 1u);
  TDoAMenu* b = Floater(menuB);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Caption(), "B");
  b->SetLeft(123);
  b->SetTop(234);
  // Ends the first run; `b` dangles from here until it is looked up again.
  main.reset();

  Start();
  desktop.RunFor(100);
  b = Floater(menuB);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Left(), 123);
  EXPECT_EQ(b->Top(), 234);
  // A closed by the command opens again after the restart, while A switched off in the file stays
  // away.
  EXPECT_EQ(Floater(menuA) != nullptr, c.FirstActive);
}

// In the second case B is the only floater when the run ends but comes after A once restarted, so
// a place kept by position among the open menus would go to the wrong one.
INSTANTIATE_TEST_SUITE_P(Menus, FloatingPlaceTest,
                         ::testing::Values(PlaceCase{"EarlierMenuSwitchedOff", false, false},
                                           PlaceCase{"EarlierMenuClosed", true, true}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.Name); });

TEST_F(MenuTest, AFloatingMenuPlaysItsChoiceAndItsCloseSwitchesItOff) {
  std::vector<TMacroRec> macros = Entries(2);
  macros.push_back(MenuMacro("Float", foundation::acFloatingMenu, foundation::scFloatingMenu, Numbers(2)));
  WriteMacros(macros);
  const int menu = kFirst + 2;
  Start();
  desktop.RunFor(100);
  TDoAMenu* window = Floater(menu);
  ASSERT_NE(window, nullptr);
  // A floating menu is not modal, so the test types into it directly and needs no OnModal
  // responder.
  TypeInto(*window, '1');
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "1.");
  EXPECT_TRUE(window->Visible()) << "a floating menu stays after a choice";

  window->Close();
  // Close() only asks: the window still exists here and is removed during the next run of the
  // desktop, after which `window` must not be used.
  EXPECT_EQ(window->CloseAsked, 1);
  desktop.RunFor(1000);
  EXPECT_TRUE(main->Floaters.empty());
  foundation::TMacroRec rec;
  ASSERT_TRUE(main->Store().GetMacroRec(menu, rec));
  // The switch-off is read back from the store's record, so it is more than a window gone from the
  // screen.
  EXPECT_EQ(rec.Active, 0);
}

TEST_F(MenuTest, TheSixteenthTrayMenuGetsNoIconAndAnIconOpensItsMenuAboveTheClick) {
  std::vector<TMacroRec> macros = Entries(1);
  for (int i = 0; i < 16; ++i)
    macros.push_back(MenuMacro("Tray " + std::to_string(i), foundation::acNone, foundation::scPopupMenu, {kFirst},
                               "Y30 "));
  WriteMacros(macros);
  Start();
  desktop.RunFor(100);
  std::vector<std::uint32_t> ids;
  // Leaves out the main icon, whose id is 0.
  for (const platform::TrayIcon& icon : desktop.Tray().Icons())
    if (icon.Id != 0) ids.push_back(icon.Id);
  ASSERT_EQ(ids.size(), 15u);
  EXPECT_EQ(ids.front(), static_cast<std::uint32_t>(kFirst + 1));
  // The menus are numbered kFirst + 1 to kFirst + 16, so ending at kFirst + 15 shows that the last
  // one is the one without an icon.
  EXPECT_EQ(ids.back(), static_cast<std::uint32_t>(kFirst + 15));

  // Start values that fail the checks below if no menu opens: -1 is not 900 - 0.
  int left = -1, top = -1, width = 0, height = 0;
  host.OnModal<TDoAMenu>([&](TDoAMenu& menu) {
    left = menu.Left();
    top = menu.Top();
    width = menu.Width();
    height = menu.Height();
    TypeInto(menu, '0');
  });
  // The pointer must be in place before the click, as the menu opens where the pointer is. At
  // (900, 790) there is little room to the right or below.
  desktop.Input().UserMove(900, 790);
  ASSERT_TRUE(desktop.Tray().Click(main->MenuIcons.front()->Handle(), ids.front(), platform::WM_RBUTTONUP));
  desktop.RunFor(1000);
  // Moved left by its width to stay on the 1000-pixel screen, its foot on the screen's foot.
  EXPECT_EQ(left, 900 - width);
  EXPECT_EQ(top, 800 - height);
  EXPECT_EQ(Typed(notepad), "0.");
}

TEST_F(MenuTest, RightClickOnTheMainIconAbortsAPlayAndShowsNoMenu) {
  WriteMacros({Macro("Slow", CtrlAlt('J'), "a<DELAY:02.00>b")});
  Start();
  desktop.RunFor(100);
  PressCtrlAlt('J');
  // The click falls about one second into the two-second delay, after "a" and before "b". The run
  // of four seconds is long enough for "b" to show up if the play had not been aborted.
  desktop.After(1000, [this] {
    EXPECT_TRUE(desktop.Tray().Click(main->MainIcon().Handle(), 0, platform::WM_RBUTTONUP));
  });
  desktop.RunFor(4000);
  EXPECT_EQ(Typed(notepad), "a");
  EXPECT_EQ(host.PopupMenusShown(), 0);
}

// The main icon's menu when nothing plays: the mouse locator starts from the
// data folder with its argument, and a missing one says so.
TEST_F(MenuTest, TheMainIconMenuStartsTheMouseLocator) {
  WriteMacros({});
  // The answer names the entry by its path, submenu first, with the captions' ampersands.
  host.OnPopupMenu([](const std::vector<forms::MenuItem>&) { return "&Tools|&Launch Mouse Locator"; });
  Start();
  desktop.RunFor(100);
  RightClickMainIcon();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Launch Error: \"" + folder.File("PTRSPOT") + "\" failed to launch.");

  // An empty file is enough, since the simulated desktop records the launch instead of running the
  // program.
  folder.Write("PTRSPOT", "");
  RightClickMainIcon();
  // Counts both right clicks, the failed launch included.
  EXPECT_EQ(host.PopupMenusShown(), 2);
  const std::vector<platform::sim::LaunchEffect> launched = desktop.Effects().LaunchEffects();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].Request.Program, folder.File("PTRSPOT"));
  EXPECT_EQ(launched[0].Request.Args, std::vector<std::string>{"KLP"});
}

// The main icon's Help and home page open the index page of the help; a
// page that is not there, or a desktop with nothing to show it, is said
// with the page's path. A home page the settings name is opened instead.
TEST_F(MenuTest, TheMainIconMenuOpensTheHelpAndHomePageOrSaysWhy) {
  WriteMacros({});
  std::string entry;
  // Captures `entry` by reference, so each later click chooses whatever the test last assigned.
  host.OnPopupMenu([&](const std::vector<forms::MenuItem>&) { return entry; });
  Start();
  desktop.RunFor(100);
  const std::string page = Installed() + "/help/index.html";
  for (std::string_view item : {"&Help", "&Keyloom Home Page"}) {
    entry = item;
    RightClickMainIcon();
  }
  const std::string missing =
      "Error: The help page \"" + page + "\" could not be opened: the file is not there.  Installing Keyloom again puts it back.";
  EXPECT_EQ(Boxes, std::vector<std::string>(2, missing));
  EXPECT_TRUE(desktop.Effects().Of<platform::sim::DocumentOpenEffect>().empty());

  // Creates the last folder only; its parent must already exist. This is the place `page` points
  // to.
  std::filesystem::create_directory(folder.File("share/keyloom-program/help"));
  folder.Write("share/keyloom-program/help/index.html", "<html></html>");
  Boxes.clear();
  for (std::string_view item : {"&Help", "&Keyloom Home Page"}) {
    entry = item;
    RightClickMainIcon();
  }
  EXPECT_TRUE(Boxes.empty());
  Setting("Misc", "Home Page", "https://example.net/macros/");
  // `entry` still holds the home page item from the loop above.
  RightClickMainIcon();
  // The effects add up over the whole test, so the two openings of the page come before the home
  // page from the settings.
  const auto opened = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
  std::vector<std::string> targets;
  for (const auto& o : opened) targets.push_back(o.Target);
  EXPECT_EQ(targets, (std::vector<std::string>{page, page, "https://example.net/macros/"}));

  platform::sim::LaunchPlan fails;
  fails.Fails = true;
  desktop.Processes().PlanOpenDocument(page, fails);
  entry = "&Help";
  RightClickMainIcon();
  ASSERT_EQ(Boxes.size(), 1u);
  // rfind at position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(Boxes[0].rfind("Error: The help page \"" + page + "\" could not be opened: this desktop has no program "
                           "that shows web pages", 0),
            0u)
      << Boxes[0];

  // An opener that takes the page and finds no browser seconds later: said then.
  platform::sim::LaunchPlan failsLater;
  failsLater.OpenerFailsAfterMs = 3000;
  desktop.Processes().PlanOpenDocument(page, failsLater);
  RightClickMainIcon();  // runs half a second
  // 500 ms from the click and 2400 here make 2900, just short of the failure at 3000. The 200 ms
  // that follow pass it, so the second box must appear between the two checks.
  desktop.RunFor(2400);
  EXPECT_EQ(Boxes.size(), 1u);
  desktop.RunFor(200);
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[1], "Error: The help page \"" + page + "\" could not be opened: the opener found no program "
                      "that opens it.  Open the page in a web browser, or install xdg-utils and a web browser.");
}

// One set of macros and what the menu makes of it. An empty `Box` means that no message may
// appear.
struct WindowMenuCase {
  const char* Name;
  std::vector<TMacroRec> Macros;
  std::vector<std::string> Rows;  // what the menu lists; none: no menu
  std::string Box;
};

class WindowMenuTest : public MenuTest, public ::testing::WithParamInterface<WindowMenuCase> {};

// System macro "4" (Ctrl+Alt+F5 here) lists the macros of the window and program in front.
TEST_P(WindowMenuTest, ListsTheMacrosOfTheWindowInFront) {
  const WindowMenuCase& c = GetParam();
  WriteMacros(c.Macros);
  // Stays empty when no menu opens, which is what a case without rows expects.
  std::vector<std::string> rows;
  host.OnModal<TDoAMenu>([&](TDoAMenu& menu) {
    rows = menu.Script.Items();
    // Chooses the first row, whose script types "w".
    TypeInto(menu, '0');
  });
  Start();
  desktop.RunFor(100);
  // Posts the hot-key message straight to LoomRun, with the notepad window as the one in front,
  // rather than pressing keys.
  run.Windows().PostMessage(main->Handle(), hook::lmHotKey, 265, static_cast<platform::LParam>(notepad));
  desktop.RunFor(1000);
  EXPECT_EQ(rows, c.Rows);
  EXPECT_EQ(Typed(notepad), c.Rows.empty() ? "" : "w");
  // Compares the whole list, so an extra box fails the case as well as a missing one.
  EXPECT_EQ(Boxes, c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
}

// The first case mixes a title that does not match, a matching title, a matching program and a
// macro bound to neither; only the middle two may be listed. The second leaves nothing to list, so
// the warning takes the menu's place.
INSTANTIATE_TEST_SUITE_P(
    Menus, WindowMenuTest,
    ::testing::Values(
        WindowMenuCase{"WindowAndProgramMacros",
                       {Macro("Other", foundation::acNone, "o", foundation::scWindow, "Calculator"),
                        Macro("ByTitle", foundation::acNone, "w", foundation::scWindow, "notepad"),
                        Macro("ByProgram", foundation::acNone, "p", foundation::scProgram, "NOTEPAD"),
                        Macro("Global", foundation::acNone, "g")},
                       {"w", "p"},  // the scripts: [Misc] "System Menu" is 1
                       ""},
        WindowMenuCase{"NoneMatch",
                       {Macro("Other", foundation::acNone, "o", foundation::scWindow, "Calculator")},
                       {},
                       "Warning: There are no macros defined with a specific window title or program name that "
                       "match the current top most active window."}),
    [](const ::testing::TestParamInfo<WindowMenuCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace monitor
