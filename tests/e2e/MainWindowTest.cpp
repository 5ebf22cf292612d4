// The editor's main window on a real X server: a row of the macro list
// dragged with the real pointer onto an entry of the categories pane files
// the macro there, and the drag ends where the button comes up; LoomRun's
// removal of the chosen macro, or another program's change of the file,
// leaves the same macro chosen or none; the option
// windows open from the menus, and a window's Help hands the desktop's
// opener its section of the help pages.
// Qt's widgets before the fixture's X11 headers, whose macros clash with them.
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include "E2EFixture.h"

namespace {

class MainWindowE2E : public LoomRunE2E {
 protected:
  // The editor's window with the categories pane shown, once LoomRun holds its keys.
  platform::Hwnd StartWithCategories() {
    std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=No\n[Main Window]\nShow Category=Yes\nUse Speed=No\n";
    return StartedEditor();
  }
  // Where a window's client area begins on the screen (xwininfo's
  // absolute corner; xdotool's counts the frame twice under openbox).
  static QPoint Origin(platform::Hwnd window) {
    const QStringList lines =
        QString::fromStdString(Output("xwininfo", {"-id", QString::number(window)})).split('\n');
    QPoint at;
    for (const QString& line : lines) {
      const QString l = line.trimmed();
      if (l.startsWith("Absolute upper-left X:")) at.setX(l.section(':', 1).trimmed().toInt());
      if (l.startsWith("Absolute upper-left Y:")) at.setY(l.section(':', 1).trimmed().toInt());
    }
    return at;
  }
  static void Pointer(QPoint at, const char* button = nullptr) {
    QStringList args{"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())};
    if (button) args << button << "1";
    ASSERT_EQ(QProcess::execute("xdotool", args), 0);
    testing_x11::WaitFor([] { return false; }, 100);
  }
  // Where the window shows the categories pane's entries and the list's rows
  // on the screen, in this process's Qt, which draws as the editor's: the menu
  // bar, the page "M&acros" under its tab, then the pane (its list box 22
  // pixels down) and the grid beside it, whose header and rows are as high as
  // the list's fonts need.
  struct Places {
    QPoint Origin;
    int Top = 0, Entry = 0, Header = 0, Row = 0, ListFrame = 0;
    // Entry 0 is " *All Categories* ", 1 " *Unassigned* ", then the user's.
    QPoint EntryAt(int index) const {
      return Origin + QPoint(At(40), Top + At(22) + ListFrame + Entry * index + Entry / 2);
    }
    QPoint RowAt(int row) const {
      return Origin + QPoint(At(155) + 1 + At(60), Top + At(1) + 2 + Header + Row * (row - 1) + Row * 11 / 20);
    }
  };
  static Places PlacesIn(platform::Hwnd editor) {
    QMenuBar bar;
    bar.addMenu("&File");
    QTabWidget tabs;
    tabs.addTab(new QWidget, "M&acros");
    tabs.addTab(new QWidget, "&Quick Wizards");
    tabs.resize(620, 460);
    tabs.show();
    QApplication::processEvents();
    const QPoint sheet = tabs.widget(0)->mapTo(&tabs, QPoint(0, 0));
    tabs.hide();
    QListWidget list;
    list.addItem("Work");
    const QFontMetrics rows(QFont("Arial", 10)), header(QFont("Arial", 12));
    Places p;
    p.Origin = Origin(editor) + QPoint(sheet.x(), 0);
    p.Top = bar.sizeHint().height() + sheet.y();
    p.Entry = list.sizeHintForRow(0);
    p.ListFrame = list.frameWidth();
    p.Header = header.boundingRect("ZZYyjkla").height();
    p.Row = rows.boundingRect("ZZYyjkla").height();
    return p;
  }
  // Whether `w`'s frame, as the window manager shows it, comes to have its
  // corner at `corner`; the corner it has is told when it does not.
  static bool FrameComesTo(platform::Hwnd w, QPoint corner) {
    std::optional<QPoint> at;
    const bool there = testing_x11::WaitFor(
        [&] {
          const auto framed = FrameOf(w);
          at = framed ? std::optional(framed->Outer().topLeft()) : std::nullopt;
          return at == corner;
        },
        kWaitMs);
    if (!there)
      ADD_FAILURE() << "the frame stands at " << (at ? at->x() : -1) << "," << (at ? at->y() : -1) << ", not at "
                    << corner.x() << "," << corner.y();
    return there;
  }
  // The user drags `w` by its title bar until its frame's corner is at `corner`.
  static void DragFrameTo(platform::Hwnd w, QPoint corner) {
    const auto framed = FrameOf(w);
    ASSERT_TRUE(framed) << "the window has no frame";
    const QRect frame = framed->Outer();
    const QPoint grip = frame.topLeft() + QPoint(frame.width() / 2, framed->Frame.top() / 2);
    const QPoint by = corner - frame.topLeft();
    Pointer(grip, "mousedown");
    for (int step = 1; step <= 4; ++step) Pointer(grip + by * step / 4);
    Pointer(grip + by, "mouseup");
    ASSERT_TRUE(FrameComesTo(w, corner)) << "the drag did not move the window";
  }
  // The window closed with the window manager's close (Alt+F4), once it is gone.
  void CloseWithWindowManager(platform::Hwnd w) {
    Activate(w);
    Key("alt+F4");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(w); }, kWaitMs)) << "it stayed";
  }
  // Where the editor's menu bar shows "&Macro", and where the menu it opens
  // shows `item` (its caption), on the screen: drawn here as the editor
  // draws them, the menu dropped below its title.
  struct MacroMenuPlaces {
    QPoint Title;
    QPoint ItemAt(const char* item) const {
      QMenu menu;
      QAction* found = nullptr;
      for (const char* caption : {"&Remove Macro", "Acti&vate Macro", "&Scripting Editor", "&Add Macro",
                                  "Modify &Directly", "Cop&y Macro", "Change &Macro Activation", "Re&capture Macro",
                                  "-", "&Quick Info", "&Place On Desktop", "&Export As Playable Macro",
                                  "Add &To Category", "System &Hot Keys", "-", "S&ort Macros"}) {
        QAction* action = std::string_view(caption) == "-" ? menu.addSeparator() : menu.addAction(caption);
        if (std::string_view(caption) == item) found = action;
      }
      menu.adjustSize();
      return Drop + menu.actionGeometry(found).center();
    }
    QPoint Drop;  // the menu's corner
  };
  static MacroMenuPlaces MacroMenuIn(platform::Hwnd editor) {
    QMenuBar bar;
    QAction* macro = nullptr;
    for (const char* title : {"&File", "&Macro", "&Wizards", "&Tools", "&Options", "&Help"}) {
      QAction* action = bar.addMenu(title)->menuAction();
      if (std::string_view(title) == "&Macro") macro = action;
    }
    bar.resize(bar.sizeHint());
    const QRect title = bar.actionGeometry(macro);
    const QPoint origin = Origin(editor);
    return {origin + title.center(), origin + QPoint(title.left(), title.bottom() + 1)};
  }
  // Whether a menu (a mapped window the window manager does not frame, as
  // Qt's menus are) covers `at` on the screen.
  bool MenuOver(QPoint at) {
    platform::x11::ErrorTrap trap(display_);  // a menu may close meanwhile
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return false;
    bool over = false;
    for (unsigned i = 0; i < count && !over; ++i) {
      XWindowAttributes a{};
      over = XGetWindowAttributes(display_, children[i], &a) && a.override_redirect && a.map_state == IsViewable &&
             QRect(a.x, a.y, a.width, a.height).contains(at);
    }
    if (children) XFree(children);
    return over;
  }
  std::vector<std::int32_t> Categories() {
    std::vector<std::int32_t> categories;
    for (std::size_t n = 1; n <= Records(); ++n) categories.push_back(RecordOf(static_cast<int>(n)).Category);
    return categories;
  }
};

TEST_F(MainWindowE2E, ARowDraggedOntoACategoryIsFiledThere) {
  if (!Installed("xdotool") || !Installed("xwininfo")) GTEST_SKIP() << "xdotool and xwininfo drive the pointer";
  std::ofstream(home_.File("KLOOM.KLC")) << "Work\r\n2\r\n";
  const platform::Hwnd editor = StartWithCategories();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  Activate(editor);
  testing_x11::WaitFor([] { return false; }, 500);
  const std::vector<std::int32_t> before = Categories();
  ASSERT_EQ(std::count(before.begin(), before.end(), 2), 0);

  const Places places = PlacesIn(editor);
  const QPoint work = places.EntryAt(2);
  const QPoint row = places.RowAt(1);
  const QPoint origin = places.Origin;
  Shot("main-window-categories");

  // Held down and moved in steps, the row goes where the button comes up.
  Pointer(row, "mousedown");
  for (int step = 1; step <= 4; ++step) Pointer(row + (work - row) * step / 4);
  Pointer(work, "mouseup");
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] {
        const auto now = Categories();
        return std::count(now.begin(), now.end(), 2) == 1;
      },
      kWaitMs))
      << "no macro was filed under Work: dragged from " << row.x() << "," << row.y() << " to " << work.x() << ","
      << work.y() << " in the window at " << origin.x() << "," << origin.y();
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLC")), "Work\r\n2\r\n");
  // Only the category changed: every other macro keeps its own.
  std::vector<std::int32_t> after = Categories();
  std::replace(after.begin(), after.end(), 2, 0);
  EXPECT_EQ(after, before);
}

// LoomRun plays a hot key's "<MACDEL:" on the macro chosen in the editor, in
// the category the user shows: LoomRun tells the editor code 6, then code 8
// for each macro it read again, then 21. The editor keeps the category and
// no macro is chosen: "Deacti&vate Macro" switches nothing off, not the
// macro that took the row Jay stood in, until the user clicks that row.
TEST_F(MainWindowE2E, LoomRunsRemovalOfTheChosenMacroLeavesNoneChosen) {
  if (!Installed("xdotool") || !Installed("xwininfo")) GTEST_SKIP() << "xdotool and xwininfo drive the pointer";
  foundation::TMacroRec jay = Macro("Jay", "Alt+J", "jay"), kay = Macro("Kay", "Ctrl+K", "kay");
  jay.Category = kay.Category = 3;
  // Bee takes Jay's number once Jay is gone; Aye is the first row of every macro.
  WriteMacros({Macro("Aye", "Alt+A", "aye"), jay, Macro("Bee", "Ctrl+T", "bee"), kay,
               Macro("Killer", "Ctrl+Alt+X", "<MACDEL:Jay>"), Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  std::ofstream(home_.File("KLOOM.KLC")) << "Home\r\n2\r\nWork\r\n3\r\n";
  // What the editor hears from LoomRun, on the standard error both programs share.
  ::setenv("QT_LOGGING_RULES", "keyloom.editor.debug=true", 1);
  struct Restore {
    ~Restore() { ::unsetenv("QT_LOGGING_RULES"); }
  } restore;
  std::ofstream(config_.File("KLOOM.INI"))
      << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=No\n[Main Window]\nShow Category=Yes\nUse Speed=No\n";
  const std::string heard = home_.File("heard.txt");
  Spawn({KEYLOOM_LOOMRUN}, heard);
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  editors_.push_back(PidOf(editor));
  ASSERT_TRUE(WaitHeld(XK_x, true)) << "LoomRun never took Ctrl+Alt+X";
  MainWindow();
  Activate(editor);
  testing_x11::WaitFor([] { return false; }, 500);

  // "Work" chosen in the pane, then its first row, Jay.
  const Places places = PlacesIn(editor);
  Pointer(places.EntryAt(3), "click");
  testing_x11::WaitFor([] { return false; }, 600);
  Pointer(places.RowAt(1), "click");
  Shot("macdel-before");

  ASSERT_TRUE(Focused());
  Key("ctrl+alt+x");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Named("Jay").empty() && Records() == 10; }, kWaitMs))
      << "LoomRun removed nothing";
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] { return ReadText(heard).find("LoomRun's command 21 ") != std::string::npos; }, kWaitMs))
      << ReadText(heard);
  // The sequence the editor heard: items read again before the reload.
  const std::string told = ReadText(heard);
  EXPECT_NE(told.find("LoomRun's command 8 "), std::string::npos) << told;
  EXPECT_LT(told.find("LoomRun's command 8 "), told.find("LoomRun's command 21 ")) << told;
  Shot("macdel-after");

  // "Deacti&vate Macro" with none chosen does nothing; Kay, in the row Jay
  // stood in within Work, is switched off once clicked (once only: a first
  // press that had switched it off would have it on again).
  Activate(editor);
  Key("alt+v");
  Pointer(places.RowAt(1), "click");
  Key("alt+v");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !Named("Kay").empty() && Named("Kay")[0].Active == 0; }, kWaitMs))
      << "Kay stayed active";
  for (const char* other : {"Aye", "Bee", "Killer", "Hello"}) {
    ASSERT_EQ(Named(other).size(), 1u) << other;
    EXPECT_EQ(Named(other)[0].Active, 1) << other;
  }
}

// The user chooses a macro with the pointer and another program changes the
// file; LoomRun hears of it and has the editor read the file again (code
// 21). The macro chosen stays chosen, found by what it is: after a macro
// before it was removed, after it was changed under its name. When it is
// gone, or no longer to be told from a copy of it, none is: Add To
// Category, Scripting Editor and Deactivate of the Macro menu, clicked with
// the pointer, open and change nothing, before and after the next reload;
// never the macro that took its row.
TEST_F(MainWindowE2E, AfterAnotherProgramsChangeTheChoiceIsTheSameMacroOrNone) {
  if (!Installed("xdotool") || !Installed("xwininfo")) GTEST_SKIP() << "xdotool and xwininfo drive the pointer";
  // Sorted by their keys in the order of the file, before Hello and the system macros.
  const std::vector<std::string> ours = {"Aye", "Beta", "Cee", "Dee", "Twin", "Zed"};
  WriteMacros({Macro("Aye", "Alt+1", "aye"), Macro("Beta", "Alt+2", "beta"), Macro("Cee", "Alt+3", "cee"),
               Macro("Dee", "Alt+4", "dee"), Macro("Twin", "Alt+5", "twin"), Macro("Twin", "Alt+5", "twin"),
               Macro("Zed", "Alt+6", "zed"), Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  std::ofstream(home_.File("KLOOM.KLC")) << "Work\r\n2\r\n";
  ::setenv("QT_LOGGING_RULES", "keyloom.editor.debug=true", 1);
  struct Restore {
    ~Restore() { ::unsetenv("QT_LOGGING_RULES"); }
  } restore;
  std::ofstream(config_.File("KLOOM.INI"))
      << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=No\n[Main Window]\nShow Category=Yes\nUse Speed=No\n";
  const std::string heard = home_.File("heard.txt");
  Spawn({KEYLOOM_LOOMRUN}, heard);
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  editors_.push_back(PidOf(editor));
  ASSERT_TRUE(WaitHeld(XK_h, true)) << "LoomRun never took Ctrl+Alt+H";
  MainWindow();
  Activate(editor);
  const Places places = PlacesIn(editor);
  const MacroMenuPlaces menu = MacroMenuIn(editor);

  // Our macros in the file, each with its Active byte: "Beta0 Cee1 …".
  const auto states = [&] {
    std::string out;
    for (std::size_t n = 1; n <= Records(); ++n)
      if (const foundation::TMacroRec r = RecordOf(static_cast<int>(n));
          std::find(ours.begin(), ours.end(), r.Nickname.View()) != ours.end())
        out += (out.empty() ? "" : " ") + std::string(r.Nickname.View()) + std::to_string(r.Active);
    return out;
  };
  // The row of our macro `nickname` (its `nth` one): ours come first, in file order.
  const auto rowOf = [&](std::string_view nickname, int nth = 1) {
    int row = 0;
    for (std::size_t n = 1; n <= Records(); ++n) {
      const foundation::TMacroRec r = RecordOf(static_cast<int>(n));
      if (std::find(ours.begin(), ours.end(), r.Nickname.View()) == ours.end()) continue;
      ++row;
      if (r.Nickname.View() == nickname && --nth == 0) return row;
    }
    ADD_FAILURE() << "no row " << nickname;
    return 1;
  };
  const auto reloads = [&] {
    const std::string told = ReadText(heard);
    int n = 0;
    for (std::size_t at = 0; (at = told.find("LoomRun's command 21 ", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  // Another program puts a copy of the file, changed by `change`, in its
  // place; the editor has read it by the time this returns.
  const auto theirs = [&](const std::function<void(std::vector<foundation::TMacroRec>&)>& change) {
    const int before = reloads();
    std::vector<foundation::TMacroRec> records;
    for (std::size_t n = 1; n <= Records(); ++n) records.push_back(RecordOf(static_cast<int>(n)));
    change(records);
    {
      std::ofstream out(home_.File("copy.KLX"), std::ios::binary);
      for (const foundation::TMacroRec& m : records) {
        const auto bytes = m.Encode();
        out.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
      }
    }
    std::filesystem::rename(home_.File("copy.KLX"), home_.File("KLOOM.KLX"));
    ASSERT_TRUE(testing_x11::WaitFor([&] { return reloads() > before; }, kWaitMs)) << "the editor was told nothing";
  };
  const auto removed = [](const char* nickname) {
    return [nickname](std::vector<foundation::TMacroRec>& records) {
      std::erase_if(records, [&](const foundation::TMacroRec& r) { return r.Nickname.View() == nickname; });
    };
  };
  // "&Macro" and an entry of it, with the pointer. An entry that is off
  // leaves the menu open, and a click on its title closes it.
  const auto fromMenu = [&](const char* item, bool on) {
    const QPoint at = menu.ItemAt(item);
    Pointer(menu.Title, "click");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return MenuOver(at); }, kWaitMs)) << "the Macro menu never opened";
    Pointer(at, "click");
    if (!on) Pointer(menu.Title, "click");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return !MenuOver(at); }, kWaitMs)) << "the Macro menu stayed open";
  };
  // With nothing chosen the Macro menu's commands are off.
  const auto offMenus = [&] {
    for (const char* item : {"Add &To Category", "&Scripting Editor", "Acti&vate Macro"})
      ASSERT_NO_FATAL_FAILURE(fromMenu(item, false));
  };
  // Zed, clicked and switched with the menu, shows that the editor is
  // through with what came before: no window of a command came, nothing
  // was filed, and only Zed changed since `states` (as they are then).
  const auto onlyZedSwitched = [&](const std::string& after) {
    Pointer(places.RowAt(rowOf("Zed")), "click");
    fromMenu("Acti&vate Macro", true);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return states() == after; }, kWaitMs)) << states();
    EXPECT_EQ(WindowNamed("^Categories$", 0), platform::kNoWindow) << "the chooser opened";
    EXPECT_EQ(WindowNamed("^Macro Scripting Editor", 0), platform::kNoWindow) << "a macro was opened";
    const std::vector<std::int32_t> categories = Categories();
    EXPECT_EQ(std::count(categories.begin(), categories.end(), 0), std::ssize(categories)) << "a macro was filed";
  };

  // A macro before Beta goes: Beta moves up a row and stays chosen.
  Pointer(places.RowAt(rowOf("Beta")), "click");
  ASSERT_NO_FATAL_FAILURE(theirs(removed("Aye")));
  fromMenu("Acti&vate Macro", true);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return states() == "Beta0 Cee1 Dee1 Twin1 Twin1 Zed1"; }, kWaitMs))
      << states();
  // Cee changed under its name stays chosen.
  Pointer(places.RowAt(rowOf("Cee")), "click");
  ASSERT_NO_FATAL_FAILURE(theirs([](std::vector<foundation::TMacroRec>& records) {
    for (foundation::TMacroRec& r : records)
      if (r.Nickname.View() == "Cee") r.Script = "cee, changed";
  }));
  fromMenu("Acti&vate Macro", true);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return states() == "Beta0 Cee0 Dee1 Twin1 Twin1 Zed1"; }, kWaitMs))
      << states();
  // Dee goes: none is chosen, not the Twin that takes its row; and none
  // after the file is read again with none chosen.
  Pointer(places.RowAt(rowOf("Dee")), "click");
  ASSERT_NO_FATAL_FAILURE(theirs(removed("Dee")));
  Shot("choice-gone");
  ASSERT_NO_FATAL_FAILURE(offMenus());
  ASSERT_NO_FATAL_FAILURE(theirs(removed("Beta")));
  ASSERT_NO_FATAL_FAILURE(offMenus());
  onlyZedSwitched("Cee0 Twin1 Twin1 Zed0");
  // The second of two alike chosen, and a macro before them goes: which
  // of the two it was is no longer to be told, and none is chosen.
  Pointer(places.RowAt(rowOf("Twin", 2)), "click");
  ASSERT_NO_FATAL_FAILURE(theirs(removed("Cee")));
  ASSERT_NO_FATAL_FAILURE(offMenus());
  onlyZedSwitched("Twin1 Twin1 Zed1");
}

TEST_F(MainWindowE2E, OptionWindowsOpenFromTheMenusAndHelpOpensTheirSection) {
  // The help pages come with the program (from the source tree for one run
  // from its build tree); a stand-in for the desktop's opener first on the
  // path writes down what it is given.
  std::filesystem::create_directory(home_.File("bin"));
  std::ofstream(home_.File("bin/xdg-open")) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$KEYLOOM_TEST_OPENED\"\n";
  std::filesystem::permissions(home_.File("bin/xdg-open"), std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (home_.File("bin") + ":" + path).c_str(), 1);
  ::setenv("KEYLOOM_TEST_OPENED", home_.File("opened.txt").c_str(), 1);
  struct Restore {
    std::string Path;
    ~Restore() {
      ::setenv("PATH", Path.c_str(), 1);
      ::unsetenv("KEYLOOM_TEST_OPENED");
    }
  } restore{path};
  const auto settle = [] { testing_x11::WaitFor([] { return false; }, 400); };

  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  // "&Options", "Snip&words": the Snipword options in their two panels.
  Activate(editor);
  Key("alt+o");
  settle();
  Key("w");
  const platform::Hwnd snipwords = WindowNamed("^Snipword Options$");
  ASSERT_NE(snipwords, platform::kNoWindow) << "no Snipword Options";
  settle();
  Shot("snipword-options");
  Activate(snipwords);
  Key("Escape");
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Snipword Options$", 0) == platform::kNoWindow; }, kWaitMs));

  // "&Macro", "S&ort Macros": the sort order, whose Help opens its section.
  Activate(editor);
  Key("alt+m");
  settle();
  Key("o");
  const platform::Hwnd sort = WindowNamed("^Sort Order$");
  ASSERT_NE(sort, platform::kNoWindow) << "no Sort Order";
  settle();
  Shot("sort-order");
  Activate(sort);
  Key("alt+h");
  const std::string wanted = std::string(KEYLOOM_ASSETS) + "/help/topics/sort-order.html\n";
  EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(home_.File("opened.txt")) == wanted; }, kWaitMs))
      << ReadText(home_.File("opened.txt"));
  Activate(sort);
  Key("Escape");
  EXPECT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Sort Order$", 0) == platform::kNoWindow; }, kWaitMs));
}

// The main window comes back where the user left it, its frame read from the
// window manager, also hanging over the screen's edge: closed with the window
// manager's close and opened again with LoomRun's key, twice over without
// creeping by the frame. A place kept on a larger screen, where this one
// would show too little of the window to take it by its title bar, brings the
// whole window onto the screen.
TEST_F(MainWindowE2E, TheMainWindowComesBackWhereTheUserLeftIt) {
  for (const char* tool : {"xdotool", "xwininfo", "xprop"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Activate Editor", "Ctrl+Alt+E", "", foundation::scSystem, "1")});
  std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=No\n"
                                              "[Main Window]\nUse Speed=No\nLeft=300\nTop=750\n";
  platform::Hwnd editor = StartedEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  std::optional<QRect> outer;
  const bool onScreen = testing_x11::WaitFor(
      [&] {
        const auto framed = FrameOf(editor);
        outer = framed ? std::optional(framed->Outer()) : std::nullopt;
        return outer && outer->bottom() == screen.bottom() &&
               outer->left() == std::min(300, screen.width() - outer->width());
      },
      kWaitMs);
  ASSERT_TRUE(onScreen) << "the window did not come onto the screen: " << (outer ? outer->x() : -1) << ","
                        << (outer ? outer->y() : -1);

  // Here the window may hang over the screen's right edge at either place.
  for (const QPoint left : {QPoint(351, 258), QPoint(401, 315)}) {
    SCOPED_TRACE(std::to_string(left.x()) + "," + std::to_string(left.y()));
    DragFrameTo(editor, left);
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      const pid_t pid = PidOf(editor);
      CloseWithWindowManager(editor);
      ASSERT_TRUE(testing_x11::WaitFor([&] { return Ended(pid); }, kWaitMs)) << "the editor runs on";
      ASSERT_TRUE(WaitHeld(XK_e, true));
      Key("ctrl+alt+e");
      editor = EditorWindow();
      ASSERT_NE(editor, platform::kNoWindow) << "LoomRun did not open the editor again";
      editors_.push_back(PidOf(editor));
      ASSERT_TRUE(FrameComesTo(editor, left));
    }
  }
}

// The script editor comes back where the user left it, opened again from the
// main window, twice over without creeping by the frame; the first time, with
// no place kept, it is centred.
TEST_F(MainWindowE2E, TheScriptEditorComesBackWhereTheUserLeftIt) {
  for (const char* tool : {"xdotool", "xwininfo", "xprop"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const char* const scripting = "^Macro Scripting Editor";
  platform::Hwnd w = OpenFromEditor(editor, "ctrl+alt+h", "alt+s", scripting);
  ASSERT_NE(w, platform::kNoWindow) << "no script editor";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(w); }, kWaitMs)) << "the first show is not centred";
  const QPoint left(385, 304);
  DragFrameTo(w, left);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // Nothing changed: Escape closes it without a question.
    Activate(w);
    Key("Escape");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return WindowNamed(scripting, 0) == platform::kNoWindow; }, kWaitMs));
    w = OpenFromEditor(editor, "ctrl+alt+h", "alt+s", scripting);
    ASSERT_NE(w, platform::kNoWindow) << "the script editor did not open again";
    ASSERT_TRUE(FrameComesTo(w, left));
  }
}

}  // namespace
