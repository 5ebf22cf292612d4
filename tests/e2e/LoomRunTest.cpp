// LoomRun on a real X server, the whole road: a macro file on disk, the real
// program started as a user would, a hot key pressed with XTest, and the text
// that arrives in a window of ours. Runs under scripts/run-x11-tests.
#include "E2EFixture.h"

#include <algorithm>

namespace {

TEST_F(LoomRunE2E, AHotKeyTypesItsMacroIntoTheFocusedWindow) {
  StartReady();
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
  EXPECT_FALSE(SawHotKey());
}

TEST_F(LoomRunE2E, LockKeysChangeNothing) {
  StartReady();
  struct Case {
    KeySym Lock;
    const char* Name;
  };
  for (const Case& c : {Case{XK_Num_Lock, "Num Lock"}, Case{XK_Caps_Lock, "Caps Lock"}}) {
    SCOPED_TRACE(c.Name);
    SetLock(c.Lock, true);
    ASSERT_TRUE(LockOn(c.Lock));
    ASSERT_TRUE(Focused());
    EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
    EXPECT_FALSE(SawHotKey());
    EXPECT_TRUE(LockOn(c.Lock)) << "the lock is on again after the play";
    SetLock(c.Lock, false);
  }
}

// A macro of key tokens, lock toggles and characters typed on a spare key
// plays first; then, with Caps Lock on, a hot key types a line. The line
// comes out whole every time, its first character too: in a window of ours
// and in a terminal (each reads the keyboard its own way), right after that
// macro (its spare key still bound) and once the spare key was given back.
TEST_F(LoomRunE2E, AfterKeyTokensAndTogglesALineTypedWithCapsLockOnIsWhole) {
  const std::string line = "#aB1 xyZ";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Keys", "Ctrl+Alt+P", "<TOG:1>ab<TOG:2>cd<TOG:3>12<TOG:4><SHIFT><TAB><ALT4:0233><ALT:0156><ENTER>"),
               Macro("Line", "Ctrl+Alt+L", line + "<ENTER>")});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_l, true));
  ASSERT_TRUE(WaitHeld(XK_p, true));
  // Whether a key of the keyboard types é, as the server has it now (the US
  // layout has none: only LoomRun's spare key does).
  auto spareKeyBound = [&] {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(display_, &first, &last);
    KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
    const bool bound = std::find(syms, syms + (last - first + 1) * perCode, KeySym{XK_eacute}) !=
                       syms + (last - first + 1) * perCode;
    XFree(syms);
    return bound;
  };
  struct Target {
    const char* Name;
    std::function<std::string()> Text;
    char End;  // what Enter types there
  };
  const std::string file = home_.File("typed.txt");
  ASSERT_TRUE(Focused());
  const Target window{"window", [&] { return recorder_->Text; }, '\r'};
  const Target terminal{"terminal", [&] { return ReadText(file); }, '\n'};
  for (const Target* target : {&window, &terminal}) {
    SCOPED_TRACE(target->Name);
    if (target == &terminal) {
      ASSERT_NE(CatTerminal(file), platform::kNoWindow);
    }
    // What `chord` typed: the text that arrived after it, up to its Enter.
    auto typedBy = [&](const char* chord) {
      const std::size_t before = target->Text().size();
      Key(chord);
      testing_x11::WaitFor(
          [&] {
            const std::string text = target->Text();
            return text.size() > before && text.back() == target->End;
          },
          kWaitMs);
      return target->Text().substr(before);
    };
    for (int round = 1; round <= 50; ++round) {
      SCOPED_TRACE(round);
      SetLock(XK_Caps_Lock, false);
      ASSERT_FALSE(typedBy("ctrl+alt+p").empty());
      if (round % 5 == 0) {
        ASSERT_TRUE(testing_x11::WaitFor([&] { return !spareKeyBound(); }, kWaitMs));
      }
      SetLock(XK_Caps_Lock, true);
      ASSERT_TRUE(LockOn(XK_Caps_Lock));
      EXPECT_EQ(typedBy("ctrl+alt+l"), line + target->End);
      EXPECT_TRUE(testing_x11::WaitFor([&] { return LockOn(XK_Caps_Lock); }, kWaitMs)) << "Caps Lock on after the play";
    }
  }
}

TEST_F(LoomRunE2E, ASecondStartHandsItsNicknameToTheRunningCopy) {
  const pid_t first = StartReady();
  ASSERT_TRUE(Focused());
  const pid_t second = Start({"/A", "Hello"});
  EXPECT_EQ(WaitExit(second), 0);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text.size() >= kHelloText.size(); }, kWaitMs));
  EXPECT_EQ(recorder_->Text, kHelloText);
  EXPECT_FALSE(WaitExit(first, 0)) << "the running copy goes on";
}

// The system hot keys are heard while a macro plays: the editor's comes up,
// and Terminate ends LoomRun, the play with it, and nothing stays pressed.
TEST_F(LoomRunE2E, SystemHotKeysDoTheirJobWhileAMacroPlays) {
  const std::string slow = "a<DELAY:01.00>b<DELAY:01.00>c<DELAY:01.00>d<DELAY:01.00>e<DELAY:01.00>f";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Slow", "Ctrl+Alt+L", slow)});
  const pid_t pid = StartReady();
  const auto playing = [&] {
    EXPECT_TRUE(Focused());
    Key("ctrl+alt+l");
    return testing_x11::WaitFor([&] { return !recorder_->Text.empty(); }, kWaitMs);
  };

  ASSERT_TRUE(playing()) << "the slow macro did not begin";
  Key("ctrl+alt+shift+w");
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor came";
  const pid_t editorPid = PidOf(editor);
  editors_.push_back(editorPid);
  // That play over (its marker key back), the next one.
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] {
        const auto table = hook::TGlobTable::Open(desktop_->Kernel());
        return table && table->Get(hook::gd::MacroInUse) == 0;
      },
      kWaitMs));

  ASSERT_TRUE(playing()) << "the slow macro did not begin again";
  Key("ctrl+alt+shift+v");
  EXPECT_EQ(WaitExit(pid), 0) << "LoomRun runs on";
  EXPECT_NE(recorder_->Text, "abcdef") << "the play went on after the close";
  EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editorPid); }, kWaitMs)) << "the editor runs on";
  char keys[32] = {};
  XQueryKeymap(display_, keys);
  EXPECT_TRUE(std::all_of(std::begin(keys), std::end(keys), [](char k) { return k == 0; })) << "a key stays down";
  EXPECT_FALSE(HeldByAnother(XK_h));
}

// The command line as a user types it in a terminal, handed to the running
// copy: UTF-8 letters, a relative path taken in the terminal's folder (not
// LoomRun's), and a single-macro file and a nickname together both playing,
// the file first, as at a first start.
TEST_F(LoomRunE2E, ASecondStartsLineIsTakenAsTheUserTypedIt) {
  // "Café" and "Été.KLX" in the programs' own code page.
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Caf\xE9", "Ctrl+Alt+J", "cafe")});
  std::ofstream(home_.File("one.qlx"), std::ios::binary) << "one ";
  {
    foundation::TMacroRec ete = Macro("Ete", "Ctrl+Alt+H", "ete");
    const auto bytes = ete.Encode();
    std::ofstream(home_.File("\xC3\x89t\xC3\xA9.KLX"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  }
  // A start in another folder than the running copy's, as from a terminal there.
  const auto startIn = [&](const std::string& folder, std::vector<std::string> args) {
    args.insert(args.begin(), {"sh", "-c", "cd \"$0\" && exec \"$@\"", folder, KEYLOOM_LOOMRUN});
    return Spawn(std::move(args));
  };
  const pid_t first = StartReady();

  ASSERT_TRUE(Focused());
  EXPECT_EQ(WaitExit(startIn(home_.Path(), {"/A", "Caf\xC3\xA9", "/QLX", "one.qlx"})), 0);
  EXPECT_EQ(TextAfterwards("one cafe"), "one cafe");

  EXPECT_EQ(WaitExit(startIn(home_.Path(), {"/F", "\xC3\x89t\xC3\xA9.KLX"})), 0);
  const std::string current = "Current File=" + home_.File("\xC9t\xE9.KLX");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return ReadText(config_.File("KLOOM.INI")).find(current) != std::string::npos; },
                                   kWaitMs))
      << ReadText(config_.File("KLOOM.INI"));
  testing_x11::WaitFor([] { return false; }, 500);
  ASSERT_TRUE(WaitHeld(XK_h, true));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", "ete"), "ete");
  EXPECT_FALSE(WaitExit(first, 0)) << "the running copy goes on";
}

// A line the running copy could not take as given is refused whole by the
// start that got it, with a box that says why: a path longer than a path
// field (not cut to another file's name), a name with letters the programs
// cannot write. Nothing changes in the running copy.
TEST_F(LoomRunE2E, ALineThatCannotBeTakenIsRefusedWithABoxAndChangesNothing) {
  // A single-macro file that exists, at a path over 255 characters.
  std::string deep = home_.Path();
  while (deep.size() < 260) deep += "/" + std::string(40, 'd');
  std::filesystem::create_directories(deep);
  std::ofstream(deep + "/long.qlx", std::ios::binary) << "long";
  const pid_t first = StartReady();
  const std::string ini = ReadText(config_.File("KLOOM.INI"));
  const std::vector<std::vector<std::string>> lines = {
      {"/F", home_.Path() + "/" + std::string(300, 'f') + ".KLX"},
      {"/QLX", deep + "/long.qlx"},
      {"/A", "\xE6\x97\xA5"},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(args[0]);
    ASSERT_TRUE(Focused());
    const pid_t second = Start(args);
    const platform::Hwnd box = WindowNamed("^Error$");
    ASSERT_NE(box, platform::kNoWindow) << "no box said why";
    EXPECT_EQ(PidOf(box), second) << "the box is not the second start's";
    Activate(box);
    Key("Return");
    EXPECT_EQ(WaitExit(second), 1);
    EXPECT_EQ(recorder_->Text, "");
    EXPECT_EQ(ReadText(config_.File("KLOOM.INI")), ini);
  }
  EXPECT_FALSE(std::filesystem::exists(home_.Path() + "/" + std::string(255 - home_.Path().size() - 1, 'f')));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
  EXPECT_FALSE(WaitExit(first, 0)) << "the running copy goes on";
}

// A start while the running copy is closing (told to end in the middle of a
// pause of its macro, it ends once the pause is over): the line is not handed
// to a copy that would drop it; the new start runs once the old copy is
// gone, and plays its nickname.
TEST_F(LoomRunE2E, AStartWhileTheRunningCopyClosesRunsOnceItIsGone) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Slow", "Ctrl+Alt+L", "a<DELAY:04.00>b")});
  const pid_t first = StartReady();
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+l");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text == "a"; }, kWaitMs));
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  // Closed: its keys are free, but it is still there until the pause ends.
  ASSERT_TRUE(WaitHeld(XK_h, false));
  ASSERT_FALSE(WaitExit(first, 0));
  const pid_t second = Start({"/A", "Hello"});
  EXPECT_EQ(WaitExit(first), 0);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text == "a" + kHelloText; }, kStartWaitMs))
      << "the second start's nickname did not play: " << recorder_->Text;
  EXPECT_FALSE(WaitExit(second, 0)) << "the second start did not run on";
  EXPECT_TRUE(WaitHeld(XK_h, true));
}

TEST_F(LoomRunE2E, AWindowMacroPlaysOnlyWhileItsWindowIsInFront) {
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_j, true));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+j", "scoped"), "scoped");
  recorder_->setWindowTitle("Another Window");
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+j");
  testing_x11::WaitFor([] { return false; }, 700);
  EXPECT_EQ(recorder_->Text, "");
}

// A terminal already in front when LoomRun starts is the window in front
// from the start: the macros bound to its program (a hot key, a Snipword)
// and to its title play at once, before any other window has come forward,
// and not the global ones on the same key and word, which come first in
// the file.
TEST_F(LoomRunE2E, TheWindowInFrontAtTheStartChoosesTheMacrosBoundToIt) {
  const std::string file = home_.File("cat.txt");
  const std::string title = "Keyloom E2E Cat " + std::to_string(::getpid());
  const auto snipword = [](const char* script, foundation::TScopeCode scope, std::string in) {
    foundation::TMacroRec m = Activated("Word", foundation::acSnipword, script);
    m.Snipword = "qpw";
    m.SnipCase = 3;
    m.Scope = scope;
    m.Title = std::move(in);
    return m;
  };
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Any", "Ctrl+Alt+P", "global<ENTER>"),
               Macro("Term", "Ctrl+Alt+P", "program<ENTER>", foundation::scProgram, "XTERM"),
               snipword("global<ENTER>", foundation::scGlobal, {}),
               snipword("snipword<ENTER>", foundation::scProgram, "XTERM"),
               Macro("Any", "Ctrl+Alt+W", "global<ENTER>"),
               Macro("Titled", "Ctrl+Alt+W", "title<ENTER>", foundation::scWindow, title)});
  MainWindow();  // our view of the desktop, before LoomRun is there
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_p, true));
  // Nothing has come forward since: the terminal has the keys as it had them.
  ASSERT_TRUE(HasKeyboard(term));
  std::string expected;
  const std::pair<std::function<void()>, const char*> steps[] = {
      {[] { Key("ctrl+alt+p"); }, "program\n"}, {[] { Type("qpw"); }, "snipword\n"}, {[] { Key("ctrl+alt+w"); }, "title\n"}};
  for (const auto& [press, line] : steps) {
    SCOPED_TRACE(line);
    press();
    expected += line;
    testing_x11::WaitFor([&] { return ReadText(file).size() >= expected.size(); }, kWaitMs);
    ASSERT_EQ(ReadText(file), expected);
  }
}

TEST_F(LoomRunE2E, APopupMenuHotKeyShowsItsMenuAndAKeyPlaysTheEntryChosen) {
  foundation::TMacroRec chosen = Macro("Chosen", "Ctrl+Alt+H", "chosen");
  chosen.Activation = foundation::acNone;
  foundation::TMacroRec menu = Macro("Menu", "Ctrl+Alt+M", "", foundation::scPopupMenu);
  menu.Snipword = "N30 ";
  menu.MenuCount = 2;
  menu.MenuItems[0] = 1;  // Hello
  menu.MenuItems[1] = 3;  // Chosen
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Scoped", "Ctrl+Alt+J", "scoped"), chosen, menu});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_m, true));
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+m");
  auto menuWindow = [this] { return desktop_->Windows().FindWindow("", "Choose A Macro"); };
  ASSERT_TRUE(testing_x11::WaitFor([&] { return menuWindow() != platform::kNoWindow; }, kWaitMs));
  // The menu has the keyboard once it is the window in front.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == menuWindow(); }, kWaitMs));
  Key("1");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text.size() >= 6; }, kWaitMs));
  testing_x11::WaitFor([] { return false; }, 200);
  EXPECT_EQ(recorder_->Text, "chosen");
  EXPECT_EQ(menuWindow(), platform::kNoWindow);
}

TEST_F(LoomRunE2E, ClosingOrKillingLeavesNothingThatStopsTheNextStart) {
  // Closed in order: every grab goes with it.
  const pid_t first = StartReady();
  ASSERT_TRUE(Post(kCommandMessage, kTerminate));
  EXPECT_EQ(WaitExit(first), 0);
  EXPECT_FALSE(HeldByAnother(XK_h));
  EXPECT_FALSE(HeldByAnother(XK_j));

  // Killed: the next start still runs and plays.
  const pid_t second = StartReady();
  ::kill(second, SIGKILL);
  EXPECT_TRUE(WaitExit(second));
  NextStartPlays();
}

// Whichever signal ends it (a log-out, `kill`, Ctrl+C or Ctrl+\ in its
// terminal, the terminal closed), LoomRun closes as its own close does: the
// editor it started ends, and nothing of it stays in the runtime folder.
TEST_F(LoomRunE2E, ATerminationSignalClosesTheProgramInOrder) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(sig));
    const platform::Hwnd editor = StartWithEditor();
    ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
    const pid_t editorPid = PidOf(editor);
    const pid_t pid = children_.back();
    // The close saves the settings: a file gone meanwhile is written again.
    std::filesystem::remove(config_.File("KLOOM.INI"));
    ASSERT_EQ(::kill(pid, sig), 0);
    EXPECT_EQ(WaitExit(pid), 0);
    EXPECT_TRUE(std::filesystem::exists(config_.File("KLOOM.INI")));
    EXPECT_EQ(NamedObjectsLeft(), std::vector<std::string>{});
    EXPECT_FALSE(HeldByAnother(XK_h));
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editorPid); }, kWaitMs)) << "the editor runs on";
    std::vector<std::string> sockets;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime_.Path(), ec))
      if (entry.is_socket(ec) && entry.path().filename() != "win-" + std::to_string(::getpid()))
        sockets.push_back(entry.path().filename().string());
    EXPECT_EQ(sockets, std::vector<std::string>{});
  }
  StartEditor(false);
  NextStartPlays();
}

// LoomRun ended while the editor it started asks its first-start questions
// (the sample file, the set-up wizard): the editor ends with it, and does
// not run on alone once the question is answered.
TEST_F(LoomRunE2E, TheEditorAskingItsFirstStartQuestionsEndsWithLoomRun) {
  const struct {
    const char* Misc;
    const char* Question;
  } cases[] = {
      {"First Time=Yes\nFirst Use=No\n", "^ Sample File$"},
      {"First Time=No\nFirst Use=Yes\n", "^Quick Wizard: Set Up The Program For The First Time$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Question);
    std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=Yes\n" << c.Misc << "[Main Window]\nUse Speed=No\n";
    const pid_t run = Start();
    const platform::Hwnd question = WindowNamed(c.Question, kStartWaitMs);
    ASSERT_NE(question, platform::kNoWindow) << "no question came";
    const pid_t editor = PidOf(question);
    editors_.push_back(editor);
    ASSERT_TRUE(WaitHeld(XK_h, true));
    ASSERT_EQ(::kill(run, SIGTERM), 0);
    EXPECT_EQ(WaitExit(run), 0);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editor); }, kWaitMs)) << "the editor runs on";
  }
}

// A file that is not a whole number of macros is only read: the current file
// damaged since the last run, and a text file handed to a running copy, keep
// every byte, and the box says what was ignored.
TEST_F(LoomRunE2E, AFileThatIsNotWholeMacrosKeepsEveryByte) {
  const std::string current = home_.File("KLOOM.KLX");
  std::ofstream(current, std::ios::binary | std::ios::app) << std::string(100, '\x01');
  const std::string damaged = ReadText(current);
  const std::string notes = home_.File("notes.txt");
  std::ofstream(notes, std::ios::binary) << "Buy milk.\nCall the bank.\n";

  StartReady();
  const platform::Hwnd box = WindowNamed("^Error$");
  ASSERT_NE(box, platform::kNoWindow);
  EXPECT_EQ(ReadText(current), damaged);
  Activate(box);
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));
  EXPECT_EQ(ReadText(current), damaged);
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText) << "its whole macros play";

  const pid_t second = Start({"/F", notes});
  EXPECT_EQ(WaitExit(second), 0);
  ASSERT_TRUE(WaitHeld(XK_h, false)) << "LoomRun never switched to the text file";
  EXPECT_EQ(ReadText(notes), "Buy milk.\nCall the bank.\n");
  EXPECT_EQ(ReadText(current), damaged);
}

// A file handed to a running copy is in use once the second start has ended:
// a hot key of the new file pressed at once plays.
TEST_F(LoomRunE2E, AFileHandedToTheRunningCopyIsInUseWhenTheSecondStartEnds) {
  const std::string other = home_.File("other.klx");
  {
    std::ofstream out(other, std::ios::binary);
    const auto bytes = Macro("Other", "Ctrl+Alt+O", "other").Encode();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  }
  StartReady();
  ASSERT_TRUE(Focused());
  const pid_t second = Start({"/F", other});
  ASSERT_EQ(WaitExit(second), 0);
  EXPECT_EQ(TypedAfter("ctrl+alt+o", "other"), "other");
}

// A device handed in as a single-macro file is refused, not read for ever;
// hot keys play while the box that says so is up.
TEST_F(LoomRunE2E, ADeviceGivenAsASingleMacroFileIsRefusedAndHotKeysStillPlay) {
  const pid_t pid = StartReady({"/QLX", "/dev/zero"});
  // The start-up play comes 5 s after the start.
  platform::Hwnd box = platform::kNoWindow;
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] { return (box = desktop_->Windows().FindWindow({}, "Error")) != platform::kNoWindow; }, kWaitMs));
  // The box is found as soon as it exists; it takes the keyboard only once
  // it is shown. The window of ours gets the keys after that, not before.
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] { return desktop_->Windows().GetForegroundWindow() == box && HasKeyboard(box); }, kWaitMs))
      << "the box never came to the front";
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
  EXPECT_TRUE(desktop_->Windows().IsWindow(box)) << "the box is still up";
  EXPECT_FALSE(WaitExit(pid, 0));
}

// Every launch failure gets its box, in turn: while the first "Launch Error"
// is open, a second macro's document fails too, and its box comes once the
// first is closed with the pointer.
TEST_F(LoomRunE2E, EachLaunchFailureGetsItsBoxInTurn) {
  // An opener that finds no program for anything (xdg-open's 3), and writes down its pid.
  std::filesystem::create_directory(home_.File("bin"));
  const std::string pids = home_.File("opener-pids");
  std::ofstream(home_.File("bin/xdg-open")) << "#!/bin/sh\necho $$ >> '" << pids << "'\nexit 3\n";
  std::filesystem::permissions(home_.File("bin/xdg-open"), std::filesystem::perms::owner_all);
  home_.Write("one.txt", "one");
  home_.Write("two.txt", "two");
  WriteMacros({Macro("One", "Ctrl+Alt+H", "<LAUNCH:" + home_.File("one.txt") + ">"),
               Macro("Two", "Ctrl+Alt+J", "<LAUNCH:" + home_.File("two.txt") + ">")});
  StartReady({}, EnvironmentWithPath(home_.File("bin")));
  ASSERT_TRUE(WaitHeld(XK_j, true));
  const auto boxes = [] { return Output("xdotool", {"search", "--name", "^Launch Error$"}); };
  // Each opener that ended, once LoomRun has collected it (and so heard its failure).
  const auto failedOpeners = [&] {
    std::istringstream lines(ReadText(pids));
    int ended = 0;
    for (std::string pid; std::getline(lines, pid);) ended += !std::filesystem::exists("/proc/" + pid);
    return ended;
  };

  Key("ctrl+alt+h");
  const platform::Hwnd first = WindowNamed("^Launch Error$");
  ASSERT_NE(first, platform::kNoWindow) << "the first failure was not told";
  Key("ctrl+alt+j");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return failedOpeners() == 2; }, kWaitMs)) << ReadText(pids);
  EXPECT_EQ(boxes(), std::to_string(first)) << "a box over the open one";

  // The box's Ok button, clicked once the box has come to rest; then the
  // second box, and its Ok too.
  const auto clickOk = [&](platform::Hwnd box) {
    ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(box); }, kWaitMs)) << "the box never came to rest";
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(box), QString::number(At(116)),
                                            QString::number(At(116)), "click", "1"}),
              0);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs)) << "not closed";
  };
  clickOk(first);
  const platform::Hwnd second = WindowNamed("^Launch Error$");
  ASSERT_NE(second, platform::kNoWindow) << "the second failure was not told";
  clickOk(second);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(LoomRunE2E, AHotKeyAnotherClientHeldIsToldAndTakenAtTheNextReload) {
  // Another client holds Ctrl+Alt+H when LoomRun starts.
  const KeyCode h = XKeysymToKeycode(display_, XK_h);
  XGrabKey(display_, h, ControlMask | Mod1Mask, DefaultRootWindow(display_), True, GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  Start();
  ASSERT_TRUE(testing_x11::WaitFor([&] { return MainWindow() != platform::kNoWindow; }, kWaitMs));
  // As in StartReady: a probe of J while LoomRun takes it would make LoomRun's grab fail.
  testing_x11::WaitFor([] { return false; }, 500);
  ASSERT_TRUE(WaitHeld(XK_j, true));
  platform::Hwnd warning = platform::kNoWindow;
  EXPECT_TRUE(testing_x11::WaitFor(
      [&] { return (warning = desktop_->Windows().FindWindow("", "Warning")) != platform::kNoWindow; }, kWaitMs))
      << "the refused key is told";
  // The user answers it (it would take the keys when it comes to the front).
  Activate(warning);
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(warning); }, kWaitMs));

  // One press, one receiver: while the other client holds the key, and once
  // it has let it go but LoomRun has not yet taken it, the chord goes where
  // the server sends it and LoomRun plays nothing. Ctrl+Alt+J, which LoomRun
  // holds, comes next: the window gets what it plays and nothing else.
  const auto chordArrived = [&] {
    for (const auto& k : recorder_->Keys)
      if (!k.Up && k.QtKey == Qt::Key_H && (k.Mods & Qt::ControlModifier) && (k.Mods & Qt::AltModifier)) return true;
    return false;
  };
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held by the other client" : "let go, not yet taken");
    if (!held) {
      XUngrabKey(display_, h, ControlMask | Mod1Mask, DefaultRootWindow(display_));
      XSync(display_, False);
    }
    ASSERT_TRUE(Focused());
    Key("ctrl+alt+h");
    // The chord that reaches the window types Ctrl+H, a backspace.
    const std::string chord = held ? "" : "\b";
    EXPECT_EQ(TypedAfter("ctrl+alt+j", chord + "scoped"), chord + "scoped");
    EXPECT_EQ(chordArrived(), !held);
  }

  // The reload takes the key; it is done when LoomRun has answered it.
  platform::LResult answer = 0;
  ASSERT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), kCommandMessage, kReloadAll, 0, kWaitMs, &answer));
  EXPECT_TRUE(HeldByAnother(XK_h)) << "the reload took the key";
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
  EXPECT_FALSE(SawHotKey());
}

// The keyboard map gives Ctrl+Alt+F1 to the X server (its switch to the
// first console): LoomRun's grab of it is granted, but no press ever comes.
// LoomRun says so in its box "Warning" at the start, once: a reload with the
// same keys tells nothing more.
TEST_F(LoomRunE2E, AHotKeyTheServerKeepsIsToldOnceAtTheStart) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Console", "Ctrl+Alt+F1", "console")});
  const auto warning = [&] { return desktop_->Windows().FindWindow("", "Warning"); };
  StartReady();
  platform::Hwnd box = platform::kNoWindow;
  ASSERT_TRUE(testing_x11::WaitFor([&] { return (box = warning()) != platform::kNoWindow; }, kWaitMs))
      << "the key the server keeps is not told";
  Activate(box);
  Shot("server-key");
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));

  platform::LResult answer = 0;
  ASSERT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), kCommandMessage, kReloadAll, 0, kWaitMs, &answer));
  // The chord plays nothing; Ctrl+Alt+H, pressed after it, plays its macro alone.
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+F1");
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
  EXPECT_EQ(warning(), platform::kNoWindow) << "told again at a reload";
}

TEST_F(LoomRunE2E, ATypedSnipwordIsErasedAndPlaysItsMacroOrStays) {
  foundation::TMacroRec sig = Activated("Sig", foundation::acSnipword, "Ann");
  sig.Snipword = "sig";
  sig.SnipCase = 3;
  foundation::TMacroRec kept = Activated("Kept", foundation::acSnipword, "Kept");
  kept.Snipword = "kp";
  kept.SnipCase = 3;
  kept.SnipKeep = 2;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), sig, kept});
  StartReady();
  ASSERT_TRUE(Focused());
  Type("hi sig");
  EXPECT_EQ(TextAfterwards("hi sig\b\b\bAnn"), "hi sig\b\b\bAnn");
  Type(" kp");
  EXPECT_EQ(TextAfterwards("hi sig\b\b\bAnn kpKept"), "hi sig\b\b\bAnn kpKept");
}

TEST_F(LoomRunE2E, AWindowTitleMacroPlaysWhenItsWindowOpens) {
  const std::string title = "Keyloom E2E Term " + std::to_string(::getpid());
  foundation::TMacroRec term = Activated("Term", foundation::acWindowTitle, "typed<ENTER>");
  term.Title = title;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), term});
  StartReady();
  // What reaches the terminal goes to a file, a line at a time.
  const std::string file = home_.File("term.txt");
  ASSERT_GT(Spawn({"xterm", "-T", title, "-e", "sh", "-c", "exec cat > '" + file + "'"}), 0);
  const auto read = [&] {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  testing_x11::WaitFor([&] { return !read().empty(); }, kWaitMs);
  testing_x11::WaitFor([] { return false; }, 500);
  EXPECT_EQ(read(), "typed\n") << "played once, into the terminal";
}

TEST_F(LoomRunE2E, AClickInAScreenAreaOrOnATitleBarPlaysItsMacro) {
  ASSERT_TRUE(Focused());
  const QRect client = recorder_->geometry(), frame = recorder_->frameGeometry();
  ASSERT_GT(client.top(), frame.top()) << "the window manager gave the window a title bar";
  // The area is the left half of the window.
  foundation::TMacroRec area = Activated("Area", foundation::acMouseClick, "area");
  area.MouseButton = 1;
  area.AreaLeft = static_cast<std::int16_t>(client.left());
  area.AreaTop = static_cast<std::int16_t>(client.top());
  area.AreaRight = static_cast<std::int16_t>(client.center().x() - 10);
  area.AreaBottom = static_cast<std::int16_t>(client.bottom());
  foundation::TMacroRec titleBar = Activated("Title", foundation::acMouseClick, "title");
  titleBar.MouseButton = 1;
  titleBar.MouseByPart = 1;
  titleBar.AreaTop = 6;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), area, titleBar});
  StartReady();
  // LoomRun loads its click macros at the end of its start-up, a while after
  // it took its keys: click the area until it plays, then let that settle.
  const QPoint inArea(client.left() + 20, client.center().y());
  for (int attempt = 0; attempt < 10; ++attempt) {
    ASSERT_TRUE(Focused());
    Click(inArea);
    if (testing_x11::WaitFor([&] { return recorder_->Text.size() >= 4; }, 3000)) break;
  }
  ASSERT_EQ(TextAfterwards("area").substr(0, 4), "area") << "LoomRun never played the click in the area";
  struct Case {
    const char* Where;
    QPoint At;
    const char* Plays;
  } cases[] = {
      {"right half", {client.center().x() + 40, client.center().y()}, ""},
      {"left half", inArea, "area"},
      {"title bar", {client.center().x(), (frame.top() + client.top()) / 2}, "title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    ASSERT_TRUE(Focused());
    Click(c.At);
    EXPECT_EQ(TextAfterwards(c.Plays), c.Plays);
  }
}

TEST_F(LoomRunE2E, LoomRunStartsTheEditorFindsItTellsItRaisesItAndEndsIt) {
  foundation::TMacroRec activate = Macro("Activate Editor", "Ctrl+Alt+E", "", foundation::scSystem, "1");
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), activate});
  StartEditor(true);
  // The editor says what LoomRun tells it in its developer log, which goes
  // where LoomRun's does.
  const std::string log = home_.File("loomrun.log");
  ::setenv("QT_LOGGING_RULES", "keyloom.editor.debug=true", 1);
  const pid_t run = Spawn({KEYLOOM_LOOMRUN}, log);
  ::unsetenv("QT_LOGGING_RULES");

  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const pid_t editorPid = PidOf(editor);
  ASSERT_GT(editorPid, 0);
  editors_.push_back(editorPid);
  EXPECT_EQ(std::filesystem::path(ProgramOf(editorPid)).filename(), "LoomEdit");
  EXPECT_EQ(Output("xdotool", {"getwindowname", QString::number(editor)}), "Keyloom Editor (KLOOM)");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return MainWindow() != platform::kNoWindow; }, kWaitMs));

  // A reload makes LoomRun tell the editor of its hot keys (group 14).
  ASSERT_TRUE(Post(kCommandMessage, kReloadAll));
  EXPECT_TRUE(testing_x11::WaitFor(
      [&] { return ReadText(log).find("LoomRun's command 6 (14)") != std::string::npos; }, kWaitMs))
      << ReadText(log);

  // The system key "Activate Editor" brings it to the front.
  ASSERT_TRUE(WaitHeld(XK_e, true));
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+e");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == editor; }, kWaitMs));

  // LoomRun's close ends the editor too.
  ASSERT_TRUE(Post(kCommandMessage, kTerminate));
  EXPECT_EQ(WaitExit(run), 0);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editorPid); }, kWaitMs));
  EXPECT_EQ(Output("xdotool", {"search", "--name", "^Keyloom Editor \\("}), "");
}

TEST_F(LoomRunE2E, TheEditorsActivateCommandSwitchesAHotKeyOffAndOnAgain) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  // LoomRun added the system macros behind ours: Hello is macro 1.
  const auto activeByte = [&] {
    const std::string bytes = ReadText(home_.File("KLOOM.KLX"));
    return bytes.size() > foundation::kMacroActiveOffset ? bytes[foundation::kMacroActiveOffset] : '?';
  };
  // The window manager may hand the focus over a moment after it reports the
  // window active: a press that went nowhere is made again.
  const auto toggleInEditor = [&](char expected) {
    for (int attempt = 0; attempt < 3 && activeByte() != expected; ++attempt) {
      Activate(editor);
      // Typing the hot key's name finds its row.
      Key("Escape");
      Type("ctrl+alt+h");
      Key("alt+v");
      testing_x11::WaitFor([&] { return activeByte() == expected; }, 3000);
    }
    return activeByte() == expected;
  };

  ASSERT_TRUE(toggleInEditor(0)) << "the record stayed active";
  EXPECT_TRUE(WaitHeld(XK_h, false)) << "LoomRun kept Ctrl+Alt+H";
  Shot("editor");
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+h");
  testing_x11::WaitFor([] { return false; }, 700);
  EXPECT_EQ(recorder_->Text.find("Hello"), std::string::npos) << "the inactive macro played";

  ASSERT_TRUE(toggleInEditor(1)) << "the record stayed inactive";
  // Our probe of the key is a grab of it: it waits until LoomRun, told
  // right after the write, has taken the key again.
  testing_x11::WaitFor([] { return false; }, 500);
  ASSERT_TRUE(WaitHeld(XK_h, true));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
}

// The same for a Snipword, beside another one that stays on: switched on in
// the editor, the typed word plays at once, without a restart; switched off,
// it stays as it is.
TEST_F(LoomRunE2E, TheEditorsActivateCommandSwitchesASnipwordOnAndOffAgain) {
  foundation::TMacroRec zq = Activated("Zq", foundation::acSnipword, "Ann");
  zq.Snipword = "zq";
  zq.SnipCase = 3;
  zq.Active = 0;
  foundation::TMacroRec other = Activated("Other", foundation::acSnipword, "Bob");
  other.Snipword = "qk";
  other.SnipCase = 3;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), zq, other});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const auto activeByte = [&] {
    const std::string bytes = ReadText(home_.File("KLOOM.KLX"));
    const std::size_t at = foundation::MacroRecOffset(2) + foundation::kMacroActiveOffset;
    return bytes.size() > at ? bytes[at] : '?';
  };
  const auto toggleInEditor = [&](char expected) {
    for (int attempt = 0; attempt < 3 && activeByte() != expected; ++attempt) {
      Activate(editor);
      // The Snipword is its row's activation: its first letter finds the row.
      Key("Escape");
      Type("z");
      Key("alt+v");
      testing_x11::WaitFor([&] { return activeByte() == expected; }, 3000);
    }
    return activeByte() == expected;
  };

  ASSERT_TRUE(toggleInEditor(1)) << "the record stayed inactive";
  ASSERT_TRUE(Focused());
  Type(" zq");
  EXPECT_EQ(TextAfterwards(" zq\b\bAnn"), " zq\b\bAnn") << "the Snipword switched on stayed silent";

  ASSERT_TRUE(toggleInEditor(0)) << "the record stayed active";
  ASSERT_TRUE(Focused());
  // Hello's text after the word: LoomRun has been through the word by then.
  Type(" zq");
  EXPECT_EQ(TypedAfter("ctrl+alt+h", " zq" + kHelloText), " zq" + kHelloText) << "the inactive Snipword played";
}

TEST_F(LoomRunE2E, TheEditorRemovesAMacroKeepsItsWindowPlaceAndEndsBothPrograms) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Other", "Ctrl+Alt+J", "other")});
  StartEditor(true);
  const pid_t run = Start();
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const pid_t editorPid = PidOf(editor);
  editors_.push_back(editorPid);
  ASSERT_TRUE(WaitHeld(XK_h, true));
  const std::size_t before = Records();
  MainWindow();  // opens our view of the desktop

  // "R&emove Macro" on the row found by typing its key's name, and Yes. A
  // press the window manager gave no window is made again.
  for (int attempt = 0; attempt < 3 && Records() == before; ++attempt) {
    Activate(editor);
    Key("Escape");
    Type("ctrl+alt+h");
    Key("alt+e");
    if (Output("xdotool", {"search", "--sync", "--name", "^Delete$"}).empty()) continue;
    testing_x11::WaitFor([] { return false; }, 200);
    Key("alt+y");
    testing_x11::WaitFor([&] { return Records() < before; }, 3000);
  }
  ASSERT_EQ(Records(), before - 1) << "no macro removed";
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLX")).find("Hello"), std::string::npos);
  // LoomRun let go of the removed macro's key and plays nothing on it.
  EXPECT_TRUE(WaitHeld(XK_h, false)) << "LoomRun kept Ctrl+Alt+H";
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+h");
  testing_x11::WaitFor([] { return false; }, 700);
  EXPECT_EQ(recorder_->Text.find("Hello"), std::string::npos) << "the removed macro played";

  // "T&erminate Keyloom Editor and Player" ends both; the editor's close
  // keeps its window's place.
  Activate(editor);
  Key("alt+f");
  testing_x11::WaitFor([] { return false; }, 300);
  Key("e");
  EXPECT_EQ(WaitExit(run), 0);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editorPid); }, kWaitMs));
  EXPECT_NE(ReadText(config_.File("KLOOM.INI")).find("[Main Window]"), std::string::npos)
      << ReadText(config_.File("KLOOM.INI"));
}

TEST_F(LoomRunE2E, TheScriptingEditorMovesALineUpAndTheHotKeyPlaysTheNewOrder) {
  // One line each: commands of many families, tokens whose layout the
  // player fixes, a token with an unknown sub-code and text.
  const std::vector<std::string> many = {
      "<REM:first>", "<KEYDEL:3>", "<CDSTEP:123>", "<PAUSE:012,345Look up>",
      "<DMVAR:01:02:2:-000000000001.500000:2:0000000000003.250000>", "<REP3:01:-00005:-00002:0003:1:04:>",
      "<SCREEN:042>", "<ENDREP>", "<TOG:9>", "<MSD: 250>", "<CPRUN:desk.cpl:12>", "tail<ENTER>"};
  const auto joined = [](const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
  };
  std::vector<std::string> manyMoved = many;
  std::swap(manyMoved[manyMoved.size() - 1], manyMoved[manyMoved.size() - 2]);
  // Typed twice before, once after the end of the repeat moved above it.
  const std::string typing = "one<ENTER><REP3:01:000001:000001:0002:0:00:>two<ENTER><ENDREP>";
  const std::string typingMoved = "one<ENTER><REP3:01:000001:000001:0002:0:00:><ENDREP>two<ENTER>";
  WriteMacros({Macro("Many", "Ctrl+Alt+K", joined(many)), Macro("Hello", "Ctrl+Alt+H", typing)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";

  // The window manager may hand the focus over a moment after it reports a
  // window active: a round whose keys went nowhere is made again.
  const char* const scripting = "^Macro Scripting Editor";
  const auto moveLastUp = [&](const char* hotKey, int n, const std::string& expected) {
    for (int attempt = 0; attempt < 3 && ScriptOf(n) != expected; ++attempt) {
      if (OpenFromEditor(editor, hotKey, "alt+s", scripting) == platform::kNoWindow) continue;
      Key("alt+s");
      Key("End");
      Key("alt+u");
      testing_x11::WaitFor([] { return false; }, 300);
      Shot("scripting-editor");
      Key("alt+v");
      testing_x11::WaitFor([&] { return ScriptOf(n) == expected; }, 3000);
      // Still open: closed without saving, the question answered No.
      if (WindowNamed(scripting, 0) != platform::kNoWindow) {
        Key("Escape");
        testing_x11::WaitFor([] { return false; }, 300);
        Key("alt+n");
        testing_x11::WaitFor([&] { return WindowNamed(scripting, 0) == platform::kNoWindow; }, 3000);
      }
    }
    return ScriptOf(n);
  };
  // LoomRun put the system macros behind ours: they are macros 1 and 2.
  EXPECT_EQ(moveLastUp("ctrl+alt+k", 1, joined(manyMoved)), joined(manyMoved));
  EXPECT_EQ(moveLastUp("ctrl+alt+h", 2, typingMoved), typingMoved);
  EXPECT_EQ(ScriptOf(1).size(), joined(many).size());

  // LoomRun read the record again: the hot key types the new order.
  const std::string file = home_.File("cat.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Key("ctrl+alt+h");
  const auto read = [&] { return ReadText(file); };
  testing_x11::WaitFor([&] { return read().size() >= 8; }, kWaitMs);
  testing_x11::WaitFor([] { return false; }, 700);
  EXPECT_EQ(read(), "one\ntwo\n");
}

TEST_F(LoomRunE2E, AKilledHotKeyEntryWindowGivesTheHotKeysBack) {
  StartReady();
  const std::string ready = home_.File("peer.ready");
  const pid_t peer = Spawn({KEYLOOM_ENTRY_PEER, ready});
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::exists(ready); }, kWaitMs));
  // While it is registered, the combination goes to it and plays nothing.
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+h");
  testing_x11::WaitFor([] { return false; }, 700);
  EXPECT_EQ(recorder_->Text.find("Hello"), std::string::npos) << "the entry window had the hot key";

  ASSERT_EQ(::kill(peer, SIGKILL), 0);
  EXPECT_TRUE(WaitExit(peer));
  // Its window went with it: LoomRun takes its keys again before the next press.
  EXPECT_TRUE(WaitHeld(XK_h, true));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
}

TEST_F(LoomRunE2E, TheEditorComesUpInAFreshHomeWithoutOurVariables) {
  const testsupport::TempFolder home;
  std::vector<std::string> env = {"HOME=" + home.Path(), "XDG_RUNTIME_DIR=" + runtime_.Path()};
  for (const char* name : {"DISPLAY", "PATH", "XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  // Started by anything but LoomRun, it says so in a box and on standard error.
  const std::string errors = home.File("refused.txt");
  const pid_t refused = Spawn({KEYLOOM_LOOMEDIT, "kled"}, errors, env);
  const std::string box = Output("xdotool", {"search", "--sync", "--pid", QString::number(refused)});
  ASSERT_FALSE(box.empty()) << "no refusal box";
  const std::string boxWindow = box.substr(0, box.find('\n'));
  QProcess::execute("xdotool", {"windowactivate", "--sync", QString::fromStdString(boxWindow)});
  Key("Return");
  EXPECT_EQ(WaitExit(refused), 2);
  EXPECT_EQ(ReadText(errors), "LoomEdit: Keyloom Editor can only be invoked via Keyloom\n");

  const pid_t editor = Spawn({KEYLOOM_LOOMEDIT, "KLED"}, {}, env);
  const platform::Hwnd w = EditorWindow();
  ASSERT_NE(w, platform::kNoWindow) << "no editor window";
  EXPECT_EQ(PidOf(w), editor);
  EXPECT_EQ(Output("xdotool", {"getwindowname", QString::number(w)}), "Keyloom Editor (KLOOM)");
  // No LoomRun runs: the editor says so once.
  const std::string warning = Output("xdotool", {"search", "--sync", "--name", "^Warning$"});
  ASSERT_FALSE(warning.empty()) << "no warning";
  QProcess::execute("xdotool", {"windowactivate", "--sync", QString::fromStdString(warning.substr(0, warning.find('\n')))});
  Key("Return");
  EXPECT_TRUE(testing_x11::WaitFor([] { return Output("xdotool", {"search", "--name", "^Warning$"}).empty(); }, kWaitMs));
  EXPECT_FALSE(WaitExit(editor, 0));
  // A termination signal ends it in order.
  ASSERT_EQ(::kill(editor, SIGTERM), 0);
  EXPECT_EQ(WaitExit(editor), 0);
}

TEST_F(LoomRunE2E, TheFirstStartRegistersTheFileTypesAndAQlxFileOpensThroughThem) {
  // A blank in the user's data folder and in the macro file's folder.
  struct DataHome {
    std::string Saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ~DataHome() { ::setenv("XDG_DATA_HOME", Saved.c_str(), 1); }
  } restore;
  const std::string data = home_.File("data home");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  std::filesystem::create_directories(home_.File("My Macros"));
  const std::string qlx = home_.File("My Macros/a b.qlx");
  std::ofstream(qlx, std::ios::binary) << "from a file";
  StartReady();

  const std::string program = std::filesystem::canonical(KEYLOOM_LOOMRUN).string();
  const std::string multi = data + "/applications/keyloom-multi.desktop", single = data + "/applications/keyloom-single.desktop";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::exists(multi) && std::filesystem::exists(single); }, kWaitMs));
  // The program's picture is among the files it ships, from the source tree for one run from its build tree.
  auto entry = [&](const char* sw, const char* type) {
    return "[Desktop Entry]\nType=Application\nName=Keyloom\nExec=" + program + " " + sw + " %f\nIcon=" +
           std::string(KEYLOOM_ASSETS) + "/Icons/keyloom.svg\nMimeType=" + type + ";\nNoDisplay=true\nTerminal=false\n";
  };
  EXPECT_EQ(ReadText(multi), entry("/F", "application/x-keyloom-macros"));
  EXPECT_EQ(ReadText(single), entry("/QLX", "application/x-keyloom-single-macro"));
  EXPECT_NE(ReadText(data + "/mime/packages/keyloom.xml").find("<glob pattern=\"*.qlx\"/>"), std::string::npos);

  // The desktop's tools, where installed, know the types and make our entries their openers.
  if (Installed("update-mime-database")) {
    EXPECT_TRUE(testing_x11::WaitFor(
        [&] { return ReadText(data + "/mime/globs2").find("application/x-keyloom-single-macro:*.qlx") != std::string::npos; },
        kWaitMs));
  }
  if (Installed("xdg-mime")) {
    const struct {
      const char* Type;
      const char* Entry;
    } defaults[] = {{"application/x-keyloom-macros", "keyloom-multi.desktop"},
                    {"application/x-keyloom-single-macro", "keyloom-single.desktop"}};
    for (const auto& d : defaults)
      EXPECT_TRUE(testing_x11::WaitFor([&] { return Output("xdg-mime", {"query", "default", d.Type}) == d.Entry; }, kWaitMs))
          << d.Type;
  }

  // The single-macro file opened as a file manager opens it: a second start
  // hands it to the running copy, which plays it into the window in front.
  if (Installed("gio")) {
    ASSERT_TRUE(Focused());
    EXPECT_EQ(QProcess::execute("gio", {"launch", QString::fromStdString(single), QString::fromStdString(qlx)}), 0);
    ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text.size() >= 11; }, kWaitMs));
    EXPECT_EQ(recorder_->Text, "from a file");
  }
}


// ---- the message channel and the runtime folder against other programs

// A connection to LoomRun's message socket, as any program of the user can make one.
int ConnectToChannel(const std::string& folder, pid_t pid) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = folder + "/win-" + std::to_string(pid);
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

void SendBytes(int fd, std::string_view bytes) {
  EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

std::string FrameBytes(platform::x11::FrameKind kind) {
  return platform::x11::EncodeFrame(platform::x11::MakeFrame(kind, 0, 0, 0, 0));
}

int OpenDescriptors(pid_t pid) {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// Processor time the program has had, in clock ticks.
long ProcessorTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

TEST_F(LoomRunE2E, TheMessageChannelOutlastsProgramsThatAbuseIt) {
  using platform::x11::FrameKind;
  const std::string folder = runtime_.File("keyloom");
  struct Case {
    const char* What;
    // Does its harm to LoomRun (`pid`, `baseline` descriptors open), returning the connections it keeps.
    std::function<std::vector<int>(pid_t pid, int baseline)> Abuse;
    // With no descriptor left, the sanitizers' own checks fail in any code
    // they have not seen yet: there the hot key is pressed once they are back,
    // and while they are not the program must sit still.
    bool PressWhileHeld = true;
  };
  const std::vector<Case> cases = {
      {"answers where it may only ask",
       [&](pid_t pid, int) {
         std::vector<int> fds;
         for (int i = 0; i < 3; ++i) {
           fds.push_back(ConnectToChannel(folder, pid));
           SendBytes(fds.back(), FrameBytes(FrameKind::Reply));
         }
         return fds;
       }},
      {"sends half a frame and stops",
       [&](pid_t pid, int) {
         const int fd = ConnectToChannel(folder, pid);
         SendBytes(fd, FrameBytes(FrameKind::Send).substr(0, 20));
         return std::vector<int>{fd};
       }},
      {"never reads its answers",
       [&](pid_t pid, int) {
         const int fd = ConnectToChannel(folder, pid);
         const int small = 4096;
         ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
         std::string burst;
         for (int i = 0; i < 1000; ++i) burst += FrameBytes(FrameKind::Send);
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         while (std::chrono::steady_clock::now() < until &&
                ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != -1) {
         }
         return std::vector<int>{fd};
       }},
      {"opens connection after connection",
       [&](pid_t pid, int) {
         std::vector<int> fds;
         for (int i = 0; i < 40; ++i) fds.push_back(ConnectToChannel(folder, pid));
         return fds;
       }},
      {"leaves no descriptor free",
       [&](pid_t pid, int baseline) {
         rlimit low{};
         EXPECT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &low), 0);
         low.rlim_cur = static_cast<rlim_t>(baseline + 2);
         EXPECT_EQ(::prlimit(pid, RLIMIT_NOFILE, &low, nullptr), 0);
         std::vector<int> fds;
         for (int i = 0; i < 6; ++i) fds.push_back(ConnectToChannel(folder, pid));
         testing_x11::WaitFor([] { return false; }, 300);
         return fds;
       },
       false},
  };
  // The sanitizers look at a vtable they have not cached through a pipe: with
  // no descriptor free they take a sound object for a broken one. There their
  // type check only reports (the build leaves it recoverable); every other
  // check still ends the program.
  const char* inherited = std::getenv("UBSAN_OPTIONS");
  const std::string ubsan = inherited ? inherited : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (!c.PressWhileHeld)
      ::setenv("UBSAN_OPTIONS", (ubsan + (ubsan.empty() ? "" : ":") + "halt_on_error=0").c_str(), 1);
    const pid_t pid = StartReady();
    if (inherited)
      ::setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
    else
      ::unsetenv("UBSAN_OPTIONS");
    const int baseline = OpenDescriptors(pid);
    rlimit limit{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    const std::vector<int> held = c.Abuse(pid, baseline);

    const auto hotKeyPlays = [&] {
      ASSERT_TRUE(Focused());
      const auto pressed = std::chrono::steady_clock::now();
      Key("ctrl+alt+h");
      EXPECT_TRUE(testing_x11::WaitFor([&] { return !recorder_->Text.empty(); }, kWaitMs));
      EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1));
      EXPECT_EQ(TextAfterwards(kHelloText), kHelloText);
    };
    const auto idles = [&] {
      const long before = ProcessorTicks(pid);
      testing_x11::WaitFor([] { return false; }, 1000);
      EXPECT_LE(ProcessorTicks(pid) - before, ::sysconf(_SC_CLK_TCK) / 20) << "busy while idle";
    };
    // The hot key plays at once, the abuser still there.
    if (c.PressWhileHeld)
      hotKeyPlays();
    else
      idles();

    // Once it has gone, so have its connections, and the program idles.
    for (int fd : held)
      if (fd >= 0) ::close(fd);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return OpenDescriptors(pid) <= baseline; }, kWaitMs))
        << OpenDescriptors(pid) << " descriptors open, " << baseline << " before";
    if (!c.PressWhileHeld) hotKeyPlays();
    idles();

    // A program of ours still reaches it, and a termination signal ends it
    // in order (its close writes the settings: descriptors are back).
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
    EXPECT_TRUE(Post(kCommandMessage, kReloadAll));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(pid), 0);
    EXPECT_FALSE(HeldByAnother(XK_h));
  }
}

// Runs `body` in a child as another user, where the test can switch to one
// (it runs as root); false when it cannot or `body` failed.
bool AsAnotherUser(const std::function<bool()>& body) {
  if (::geteuid() != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The object names of the first build: a hash of the runtime folder's path, which anyone can work out.
std::string GuessableNamePrefix(const std::string& folder) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : folder) h = (h ^ c) * 0x100000001b3ull;
  char buf[32];
  std::snprintf(buf, sizeof buf, "keyloom-%08llx-", static_cast<unsigned long long>(h));
  return buf;
}

TEST_F(LoomRunE2E, NamesOthersTookFirstAndSocketsOfAKilledCopyNeverStopTheStart) {
  const std::string folder = runtime_.File("keyloom");
  // The names one start uses, less their secret part.
  const pid_t first = StartReady();
  std::ifstream tokenFile(folder + "/names.token");
  std::string token;
  tokenFile >> token;
  ASSERT_EQ(token.size(), 32u);
  std::vector<std::string> kinds;
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm")) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("keyloom-" + token + "-")) kinds.push_back(name.substr(9 + token.size()));
  }
  ASSERT_FALSE(kinds.empty());
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first), 0);

  // Another user takes every name the runtime folder's path gives away (as
  // the test cannot be one, a planted object open to all does).
  std::vector<std::string> planted;
  for (const std::string& kind : kinds) planted.push_back("/" + GuessableNamePrefix(folder) + kind);
  const auto plant = [&] {
    for (const std::string& name : planted) {
      const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || ::ftruncate(fd, 1) != 0) return false;
      ::close(fd);
    }
    return true;
  };
  if (!AsAnotherUser(plant)) {
    ASSERT_TRUE(plant());
  }
  // A copy killed long ago left its socket and window list.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string socketPath = folder + "/win-" + std::to_string(gone);
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    std::ofstream(socketPath + ".windows") << "";
  }

  NextStartPlays();
  EXPECT_FALSE(std::filesystem::exists(socketPath));
  EXPECT_FALSE(std::filesystem::exists(socketPath + ".windows"));
  for (const std::string& name : planted) ::shm_unlink(name.c_str());
}

TEST_F(LoomRunE2E, WithoutARuntimeFolderOfItsOwnTheCacheHomeServesOrTheUserIsTold) {
  testsupport::TempFolder cache;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  // The old fallback, made first by another user (or, as the test cannot be
  // one, a link the old build refused and then took for a running copy).
  const std::string shared = "/tmp/keyloom-" + std::to_string(::getuid());
  std::error_code ec;
  const bool plantedShared = !std::filesystem::exists(std::filesystem::symlink_status(shared, ec));
  if (plantedShared && !AsAnotherUser([&] { return ::mkdir(shared.c_str(), 0777) == 0; })) {
    ASSERT_EQ(::symlink(cache.Path().c_str(), shared.c_str()), 0);
  }

  NextStartPlays();
  EXPECT_TRUE(std::filesystem::is_directory(cache.File("keyloom-run-" + QSysInfo::machineHostName().toStdString())));
  for (const pid_t pid : std::vector<pid_t>(children_)) {
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(pid), 0);
  }

  // No private folder can be had at all: a box says so, and the program ends
  // with an error rather than as if another copy ran.
  cache.Write("not-a-folder", "");
  ::setenv("XDG_CACHE_HOME", cache.File("not-a-folder").c_str(), 1);
  const pid_t pid = Start();
  EXPECT_EQ(QProcess::execute("xdotool", {"search", "--sync", "--name", "^System Error$"}), 0);
  std::optional<int> code;
  for (int tries = 0; tries < 20 && !code; ++tries) {
    Key("Return");
    code = WaitExit(pid, 500);
  }
  EXPECT_EQ(code, 1);
  if (plantedShared) {
    ::rmdir(shared.c_str());
    ::unlink(shared.c_str());
  }
  ::unsetenv("XDG_CACHE_HOME");
}

// Where no login session sets XDG_RUNTIME_DIR, both programs run in the
// folder they chose without a word about it on standard error, and still
// meet each other and the test's own view of the desktop there: the first
// start in a new home, without even its cache folder.
TEST_F(LoomRunE2E, AStartWithoutXdgRuntimeDirSaysNothingOfIt) {
  testsupport::TempFolder home;
  const char* oldHome = std::getenv("HOME");
  const std::string restoreHome = oldHome ? oldHome : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  ::unsetenv("XDG_CACHE_HOME");
  ::setenv("HOME", home.Path().c_str(), 1);
  StartEditor(true);
  // The editor LoomRun starts writes to the same standard error, its
  // developer log too.
  const std::string errors = home_.File("errors.txt");
  ::setenv("QT_LOGGING_RULES", "keyloom.editor.debug=true", 1);
  const pid_t run = Spawn({KEYLOOM_LOOMRUN}, errors);
  ::unsetenv("QT_LOGGING_RULES");
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow);
  const pid_t editorPid = PidOf(editor);
  editors_.push_back(editorPid);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return MainWindow() != platform::kNoWindow; }, kWaitMs));
  // A reload makes LoomRun tell the editor of its hot keys.
  ASSERT_TRUE(Post(kCommandMessage, kReloadAll));
  EXPECT_TRUE(testing_x11::WaitFor(
      [&] { return ReadText(errors).find("LoomRun's command 6 (14)") != std::string::npos; }, kWaitMs))
      << ReadText(errors);
  ASSERT_TRUE(Post(kCommandMessage, kTerminate));
  EXPECT_EQ(WaitExit(run), 0);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editorPid); }, kWaitMs));
  EXPECT_EQ(ReadText(errors).find("XDG_RUNTIME_DIR"), std::string::npos) << ReadText(errors);
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/.cache"));
  if (restoreHome.empty()) ::unsetenv("HOME");
  else ::setenv("HOME", restoreHome.c_str(), 1);
}

}  // namespace
