#include "platform/x11/X11Desktop.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>

#include "base/OsPath.h"
#include "platform/smtp/SmtpMail.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Kernel.h"
#include "platform/x11/X11Mixer.h"
#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Runtime.h"
#include "platform/x11/X11Shell.h"
#include "platform/x11/X11Sound.h"
#include "platform/x11/X11StandIns.h"
#include "platform/x11/X11System.h"
#include "platform/x11/X11Tray.h"
#include "platform/x11/X11Windows.h"

namespace platform::x11 {
namespace {

// The settings folder from the environment, in the programs' 1252 form.
std::string DefaultSettingsDir() {
  auto fromEnv = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    return base::FromOsPath(value).value_or(std::string());
  };
  if (std::string dir = fromEnv("KEYLOOM_CONFIG"); !dir.empty()) return dir;
  if (std::string dir = fromEnv("XDG_CONFIG_HOME"); !dir.empty()) return dir + "/keyloom";
  if (std::string home = fromEnv("HOME"); !home.empty()) return home + "/.config/keyloom";
  return {};
}

}  // namespace

// A program started to run minimised or maximised gets that state on its
// first window, once the window manager lists the window (then it has a
// state to change). A program that shows no window within a minute is
// forgotten.
class X11Desktop::LaunchStyles {
 public:
  explicit LaunchStyles(WindowService& windows) : windows_(windows) {}
  ~LaunchStyles() {
    if (listener_) windows_.RemoveWindowListener(listener_);
  }
  LaunchStyles(const LaunchStyles&) = delete;
  LaunchStyles& operator=(const LaunchStyles&) = delete;

  void Add(std::uint32_t pid, bool minimized) {
    pending_[pid] = Pending{minimized, std::chrono::steady_clock::now() + kForgetAfter};
    if (!listener_) listener_ = windows_.AddWindowListener([this](const WindowEvent& e) { Heard(e); });
  }

 private:
  static constexpr std::chrono::seconds kForgetAfter{60};
  struct Pending {
    bool Minimized = false;
    std::chrono::steady_clock::time_point Until;
  };

  void Heard(const WindowEvent& e) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(pending_, [&](const auto& p) { return p.second.Until < now; });
    if (e.Type == WindowEvent::Kind::Created && e.Pid != 0) {
      if (auto it = pending_.find(e.Pid); it != pending_.end()) {
        const bool minimized = it->second.Minimized;
        pending_.erase(it);
        windows_.ShowWindow(e.Window, minimized ? ShowCommand::Minimize : ShowCommand::Maximize);
      }
    }
    if (pending_.empty() && listener_) windows_.RemoveWindowListener(std::exchange(listener_, 0));
  }

  WindowService& windows_;
  std::map<std::uint32_t, Pending> pending_;  // by pid
  int listener_ = 0;
};

X11Desktop::X11Desktop(X11DesktopOptions options)
    : runtimeDir_(RuntimeFolder()),
      profile_(options.SettingsDir.empty() ? DefaultSettingsDir() : std::move(options.SettingsDir)) {
  // The clock first: the others may read its ticks from the start.
  clock_ = std::make_unique<X11Clock>();
  auto windows = std::make_unique<X11Windows>(runtimeDir_);
  if (windows->Connected()) {
    windows_ = std::move(windows);
  } else {
    // No X server (or no runtime folder): a window service that refuses
    // every call, whose waits still run Qt's events.
    windows_ = std::make_unique<StandInWindows>();
  }
  // A grab's press reaches its notify window through the window service.
  auto input = X11Input::Open(TickNow, [this](Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
    return Windows().PostMessage(w, msg, wp, lp);
  });
  if (input) {
    input_ = std::move(input);
  } else {
    // No X server, or one without XTest, XInput 2.2 or XKB: an input
    // service that refuses every call.
    input_ = std::make_unique<StandInInput>();
  }

  // Kernel and process waits keep the program responsive through the window service's pump.
  Pump pump = [this](const std::function<bool()>& done, std::uint32_t timeoutMs) {
    return Windows().PumpUntil(done, timeoutMs);
  };
  kernel_ = std::make_unique<X11Kernel>(runtimeDir_, pump);
  processes_ = std::make_unique<X11Processes>(pump, [this](std::uint32_t pid) {
    WindowService& windows = Windows();
    for (Hwnd w : windows.EnumWindows())
      if (windows.GetWindowProcessId(w) == pid && windows.IsWindowVisible(w)) return w;
    return kNoWindow;
  }, [this](std::uint32_t pid, bool minimized) {
    if (!launchStyles_) launchStyles_ = std::make_unique<LaunchStyles>(Windows());
    launchStyles_->Add(pid, minimized);
  });
  shell_ = std::make_unique<X11Shell>(*processes_);
  clipboard_ = std::make_unique<X11Clipboard>();
  system_ = std::make_unique<X11System>(*processes_, *shell_);
  mixer_ = std::make_unique<X11Mixer>(*windows_);
  mail_ = std::make_unique<smtp::SmtpMail>();
  sound_ = std::make_unique<X11Sound>();
  tray_ = std::make_unique<X11Tray>(*windows_);
}

X11Desktop::~X11Desktop() {
  // The services that wait through the window service's pump go first, the clock last.
  tray_.reset();
  launchStyles_.reset();
  sound_.reset();
  mail_.reset();
  mixer_.reset();
  system_.reset();
  clipboard_.reset();
  shell_.reset();
  processes_.reset();
  kernel_.reset();
  input_.reset();
  windows_.reset();
  clock_.reset();
}

ClockService& X11Desktop::Clock() { return *clock_; }
KernelService& X11Desktop::Kernel() { return *kernel_; }
ProcessService& X11Desktop::Processes() { return *processes_; }
ShellService& X11Desktop::Shell() { return *shell_; }
ClipboardService& X11Desktop::Clipboard() { return *clipboard_; }
SystemService& X11Desktop::System() { return *system_; }
MixerService& X11Desktop::Mixer() { return *mixer_; }
MailService& X11Desktop::Mail() { return *mail_; }
MediaService& X11Desktop::Media() { return *sound_; }
TrayService& X11Desktop::Tray() { return *tray_; }

}  // namespace platform::x11
