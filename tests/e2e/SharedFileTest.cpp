// Two programs on one macro file, and a third that changes it without a
// word to them: an outside program putting a reordered copy over the file,
// or the editor of another pair on a shared file removing a macro. LoomRun
// and the editor run for real; the keys are pressed with XTest, and what a
// window or a terminal receives is read back.
// Before the fixture's X11 headers, whose macros take some of our names.
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <sys/file.h>

#include "E2EFixture.h"

namespace {

// The editor of another pair: a store of its own on the same file, which
// tells nobody here what it does.
struct OtherPair {
  explicit OtherPair(const testsupport::TempFolder& home) : ctx(program.Profile(), home.Path(), screen) {
    ctx.Settings.CurrentFile = home.File("KLOOM.KLX");
    store.LoadMacroFile(ctx.Settings.CurrentFile.View());
  }
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  foundation::TScreenMetrics screen{};
  foundation::TProgramContext ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  foundation::TMacroStore store{ctx, *glob, *klx, program.Clock(), foundation::TStoreRole::Editor};
};

class SharedFileE2E : public LoomRunE2E {
 protected:
  // Every "Error" box answered with Enter, from `box` on, and then the
  // hot keys play again.
  void AnswerTheBoxesThenHelloPlays(platform::Hwnd box) {
    for (platform::Hwnd open = box; open != platform::kNoWindow; open = WindowNamed("^Error$", 2000)) {
      Activate(open);
      Key("Return");
      ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(open); }, kWaitMs))
          << "the box stays";
    }
    ASSERT_TRUE(Focused());
    EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
  }
  // Macros 1 … 4; LoomRun puts the system macros behind them.
  static constexpr int kBeta = 2, kGamma = 4;
  void WriteFour() {
    WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Beta", "Ctrl+Alt+B", "beta<ENTER>"),
                 Macro("Mid", "Ctrl+Alt+M", "mid<ENTER>"), Macro("Gamma", "Ctrl+Alt+G", "<REM:g>gamma<ENTER>")});
  }
  // A copy of the file with Beta and Gamma swapped put over it, as a sync
  // tool or a restore from a backup does: same size, a new file.
  void PutReorderedCopy() {
    std::string bytes = ReadText(home_.File("KLOOM.KLX"));
    const std::size_t size = foundation::kMacroRecSize;
    std::string beta = bytes.substr(foundation::MacroRecOffset(kBeta), size);
    bytes.replace(foundation::MacroRecOffset(kBeta), size, bytes, foundation::MacroRecOffset(kGamma), size);
    bytes.replace(foundation::MacroRecOffset(kGamma), size, beta);
    std::ofstream(home_.File("copy.KLX"), std::ios::binary) << bytes;
    std::filesystem::rename(home_.File("copy.KLX"), home_.File("KLOOM.KLX"));
  }
  // Gamma open in the editor's Scripting Editor; `move` changes the file
  // meanwhile; then Save. The window once it is open, kNoWindow when not.
  void SaveGammaAfter(platform::Hwnd editor, const std::function<void()>& move) {
    const char* const scripting = "^Macro Scripting Editor";
    platform::Hwnd dialog = platform::kNoWindow;
    for (int attempt = 0; attempt < 3 && dialog == platform::kNoWindow; ++attempt)
      dialog = OpenFromEditor(editor, "ctrl+alt+g", "alt+s", scripting);
    ASSERT_NE(dialog, platform::kNoWindow) << "the Scripting Editor did not open";
    move();
    // A press the window manager gave no window is made again.
    for (int attempt = 0; attempt < 3 && WindowNamed(scripting, 0) != platform::kNoWindow; ++attempt) {
      Activate(dialog);
      Key("alt+v");
      testing_x11::WaitFor([&] { return WindowNamed(scripting, 0) == platform::kNoWindow; }, 3000);
    }
    ASSERT_EQ(WindowNamed(scripting, 0), platform::kNoWindow) << "the Scripting Editor was not saved";
  }
  // LoomRun has heard that a window of `program` came to the front and has
  // done all it does then (it looks at the file, and reads it again when it
  // moved): its table names the program, and it answers a message sent after.
  bool LoomRunSawInFront(const std::string& program) {
    const bool seen = testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          return table && std::string(table->Get(hook::gd::TopProgram).View()).find(program) != std::string::npos;
        },
        kWaitMs);
    return seen && desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, kStartWaitMs, nullptr);
  }
  // LoomRun holds `hotKey` for a macro of its table and has done all it does
  // with the file it read (it answers a message sent after).
  bool LoomRunTook(const char* hotKey) {
    const std::uint16_t code = HotKeyCode(hotKey);
    const bool taken = testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          if (!table) return false;
          const int count = std::clamp<int>(table->Get(hook::gd::MacroCount), 0, foundation::kMaxMacros);
          for (int n = 1; n <= count; ++n)
            if (table->Get(hook::gd::MacroActivation, n) == code) return true;
          return false;
        },
        kWaitMs);
    return taken && desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, kStartWaitMs, nullptr);
  }
  // The hot keys pressed in turn in a terminal, each once the one before
  // has typed its line (a key pressed while a macro plays plays nothing);
  // what the terminal received then, and a moment more, so that anything
  // extra shows.
  std::string TypedInTerminal(const std::vector<std::pair<const char*, std::string>>& chords) {
    const std::string file = home_.File("cat.txt");
    if (CatTerminal(file) == platform::kNoWindow) return "no terminal";
    std::string text;
    for (const auto& [chord, line] : chords) {
      text += line;
      Key(chord);
      testing_x11::WaitFor([&] { return ReadText(file).size() >= text.size(); }, kWaitMs);
    }
    testing_x11::WaitFor([] { return false; }, 500);
    return ReadText(file);
  }
};

// Another pair's editor removed Beta. LoomRun hears of it at once and lets
// go of Beta's key (never playing the macro that now stands at Beta's
// number); the other keys play their own macros.
TEST_F(SharedFileE2E, AHotKeyPlaysTheMacroThatHoldsItInTheFileNowOrNone) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Beta", "Ctrl+Alt+B", "beta"),
               Macro("Delta", "Ctrl+Alt+D", "delta")});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_b, true));
  ASSERT_TRUE(Focused());
  ASSERT_TRUE(LoomRunSawInFront("E2E_SHARED"));
  OtherPair other(home_);
  ASSERT_TRUE(other.store.RemoveMacroRec(kBeta));
  ASSERT_EQ(RecordOf(kBeta).Nickname, "Delta");

  EXPECT_TRUE(WaitHeld(XK_b, false)) << "LoomRun kept Ctrl+Alt+B";
  ASSERT_TRUE(LoomRunTook("Ctrl+Alt+D"));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+d", "delta"), "delta");
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
}

// Another pair's editor removed Beta; this editor's list still shows it.
// Choosing it and "Scripting Editor" opens nothing: a box says why, as a
// save would, and the file stays as it is.
TEST_F(SharedFileE2E, TheEditorOpensNoOtherMacroForOneAnotherEditorRemoved) {
  WriteFour();
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  // The editor in front, and LoomRun done with that before the other pair
  // removes Beta: a window coming to the front makes LoomRun look at the
  // file, read it again and tell the editor, whose list would then not show
  // Beta at all.
  Activate(editor);
  ASSERT_TRUE(LoomRunSawInFront("LOOMEDIT"));
  // LoomRun held still, as on a file server that sends no word of a change:
  // it would hear of the removal at once and tell the editor.
  const pid_t loomRun = PidOf(MainWindow());
  ASSERT_EQ(::kill(loomRun, SIGSTOP), 0);
  OtherPair other(home_);
  ASSERT_TRUE(other.store.RemoveMacroRec(kBeta));
  const std::string left = ReadText(home_.File("KLOOM.KLX"));

  Key("Escape");
  Type("ctrl+alt+b");
  Key("alt+s");
  const platform::Hwnd box = WindowNamed("^Error$");
  EXPECT_EQ(WindowNamed("^Macro Scripting Editor", 0), platform::kNoWindow) << "another macro was opened";
  ASSERT_NE(box, platform::kNoWindow) << "no box said why nothing opened";
  Shot("removed-macro-refused");
  Activate(box);
  Key("Return");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));
  EXPECT_EQ(WindowNamed("^Macro Scripting Editor", 0), platform::kNoWindow);
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLX")), left);
  ::kill(loomRun, SIGCONT);
}

// The same with "Add To Category", LoomRun held still as above: the box comes
// before the chooser, and no macro is filed; the one that now stands at
// Beta's number keeps its category. (With LoomRun awake the editor reads the
// file again at once, and nothing is chosen: the main window's tests.)
TEST_F(SharedFileE2E, AddToCategoryFilesNoOtherMacroForOneAnotherEditorRemoved) {
  WriteFour();
  std::ofstream(home_.File("KLOOM.KLC")) << "Work\r\n2\r\n";
  // The command is there while the categories pane is shown.
  std::ofstream(config_.File("KLOOM.INI"))
      << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=No\n[Main Window]\nShow Category=Yes\nUse Speed=No\n";
  const platform::Hwnd editor = StartedEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  Activate(editor);
  ASSERT_TRUE(LoomRunSawInFront("LOOMEDIT"));
  const pid_t loomRun = PidOf(MainWindow());
  ASSERT_EQ(::kill(loomRun, SIGSTOP), 0);
  OtherPair other(home_);
  ASSERT_TRUE(other.store.RemoveMacroRec(kBeta));
  const std::string left = ReadText(home_.File("KLOOM.KLX"));

  Key("Escape");
  Type("ctrl+alt+b");
  Key("alt+m");
  Key("t");
  const platform::Hwnd box = WindowNamed("^Error$");
  if (const platform::Hwnd chooser = WindowNamed("^Categories$", 0); chooser != platform::kNoWindow) {
    Activate(chooser);
    Key("Escape");
    ADD_FAILURE() << "the chooser opened for a macro another program removed";
  }
  ASSERT_NE(box, platform::kNoWindow) << "no box said why nothing was filed";
  Shot("removed-macro-not-filed");
  Activate(box);
  Key("Return");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));
  EXPECT_EQ(WindowNamed("^Categories$", 0), platform::kNoWindow);
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLX")), left);
  EXPECT_EQ(RecordOf(kBeta).Nickname, "Mid");
  EXPECT_EQ(RecordOf(kBeta).Category, 0);
  ::kill(loomRun, SIGCONT);
}

// Gamma open in the Scripting Editor while a reordered copy (Beta and Gamma
// swapped) is put over the file. The save lands on Gamma where the file
// holds it now; then both programs hold the file as it is: Gamma's key
// types Gamma, Beta's types Beta.
TEST_F(SharedFileE2E, ASaveAfterAReorderedCopyWasPutOverTheFileLeavesEachKeyItsMacro) {
  WriteFour();
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  SaveGammaAfter(editor, [&] { PutReorderedCopy(); });
  EXPECT_EQ(RecordOf(kBeta).Nickname, "Gamma");
  EXPECT_NE(RecordOf(kBeta).LastModified, 0.0) << "the save did not land on Gamma";
  EXPECT_EQ(RecordOf(kGamma).Nickname, "Beta");
  EXPECT_EQ(RecordOf(kGamma).LastModified, 0.0) << "the save landed on Beta";
  EXPECT_EQ(TypedInTerminal({{"ctrl+alt+g", "gamma\n"}, {"ctrl+alt+b", "beta\n"}, {"ctrl+alt+m", "mid\n"}}),
            "gamma\nbeta\nmid\n");
}

// Two pairs on one file: Gamma open in this pair's Scripting Editor while
// the other pair's editor removes Beta. The save lands on Gamma; then this
// pair's LoomRun holds the file as it is: Gamma's key types Gamma, Beta's
// key is let go, and the others type their own macros.
TEST_F(SharedFileE2E, ASaveAfterTheOtherPairRemovedAMacroLeavesEachKeyItsMacro) {
  WriteFour();
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  SaveGammaAfter(editor, [&] {
    OtherPair other(home_);
    ASSERT_TRUE(other.store.RemoveMacroRec(kBeta));
  });
  EXPECT_EQ(RecordOf(kGamma - 1).Nickname, "Gamma");
  EXPECT_NE(RecordOf(kGamma - 1).LastModified, 0.0) << "the save did not land on Gamma";
  EXPECT_EQ(RecordOf(kBeta).Nickname, "Mid");
  EXPECT_EQ(RecordOf(kBeta).LastModified, 0.0) << "the save landed on another macro";
  EXPECT_TRUE(WaitHeld(XK_b, false)) << "LoomRun kept Ctrl+Alt+B";
  EXPECT_EQ(TypedInTerminal({{"ctrl+alt+g", "gamma\n"}, {"ctrl+alt+m", "mid\n"}}), "gamma\nmid\n");
}

// Another program adds a macro on a new hot key and says nothing: LoomRun
// hears the file change and plays it, with no other key or window first. A
// write that stops halfway takes the whole macros written so far and shows
// no box for the piece at the end; once the write is finished, its last
// macro plays too.
TEST_F(SharedFileE2E, AMacroAnotherProgramAddsPlaysWithoutAnythingElseFirst) {
  const std::string file = home_.File("KLOOM.KLX");
  const auto record = [](const foundation::TMacroRec& m) {
    const auto bytes = m.Encode();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  struct Case {
    const char* Name;
    const char* HotKey;
    const char* Chord;
    std::function<void(const foundation::TMacroRec&)> Add;
  };
  const Case cases[] = {
      {"another pair's editor appends it", "Ctrl+Alt+N", "ctrl+alt+n",
       [&](const foundation::TMacroRec& m) {
         OtherPair other(home_);
         other.glob->Set(hook::gd::MacroCount, other.glob->Get(hook::gd::MacroCount) + 1);
         ASSERT_TRUE(other.store.PutMacroRec(-1, m));
       }},
      {"a copy with it is put over the file", "Ctrl+Alt+U", "ctrl+alt+u",
       [&](const foundation::TMacroRec& m) {
         std::ofstream(home_.File("copy.KLX"), std::ios::binary) << ReadText(file) + record(m);
         std::filesystem::rename(home_.File("copy.KLX"), file);
       }},
  };
  StartReady();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Focused());
    c.Add(Macro(c.HotKey, c.HotKey, "new"));
    ASSERT_TRUE(LoomRunTook(c.HotKey)) << "LoomRun did not hear of the new macro";
    EXPECT_EQ(TypedAfter(c.Chord, "new"), "new");
  }

  // Halfway: "Next" whole, half of "Last".
  const std::string whole = ReadText(file);
  const std::string next = record(Macro("Next", "Ctrl+Alt+X", "next")),
                    last = record(Macro("Last", "Ctrl+Alt+L", "last"));
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << next << last.substr(0, last.size() / 2);
  }
  ASSERT_TRUE(LoomRunTook("Ctrl+Alt+X"));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+x", "next"), "next");
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow) << "a box for a write still going on";
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << last.substr(last.size() / 2);
  }
  ASSERT_TRUE(LoomRunTook("Ctrl+Alt+L"));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+l", "last"), "last");
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow);
  EXPECT_EQ(ReadText(file), whole + next + last) << "LoomRun wrote into the file another program was writing";
}

// In network mode a sync file that cannot be read (a folder stands in its
// place) is reported with the file let go, so other users go on while the
// box is up, and a hot key meanwhile does not wait on the file.
TEST_F(SharedFileE2E, ABrokenSyncFileIsReportedWithItsLockLetGo) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Quiet", "Ctrl+Alt+Q", "<REM:q>")});
  std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n"
                                              "[Main Window]\nUse Speed=No\n[Network]\nNetwork Mode=Yes\nAuto Sync=No\n";
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_q, true));
  const std::string sync = home_.File("KLOOM.KLN");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::is_regular_file(sync); }, kWaitMs));
  std::filesystem::remove(sync);
  std::filesystem::create_directory(sync);

  Key("ctrl+alt+q");
  const platform::Hwnd box = WindowNamed("^Error$");
  ASSERT_NE(box, platform::kNoWindow) << "no report of the sync file";
  Shot("sync-file-unreadable");
  // Another user's program takes the lock at once.
  const int other = ::open(sync.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "LoomRun holds the sync file while its box is up";
  ::close(other);
  // A second key while the box is up: LoomRun does not wait on its own lock.
  Key("ctrl+alt+q");
  EXPECT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, 5000, nullptr)) << "LoomRun hangs";

  // The file mended and every box answered, the hot keys play again.
  std::filesystem::remove(sync);
  ASSERT_NO_FATAL_FAILURE(AnswerTheBoxesThenHelloPlays(box));
}

// A sync file broken before LoomRun starts is reported once it is up; a hot
// key pressed while that box is up finds the file broken too, and says so
// no second time.
TEST_F(SharedFileE2E, ASyncFileBrokenAtTheStartIsReportedOnce) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Quiet", "Ctrl+Alt+Q", "<REM:q>")});
  std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n"
                                              "[Main Window]\nUse Speed=No\n[Network]\nNetwork Mode=Yes\nAuto Sync=No\n";
  const std::string sync = home_.File("KLOOM.KLN");
  std::filesystem::create_directory(sync);
  const auto boxes = [] {
    std::istringstream ids(Output("xdotool", {"search", "--onlyvisible", "--name", "^Error$"}));
    return std::distance(std::istream_iterator<std::string>(ids), std::istream_iterator<std::string>());
  };
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_q, true));
  const platform::Hwnd box = WindowNamed("^Error$");
  ASSERT_NE(box, platform::kNoWindow) << "no report of the sync file";

  Key("ctrl+alt+q");
  EXPECT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, 5000, nullptr)) << "LoomRun hangs";
  EXPECT_FALSE(testing_x11::WaitFor([&] { return boxes() > 1; }, 2000)) << "the same report twice";

  std::filesystem::remove(sync);
  ASSERT_NO_FATAL_FAILURE(AnswerTheBoxesThenHelloPlays(box));
}

// With the editor open, another program's appends are taken up as they are
// with it closed: each new macro plays, and the work LoomRun does for each
// (its read calls, as the system counts them) stays near what it is with
// the editor closed. LoomRun tells the editor a word for each macro of a
// reading; finding the editor for those must not cost a look at every
// process of the desktop.
TEST_F(SharedFileE2E, WithTheEditorOpenAnotherProgramsChangeCostsWhatItCostsWithoutIt) {
  std::vector<foundation::TMacroRec> macros = {Macro("Hello", "Ctrl+Alt+H", kHelloScript)};
  for (int i = 0; i < 20; ++i) {
    foundation::TMacroRec filler = Macro("Filler", "Ctrl+Alt+H", "filler");
    filler.Activation = foundation::acNone;
    macros.push_back(filler);
  }
  WriteMacros(macros);
  StartReady();
  const pid_t loomRun = PidOf(MainWindow());
  const auto reads = [&] {
    std::ifstream io("/proc/" + std::to_string(loomRun) + "/io");
    for (std::string line; std::getline(io, line);)
      if (line.rfind("syscr:", 0) == 0) return std::stol(line.substr(6));
    ADD_FAILURE() << "no count of LoomRun's reads";
    return 0L;
  };
  // LoomRun's reads for each append of a macro on `keys`, the median.
  const auto appending = [&](std::vector<const char*> keys) {
    std::vector<long> each;
    for (const char* key : keys) {
      const long before = reads();
      OtherPair other(home_);
      other.glob->Set(hook::gd::MacroCount, other.glob->Get(hook::gd::MacroCount) + 1);
      EXPECT_TRUE(other.store.PutMacroRec(-1, Macro(key, key, "new")));
      EXPECT_TRUE(LoomRunTook(key)) << key;
      each.push_back(reads() - before);
    }
    std::sort(each.begin(), each.end());
    return each[each.size() / 2];
  };
  const long closed = appending({"Ctrl+Alt+N", "Ctrl+Alt+U", "Ctrl+Alt+X", "Ctrl+Alt+L", "Ctrl+Alt+P"});
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+p", "new"), "new");

  // The system macro "1" starts the editor.
  Key("ctrl+alt+shift+w");
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow);
  editors_.push_back(PidOf(editor));
  const long open = appending({"Ctrl+Alt+B", "Ctrl+Alt+D", "Ctrl+Alt+E", "Ctrl+Alt+F", "Ctrl+Alt+G"});
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+g", "new"), "new");
  std::fprintf(stderr, "LoomRun's reads for an append: %ld with the editor closed, %ld open\n", closed, open);
  EXPECT_LE(open, 3 * closed + 30);
}

// With the editor open, another program appends a hundred macros, each on a
// key of its own, while the user presses Ctrl+Alt+H in a window: every press
// types the whole of Hello's text (none is lost to a reading of the file,
// none types a piece of it), and the last macro appended plays too.
TEST_F(SharedFileE2E, WithTheEditorOpenEveryPressPlaysWhileAnotherProgramAppends) {
  WriteFour();
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  std::vector<std::string> keys;
  // Keys no macro of the file has, the last one Ctrl+Alt+Z.
  for (const char* mods : {"Ctrl+Shift+", "Ctrl+Alt+Shift+", "Alt+Shift+", "Ctrl+Alt+"})
    for (const char key : std::string_view("0123456789ACDEFIJKLNOPQRSTUVXYZ"))
      keys.push_back(mods + std::string(1, key));
  keys.erase(keys.begin(), keys.end() - 100);
  std::atomic<int> appended = 0;
  std::thread other([&] {
    for (const std::string& key : keys) {
      OtherPair pair(home_);
      pair.glob->Set(hook::gd::MacroCount, pair.glob->Get(hook::gd::MacroCount) + 1);
      if (!pair.store.PutMacroRec(-1, Macro(key.c_str(), key.c_str(), "new"))) break;
      ++appended;
      // About as fast as the presses come, so that they meet.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  });
  std::vector<std::string> typed;
  for (int press = 0; press < 12; ++press) {
    if (!Focused()) break;
    typed.push_back(TypedAfter("ctrl+alt+h", kHelloText));
  }
  const int duringPresses = appended;
  other.join();
  EXPECT_EQ(typed, std::vector<std::string>(12, kHelloText));
  EXPECT_EQ(appended, 100);
  EXPECT_GT(duringPresses, 12) << "the presses ended before the appends had begun";
  ASSERT_TRUE(LoomRunTook("Ctrl+Alt+Z"));
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+z", "new"), "new");
}

// The file cut short by another program and left so: one box says it, from
// the program the user works in. The editor open, another program's window
// in front: LoomRun's; the editor in front: the editor's, and a change it
// then makes is refused with one box too. Neither program says it twice.
TEST_F(SharedFileE2E, AFileCutShortIsSaidOnceByTheProgramTheUserWorksIn) {
  const auto boxes = [&] {
    std::vector<pid_t> who;
    for (platform::Hwnd box = WindowNamed("^Error$"); box != platform::kNoWindow; box = WindowNamed("^Error$", 3000)) {
      who.push_back(PidOf(box));
      // While the box is up, the macros counted (those the editor's list
      // shows and LoomRun plays) are the whole ones the file holds.
      const auto table = hook::TGlobTable::Open(desktop_->Kernel());
      EXPECT_TRUE(table && table->Get(hook::gd::MacroCount) ==
                               static_cast<int>(std::filesystem::file_size(home_.File("KLOOM.KLX")) /
                                                foundation::kMacroRecSize));
      Activate(box);
      Key("Return");
      EXPECT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs)) << "the box stays";
    }
    return who;
  };
  WriteFour();
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const pid_t loomRun = PidOf(MainWindow()), editorPid = PidOf(editor);
  const std::string file = home_.File("KLOOM.KLX");

  ASSERT_TRUE(Focused());
  ASSERT_TRUE(LoomRunSawInFront("E2E_SHARED"));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 100);
  EXPECT_EQ(boxes(), std::vector<pid_t>{loomRun});

  // A macro less and a piece: LoomRun reads the file again.
  Activate(editor);
  ASSERT_TRUE(LoomRunSawInFront("LOOMEDIT"));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - foundation::kMacroRecSize);
  EXPECT_EQ(boxes(), std::vector<pid_t>{editorPid});
  const std::string left = ReadText(file);
  Activate(editor);
  Key("Escape");
  Type("ctrl+alt+b");
  Key("alt+v");
  Shot("damaged-file-refused");
  EXPECT_EQ(boxes(), std::vector<pid_t>{editorPid});
  EXPECT_EQ(ReadText(file), left);
}

}  // namespace
