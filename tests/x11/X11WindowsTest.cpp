// A foreign window on a real desktop: an xterm listed, named, activated,
// moved, minimised, restored and closed through the window manager, the
// window listener hearing it come, become active and go, and a hidden
// window forgotten once its program has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/x11/X11Windows.h"
#include "tests/x11/X11TestSupport.h"

#include <X11/Xlib.h>

using namespace platform;

namespace {

class X11WindowsXterm : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(windows_.Connected()); }

  Hwnd StartXterm() {
    xterm_ = children_.Spawn({"xterm", "-T", title_, "-geometry", "40x8+30+30", "-e", "sleep", "60"});
    if (xterm_ <= 0) return kNoWindow;
    Hwnd found = kNoWindow;
    windows_.PumpUntil([&] { return (found = windows_.FindWindow("xterm", title_)) != kNoWindow; }, 10000);
    return found;
  }
  bool Gone(Hwnd w) {
    return windows_.PumpUntil([&] { return !windows_.IsWindow(w) && children_.Exited(xterm_).has_value(); }, 10000);
  }

  x11test::Session session_;
  x11::X11Windows windows_;
  x11test::Children children_;
  std::string title_ = "Keyloom term " + std::to_string(getpid());
  pid_t xterm_ = 0;
};

TEST_F(X11WindowsXterm, ListedNamedActivatedMovedMinimisedRestoredAndClosed) {
  const Hwnd term = StartXterm();
  ASSERT_NE(term, kNoWindow);
  EXPECT_FALSE(x11::IsMessageWindowHandle(term));
  const auto all = windows_.EnumWindows();
  EXPECT_NE(std::find(all.begin(), all.end(), term), all.end());
  EXPECT_EQ(windows_.GetClassName(term), "XTerm");
  EXPECT_EQ(windows_.GetWindowProcessId(term), static_cast<std::uint32_t>(xterm_));
  EXPECT_TRUE(windows_.PumpUntil([&] { return windows_.IsWindowVisible(term); }, 5000));

  // Windows-1252 inside, UTF-8 on the window.
  ASSERT_TRUE(windows_.SetWindowText(term, "Caf\xE9 \x80 Keyloom"));
  EXPECT_EQ(windows_.GetWindowText(term), "Caf\xE9 \x80 Keyloom");

  // One of our own top-level windows takes the front, then the xterm again.
  const Hwnd ours = windows_.CreateWindow({"Ours", "KeyloomTop", true, true, false, {600, 300, 900, 500}}, nullptr);
  ASSERT_TRUE(windows_.PumpUntil([&] { return windows_.IsWindowVisible(ours); }, 5000));
  ASSERT_TRUE(windows_.SetForegroundWindow(ours));
  EXPECT_EQ(windows_.GetForegroundWindow(), ours);
  EXPECT_EQ(windows_.FindWindow("KeyloomTop", "ours"), ours);
  ASSERT_TRUE(windows_.SetForegroundWindow(term));
  EXPECT_EQ(windows_.GetForegroundWindow(), term);
  EXPECT_EQ(windows_.EnumWindows().front(), term);

  // The terminal sizes in character cells: the corner is exact, the size the nearest cell.
  const Rect target{100, 120, 520, 400};
  ASSERT_TRUE(windows_.MoveWindow(term, target));
  const Rect moved = windows_.GetWindowRect(term).value_or(Rect{});
  EXPECT_EQ(moved.Left, target.Left);
  EXPECT_EQ(moved.Top, target.Top);
  EXPECT_NEAR(moved.Width(), target.Width(), 20);
  EXPECT_NEAR(moved.Height(), target.Height(), 20);
  EXPECT_EQ(windows_.WindowFromPoint({300, 300}), term);
  // The window manager's frame: title bar above the client, border around it.
  const int midX = (moved.Left + moved.Right) / 2;
  EXPECT_EQ(windows_.WindowPartFromPoint({300, 300}), hit::Client);
  EXPECT_EQ(windows_.WindowPartFromPoint({midX, moved.Top + 3}), hit::Caption);
  EXPECT_EQ(windows_.WindowPartFromPoint({moved.Left, (moved.Top + moved.Bottom) / 2}), hit::Left);
  EXPECT_EQ(windows_.WindowPartFromPoint({midX, moved.Bottom - 1}), hit::Bottom);

  ASSERT_TRUE(windows_.ShowWindow(term, ShowCommand::Minimize));
  EXPECT_TRUE(windows_.IsIconic(term));
  EXPECT_NE(windows_.WindowFromPoint({300, 300}), term);
  ASSERT_TRUE(windows_.ShowWindow(term, ShowCommand::Restore));
  EXPECT_FALSE(windows_.IsIconic(term));
  ASSERT_TRUE(windows_.ShowWindow(term, ShowCommand::Maximize));
  EXPECT_TRUE(windows_.IsZoomed(term));
  ASSERT_TRUE(windows_.ShowWindow(term, ShowCommand::Restore));
  EXPECT_FALSE(windows_.IsZoomed(term));
  // The state changes first, the frame follows.
  EXPECT_TRUE(windows_.PumpUntil([&] { return windows_.GetWindowRect(term) == moved; }, 2000));

  // Hidden, it leaves the screen and the window manager's list, yet is still
  // a window to enumerate and find by its title; shown, it is back as it was.
  ASSERT_TRUE(windows_.ShowWindow(term, ShowCommand::Hide));
  EXPECT_FALSE(windows_.IsWindowVisible(term));
  EXPECT_NE(windows_.WindowFromPoint({300, 300}), term);
  EXPECT_EQ(windows_.FindWindow("", "Caf\xE9 \x80 Keyloom"), term);
  ASSERT_TRUE(windows_.ShowWindow(term, ShowCommand::Show));
  EXPECT_TRUE(windows_.IsWindowVisible(term));
  EXPECT_FALSE(windows_.IsIconic(term));
  const auto listed = windows_.EnumWindows();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), term), 1);

  // Only what has a meaning for a foreign window reaches it.
  EXPECT_FALSE(windows_.PostMessage(term, WM_USER, 0, 0));
  EXPECT_TRUE(windows_.PostMessage(term, WM_CLOSE, 0, 0));
  EXPECT_TRUE(Gone(term));
}

TEST_F(X11WindowsXterm, ListenerHearsItAppearActivateRetitleAndDisappear) {
  std::vector<WindowEvent> heard;
  bool inCall = false;
  windows_.AddWindowListener([&](const WindowEvent& e) {
    EXPECT_FALSE(inCall) << "notifications come on a pump, never inside the call that caused them";
    heard.push_back(e);
  });
  auto heardOf = [&](WindowEvent::Kind kind, Hwnd w) {
    return std::any_of(heard.begin(), heard.end(), [&](const WindowEvent& e) { return e.Type == kind && e.Window == w; });
  };
  const Hwnd term = StartXterm();
  ASSERT_NE(term, kNoWindow);
  ASSERT_TRUE(windows_.PumpUntil([&] { return heardOf(WindowEvent::Kind::Created, term); }, 5000));
  const auto created = std::find_if(heard.begin(), heard.end(), [&](auto& e) { return e.Window == term; });
  ASSERT_NE(created, heard.end());
  EXPECT_EQ(created->Pid, static_cast<std::uint32_t>(xterm_));

  inCall = true;
  ASSERT_TRUE(windows_.SetForegroundWindow(term));
  ASSERT_TRUE(windows_.SetWindowText(term, "Renamed"));
  inCall = false;
  EXPECT_TRUE(windows_.PumpUntil([&] { return heardOf(WindowEvent::Kind::Activated, term); }, 5000));
  EXPECT_TRUE(windows_.PumpUntil([&] { return heardOf(WindowEvent::Kind::TitleChanged, term); }, 5000));

  EXPECT_TRUE(windows_.SendMessage(term, WM_SYSCOMMAND, SC_CLOSE, 0) == 0);
  ASSERT_TRUE(windows_.PumpUntil([&] { return heardOf(WindowEvent::Kind::Destroyed, term); }, 10000));
  const auto destroyed = std::find_if(heard.begin(), heard.end(),
                                      [&](auto& e) { return e.Type == WindowEvent::Kind::Destroyed && e.Window == term; });
  ASSERT_NE(destroyed, heard.end());
  EXPECT_EQ(destroyed->Pid, static_cast<std::uint32_t>(xterm_));
}

// Another program's window hidden and then destroyed with its program is no
// hidden window any more, though the X server hands its id on to the next
// program's first window: that window is its program's own, and a show
// leaves it minimised as that program has it.
TEST_F(X11WindowsXterm, AHiddenWindowDestroyedIsForgottenThoughItsIdComesBack) {
  // Another program: a connection of its own, whose first window is
  // mapped and left to the window manager.
  const auto program = [&](const char* title) {
    Display* d = XOpenDisplay(nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, 200, 100, 0, 0, 0);
    XStoreName(d, w, title);
    XMapWindow(d, w);
    XFlush(d);
    return std::pair{d, static_cast<Hwnd>(w)};
  };
  const auto managed = [&](Hwnd w) {
    const auto all = windows_.EnumWindows();
    return windows_.IsWindowVisible(w) && std::find(all.begin(), all.end(), w) != all.end();
  };
  // A new connection takes the slot the last one left, if no other client
  // came between: its first window then has the same id.
  Hwnd gone = kNoWindow, next = kNoWindow;
  Display* nextProgram = nullptr;
  for (int attempt = 0; attempt < 3 && (next == kNoWindow || next != gone); ++attempt) {
    if (nextProgram) XCloseDisplay(nextProgram);
    auto [first, w] = program("Keyloom gone");
    gone = w;
    ASSERT_TRUE(windows_.PumpUntil([&] { return managed(gone); }, 10000));
    ASSERT_TRUE(windows_.ShowWindow(gone, ShowCommand::Hide));
    EXPECT_FALSE(windows_.IsWindowVisible(gone));
    XCloseDisplay(first);
    ASSERT_TRUE(windows_.PumpUntil([&] { return !windows_.IsWindow(gone); }, 10000));
    std::tie(nextProgram, next) = program("Keyloom next");
  }
  ASSERT_EQ(next, gone) << "the server gave the id to no new window";
  ASSERT_TRUE(windows_.PumpUntil([&] { return managed(next); }, 10000));
  ASSERT_TRUE(windows_.ShowWindow(next, ShowCommand::Minimize));
  ASSERT_TRUE(windows_.ShowWindow(next, ShowCommand::Show));
  EXPECT_TRUE(windows_.IsIconic(next)) << "a window never hidden was restored";
  EXPECT_EQ(windows_.FindWindow("", "Keyloom gone"), kNoWindow);
  EXPECT_EQ(windows_.FindWindow("", "Keyloom next"), next);
  XCloseDisplay(nextProgram);
}

}  // namespace
