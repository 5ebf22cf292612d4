// The editor's main window on a real X server: a row of the macro list
// dragged with the real pointer onto an entry of the categories pane files
// the macro there, and the drag ends where the button comes up; LoomRun's
// removal of the chosen macro leaves the row it stood in chosen; the option
// windows open from the menus, and a window's Help hands the desktop's
// opener its section of the help pages.
// Qt's widgets before the fixture's X11 headers, whose macros clash with them.
#include <QApplication>
#include <QListWidget>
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
// ends as its own Remove ends: the highlight in the row the macro stood in,
// whose macro "Deacti&vate Macro" then switches off.
TEST_F(MainWindowE2E, LoomRunsRemovalOfTheChosenMacroLeavesTheRowItStoodInChosen) {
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

  // "Deacti&vate Macro" on the row chosen now: Kay, the row Jay stood in
  // within Work; nothing else changes.
  Activate(editor);
  Key("alt+v");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !Named("Kay").empty() && Named("Kay")[0].Active == 0; }, kWaitMs))
      << "Kay stayed active";
  for (const char* other : {"Aye", "Bee", "Killer", "Hello"}) {
    ASSERT_EQ(Named(other).size(), 1u) << other;
    EXPECT_EQ(Named(other)[0].Active, 1) << other;
  }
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
