/*
 * Drives the windows, processes, documents and clipboard of the simulated desktop and compares
 * what a program sees with what the desktop recorded. LoomRun acts through its own services, while
 * the test plays the user and foreign applications by calling the desktop directly; both work on
 * the same state. Plans decide how launches, document openings and the window manager respond, so
 * a plan has to be set before the call it is meant for. Waits pass in virtual time, which makes
 * durations exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "SimTestWindows.h"

namespace {

using namespace platform;
using platform::sim::Desktop;
using platform::sim::LaunchPlan;
using platform::sim::Program;
using platform::sim::WindowChange;
using simtest::AppWindow;

// run and w refer into desktop, so desktop must stay the first member. app is a plain process
// without a Program, so its windows count as foreign.
struct DesktopWithApps : ::testing::Test {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  WindowService& w = run.Windows();
  std::uint32_t app = desktop.AddProcess("notepad.exe");
};

TEST_F(DesktopWithApps, ForegroundLeadsTheZOrderAndPassesOnWhenItGoes) {
  const Hwnd a = desktop.CreateWindow(app, AppWindow("A"));
  const Hwnd b = desktop.CreateWindow(app, AppWindow("B"));
  const Hwnd c = desktop.CreateWindow(app, AppWindow("C"));
  WindowSpec hiddenDesc = AppWindow("Hidden");
  hiddenDesc.Visible = false;
  const Hwnd hidden = desktop.CreateWindow(app, hiddenDesc);
  EXPECT_EQ(w.EnumWindows(), (std::vector<Hwnd>{c, b, a, hidden}));
  EXPECT_EQ(w.GetForegroundWindow(), c);

  EXPECT_TRUE(w.SetForegroundWindow(a));
  EXPECT_EQ(w.EnumWindows(), (std::vector<Hwnd>{a, c, b, hidden}));
  EXPECT_EQ(w.GetFocus(), a);

  w.ShowWindow(a, ShowCommand::Minimize);
  EXPECT_TRUE(w.IsIconic(a));
  // The foreground passes to the next visible window in z-order that is not minimised: first c,
  // then b once c is hidden too.
  EXPECT_EQ(w.GetForegroundWindow(), c);
  w.ShowWindow(c, ShowCommand::Hide);
  EXPECT_EQ(w.GetForegroundWindow(), b);

  // A topmost window stays in front of the foreground window.
  w.SetTopmost(hidden, true);
  w.SetForegroundWindow(c);
  EXPECT_EQ(w.EnumWindows().front(), hidden);
  EXPECT_EQ(w.GetForegroundWindow(), c);

  desktop.Windows().Destroy(c, 0);
  // hidden leads the z-order but is skipped because it is not visible, and a because it is
  // minimised, which leaves b.
  EXPECT_EQ(w.GetForegroundWindow(), b);
  desktop.Windows().Destroy(b, 0);
  EXPECT_EQ(w.GetForegroundWindow(), kNoWindow) << "nothing visible and restored is left";
}

TEST_F(DesktopWithApps, FocusCaretAndWindowFromPointFollowControls) {
  // The insides of our own programs' windows are known; a foreign window's
  // controls and caret are not (see the end).
  Program& editor = desktop.AddProgram("LoomEdit");
  const Hwnd main = desktop.CreateWindow(editor.Pid(), AppWindow("Editor", {100, 100, 500, 400}));
  const Hwnd other = desktop.CreateWindow(editor.Pid(), AppWindow("Other", {0, 0, 200, 200}));
  WindowSpec editDesc = AppWindow("", {110, 130, 490, 390});
  editDesc.ClassName = "Edit";
  // The last argument makes main the parent. The bounds are still screen coordinates, so the
  // control sits 10,30 inside main's corner at 100,100.
  const Hwnd edit = desktop.CreateWindow(editor.Pid(), editDesc, {}, main);
  desktop.Windows().SetCaret(edit, Point{12, 4});

  EXPECT_EQ(w.GetParent(edit), main);
  EXPECT_EQ(w.GetForegroundWindow(), other);
  EXPECT_EQ(w.GetCaretScreenPos(), std::nullopt);
  // Focusing a control brings its top-level window to the foreground as well. Only then is the
  // caret reported, turned from 12,4 inside the control into screen coordinates: 110 + 12 = 122
  // and 130 + 4 = 134.
  EXPECT_TRUE(w.SetFocus(edit));
  EXPECT_EQ(w.GetForegroundWindow(), main);
  EXPECT_EQ(w.GetFocus(), edit);
  EXPECT_EQ(w.GetCaretScreenPos(), (Point{122, 134}));

  // Coming back to the window brings the focus back to its control.
  w.SetForegroundWindow(other);
  w.SetForegroundWindow(main);
  EXPECT_EQ(w.GetFocus(), edit);

  struct Case {
    Point p;
    Hwnd expected;
  } cases[] = {{{150, 150}, edit}, {{105, 105}, main}, {{50, 50}, other}, {{600, 600}, kNoWindow}};
  // 150,150 lies in both windows and goes to the control of main, which is in front; 105,105 is
  // inside main but outside the control; 50,50 is in other alone.
  for (const Case& c : cases) EXPECT_EQ(w.WindowFromPoint(c.p), c.expected) << c.p.X << "," << c.p.Y;

  // The control moves with its window.
  w.MoveWindow(main, {300, 200, 700, 500});
  // main moved by 200,100, so its control and the caret shift by the same amount: 110 + 200 = 310
  // and 122 + 200 = 322.
  EXPECT_EQ(w.GetWindowRect(edit), (Rect{310, 230, 690, 490}));
  EXPECT_EQ(w.GetCaretScreenPos(), (Point{322, 234}));

  // The same layout in a foreign application: only its top-level window shows.
  const Hwnd app1 = desktop.CreateWindow(app, AppWindow("Foreign", {600, 100, 900, 400}));
  const Hwnd appEdit = desktop.CreateWindow(app, AppWindow("", {610, 130, 890, 390}), {}, app1);
  desktop.Windows().SetCaret(appEdit, Point{3, 3});
  desktop.Windows().SetFocus(appEdit, 0);  // the user clicked into it
  // The focus was put into appEdit, but LoomRun is told the foreign top-level window instead, sees
  // no caret and cannot focus the control itself.
  EXPECT_EQ(w.GetFocus(), app1);
  EXPECT_EQ(w.GetCaretScreenPos(), std::nullopt);
  EXPECT_EQ(w.WindowFromPoint({700, 200}), app1);
  EXPECT_FALSE(w.SetFocus(appEdit));
}

TEST_F(DesktopWithApps, MaximiseFillsTheScreenAndRestoreReturns) {
  desktop.SetScreenSize({1000, 800});
  const Rect normal{100, 100, 500, 400};
  const Hwnd h = desktop.CreateWindow(app, AppWindow("App", normal));
  w.ShowWindow(h, ShowCommand::Maximize);
  EXPECT_TRUE(w.IsZoomed(h));
  EXPECT_EQ(w.GetWindowRect(h), (Rect{0, 0, 1000, 800}));
  w.ShowWindow(h, ShowCommand::Minimize);
  EXPECT_FALSE(w.IsZoomed(h));
  w.ShowWindow(h, ShowCommand::Restore);  // back to maximised
  EXPECT_TRUE(w.IsZoomed(h));
  // This second restore returns to the bounds from before the maximise, which the minimise in
  // between must not overwrite.
  w.ShowWindow(h, ShowCommand::Restore);
  EXPECT_FALSE(w.IsZoomed(h));
  EXPECT_EQ(w.GetWindowRect(h), normal);
}

TEST_F(DesktopWithApps, EveryWindowChangeIsRecordedWithItsActor) {
  const Hwnd h = desktop.CreateWindow(app, AppWindow("Untitled"));
  desktop.Effects().Clear();
  w.SetWindowText(h, "Renamed");
  w.MoveWindow(h, {1, 2, 3, 4});
  w.ShowWindow(h, ShowCommand::Maximize);
  w.SetTopmost(h, true);
  const auto changes = desktop.Effects().WindowEffects();
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].Change, WindowChange::Text);
  EXPECT_EQ(changes[0].Text, "Renamed");
  EXPECT_EQ(changes[1].Bounds, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(changes[2].Show, ShowCommand::Maximize);
  EXPECT_TRUE(changes[3].On);
  // Pid names the program that made the change, LoomRun, not the owner of the window.
  for (const auto& e : desktop.Effects().All()) EXPECT_EQ(e.Pid, run.Pid());
}

TEST_F(DesktopWithApps, LaunchFollowsItsPlanAndTerminateClosesTheWindows) {
  LaunchPlan plan;
  plan.WindowTitle = "Untitled - Notepad";
  plan.WindowDelayMs = 1500;
  // The plan is matched by file name without regard to case, so it also applies to the request for
  // /usr/bin/notepad.exe.
  desktop.Processes().PlanLaunch("NOTEPAD.EXE", plan);
  LaunchRequest request{"/usr/bin/notepad.exe", {"a b.txt", "--x"}, "", false, false};
  const LaunchResult started = run.Processes().Launch(request);
  ASSERT_TRUE(started.Started());
  const std::uint32_t pid = started.Pid;

  const auto launches = desktop.Effects().LaunchEffects();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].Request.Args, (std::vector<std::string>{"a b.txt", "--x"}));
  EXPECT_EQ(launches[0].Result.Pid, pid);
  bool listed = false;
  for (const ProcessInfo& p : run.Processes().ListProcesses()) listed |= p.Pid == pid && p.ExeName == "notepad.exe";
  EXPECT_TRUE(listed);

  EXPECT_EQ(run.Processes().WaitForFirstWindow(pid, 1000), kNoWindow);
  EXPECT_EQ(desktop.Ms(), 1000);
  // The window is due at 1500. The first wait gave up at 1000; this one returns as soon as the
  // window is there, not after its full 5000.
  const Hwnd h = run.Processes().WaitForFirstWindow(pid, 5000);
  EXPECT_EQ(desktop.Ms(), 1500);
  EXPECT_EQ(h, w.GetForegroundWindow());
  EXPECT_EQ(w.GetWindowText(h), "Untitled - Notepad");
  EXPECT_EQ(w.GetWindowProcessId(h), pid);

  // Due at 1500 + 700 = 2200: the first wait ends without success at 2000, the second is cut short
  // at 2200.
  desktop.After(700, [&] { desktop.Terminate(pid); });
  EXPECT_FALSE(run.Processes().WaitForExit(pid, 500));
  EXPECT_TRUE(run.Processes().WaitForExit(pid, 500));
  EXPECT_EQ(desktop.Ms(), 2200);
  EXPECT_FALSE(w.IsWindow(h));
  EXPECT_FALSE(run.Processes().IsRunning(pid));
  EXPECT_FALSE(run.Processes().Terminate(pid));
  EXPECT_TRUE(run.Processes().WaitForExit(pid, 0));
}

TEST_F(DesktopWithApps, LaunchCanFailOrStartOneOfOurPrograms) {
  LaunchPlan missing;
  missing.Fails = true;
  desktop.Processes().PlanLaunch("missing.exe", missing);
  EXPECT_FALSE(run.Processes().Launch({"missing.exe", {}, "", false, false}).Ok());

  Program* editor = nullptr;
  LaunchPlan startEditor;
  // Runs when the launch is carried out, and the pid it returns becomes the one in the launch
  // result. It writes to editor by reference, so editor must still exist at that time.
  startEditor.Start = [&](const LaunchRequest&) {
    editor = &desktop.AddProgram("LoomEdit");
    editor->Windows().CreateWindow(AppWindow("Keyloom Editor"), {});
    return editor->Pid();
  };
  desktop.Processes().PlanLaunch("loomedit", startEditor);
  const LaunchResult started =
      run.Processes().Launch({run.Processes().ExecutableDir() + "/loomedit", {"KL4X /RH 1"}, "", false, false});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(started.Pid, editor->Pid());
  EXPECT_EQ(desktop.Effects().LaunchEffects().back().Request.Args[0], "KL4X /RH 1");
  // What the started program does is logged after its launch.
  const auto& log = desktop.Effects().All();
  // Keeps size() - 3 from wrapping below zero. The launch entry stands before those of the new
  // window, yet carries the pid that Start returned only after creating that window.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(std::get<platform::sim::LaunchEffect>(log[log.size() - 3].What).Result.Pid, editor->Pid());
  EXPECT_EQ(std::get<platform::sim::WindowEffect>(log[log.size() - 2].What).Change, WindowChange::Created);
}

TEST_F(DesktopWithApps, OpenDocumentShowsTheViewerButStartsNoProgramOfItsOwn) {
  EXPECT_EQ(run.Shell().OpenDocument("https://example.com/").What, LaunchResult::Outcome::Opened);
  EXPECT_EQ(desktop.Effects().Of<platform::sim::DocumentOpenEffect>().at(0).Target, "https://example.com/");

  LaunchPlan document;
  document.ProcessName = "notepad.exe";
  document.WindowTitle = "notes.txt - Notepad";
  desktop.Processes().PlanOpenDocument("notes.txt", document);
  const LaunchResult opened = run.Shell().OpenDocument("/home/u/notes.txt");
  EXPECT_EQ(opened.What, LaunchResult::Outcome::Opened);
  EXPECT_EQ(opened.Pid, 0u);
  // Lets what is due now happen without moving the clock, so the viewer's window, planned without
  // a delay, is there for the next check.
  desktop.RunFor(0);
  EXPECT_EQ(w.GetWindowText(w.GetForegroundWindow()), "notes.txt - Notepad");
  // Opening a document is logged as its own kind of effect and not as a launch, even when its plan
  // shows a window.
  EXPECT_TRUE(desktop.Effects().LaunchEffects().empty());

  LaunchPlan failing;
  failing.Fails = true;
  desktop.Processes().PlanOpenDocument("gone.doc", failing);
  EXPECT_FALSE(run.Shell().OpenDocument("gone.doc").Ok());
}

TEST_F(DesktopWithApps, ClipboardIsRecorded) {
  EXPECT_FALSE(run.Clipboard().HasText());
  run.Clipboard().SetText("copied");
  EXPECT_EQ(desktop.Clipboard().Text(), "copied");
  EXPECT_EQ(desktop.Effects().Of<platform::sim::ClipboardEffect>().at(0).Text, "copied");
}

TEST_F(DesktopWithApps, APictureAndTheTextReplaceEachOtherOnTheClipboard) {
  const platform::Picture dot{1, 1, {0xFF112233u}};
  EXPECT_FALSE(run.Clipboard().SetPicture(platform::Picture{2, 1, {0}}));  // pixels missing
  run.Clipboard().SetText("before");
  EXPECT_TRUE(run.Clipboard().SetPicture(dot));
  EXPECT_FALSE(run.Clipboard().HasText());
  EXPECT_EQ(run.Clipboard().GetPicture(), dot);
  run.Clipboard().SetText("after");
  EXPECT_FALSE(run.Clipboard().GetPicture().has_value());
  const auto effects = desktop.Effects().Of<platform::sim::ClipboardEffect>();
  // The entries are the first text, the picture and the second text. The refused picture left
  // none, so the accepted one is at index 1.
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_EQ(effects[1].Put, dot);
}

TEST_F(DesktopWithApps, TheWindowManagerMayDelayOrRefuseRequests) {
  const Hwnd a = desktop.CreateWindow(app, AppWindow("A"));
  const Hwnd b = desktop.CreateWindow(app, AppWindow("B"));
  // Given for kNoWindow, the plan also covers a, which has none of its own. The call below then
  // takes 300 ms of virtual time before it succeeds.
  desktop.Windows().PlanManager(kNoWindow, {300, false});
  EXPECT_TRUE(w.SetForegroundWindow(a));
  EXPECT_EQ(desktop.Ms(), 300);
  EXPECT_EQ(w.GetForegroundWindow(), a);

  // Later than the caller waits: false, and the change still comes.
  desktop.Windows().PlanManager(b, {kWindowManagerWaitMs + 500, false});
  // The call gives up after kWindowManagerWaitMs, and 500 ms later the move is still carried out.
  // A caller must not take false as proof that nothing will change.
  EXPECT_FALSE(w.MoveWindow(b, {0, 0, 50, 50}));
  EXPECT_EQ(desktop.Ms(), 300 + kWindowManagerWaitMs);
  EXPECT_NE(w.GetWindowRect(b), (Rect{0, 0, 50, 50}));
  desktop.RunFor(500);
  EXPECT_EQ(w.GetWindowRect(b), (Rect{0, 0, 50, 50}));

  desktop.Windows().PlanManager(b, {0, true});
  const std::int64_t before = desktop.Ms();
  EXPECT_FALSE(w.SetForegroundWindow(b));
  EXPECT_FALSE(w.ShowWindow(b, ShowCommand::Minimize));
  EXPECT_EQ(w.GetForegroundWindow(), a);
  EXPECT_FALSE(w.IsIconic(b));
  EXPECT_EQ(desktop.Ms(), before);
}

TEST_F(DesktopWithApps, ListenersHearWindowsAndProcessesOnTheirNextPump) {
  using Kind = WindowEvent::Kind;
  std::vector<std::pair<Kind, Hwnd>> windows;
  std::vector<std::pair<ProcessEvent::Kind, std::string>> processes;
  w.AddWindowListener([&](const WindowEvent& e) { windows.emplace_back(e.Type, e.Window); });
  run.Processes().AddProcessListener([&](const ProcessEvent& e) { processes.emplace_back(e.Type, e.ExeName); });

  const std::uint32_t calc = desktop.AddProcess("calc.exe");
  const Hwnd h = desktop.CreateWindow(calc, AppWindow("Calculator"));
  desktop.CreateWindow(calc, simtest::MessageWindow());  // not top-level: not heard
  desktop.Windows().SetText(h, "Calculator - 2", calc);
  // Events wait until LoomRun pumps. The process is ended before that pump, so h is already gone
  // when its four events arrive, still in the order they happened.
  EXPECT_TRUE(windows.empty());
  desktop.Terminate(calc);
  run.Windows().ProcessMessages();
  EXPECT_EQ(windows, (std::vector<std::pair<Kind, Hwnd>>{
                         {Kind::Created, h}, {Kind::Activated, h}, {Kind::TitleChanged, h}, {Kind::Destroyed, h}}));
  EXPECT_EQ(processes, (std::vector<std::pair<ProcessEvent::Kind, std::string>>{
                           {ProcessEvent::Kind::Started, "calc.exe"}, {ProcessEvent::Kind::Ended, "calc.exe"}}));
}

}  // namespace
