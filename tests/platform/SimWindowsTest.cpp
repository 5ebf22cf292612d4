#include <gtest/gtest.h>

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
  EXPECT_EQ(w.GetForegroundWindow(), c);
  w.ShowWindow(c, ShowCommand::Hide);
  EXPECT_EQ(w.GetForegroundWindow(), b);

  // A topmost window stays in front of the foreground window.
  w.SetTopmost(hidden, true);
  w.SetForegroundWindow(c);
  EXPECT_EQ(w.EnumWindows().front(), hidden);
  EXPECT_EQ(w.GetForegroundWindow(), c);

  desktop.Windows().Destroy(c, 0);
  EXPECT_EQ(w.GetForegroundWindow(), b);
  desktop.Windows().Destroy(b, 0);
  EXPECT_EQ(w.GetForegroundWindow(), kNoWindow) << "nothing visible and restored is left";
}

TEST_F(DesktopWithApps, FocusCaretAndWindowFromPointFollowControls) {
  const Hwnd main = desktop.CreateWindow(app, AppWindow("Editor", {100, 100, 500, 400}));
  const Hwnd other = desktop.CreateWindow(app, AppWindow("Other", {0, 0, 200, 200}));
  WindowSpec editDesc = AppWindow("", {110, 130, 490, 390});
  editDesc.ClassName = "Edit";
  const Hwnd edit = desktop.CreateWindow(app, editDesc, {}, main);
  desktop.Windows().SetCaret(edit, Point{12, 4});

  EXPECT_EQ(w.GetParent(edit), main);
  EXPECT_EQ(w.GetForegroundWindow(), other);
  EXPECT_EQ(w.GetCaretScreenPos(), std::nullopt);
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
  for (const Case& c : cases) EXPECT_EQ(w.WindowFromPoint(c.p), c.expected) << c.p.X << "," << c.p.Y;

  // The control moves with its window.
  w.MoveWindow(main, {300, 200, 700, 500});
  EXPECT_EQ(w.GetWindowRect(edit), (Rect{310, 230, 690, 490}));
  EXPECT_EQ(w.GetCaretScreenPos(), (Point{322, 234}));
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
  for (const auto& e : desktop.Effects().All()) EXPECT_EQ(e.Pid, run.Pid());
}

TEST_F(DesktopWithApps, LaunchFollowsItsPlanAndTerminateClosesTheWindows) {
  LaunchPlan plan;
  plan.WindowTitle = "Untitled - Notepad";
  plan.WindowDelayMs = 1500;
  desktop.Processes().PlanLaunch("NOTEPAD.EXE", plan);
  LaunchRequest request{"/usr/bin/notepad.exe", {"a b.txt", "--x"}, "", false, false};
  const auto pid = run.Processes().Launch(request);
  ASSERT_TRUE(pid.has_value());

  const auto launches = desktop.Effects().LaunchEffects();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].Request.Args, (std::vector<std::string>{"a b.txt", "--x"}));
  EXPECT_EQ(launches[0].Pid, *pid);
  bool listed = false;
  for (const ProcessInfo& p : run.Processes().ListProcesses()) listed |= p.Pid == *pid && p.ExeName == "notepad.exe";
  EXPECT_TRUE(listed);

  desktop.RunFor(1499);
  EXPECT_EQ(w.EnumWindows().size(), 0u);
  desktop.RunFor(1);
  const Hwnd h = w.GetForegroundWindow();
  EXPECT_EQ(w.GetWindowText(h), "Untitled - Notepad");
  EXPECT_EQ(w.GetWindowProcessId(h), *pid);

  EXPECT_TRUE(run.Processes().Terminate(*pid));
  EXPECT_FALSE(w.IsWindow(h));
  EXPECT_FALSE(run.Processes().IsRunning(*pid));
  EXPECT_FALSE(run.Processes().Terminate(*pid));
}

TEST_F(DesktopWithApps, LaunchCanFailOrStartOneOfOurPrograms) {
  LaunchPlan missing;
  missing.Fails = true;
  desktop.Processes().PlanLaunch("missing.exe", missing);
  EXPECT_EQ(run.Processes().Launch({"missing.exe", {}, "", false, false}), std::nullopt);

  Program* editor = nullptr;
  LaunchPlan startEditor;
  startEditor.Start = [&](const LaunchRequest&) {
    editor = &desktop.AddProgram("LoomEdit");
    editor->Windows().CreateWindow(AppWindow("Keyloom Editor"), {});
    return editor->Pid();
  };
  desktop.Processes().PlanLaunch("loomedit", startEditor);
  const auto pid = run.Processes().Launch({run.Processes().ExecutableDir() + "/loomedit", {"KL4X /RH 1"}, "", false, false});
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(pid, editor->Pid());
  EXPECT_EQ(desktop.Effects().LaunchEffects().back().Request.Args[0], "KL4X /RH 1");
  // What the started program does is logged after its launch.
  const auto& log = desktop.Effects().All();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(std::get<platform::sim::LaunchEffect>(log[log.size() - 3].What).Pid, editor->Pid());
  EXPECT_EQ(std::get<platform::sim::WindowEffect>(log[log.size() - 2].What).Change, WindowChange::Created);
}

TEST_F(DesktopWithApps, ShellOpenAndClipboardAreRecorded) {
  EXPECT_TRUE(run.Shell().ShellOpen({"https://example.com/", "", "", false, false}));
  EXPECT_EQ(desktop.Effects().Of<platform::sim::ShellOpenEffect>().at(0).Request.Target, "https://example.com/");

  EXPECT_FALSE(run.Clipboard().HasText());
  run.Clipboard().SetText("copied");
  EXPECT_EQ(desktop.Clipboard().Text(), "copied");
  EXPECT_EQ(desktop.Effects().Of<platform::sim::ClipboardEffect>().at(0).Text, "copied");
}

}  // namespace
