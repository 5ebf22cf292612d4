// The editor's WM_USER+11 commands to LoomRun, the hook library's trace, and
// single-macro files handed in from outside.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "foundation/MacroStore.h"
#include "foundation/TaskIcon.h"
#include "tests/monitor/MonitorFixture.h"

namespace monitor {
namespace {

using namespace hook::gd;
using foundation::TEditorCommand;
using foundation::TRunCommand;

struct CommandCase {
  const char* Name;
  TRunCommand Code;
  std::int32_t Arg;
  std::function<void(MonitorFixture&)> Before;  // the change the editor made
  std::function<void(MonitorFixture&)> Check;   // what LoomRun made of the command
};

class EditorCommandTest : public MonitorFixture, public ::testing::WithParamInterface<CommandCase> {};

void Post(MonitorFixture& f, std::uint32_t code, std::int32_t arg) {
  f.run.Windows().PostMessage(f.main->Handle(), foundation::kCommandMessage, code, arg);
  f.desktop.RunFor(100);
}

TEST_P(EditorCommandTest, HasItsEffect) {
  const CommandCase& c = GetParam();
  WriteMacros({Macro("One", CtrlAlt('J'), "1"), Macro("Two", CtrlAlt('K'), "2")});
  Start();
  desktop.RunFor(100);
  c.Before(*this);
  Post(*this, static_cast<std::uint32_t>(c.Code), c.Arg);
  c.Check(*this);
}

void Nothing(MonitorFixture&) {}
const int kOne = MonitorFixture::kFirst;

INSTANTIATE_TEST_SUITE_P(
    Codes, EditorCommandTest,
    ::testing::Values(
        CommandCase{"ReloadRemap", TRunCommand::ReloadRemap, 0,
                    [](MonitorFixture& f) {
                      std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
                      table[26] = 'z';
                      f.folder.Write("MACROS.KLS", table + " !\"#$%&'()*+,-./:;<=>?@[\\]^_`}~");
                    },
                    [](MonitorFixture& f) {
                      EXPECT_EQ(f.main->SwapMap().Get(hook::swapmap::SwapTable)[26], 'z');
                      EXPECT_TRUE(f.main->Klx().Hooked(hook::THookKind::Swap));  // the remap takes effect at once
                    }},
        CommandCase{"ReloadAll", TRunCommand::ReloadAll, 0,
                    [](MonitorFixture& f) {
                      f.WriteMacros({Macro("Other", CtrlAlt('L'), "o")}, "OTHER.KLX");
                      f.Setting("Misc", "Current File", f.folder.File("OTHER.KLX"));
                    },
                    [](MonitorFixture& f) {
                      EXPECT_EQ(f.main->Glob().Get(MacroCount), 6);
                      EXPECT_EQ(f.main->Program().Settings.Macros[5].Nickname, "Other");
                      EXPECT_EQ(f.main->Klx().Table().Get(HotKeyInUse, CtrlAlt('L')), 1);
                      EXPECT_EQ(f.main->Klx().Table().Get(HotKeyInUse, CtrlAlt('J')), 0);
                    }},
        CommandCase{"EditorClosed", TRunCommand::EditorClosed, 0,
                    [](MonitorFixture& f) { f.main->EditorFound = f.main->EditorSearched = true; },
                    [](MonitorFixture& f) { EXPECT_FALSE(f.main->EditorFound || f.main->EditorSearched); }},
        CommandCase{"ReadGroup", TRunCommand::ReadGroup, hook::ggMacroInUse,
                    [](MonitorFixture& f) { f.main->Klx().Table().Set(MacroInUse, 1); },
                    [](MonitorFixture& f) { EXPECT_EQ(f.main->Glob().Get(MacroInUse), 1); }},
        CommandCase{"ReadGroupOutOfRange", TRunCommand::ReadGroup, 15,
                    [](MonitorFixture& f) { f.main->Klx().Table().Set(MacroInUse, 1); },
                    [](MonitorFixture& f) { EXPECT_EQ(f.main->Glob().Get(MacroInUse), 0); }},
        CommandCase{"UnhookKeyboard", TRunCommand::Hooks, 2, Nothing,
                    [](MonitorFixture& f) {
                      EXPECT_FALSE(f.main->Klx().Hooked(hook::THookKind::Keyboard));
                      EXPECT_TRUE(f.main->Klx().Hooked(hook::THookKind::Mouse));
                      Post(f, 7, 1);
                      EXPECT_TRUE(f.main->Klx().Hooked(hook::THookKind::Keyboard));
                    }},
        CommandCase{"UnhookMouse", TRunCommand::Hooks, 4, Nothing,
                    [](MonitorFixture& f) {
                      EXPECT_FALSE(f.main->Klx().Hooked(hook::THookKind::Mouse));
                      EXPECT_TRUE(f.main->Klx().Hooked(hook::THookKind::Keyboard));
                      Post(f, 7, 3);
                      EXPECT_TRUE(f.main->Klx().Hooked(hook::THookKind::Mouse));
                    }},
        CommandCase{"ReadItem", TRunCommand::ReadItem, kOne,
                    [](MonitorFixture& f) { f.main->Klx().Table().Set(MacroActivation, kOne, 500); },
                    [](MonitorFixture& f) { EXPECT_EQ(f.main->Glob().Get(MacroActivation, kOne), 500); }},
        CommandCase{"HideTrayIcon", TRunCommand::MainTrayIcon, 0, Nothing,
                    [](MonitorFixture& f) { EXPECT_FALSE(f.main->MainIcon().Active()); }},
        CommandCase{"TrayIconOtherValue", TRunCommand::MainTrayIcon, 2, Nothing,
                    [](MonitorFixture& f) { EXPECT_TRUE(f.main->MainIcon().Active()); }},
        CommandCase{"ReadNetworkSettings", TRunCommand::ReadNetworkSettings, 0,
                    [](MonitorFixture& f) { f.Setting("Network", "Sync Minutes", "33"); },
                    [](MonitorFixture& f) { EXPECT_EQ(f.main->Program().Settings.SyncMinutes, 33); }},
        CommandCase{"ReadMiscSettings", TRunCommand::ReadMiscSettings, 0,
                    [](MonitorFixture& f) { f.Setting("Misc", "Auto Hooks", "Yes"); },
                    [](MonitorFixture& f) { EXPECT_TRUE(f.main->Program().Settings.AutoHooks); }},
        CommandCase{"ReadRecord", TRunCommand::ReadRecord, kOne,
                    [](MonitorFixture& f) {
                      f.WriteMacros({Macro("Renamed", CtrlAlt('Q'), "1"), Macro("Two", CtrlAlt('K'), "2")});
                    },
                    [](MonitorFixture& f) {
                      EXPECT_EQ(f.main->Program().Settings.Macros[kOne - 1].Nickname, "Renamed");
                      EXPECT_EQ(f.main->Glob().Get(MacroActivation, kOne), CtrlAlt('Q'));
                      // The editor asks for the hot-key table separately.
                      EXPECT_EQ(f.main->Glob().Get(HotKeyInUse, CtrlAlt('Q')), 0);
                    }},
        CommandCase{"MacroRemoved", TRunCommand::MacroRemoved, 0,
                    [](MonitorFixture& f) { f.WriteMacros({Macro("Two", CtrlAlt('K'), "2")}); },
                    [](MonitorFixture& f) {
                      EXPECT_EQ(f.main->Glob().Get(MacroCount), 6);
                      EXPECT_EQ(f.main->Klx().Table().Get(HotKeyInUse, CtrlAlt('J')), 0);
                    }},
        CommandCase{"Terminate", TRunCommand::Terminate, 0, Nothing,
                    [](MonitorFixture& f) {
                      EXPECT_TRUE(f.main->Closed());
                      EXPECT_FALSE(f.main->Klx().Hooked(hook::THookKind::Keyboard));
                    }}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.Name); });

class MessagesTest : public MonitorFixture {};

TEST_F(MessagesTest, UnknownCodesAndCommandsWhileClosingChangeNothing) {
  WriteMacros({Macro("One", CtrlAlt('J'), "1")});
  Start();
  desktop.RunFor(100);
  const hook::TGlobData before = main->Glob();
  for (std::uint32_t code : {0u, 18u, 19u, 24u, 31u, 1000u}) Post(*this, code, 1);
  EXPECT_TRUE(main->Glob() == before);
  EXPECT_FALSE(main->Closed());

  main->Closing = true;
  Post(*this, 7, 2);
  Post(*this, 30, 0);
  EXPECT_TRUE(main->Klx().Hooked(hook::THookKind::Keyboard));
  EXPECT_FALSE(main->Closed());
  main->Closing = false;
}

TEST_F(MessagesTest, HookTraceIsWrittenOnlyWhenAskedForIntoTheDataFolder) {
  WriteMacros({});
  Start();
  run.Windows().PostMessage(main->Handle(), kHookTrace, 2, 0);
  desktop.RunFor(100);
  EXPECT_FALSE(foundation::FileExists(folder.File("HOOKTRACE.TXT")));
  main.reset();

  Setting("Misc", "Hook Trace", "Yes");
  Start();
  for (auto [w, l] : {std::pair{2, 0}, {5, 65}, {17, 128}, {40, 1}, {32, 0}})
    run.Windows().PostMessage(main->Handle(), kHookTrace, static_cast<platform::WParam>(w), l);
  desktop.RunFor(100);
  EXPECT_EQ(folder.Read("HOOKTRACE.TXT"), "FIRST THING IN HOOK\r\nKeyCode: A  65\r\nVK_CONTROL: 128\r\n\r\n");
}

// A single-macro file handed in from outside the data folder (the "/QLX"
// switch, a second start, a file manager) plays only when the user says so;
// one in the data folder plays at once. What is no plain file of at most one
// script is refused before anyone is asked, and never read to its end.
TEST_F(MessagesTest, AMacroFileFromOutsidePlaysOnlyWhenTheUserConfirms) {
  WriteMacros({});
  testsupport::TempFolder outside;
  outside.Write("x.qlx", "typed");
  const std::string file = outside.File("x.qlx");
  Start({"LoomRun", "/QLX", file});
  desktop.RunFor(5100);  // the start-up play asks; nobody answers, so No
  ASSERT_EQ(host.Messages().size(), 1u);
  const forms::MessageBoxRequest asked = host.Messages()[0];
  EXPECT_EQ(asked.Caption, "Warning");
  EXPECT_EQ(asked.Buttons, forms::MessageButtons::YesNo);
  EXPECT_EQ(asked.DefaultButton, 1u) << "the default is not to play";
  EXPECT_NE(asked.Text.find("\"" + file + "\""), std::string::npos) << asked.Text;
  EXPECT_NE(asked.Text.find("types keys and starts programs"), std::string::npos) << asked.Text;
  EXPECT_EQ(Typed(notepad), "");

  auto play = [this](const std::string& path) {
    host.ClearMessages();
    main->CommandQLXPath = path;
    main->WMExternalCommand(2);
    desktop.RunFor(1000);
  };
  host.QueueAnswer(forms::mrYes);
  play(file);
  EXPECT_EQ(Typed(notepad), "typed");
  EXPECT_EQ(host.Messages().size(), 1u);

  folder.Write("mine.qlx", "mine");
  play(folder.File("mine.qlx"));
  EXPECT_EQ(Typed(notepad), "typedmine");
  EXPECT_TRUE(host.Messages().empty());

  // A link in the data folder to a file elsewhere is a file from elsewhere.
  std::filesystem::create_symlink(file, folder.File("link.qlx"));
  play(folder.File("link.qlx"));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Warning");
  EXPECT_EQ(Typed(notepad), "typedmine");

  outside.Write("long.qlx", std::string(5001, 'a'));
  ASSERT_EQ(::mkfifo(outside.File("pipe.qlx").c_str(), 0600), 0);
  for (const std::string& refused :
       {std::string("/dev/zero"), outside.Path(), outside.File("pipe.qlx"), outside.File("long.qlx"),
        outside.File("none.qlx")}) {
    SCOPED_TRACE(refused);
    play(refused);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Caption, "Error");
    EXPECT_EQ(host.Messages()[0].Text, kQlxOpenFailedText);
  }
  EXPECT_EQ(Typed(notepad), "typedmine");
}

// The editor's test run waits for LoomRun's word on the file it handed in:
// its play begins, and is over only once its marker key has come back; a
// file that cannot be read is not played (after its box), nor one that comes
// while another plays (told at once, and told not played once the other is
// over). Second starts that come before the first one's file
// is taken each hand in their own file: none takes another's path, and none
// finds the path taken and says the file cannot be opened.
TEST_F(MessagesTest, SecondStartsHandInTheirOwnFilesAndTheEditorHearsWhatBecameOfThem) {
  WriteMacros({});
  Start();
  platform::sim::Program& edit = desktop.AddProgram("LOOMEDIT.EXE");
  std::vector<std::int64_t> heard;
  platform::WindowSpec spec;
  spec.Title = "Keyloom Editor - MACROS.KLX";
  spec.Visible = true;
  edit.Windows().CreateWindow(spec, [&](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
    if (msg == foundation::kCommandMessage && wp == static_cast<platform::WParam>(TEditorCommand::SingleMacroPlay))
      heard.push_back(lp);
    return platform::LResult{0};
  });
  run.Windows().SetForegroundWindow(notepad);
  desktop.RunFor(100);
  platform::sim::Program& second = desktop.AddProgram("LOOMRUN.EXE");
  const auto handIn = [&](const std::string& file) {
    TMainWin copy(second, host, folder.Path(), {"/usr/bin/LoomRun", "/QLX", file});
    EXPECT_EQ(copy.Start(), TMainWin::TStart::Forwarded);
  };
  folder.Write("one.qlx", "one");
  folder.Write("two.qlx", "two");
  handIn(folder.File("one.qlx"));
  handIn(folder.File("two.qlx"));
  desktop.RunFor(2000);
  EXPECT_TRUE(host.Messages().empty()) << host.Messages()[0].Text;
  EXPECT_EQ(Typed(notepad), "one");
  EXPECT_EQ(heard, (std::vector<std::int64_t>{foundation::smBegins, foundation::smAnotherPlays, foundation::smOver,
                                              foundation::smNotPlayed}));
  EXPECT_EQ(LibraryInUse(), 0);

  heard.clear();
  handIn(folder.File("none.qlx"));
  desktop.RunFor(1000);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, kQlxOpenFailedText);
  EXPECT_EQ(heard, std::vector<std::int64_t>{foundation::smNotPlayed});
}

// LoomRun's desktop, counting its looks at every process.
class CountedProcesses : public platform::Platform {
 public:
  explicit CountedProcesses(platform::Platform& inner) : inner_(inner), processes_(*this) {}
  int Lists = 0;

  platform::WindowService& Windows() override { return inner_.Windows(); }
  platform::InputService& Input() override { return inner_.Input(); }
  platform::ClockService& Clock() override { return inner_.Clock(); }
  platform::KernelService& Kernel() override { return inner_.Kernel(); }
  platform::ProcessService& Processes() override { return processes_; }
  platform::ProfileService& Profile() override { return inner_.Profile(); }
  platform::ShellService& Shell() override { return inner_.Shell(); }
  platform::ClipboardService& Clipboard() override { return inner_.Clipboard(); }
  platform::MediaService& Media() override { return inner_.Media(); }
  platform::TrayService& Tray() override { return inner_.Tray(); }

 private:
  class Counting : public platform::ProcessService {
   public:
    explicit Counting(CountedProcesses& d) : d_(d) {}
    platform::ProcessService& P() { return d_.inner_.Processes(); }
    std::vector<platform::ProcessInfo> ListProcesses() override {
      ++d_.Lists;
      return P().ListProcesses();
    }
    std::optional<platform::ProcessInfo> FindProcess(std::uint32_t pid) override { return P().FindProcess(pid); }
    std::uint32_t CurrentProcessId() override { return P().CurrentProcessId(); }
    std::string ExecutableDir() override { return P().ExecutableDir(); }
    platform::LaunchResult Launch(const platform::LaunchRequest& r) override { return P().Launch(r); }
    bool Terminate(std::uint32_t pid) override { return P().Terminate(pid); }
    bool IsRunning(std::uint32_t pid) override { return P().IsRunning(pid); }
    bool WaitForExit(std::uint32_t pid, std::uint32_t ms) override { return P().WaitForExit(pid, ms); }
    platform::Hwnd WaitForFirstWindow(std::uint32_t pid, std::uint32_t ms) override {
      return P().WaitForFirstWindow(pid, ms);
    }
    int AddProcessListener(platform::ProcessListener l) override { return P().AddProcessListener(std::move(l)); }
    void RemoveProcessListener(int id) override { P().RemoveProcessListener(id); }

   private:
    CountedProcesses& d_;
  };
  platform::Platform& inner_;
  Counting processes_;
};

// Another program adds a macro while the editor runs. The next hot key
// finds the file changed: LoomRun reads it, takes its keys before the editor
// hears a word of it, then tells the editor all that a reading tells it
// (each macro, the count, the keys, the whole file), and finds the editor
// without a look at every process. The settings file is not written.
TEST_F(MessagesTest, AChangeAnotherProgramMadeIsTakenUpKeysFirstThenToldToTheEditor) {
  std::vector<foundation::TMacroRec> macros;
  for (int i = 0; i < 20; ++i) macros.push_back(Macro("Filler", 0, "f"));
  macros.push_back(Macro("Hello", CtrlAlt('H'), "hello"));
  WriteMacros(macros);
  CountedProcesses counted(run);
  main = std::make_unique<TMainWin>(counted, host, folder.Path(), std::vector<std::string>{"LoomRun"});
  ASSERT_EQ(main->Start(), TMainWin::TStart::Running);
  platform::sim::Program& edit = desktop.AddProgram("LOOMEDIT.EXE");
  std::vector<std::pair<platform::WParam, platform::LParam>> heard;
  platform::WindowSpec spec;
  spec.Title = "Keyloom Editor - MACROS.KLX";
  spec.Visible = true;
  edit.Windows().CreateWindow(spec, [&](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
    if (msg == foundation::kCommandMessage) heard.emplace_back(wp, lp);
    return platform::LResult{0};
  });
  run.Windows().SetForegroundWindow(notepad);
  desktop.RunFor(100);

  // Another program's store on the file, telling nobody here.
  platform::sim::Desktop elsewhere;
  platform::sim::Program& other = elsewhere.AddProgram("LOOMEDIT.EXE");
  foundation::TScreenMetrics screen{};
  foundation::TProgramContext ctx(other.Profile(), folder.Path(), screen);
  ctx.Settings.CurrentFile = folder.File("MACROS.KLX");
  hook::TGlobData glob;
  const std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(other.Kernel());
  foundation::TMacroStore store(ctx, glob, *klx, other.Clock(), foundation::TStoreRole::Editor);
  store.LoadMacroFile(ctx.Settings.CurrentFile.View());
  glob.Set(MacroCount, glob.Get(MacroCount) + 1);
  ASSERT_TRUE(store.PutMacroRec(-1, Macro("New", CtrlAlt('N'), "new")));
  const int count = glob.Get(MacroCount);

  struct stat ini {};
  ASSERT_EQ(::stat(folder.File("KLOOM.INI").c_str(), &ini), 0);
  // Whether a word to the editor is on its way or in.
  const auto toldEditor = [&] {
    return !heard.empty() || desktop.Messages().QueueOf(edit.Pid())->HasWaiting(desktop.Clock().Ms());
  };
  std::optional<bool> toldAtKeys;
  main->KlxTrace = [&](std::string_view name) {
    if (name == "KlxUpKeys" && !toldAtKeys) toldAtKeys = toldEditor();
  };
  counted.Lists = 0;
  heard.clear();
  PressCtrlAlt('H');
  desktop.RunFor(300);
  main->KlxTrace = nullptr;
  EXPECT_EQ(Typed(notepad), "hello");
  EXPECT_EQ(toldAtKeys, std::optional<bool>(false)) << "the editor heard of the file before the keys were taken";
  EXPECT_EQ(counted.Lists, 0) << "every process looked at";
  std::vector<std::pair<platform::WParam, platform::LParam>> reading;
  for (int n = 1; n <= count; ++n) reading.emplace_back(static_cast<platform::WParam>(TEditorCommand::ReadItem), n);
  reading.emplace_back(static_cast<platform::WParam>(TEditorCommand::ReadGroup), hook::ggMacroCount);
  reading.emplace_back(static_cast<platform::WParam>(TEditorCommand::ReadGroup), hook::ggHotKeys);
  reading.emplace_back(static_cast<platform::WParam>(TEditorCommand::ReloadAll), 0);
  ASSERT_GE(heard.size(), reading.size());
  EXPECT_EQ(std::vector(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(reading.size())), reading);
  struct stat now {};
  ASSERT_EQ(::stat(folder.File("KLOOM.INI").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, ini.st_ino) << "the settings file was written";
  EXPECT_EQ(now.st_mtim.tv_nsec, ini.st_mtim.tv_nsec);

  // The new macro's key is LoomRun's.
  PressCtrlAlt('N');
  desktop.RunFor(300);
  EXPECT_EQ(Typed(notepad), "hellonew");
}

// A second start hands in another macro file ("/F") that ends with a piece
// of a macro. With another program's window in front LoomRun says so; with
// the editor's in front it leaves the saying to the editor, after the
// editor has taken up that file. Once each way.
TEST_F(MessagesTest, ADamagedFileHandedInIsSaidOnceByTheProgramTheUserWorksIn) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "hello")});
  for (const char* name : {"ONE.KLX", "TWO.KLX"}) {
    WriteMacros({Macro("Other", CtrlAlt('O'), "o")}, name);
    std::ofstream(folder.File(name), std::ios::binary | std::ios::app) << "cut";
  }
  Start();
  platform::sim::Program& edit = desktop.AddProgram("LOOMEDIT.EXE");
  std::vector<std::pair<platform::WParam, platform::LParam>> heard;
  platform::WindowSpec spec;
  spec.Title = "Keyloom Editor - MACROS.KLX";
  spec.Visible = true;
  const platform::Hwnd editor =
      edit.Windows().CreateWindow(spec, [&](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        const auto code = static_cast<TEditorCommand>(wp);
        if (msg == foundation::kCommandMessage && (code == TEditorCommand::ReopenFile || code == TEditorCommand::ReloadAll))
          heard.emplace_back(wp, lp);
        return platform::LResult{0};
      });
  platform::sim::Program& second = desktop.AddProgram("LOOMRUN.EXE");
  const auto handIn = [&](const char* name) {
    TMainWin copy(second, host, folder.Path(), {"/usr/bin/LoomRun", "/F", folder.File(name)});
    EXPECT_EQ(copy.Start(), TMainWin::TStart::Forwarded);
    desktop.RunFor(1000);
  };
  const auto reopen = std::make_pair(static_cast<platform::WParam>(TEditorCommand::ReopenFile), platform::LParam{0});
  const auto sayIt = std::make_pair(static_cast<platform::WParam>(TEditorCommand::ReloadAll),
                                    platform::LParam{foundation::kReloadTellsDamage});

  run.Windows().SetForegroundWindow(notepad);
  desktop.RunFor(100);
  handIn("ONE.KLX");
  EXPECT_EQ(Boxes, std::vector<std::string>{"Error: " + std::string(foundation::kPartialRecordText)});
  EXPECT_EQ(heard, (std::vector{reopen}));

  Boxes.clear();
  heard.clear();
  run.Windows().SetForegroundWindow(editor);
  desktop.RunFor(100);
  handIn("TWO.KLX");
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(heard, (std::vector{reopen, sayIt}));
}

// A file handed in while another macro plays does not play: the editor
// hears so at once, and hears it not played only once that macro has typed
// its last key (a hot key's, when its marker key has come back; a start-up
// macro's, which has none, when its play ends), so that the editor never
// comes back while the other macro types. A file handed in after it plays.
class RefusedWhilePlayingTest : public MonitorFixture {
 protected:
  // `other` starts with `begin`; the file comes `handInAt` ms later, while
  // it waits before it types `typed`.
  void Expect(const foundation::TMacroRec& other, const std::function<void()>& begin, std::int64_t handInAt,
              const std::string& typed) {
    WriteMacros({other});
    Start();
    platform::sim::Program& edit = desktop.AddProgram("LOOMEDIT.EXE");
    std::vector<std::int64_t> heard;
    std::vector<std::string> typedThen;  // in the window in front when each word came
    platform::WindowSpec spec;
    spec.Title = "Keyloom Editor - MACROS.KLX";
    spec.Visible = true;
    edit.Windows().CreateWindow(spec, [&](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
      if (msg == foundation::kCommandMessage && wp == static_cast<platform::WParam>(TEditorCommand::SingleMacroPlay)) {
        heard.push_back(lp);
        typedThen.push_back(Typed(notepad));
      }
      return platform::LResult{0};
    });
    run.Windows().SetForegroundWindow(notepad);
    desktop.RunFor(100);
    platform::sim::Program& second = desktop.AddProgram("LOOMRUN.EXE");
    const auto handIn = [&] {
      TMainWin copy(second, host, folder.Path(), {"/usr/bin/LoomRun", "/QLX", folder.File("mine.qlx")});
      EXPECT_EQ(copy.Start(), TMainWin::TStart::Forwarded);
    };
    folder.Write("mine.qlx", "mine");
    begin();
    desktop.After(handInAt, handIn);
    desktop.RunFor(handInAt + 3000);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{foundation::smAnotherPlays, foundation::smNotPlayed}));
    EXPECT_EQ(typedThen, (std::vector<std::string>{"", typed}));
    EXPECT_EQ(LibraryInUse(), 0);

    heard.clear();
    handIn();
    desktop.RunFor(2000);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{foundation::smBegins, foundation::smOver}));
    EXPECT_EQ(Typed(notepad), typed + "mine");
    EXPECT_TRUE(host.Messages().empty());
  }
};

TEST_F(RefusedWhilePlayingTest, AHotKeysMacro) {
  Expect(Macro("Late", CtrlAlt('L'), "<DELAY:02.00>late"), [&] { PressCtrlAlt('L'); }, 500, "late");
}

TEST_F(RefusedWhilePlayingTest, AStartUpMacro) {
  foundation::TMacroRec atStart = Macro("At Start", foundation::acTimedMacro, "<DELAY:02.00>early");
  atStart.SchedKind = foundation::skAtStartUp;
  Expect(atStart, [] {}, 5500, "early");
}

}  // namespace
}  // namespace monitor
