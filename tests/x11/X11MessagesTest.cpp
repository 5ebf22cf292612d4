// Our programs talking to each other on a real desktop: posts and sends
// between two processes, sends served while the sender waits, a busy
// receiver, registered messages, copy-data, the hand-over of a second
// start's command line, a modal form that keeps receiving, and a process of
// another user kept out.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/ChannelFrame.h"
#include "platform/x11/X11Channel.h"
#include "platform/x11/X11Windows.h"
#include "tests/x11/PeerMessages.h"
#include "tests/x11/X11TestSupport.h"

using namespace platform;
using namespace peer;

namespace {

struct Received {
  std::uint32_t Msg;
  WParam W;
  LParam L;
  std::string Bytes;
};

class X11Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows_.Connected());
    test_ = windows_.CreateWindow({"Test", "KeyloomTest", false}, [this](Hwnd, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
      if (msg == kAsked) return static_cast<LResult>(wp * 10);
      std::string bytes;
      if (msg == WM_COPYDATA) bytes = reinterpret_cast<const CopyData*>(lp)->Bytes;
      got_.push_back({msg, wp, lp, bytes});
      return 0;
    });
  }

  pid_t SpawnPeer(std::vector<std::string> args) {
    args.insert(args.begin(), KEYLOOM_MESSAGE_PEER);
    return children_.Spawn(args);
  }
  Hwnd WaitFor(const char* cls, const char* title) {
    Hwnd found = kNoWindow;
    windows_.PumpUntil([&] { return (found = windows_.FindWindow(cls, title)) != kNoWindow; }, 10000);
    return found;
  }
  const Received* WaitMessage(std::uint32_t msg, std::size_t nth = 0) {
    auto find = [&]() -> const Received* {
      std::size_t seen = 0;
      for (const auto& r : got_)
        if (r.Msg == msg && seen++ == nth) return &r;
      return nullptr;
    };
    windows_.PumpUntil([&] { return find() != nullptr; }, 10000);
    return find();
  }
  std::optional<int> WaitExit(pid_t pid) {
    std::optional<int> code;
    windows_.PumpUntil([&] { return (code = children_.Exited(pid)).has_value(); }, 10000);
    return code;
  }
  std::string TestArg() const { return std::to_string(test_); }

  x11test::Session session_;
  x11::X11Windows windows_;
  x11test::Children children_;
  Hwnd test_ = kNoWindow;
  std::vector<Received> got_;
};

TEST_F(X11Messages, PostsAndSendsCrossBetweenPrograms) {
  const pid_t pid = SpawnPeer({"peer", "Peer One", TestArg()});
  // Found by class and title, case ignored, though EnumWindows never lists it.
  const Hwnd peer = WaitFor("keyloompeer", "PEER ONE");
  ASSERT_NE(peer, kNoWindow);
  EXPECT_TRUE(x11::IsMessageWindowHandle(peer));
  EXPECT_EQ(x11::MessageWindowOwner(peer), static_cast<std::uint32_t>(pid));
  EXPECT_EQ(windows_.GetWindowProcessId(peer), static_cast<std::uint32_t>(pid));
  EXPECT_EQ(windows_.GetWindowText(peer), "Peer One");
  EXPECT_TRUE(windows_.IsWindow(peer));

  EXPECT_EQ(windows_.SendMessage(peer, kDouble, 21, 0), 42);
  // Its top-level window is an X window; the owner is read off the window.
  const Hwnd top = windows_.FindWindow(kPeerTopClass, "");
  ASSERT_NE(top, kNoWindow);
  EXPECT_FALSE(x11::IsMessageWindowHandle(top));
  EXPECT_EQ(windows_.GetWindowProcessId(top), static_cast<std::uint32_t>(pid));
  EXPECT_EQ(windows_.SendMessage(top, kDouble, 50, 0), 100);
  // The peer sends back to us while we wait for its answer.
  EXPECT_EQ(windows_.SendMessage(peer, kAskBack, 5, 0), 51);
  const std::uint32_t shared = windows_.RegisterWindowMessage("keyloomsharedmessage");
  EXPECT_GE(shared, kFirstRegisteredMessage);
  EXPECT_EQ(windows_.SendMessage(peer, kSharedId, 0, 0), static_cast<LResult>(shared));
  LResult r = 0;
  ASSERT_TRUE(windows_.SendCopyData(peer, test_, 7, "hello", 5000, &r));
  EXPECT_EQ(r, 5007);
  EXPECT_FALSE(windows_.SendCopyData(peer, test_, 7, std::string(kMaxCopyDataBytes + 1, 'x'), 5000, &r));

  for (LParam i = 1; i <= 3; ++i) EXPECT_TRUE(windows_.PostMessage(peer, kEcho, 0, i));
  ASSERT_NE(WaitMessage(kEchoed, 2), nullptr);
  std::vector<LParam> order;
  for (const auto& m : got_)
    if (m.Msg == kEchoed) order.push_back(m.L);
  EXPECT_EQ(order, (std::vector<LParam>{1, 2, 3}));
  EXPECT_EQ(got_.back().W, peer);

  // A posted WM_QUIT ends the peer's loop as its own PostQuitMessage would.
  EXPECT_TRUE(windows_.PostMessage(peer, WM_QUIT, 4, 0));
  EXPECT_EQ(WaitExit(pid), 4);
  EXPECT_FALSE(windows_.IsWindow(peer));
  EXPECT_FALSE(windows_.PostMessage(peer, kEcho, 0, 0));
  EXPECT_FALSE(windows_.SendMessageTimeout(peer, kDouble, 1, 0, 1000, &r));
  EXPECT_EQ(windows_.FindWindow("KeyloomPeer", ""), kNoWindow);
}

TEST_F(X11Messages, SendGivesUpOnABusyProgramAndItsLateAnswerIsDropped) {
  SpawnPeer({"peer", "Busy", TestArg()});
  const Hwnd peer = WaitFor("KeyloomPeer", "Busy");
  ASSERT_NE(peer, kNoWindow);
  LResult r = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(windows_.SendMessageTimeout(peer, kBlock, 700, 0, 150, &r));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  // The busy peer's late answer (1) must not be taken for this one.
  ASSERT_TRUE(windows_.SendMessageTimeout(peer, kDouble, 4, 0, 5000, &r));
  EXPECT_EQ(r, 8);
}

TEST_F(X11Messages, SecondInstanceIsRefusedAndHandsOverItsCommandLine) {
  const pid_t first = SpawnPeer({"instance", TestArg()});
  ASSERT_NE(WaitMessage(kReady), nullptr);
  const pid_t second = SpawnPeer({"instance", TestArg(), "/QLX", "Daily Report.klx"});
  EXPECT_EQ(WaitExit(second), kHandedOver);
  const Received* handed = WaitMessage(WM_COPYDATA);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->Bytes, "/QLX Daily Report.klx");
  EXPECT_TRUE(windows_.PostMessage(windows_.FindWindow(kInstanceClass, ""), WM_CLOSE, 0, 0));
  EXPECT_EQ(WaitExit(first), 0);
}

TEST_F(X11Messages, ModalFormKeepsReceivingMessagesFromAnotherProgram) {
  const pid_t pid = SpawnPeer({"modal", TestArg()});
  ASSERT_NE(WaitMessage(kReady), nullptr);
  const Hwnd peer = windows_.FindWindow(kModalClass, "");
  ASSERT_NE(peer, kNoWindow);
  EXPECT_TRUE(windows_.PostMessage(peer, kEcho, 0, 99));
  const Received* echoed = WaitMessage(kEchoed);
  ASSERT_NE(echoed, nullptr);
  EXPECT_EQ(echoed->L, 99);
  EXPECT_EQ(WaitExit(pid), 0);  // the message ended the modal loop
}

TEST_F(X11Messages, QtLoopIsTheMessageLoop) {
  int ticks = 0;
  const Hwnd w = windows_.CreateWindow({"", "Ticker", false}, [&](Hwnd self, std::uint32_t msg, WParam wp, LParam) -> LResult {
    if (msg == WM_TIMER && wp == 9 && ++ticks == 3) {
      windows_.KillTimer(self, 9);
      windows_.PostQuitMessage(5);
    }
    return 0;
  });
  ASSERT_TRUE(windows_.SetTimer(w, 9, 10));
  EXPECT_TRUE(windows_.PostMessage(test_, WM_USER + 50, 1, 2));
  EXPECT_EQ(QApplication::exec(), 5);
  EXPECT_EQ(ticks, 3);
  ASSERT_FALSE(got_.empty());
  EXPECT_EQ(got_[0].Msg, WM_USER + 50);  // posted messages come before timers
  EXPECT_TRUE(windows_.QuitReceived());
}

// The program's own loop, a wait without end, sleeps until something comes,
// and whatever comes wakes it: a timer, another program's message, an X event.
TEST_F(X11Messages, EndlessPumpSleepsUntilSomethingComes) {
  constexpr std::uintptr_t kArrived = 1, kGaveUp = 2;
  bool arrived = false, gaveUp = false;
  const Hwnd ticker = windows_.CreateWindow({"", "Ticker", false}, [&](Hwnd self, std::uint32_t msg, WParam wp, LParam) -> LResult {
    if (msg != WM_TIMER) return 0;
    windows_.KillTimer(self, wp);
    (wp == kArrived ? arrived : gaveUp) = true;
    return 0;
  });
  const pid_t pid = SpawnPeer({"peer", "Waker", TestArg()});
  const Hwnd peer = WaitFor(kPeerClass, "Waker");
  ASSERT_NE(peer, kNoWindow);
  Hwnd shown = kNoWindow;
  const int listener = windows_.AddWindowListener([&](const WindowEvent& e) {
    if (e.Type == WindowEvent::Kind::Created && e.Window == shown) arrived = true;
  });

  struct Case {
    const char* What;
    std::function<void()> Arrange;  // makes something come a little later
    int MostLooks;  // waking every few milliseconds to look would take dozens
  };
  const Case cases[] = {
      {"a timer", [&] { windows_.SetTimer(ticker, kArrived, 400); }, 6},
      {"another program's message", [&] { windows_.PostMessage(peer, kEcho, 0, 7); }, 6},
      // The window manager's answers come in several batches of X events.
      {"an X event", [&] { shown = windows_.CreateWindow({"Shown", "KeyloomShown", true, true}, nullptr); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    got_.clear();
    arrived = gaveUp = false;
    windows_.SetTimer(ticker, kGaveUp, 5000);
    c.Arrange();
    int looks = 0;
    windows_.PumpUntil([&] {
      ++looks;
      arrived = arrived || std::any_of(got_.begin(), got_.end(), [](const Received& r) { return r.Msg == kEchoed; });
      return arrived || gaveUp;
    }, kInfinite);
    windows_.KillTimer(ticker, kGaveUp);
    EXPECT_TRUE(arrived);
    EXPECT_LE(looks, c.MostLooks);
  }
  windows_.RemoveWindowListener(listener);
  windows_.DestroyWindow(shown);
  windows_.PostMessage(peer, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitExit(pid), 0);
}

// A child that becomes `nobody` and tries our socket: 10 when it cannot even
// connect, 20 when it connected but we hung up on it, 30 when we kept it.
int TryAsNobody(const std::string& socketPath, Hwnd target) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(10);
    x11::Frame f;
    f.Kind = x11::FrameKind::Post;
    f.Window = target;
    f.Msg = kEcho;
    const std::string bytes = x11::EncodeFrame(f);
    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) _exit(20);
    char c;
    _exit(recv(fd, &c, 1, 0) <= 0 ? 20 : 30);
  }
  return pid;
}

TEST_F(X11Messages, ProcessOfAnotherUserCannotConnect) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  const std::string folder = x11::RuntimeFolder();
  const std::string socketPath = x11::ChannelPath(folder, getpid());
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  pid_t child = TryAsNobody(socketPath, test_);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 10);

  // Even through a folder and socket opened by mistake, the peer check holds.
  ASSERT_EQ(chmod(session_.RuntimeBase().c_str(), 0711), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
  ASSERT_EQ(chmod(socketPath.c_str(), 0666), 0);
  child = TryAsNobody(socketPath, test_);
  std::optional<int> code;
  windows_.PumpUntil([&] {
    if (waitpid(child, &status, WNOHANG) == child) code = WEXITSTATUS(status);
    return code.has_value();
  }, 10000);
  EXPECT_EQ(code, 20);
  windows_.ProcessMessages();
  for (const auto& m : got_) EXPECT_NE(m.Msg, kEcho);
  chmod(folder.c_str(), 0700);
}

}  // namespace
