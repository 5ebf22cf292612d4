// Where the play's keys and moves go after the desktop's front changed under
// it: the text after an e-mail (its status window, its "Error" box) goes to
// the terminal the macro types into, a right click on the tray ends a send
// that waits on a silent server, and a move relative to the window comes from
// the window a click brought forward. Real terminals, a real SMTP server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "tests/e2e/MailE2E.h"

#include <QSystemTrayIcon>
#include <atomic>
#include <mutex>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// A window of another program that takes the keyboard only a while after
// the window manager offers it (no input hint, WM_TAKE_FOCUS), as a busy
// program does: the window manager makes it active once it has. It keeps
// the characters typed into it.
class LateFocusWindow {
 public:
  LateFocusWindow(const std::string& title, QRect place, int lateMs) : lateMs_(lateMs) {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return;
    const int screen = DefaultScreen(d_);
    w_ = XCreateSimpleWindow(d_, RootWindow(d_, screen), place.x(), place.y(), static_cast<unsigned>(place.width()),
                             static_cast<unsigned>(place.height()), 0, 0, WhitePixel(d_, screen));
    XStoreName(d_, w_, title.c_str());
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d_, w_, &hints);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = place.x();
    size.y = place.y();
    size.width = place.width();
    size.height = place.height();
    XSetWMNormalHints(d_, w_, &size);
    takeFocus_ = XInternAtom(d_, "WM_TAKE_FOCUS", False);
    XSetWMProtocols(d_, w_, &takeFocus_, 1);
    XSelectInput(d_, w_, KeyPressMask);
    XMapWindow(d_, w_);
    XFlush(d_);
    serve_ = std::thread([this] { Serve(); });
  }
  ~LateFocusWindow() {
    stop_ = true;
    if (serve_.joinable()) serve_.join();
    if (d_) XCloseDisplay(d_);
  }
  platform::Hwnd Window() const { return static_cast<platform::Hwnd>(w_); }
  std::string Text() {
    std::lock_guard lock(m_);
    return text_;
  }

 private:
  void Serve() {
    std::optional<std::chrono::steady_clock::time_point> due;
    Time offered = CurrentTime;
    while (!stop_) {
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == takeFocus_) {
          // Taken with the offer's time: an offer the window manager has
          // overtaken since (it gave the focus elsewhere later) comes to nothing.
          offered = static_cast<Time>(e.xclient.data.l[1]);
          if (!due) due = std::chrono::steady_clock::now() + std::chrono::milliseconds(lateMs_);
        } else if (e.type == KeyPress) {
          char buffer[8] = {};
          KeySym sym = NoSymbol;
          const int n = XLookupString(&e.xkey, buffer, sizeof buffer, &sym, nullptr);
          std::lock_guard lock(m_);
          text_.append(buffer, static_cast<std::size_t>(std::max(n, 0)));
        }
      }
      if (due && std::chrono::steady_clock::now() >= *due) {
        XSetInputFocus(d_, w_, RevertToParent, offered);
        XFlush(d_);
        due.reset();
      }
      pollfd wake{ConnectionNumber(d_), POLLIN, 0};
      ::poll(&wake, 1, 5);
    }
  }

  Display* d_ = nullptr;
  ::Window w_ = 0;
  Atom takeFocus_ = 0;
  int lateMs_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::string text_;
  std::thread serve_;
};

class PlayerFocusE2E : public MailE2E {
 protected:
  // LoomRun alone on settings that send through 127.0.0.1:`port`, with the
  // error log at `errors` when given.
  void StartOnServer(int port, const std::string& errors = {}) {
    std::ofstream ini(config_.File("KLOOM.INI"));
    ini << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n";
    if (!errors.empty()) ini << "Error Log Path=" << errors << "\n";
    ini << "[EMail]\nSMTP Host=127.0.0.1\nSMTP Port=" << port
        << "\nEMail Name=Keyloom Test\nEMail Address=sender@example.com\n[Main Window]\nUse Speed=No\n";
    ini.close();
    StartReady();
  }
  // A box of the play once it has the keyboard, closed with Enter as a user
  // does; false when none came or it stayed.
  bool AnswerBox(const std::string& caption) {
    const platform::Hwnd box = WindowNamed("^" + caption + "$");
    if (box == platform::kNoWindow) return false;
    if (!testing_x11::WaitFor([&] { return HasKeyboard(box); }, kWaitMs)) return false;
    Key("Return");
    return testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs);
  }
  // A listening socket on the loopback address that answers nothing; its port.
  int SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return 0;
    return ntohs(address.sin_port);
  }
  // The next connection LoomRun makes to the silent server, or -1.
  int Accepted() {
    pollfd waiting{listener_, POLLIN, 0};
    return ::poll(&waiting, 1, kWaitMs) == 1 ? ::accept(listener_, nullptr, nullptr) : -1;
  }
  ~PlayerFocusE2E() override {
    if (listener_ >= 0) ::close(listener_);
  }
  int listener_ = -1;
};

// A mail sent, refused by the server or by its recipient: the status window
// and the "Error" box come and go over the window the macro types into, and
// the text after the mail arrives there whole, every time: in a terminal,
// and in a window that takes the keyboard back late.
TEST_F(PlayerFocusE2E, TheTextAfterAMailGoesToTheWindowTheMacroTypesInto) {
  const std::string mail = home_.File("mail");
  const int port = StartSink(mail);
  ASSERT_GT(port, 0) << "no SMTP server (python3-aiosmtpd)";
  const std::string mailTo = "<EMAIL:RNR1TO";
  const std::string rest = std::string(";\x01S1body\x01subject\x01") + "A1>";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Sent", "Ctrl+Alt+S", mailTo + "ann@example.org" + rest + "after-sent<ENTER>"),
               Macro("Refused", "Ctrl+Alt+R", mailTo + "refuse@example.org" + rest + "after-refused<ENTER>")});
  StartOnServer(port);
  ASSERT_TRUE(WaitHeld(XK_s, true));
  ASSERT_TRUE(WaitHeld(XK_r, true));
  const std::string typed = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(typed);
  ASSERT_NE(term, platform::kNoWindow);
  LateFocusWindow late("Keyloom Late " + std::to_string(::getpid()), {520, 300, 300, 200}, 300);
  ASSERT_NE(WindowNamed("^Keyloom Late "), platform::kNoWindow);
  struct Target {
    const char* Name;
    platform::Hwnd Window;
    std::function<std::string()> Text;
    const char* LineEnd;
  } targets[] = {
      {"terminal", term, [&] { return ReadText(typed); }, "\n"},
      {"late window", late.Window(), [&] { return late.Text(); }, "\r"},
  };
  int sent = 0;
  for (const Target& t : targets) {
    SCOPED_TRACE(t.Name);
    std::string expected;
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "sent");
        Activate(t.Window);
        ASSERT_TRUE(HasKeyboard(t.Window));
        Key(refused ? "ctrl+alt+r" : "ctrl+alt+s");
        if (refused) ASSERT_TRUE(AnswerBox("Error")) << "no refusal to answer";
        else ++sent;
        expected += std::string(refused ? "after-refused" : "after-sent") + t.LineEnd;
        EXPECT_TRUE(testing_x11::WaitFor([&] { return t.Text().size() >= expected.size(); }, kWaitMs));
        testing_x11::WaitFor([] { return false; }, 300);
        ASSERT_EQ(t.Text(), expected);
      }
    }
  }
  EXPECT_TRUE(testing_x11::WaitFor(
      [&] { return std::filesystem::exists(mail + "/" + std::to_string(sent) + ".txt"); }, kWaitMs))
      << "not every mail was sent";
}

// A server that never answers: when it drops the connection, the user is
// told in the "Error" window and the text after the mail still reaches the
// terminal; while it is silent, a right click on the tray icon ends the
// wait at once and the macro, and nothing more is typed.
TEST_F(PlayerFocusE2E, ASilentServerIsToldOrLeftAtTheTraysRightClick) {
  // A panel with a tray in the top left corner; LoomRun's icon is its first.
  ASSERT_GT(Spawn({"trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "24"}), 0);
  ASSERT_TRUE(testing_x11::WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, kWaitMs));
  const int port = SilentServer();
  ASSERT_GT(port, 0);
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Mail", "Ctrl+Alt+K",
                     std::string("<EMAIL:RNR1TOann@example.org;\x01S1t\x01s\x01") + "A1>after<ENTER>")});
  StartOnServer(port);
  ASSERT_TRUE(WaitHeld(XK_k, true));
  const std::string typed = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(typed);
  ASSERT_NE(term, platform::kNoWindow);

  // Dropped unanswered: told, and the text goes on in the terminal.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(HasKeyboard(term));
    Key("ctrl+alt+k");
    const int connection = Accepted();
    ASSERT_GE(connection, 0) << "LoomRun never connected";
    const linger reset{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(connection);
    ASSERT_TRUE(AnswerBox("Error"));
    std::string lines;
    for (int i = 0; i < round; ++i) lines += "after\n";
    EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(typed).size() >= lines.size(); }, kWaitMs));
    ASSERT_EQ(ReadText(typed), lines);
    testing_x11::WaitFor([] { return false; }, 300);
  }

  // Silent: the tray's right click ends the send and the macro well before
  // the server's 40 s; the abort is said and nothing more is typed.
  Activate(term);
  Key("ctrl+alt+k");
  const int connection = Accepted();
  ASSERT_GE(connection, 0) << "LoomRun never connected";
  ASSERT_NE(WindowNamed("^Keyloom E-Mail Send$"), platform::kNoWindow);
  const auto start = std::chrono::steady_clock::now();
  // The panel may embed the icon again a moment after it came: a click then
  // is lost, and is made again.
  platform::Hwnd aborted = platform::kNoWindow;
  for (int attempt = 0; attempt < 10 && aborted == platform::kNoWindow; ++attempt) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "12", "12", "click", "3"}), 0);
    aborted = WindowNamed("^Macro Abort$", 1000);
  }
  ASSERT_NE(aborted, platform::kNoWindow) << "the right click never ended the macro";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(WindowNamed("^Keyloom E-Mail Send$", 0), platform::kNoWindow) << "the send still waits";
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow) << "an abort the user asked for is no error";
  ASSERT_TRUE(AnswerBox("Macro Abort"));
  testing_x11::WaitFor([] { return false; }, 500);
  EXPECT_EQ(ReadText(typed), "after\nafter\nafter\n");
  ::close(connection);
}

// A move relative to the window right after a click that brought another
// window forward is measured from that window, whether it takes the keyboard
// at once (a terminal) or a while later (a busy program); after a click on
// the window already in front too.
TEST_F(PlayerFocusE2E, AMoveRelativeToTheWindowAfterAClickStartsFromTheClickedWindow) {
  const std::string tag = std::to_string(::getpid());
  ASSERT_GT(Spawn({"xterm", "-T", "Keyloom Left " + tag, "-geometry", "40x10+40+120"}), 0);
  const platform::Hwnd term = WindowNamed("^Keyloom Left " + tag + "$");
  ASSERT_NE(term, platform::kNoWindow);
  LateFocusWindow late("Keyloom Right " + tag, {520, 120, 300, 200}, 300);
  ASSERT_NE(WindowNamed("^Keyloom Right " + tag + "$"), platform::kNoWindow);
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Left", "Ctrl+Alt+1", "<MMS:00100,00180><LCLK><MMW:00020,00030>"),
               Macro("Right", "Ctrl+Alt+2", "<MMS:00600,00200><LCLK><MMW:00020,00030>")});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_1, true));
  ASSERT_TRUE(WaitHeld(XK_2, true));
  Activate(term);
  const auto pointer = [&] {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
  };
  struct Click {
    const char* Chord;
    platform::Hwnd Window;
  } clicks[] = {{"ctrl+alt+2", late.Window()}, {"ctrl+alt+1", term}, {"ctrl+alt+2", late.Window()},
                {"ctrl+alt+2", late.Window()}, {"ctrl+alt+1", term}, {"ctrl+alt+1", term}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.Chord);
    // Out of the way of both windows, so that only the macro's move can put it there.
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 1000, 700);
    XSync(display_, False);
    const platform::Rect frame = desktop_->Windows().GetWindowRect(c.Window).value_or(platform::Rect{});
    const QPoint wanted(frame.Left + 20, frame.Top + 30);
    Key(c.Chord);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return pointer() == wanted; }, 5000))
        << "the move went to " << pointer().x() << "," << pointer().y() << ", not " << wanted.x() << ","
        << wanted.y();
    ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == c.Window; }, kWaitMs));
    testing_x11::WaitFor([] { return false; }, 300);
  }
}

}  // namespace
