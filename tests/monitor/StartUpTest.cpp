// LoomRun's start, its second start and its end on the simulated desktop.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "foundation/MacroStore.h"
#include "foundation/TaskIcon.h"
#include "tests/monitor/MonitorFixture.h"

namespace monitor {
namespace {

using namespace hook::gd;
namespace vk = platform::vk;

// The tray program's desktop with some of its services refusing: named
// objects by name, and (while `RefuseInput` is set) the input stream. A file
// type association is heard by `OnFileTypes` before the desktop records it.
class RefusingDesktop : public platform::Platform {
 public:
  // The wrappers receive *this while the object is still being built. They only store the
  // reference, so nothing is read through it before construction ends. `inner` is held by
  // reference too and must outlive this object.
  explicit RefusingDesktop(platform::Platform& inner) : inner_(inner), kernel_(*this), input_(*this), shell_(*this) {}
  // Matched exactly, case included. std::less<> lets contains() take a string_view without
  // building a std::string for each lookup.
  std::set<std::string, std::less<>> RefusedNames;
  // Read at each AddInputListener call, so a test may flip it between two attempts; a listener
  // already added is not affected.
  bool RefuseInput = false;
  // May stay empty; the association is then simply passed on.
  std::function<void()> OnFileTypes;

  // Services without a wrapper are those of the inner program, so windows, time and settings land
  // on the same simulated desktop that the tests inspect.
  platform::WindowService& Windows() override { return inner_.Windows(); }
  platform::InputService& Input() override { return input_; }
  platform::ClockService& Clock() override { return inner_.Clock(); }
  platform::KernelService& Kernel() override { return kernel_; }
  platform::ProcessService& Processes() override { return inner_.Processes(); }
  platform::ProfileService& Profile() override { return inner_.Profile(); }
  platform::ShellService& Shell() override { return shell_; }
  platform::ClipboardService& Clipboard() override { return inner_.Clipboard(); }
  platform::MediaService& Media() override { return inner_.Media(); }
  platform::TrayService& Tray() override { return inner_.Tray(); }

 private:
  class WatchedShell : public platform::ShellService {
   public:
    explicit WatchedShell(RefusingDesktop& d) : d_(d) {}
    platform::LaunchResult OpenDocument(std::string_view target, platform::OpenerFailed failed) override {
      return d_.inner_.Shell().OpenDocument(target, std::move(failed));
    }
    // The callback runs before the call is forwarded, so a test can look at the settings exactly
    // as they stand when the desktop is asked.
    bool AssociateFileTypes(std::string_view package, const std::vector<platform::FileAssociation>& types) override {
      if (d_.OnFileTypes) d_.OnFileTypes();
      return d_.inner_.Shell().AssociateFileTypes(package, types);
    }

   private:
    RefusingDesktop& d_;
  };
  class RefusingKernel : public platform::KernelService {
   public:
    explicit RefusingKernel(RefusingDesktop& d) : d_(d) {}
    platform::KernelService& K() { return d_.inner_.Kernel(); }
    bool Refused(std::string_view name) { return d_.RefusedNames.contains(name); }
    // A refusal is a null pointer, and `existed` is then left unwritten, so a caller has to test
    // the pointer before it reads the flag.
    std::unique_ptr<platform::SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size,
                                                               bool* existed) override {
      return Refused(name) ? nullptr : K().CreateSharedMemory(name, size, existed);
    }
    std::unique_ptr<platform::SharedMemory> OpenSharedMemory(std::string_view name) override {
      return Refused(name) ? nullptr : K().OpenSharedMemory(name);
    }
    // Answers truthfully even for a refused name: only making or opening the memory, and making a
    // mutex, can be refused here.
    bool SharedMemoryExists(std::string_view name) override { return K().SharedMemoryExists(name); }
    std::unique_ptr<platform::NamedMutex> CreateMutex(std::string_view name, bool owned, bool* existed) override {
      return Refused(name) ? nullptr : K().CreateMutex(name, owned, existed);
    }
    std::unique_ptr<platform::NamedMutex> OpenMutex(std::string_view name) override { return K().OpenMutex(name); }
    std::unique_ptr<platform::NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial,
                                                              std::int32_t maximum, bool* existed) override {
      return K().CreateSemaphore(name, initial, maximum, existed);
    }
    std::unique_ptr<platform::NamedSemaphore> OpenSemaphore(std::string_view name) override {
      return K().OpenSemaphore(name);
    }
    // Not checked against RefusedNames, so a test that refuses a name meets the failure at the
    // named object and not at the claim of the single instance.
    std::unique_ptr<platform::InstanceGuard> ClaimInstance(std::string_view name) override {
      return K().ClaimInstance(name);
    }

   private:
    RefusingDesktop& d_;
  };
  class RefusingInput : public platform::InputService {
   public:
    explicit RefusingInput(RefusingDesktop& d) : d_(d) {}
    platform::InputService& I() { return d_.inner_.Input(); }
    void KeybdEvent(std::uint8_t v, std::uint8_t s, std::uint32_t f) override { I().KeybdEvent(v, s, f); }
    void MouseEvent(std::uint32_t f, std::int32_t x, std::int32_t y, std::int32_t d) override {
      I().MouseEvent(f, x, y, d);
    }
    bool TypeChar(std::uint8_t c) override { return I().TypeChar(c); }
    bool SetCursorPos(int x, int y) override { return I().SetCursorPos(x, y); }
    platform::Point GetCursorPos() override { return I().GetCursorPos(); }
    std::int16_t VkKeyScan(char c) override { return I().VkKeyScan(c); }
    std::uint32_t MapVirtualKey(std::uint32_t c, std::uint32_t t) override { return I().MapVirtualKey(c, t); }
    std::string ToAscii(std::uint8_t v, std::uint8_t s, const platform::KeyboardState& k) override {
      return I().ToAscii(v, s, k);
    }
    std::int16_t GetKeyState(int v) override { return I().GetKeyState(v); }
    std::int16_t GetAsyncKeyState(int v) override { return I().GetAsyncKeyState(v); }
    platform::KeyboardState GetKeyboardState() override { return I().GetKeyboardState(); }
    bool SetLockState(std::uint8_t v, bool on) override { return I().SetLockState(v, on); }
    bool MouseButtonsSwapped() override { return I().MouseButtonsSwapped(); }
    std::uint32_t LastInputTick() override { return I().LastInputTick(); }
    // 0 in place of a listener id tells the caller that nothing was added; the listener is
    // dropped, not kept for a later try.
    int AddInputListener(platform::InputListener l) override {
      return d_.RefuseInput ? 0 : I().AddInputListener(std::move(l));
    }
    void RemoveInputListener(int id) override { I().RemoveInputListener(id); }
    bool GrabKey(int id, std::uint8_t v, std::uint32_t m, platform::Hwnd w) override { return I().GrabKey(id, v, m, w); }
    bool UngrabKey(int id) override { return I().UngrabKey(id); }
    bool GrabButton(int id, std::uint8_t b, std::uint32_t m, platform::Hwnd w) override {
      return I().GrabButton(id, b, m, w);
    }
    bool UngrabButton(int id) override { return I().UngrabButton(id); }
    std::vector<int> TakeLostGrabs() override { return I().TakeLostGrabs(); }
    bool SetKeyRemap(const platform::KeyRemapTable& t) override { return I().SetKeyRemap(t); }
    void ClearKeyRemap() override { I().ClearKeyRemap(); }

   private:
    RefusingDesktop& d_;
  };

  // The nested wrappers reach this through their back reference at every call and keep no service
  // of their own.
  platform::Platform& inner_;
  RefusingKernel kernel_;
  RefusingInput input_;
  WatchedShell shell_;
};

// The framework builds a new fixture for each test, so the folder, desktop, effects and boxes of
// one test are not seen by the next.
class StartUpTest : public MonitorFixture {};

TEST_F(StartUpTest, MainFormPushesTheTableInItsOrderAndHooks) {
  WriteMacros({});
  // The remap: the capital letters begin with B and A exchanged, the small letters and digits
  // stand in their usual order. This file is what makes the KlxHookSwap call appear; the next test
  // starts without it and expects no such hook.
  folder.Write("MACROS.KLS", std::string("BACDEFGHIJKLMNOPQRSTUVWXYZ") + "abcdefghijklmnopqrstuvwxyz0123456789" +
                                 std::string(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`}~"));
  std::vector<std::string> calls;
  // Built by hand instead of through the fixture's Start(), because the trace has to be set after
  // construction and before the start makes its first call.
  main = std::make_unique<TMainWin>(run, host, folder.Path(), std::vector<std::string>{"LoomRun"});
  main->KlxTrace = [&](std::string_view name) { calls.emplace_back(name); };
  ASSERT_EQ(main->Start(), TMainWin::TStart::Running);

  // What the store pushes while it loads the file is its own business; from
  // the remap hook on, the main form's order.
  const auto from = std::find(calls.begin(), calls.end(), "KlxHookSwap");
  ASSERT_NE(from, calls.end());
  const std::vector<std::string> expected = {
      "KlxHookSwap",    "KlxHookCBT",     "KlxUpCapture", "KlxUpInit",     "KlxUpIdle",
      "KlxUpWindow",    "KlxUpWindow2",   "KlxUpProg",    "KlxUpCaptureOn", "KlxUpWaits",
      "KlxUpMouseClk",  "KlxUpProgs",     "KlxUpKeys",    "KlxHookKeyboard", "KlxUpKeyHook",
      "KlxHookMouse",   "KlxUpMouseHook",
      // Last, the mouse-click macros mark their buttons.
      "KlxUpMouseClk"};
  // Compared up to the end of the list, so a call added after the last expected one fails the test
  // just as a changed order does.
  EXPECT_EQ(std::vector<std::string>(from, calls.end()), expected);

  hook::THookLibrary& klx = main->Klx();
  // The window's handle has to reach two places, the hook library's table here and the remap's own
  // map below.
  EXPECT_EQ(klx.Table().Get(PlayerWindow), main->Handle());
  EXPECT_NE(klx.Table().Get(KeyboardHookHandle), 0u);
  EXPECT_TRUE(klx.Hooked(hook::THookKind::Swap));
  EXPECT_EQ(main->SwapMap().Get(hook::swapmap::MainWindow), main->Handle());
  // WriteMacros({}) still writes the five system macros. They carry activations 262 to 266, so 262
  // is the first one's hot key.
  EXPECT_EQ(klx.Table().Get(MacroCount), 5);
  EXPECT_EQ(klx.Table().Get(HotKeyInUse, 262), 1);
  // `calls` ends with the test body, but main lives until the fixture is torn down. A call traced
  // in between would write to a vector that no longer exists.
  main->KlxTrace = nullptr;
}

TEST_F(StartUpTest, WithoutARemapThereIsNoRemapHook) {
  WriteMacros({});
  Start();
  EXPECT_FALSE(main->Klx().Hooked(hook::THookKind::Swap));
  EXPECT_TRUE(main->Klx().Hooked(hook::THookKind::CBT));
  // No switch was given, so the tray icon shows; StartUpPlaysTheNamedMacroAfterFiveSeconds passes
  // /H and expects none.
  EXPECT_TRUE(main->MainIcon().Active());
}

TEST_F(StartUpTest, SecondStartHandsItsCommandLineToTheFirst) {
  // Greeting has no activation of its own, so the text typed below can only come from the
  // forwarded /A.
  WriteMacros({Macro("Greeting", foundation::acNone, "Hi there")});
  Start();
  desktop.RunFor(100);
  platform::sim::Program& second = desktop.AddProgram("LOOMRUN.EXE");
  // The second program shares the desktop and thus its named objects, which is how it can find the
  // first. Its arguments differ from the first start in a full program path and in the small g of
  // the nickname, and neither may matter.
  TMainWin copy(second, host, folder.Path(), {"/usr/bin/LoomRun", "/A", "greeting"});
  EXPECT_EQ(copy.Start(), TMainWin::TStart::Forwarded);
  // A forwarded start makes no window, so there is nothing of it to take keys or messages.
  EXPECT_EQ(copy.Handle(), platform::kNoWindow);
  // The command line is only handed over by Start(); the first program needs simulated time to
  // take it up and type.
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "Hi there");
}

TEST_F(StartUpTest, FileTypesAreAssociatedAtTheFirstStartOnlyWithTheFlagSavedFirst) {
  WriteMacros({});
  // Installed() also sets the folder the program runs from, so it has to come before TMainWin is
  // made. It creates share/keyloom-program as well, without which the create_directory below would
  // fail, since that makes one level only.
  const std::string icon = Installed() + "/Icons/keyloom.svg";
  std::filesystem::create_directory(folder.File("share/keyloom-program/Icons"));
  folder.Write("share/keyloom-program/Icons/keyloom.svg", "<svg/>");
  // Forwards to `run`, so the flag can be read through `run` while main works through the wrapper.
  RefusingDesktop watched(run);
  std::string flagWhenCalled;
  watched.OnFileTypes = [&] {
    // Were the flag saved only after the association, this would read the empty default and the
    // IsYes check below would fail.
    flagWhenCalled = run.Profile().GetString("Misc", "File Association Created", "", 10, foundation::kSettingsFile);
  };
  main = std::make_unique<TMainWin>(watched, host, folder.Path(), std::vector<std::string>{"LoomRun"});
  ASSERT_EQ(main->Start(), TMainWin::TStart::Running);

  const std::vector<platform::sim::FileTypesEffect> calls = desktop.Effects().Of<platform::sim::FileTypesEffect>();
  // Both file types have to arrive in one call; the count is asserted first because calls[0] is
  // read next.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Package, "keyloom");
  const std::string program = folder.File("bin/LoomRun");
  const std::vector<platform::FileAssociation> types = {
      {"klx", "application/x-keyloom-macros", "Keyloom", "keyloom-multi", program, {"/F"}, icon},
      {"qlx", "application/x-keyloom-single-macro", "Keyloom", "keyloom-single", program, {"/QLX"}, icon}};
  EXPECT_EQ(calls[0].Types, types);
  EXPECT_TRUE(foundation::IsYes(flagWhenCalled)) << "the flag is saved before the desktop is asked";

  // Every later start finds the flag set.
  main.reset();
  // Start() builds the new main window on `run` and not on `watched`, so main no longer refers to
  // the local wrapper when the test ends.
  Start();
  EXPECT_EQ(desktop.Effects().Of<platform::sim::FileTypesEffect>().size(), 1u);
}

TEST_F(StartUpTest, StartUpPlaysTheNamedMacroAfterFiveSeconds) {
  WriteMacros({Macro("Greeting", foundation::acNone, "Hi")});
  Start({"LoomRun", "/a", "greeting", "/H"});
  // /H keeps the icon out of the tray without stopping the macro named by /a.
  EXPECT_FALSE(main->MainIcon().Active());
  // 4900 ms is just short of five seconds and 4900 + 200 = 5100 ms just past it, so the two checks
  // pin the delay between those bounds.
  desktop.RunFor(4900);
  EXPECT_EQ(Typed(notepad), "");
  desktop.RunFor(200);
  EXPECT_EQ(Typed(notepad), "Hi");
}

TEST_F(StartUpTest, NamedObjectThatCannotBeMadeEndsTheProgramWithASystemError) {
  WriteMacros({});
  // Each name is refused alone, with the text its failure has to give: the mapping text for shared
  // memory, the mutex text for a mutex.
  const std::pair<const char*, std::string_view> cases[] = {
      {"KLBA1KGR", kNoMappingText}, {"KL88aveR", kNoMutexText}, {"KLQJaveR", kNoMutexText},
      {"KLTT1KGR", kNoMappingText}, {"KLKR1KGR", kNoMappingText}};
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // Made anew in each pass, so the name refused in the pass before is available again.
    RefusingDesktop refusing(run);
    refusing.RefusedNames.insert(name);
    // The host serves all passes; without this the second pass would count two messages.
    host.ClearMessages();
    {
      // The inner block ends the failed program before its messages are counted and before
      // `refusing`, which it refers to, goes away.
      TMainWin failing(refusing, host, folder.Path(), {"LoomRun"});
      EXPECT_EQ(failing.Start(), TMainWin::TStart::Failed);
    }
    // Exactly one message: the start has to stop at the first object it can't make and not go on
    // to report others.
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Caption, kSystemErrorCaption);
    EXPECT_EQ(host.Messages()[0].Text, text);
  }
}

TEST_F(StartUpTest, HookThatCannotBeInstalledIsReportedOnceAndRepairedLater) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "hi")});
  RefusingDesktop refusing(run);
  // Set before the start, so both the keyboard and the mouse hook are refused the input stream.
  refusing.RefuseInput = true;
  main = std::make_unique<TMainWin>(refusing, host, folder.Path(), std::vector<std::string>{"LoomRun"});
  ASSERT_EQ(main->Start(), TMainWin::TStart::Running);
  EXPECT_FALSE(main->Klx().Hooked(hook::THookKind::Keyboard));
  // The table has to agree with Hooked(): a refused hook must not leave a handle behind.
  EXPECT_EQ(main->Glob().Get(KeyboardHookHandle), 0u);
  EXPECT_TRUE(Boxes.empty()) << "told only once the program is up";
  desktop.RunFor(100);
  // One box for each hook, keyboard before mouse, matching the order in which the start installs
  // them.
  EXPECT_EQ(Boxes, (std::vector<std::string>{
                       "Error: " + std::string(kHookFailedText) + "keyboard" + std::string(kHookFailedTail),
                       "Error: " + std::string(kHookFailedText) + "mouse" + std::string(kHookFailedTail)}));
  main->RestoreHooks();  // still refused: no second report
  EXPECT_EQ(Boxes.size(), 2u);

  refusing.RefuseInput = false;
  main->RestoreHooks();
  EXPECT_TRUE(main->Klx().Hooked(hook::THookKind::Keyboard));
  EXPECT_TRUE(main->Klx().Hooked(hook::THookKind::Mouse));
  desktop.RunFor(100);
  // Hooked() alone would not show that input arrives again; a hot key that really types its macro
  // does.
  PressCtrlAlt('H');
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi");
  main.reset();  // before the desktop it sees
}

// Problems of the macro file wait until the program is up, each said once
// however often it was found; a hot key plays while their box is up.
TEST_F(StartUpTest, StartUpProblemsAreToldOnceTheProgramIsUpEachOnceWhileHotKeysPlay) {
  // 600 records and no system macro among the first 500: too many macros,
  // and no room for any of the five system macros; "/F" loads it twice.
  std::vector<foundation::TMacroRec> macros{Macro("Hello", CtrlAlt('H'), "hi")};
  // Hello and the 599 macros M2 to M600 make 600, each with its own nickname.
  for (int n = 2; n <= 600; ++n) macros.push_back(Macro("M" + std::to_string(n), foundation::acNone, "x"));
  // Written directly, because WriteMacros would put the five system macros first and so leave none
  // of them to be missing.
  folder.Write("MACROS.KLX", testsupport::MacroFileBytes(macros));
  std::string typedWhileUp;
  // Takes the place of the fixture's handler: it records the same text but can keep the first box
  // open for a while.
  host.OnModal<player::TOnTopMessage>([&](player::TOnTopMessage& box) {
    Boxes.push_back(box.Caption() + ": " + box.TheMessage.Caption());
    // Only the first box plays the hot key; pressing it at each box would type "hi" several times.
    // Time runs on inside the handler, before OK is clicked, so the macro has to finish while the
    // box is still up.
    if (Boxes.size() == 1) {
      PressCtrlAlt('H');
      desktop.RunFor(1000);
      typedWhileUp = Typed(notepad);
    }
    box.OkButton.Click();
  });
  Start({"LoomRun", "/F", folder.File("MACROS.KLX")});
  // Boxes.front() is evaluated only when the check fails, that is, when there is a first box.
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
  EXPECT_TRUE(host.Messages().empty());
  desktop.RunFor(2000);
  // One box for too many macros and five for the system macros, though the file was loaded twice.
  ASSERT_EQ(Boxes.size(), 6u);
  EXPECT_EQ(Boxes[0], "Error: " + std::string(foundation::kTooManyMacrosText));
  for (std::size_t i = 1; i < Boxes.size(); ++i)
    EXPECT_TRUE(Boxes[i].starts_with("Error: " + std::string(foundation::kNoRoomForSystemMacroText))) << Boxes[i];
  // A set drops duplicates, so equal sizes mean that no two boxes said the same, the five about
  // system macros included.
  EXPECT_EQ(std::set<std::string>(Boxes.begin(), Boxes.end()).size(), Boxes.size());
  EXPECT_EQ(typedWhileUp, "hi");
}

// An editor window of our editor program, which records what it is posted.
struct FakeEditor {
  // The window procedure keeps `this`, so an editor must not be copied or moved once it is built.
  FakeEditor(platform::sim::Desktop& desktop, const char* exe, const char* title) : Program(desktop.AddProgram(exe)) {
    platform::WindowSpec spec;
    spec.Title = title;
    spec.Visible = true;
    spec.Bounds = {0, 0, 300, 200};
    Window = Program.Windows().CreateWindow(spec, [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp,
                                                         platform::LParam lp) {
      // Message number, then both parameters, in decimal: message 16 with two zero parameters
      // becomes "16/0/0".
      Got.push_back(std::to_string(msg) + "/" + std::to_string(wp) + "/" + std::to_string(lp));
      return platform::LResult{0};
    });
  }
  platform::sim::Program& Program;
  platform::Hwnd Window;
  std::vector<std::string> Got;
};

TEST_F(StartUpTest, ShutDownUnhooksEverythingAndEndsOnlyOurEditor) {
  WriteMacros({});
  Start();
  // Has the editor's title but belongs to another program, so a match by title alone would end it.
  FakeEditor impostor(desktop, "OTHER.EXE", "Keyloom Editor - not ours");
  // A bare process with no Program whose message loop could be asked, which is why the check below
  // goes through the recorded messages instead.
  const platform::Hwnd foreign = Window(desktop.AddProcess("spoof.exe"), "KEYLOOM EDITOR spoof");
  FakeEditor editor(desktop, "LOOMEDIT.EXE", "Keyloom Editor - MACROS.KLX");
  desktop.RunFor(100);
  // Close() is followed by simulated time, so that messages posted to other programs are delivered
  // before anything is checked. main itself stays, and its hook library can still be asked.
  main->Close();
  desktop.RunFor(100);
  hook::THookLibrary& klx = main->Klx();
  for (hook::THookKind kind :
       {hook::THookKind::Keyboard, hook::THookKind::Mouse, hook::THookKind::Swap, hook::THookKind::CBT})
    EXPECT_FALSE(klx.Hooked(kind));
  // WM_QUIT ends the editor's message loop.
  EXPECT_TRUE(editor.Program.Windows().QuitReceived());
  EXPECT_FALSE(impostor.Program.Windows().QuitReceived());
  // Not a single message may go to the foreign window, not even a harmless one.
  for (const platform::sim::MessageEffect& m : desktop.Effects().MessageEffects()) EXPECT_NE(m.Window, foreign);
  // Either sign of the end will do: the program's own loop was told to quit, or the main window
  // reports itself closed.
  EXPECT_TRUE(run.Windows().QuitReceived() || main->Closed());
}

TEST_F(StartUpTest, EditorStartsUnlessForbidden) {
  WriteMacros({});
  Setting("Misc", "Start Editor", "Yes");
  const struct {
    std::vector<std::string> Args;
    bool Started;
  } cases[] = {{{"LoomRun"}, true},
               {{"LoomRun", "/NSE"}, false},
               {{"LoomRun", "/EN"}, false},
               {{"LoomRun", "/B"}, false},
               // A start that plays a macro leaves the window in front to it.
               {{"LoomRun", "/QLX", "/home/ann/x.qlx"}, false},
               {{"LoomRun", "/A", "Hello"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    // The desktop keeps the launches of all cases, so each case counts only what it adds.
    const std::size_t before = desktop.Effects().LaunchEffects().size();
    {
      // Ends with the inner block. If it lived on, the next case would find a first instance and
      // return Forwarded instead of Running.
      TMainWin program(run, host, folder.Path(), c.Args);
      ASSERT_EQ(program.Start(), TMainWin::TStart::Running);
      const auto launches = desktop.Effects().LaunchEffects();
      // Asserted, since launches.back() below needs at least one launch.
      ASSERT_EQ(launches.size() - before, c.Started ? 1u : 0u);
      if (c.Started) {
        const platform::LaunchRequest& r = launches.back().Request;
        // Only the end of the path is compared, as the folder depends on where the program runs
        // from.
        EXPECT_TRUE(r.Program.ends_with("/LoomEdit")) << "the name the build gives the editor";
        // The editor is told the handle of this very window in decimal, so it can reach the
        // program that started it.
        EXPECT_EQ(r.Args, (std::vector<std::string>{std::string(foundation::kEditorLaunchToken),
                                                    "/RH" + std::to_string(program.Handle())}));
      }
    }
    // Put back once the program has ended, so each case begins with Yes whatever the run left in
    // the settings.
    Setting("Misc", "Start Editor", "Yes");
  }
}

}  // namespace
}  // namespace monitor
