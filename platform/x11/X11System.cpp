/*
 * Carries out system settings and session requests through its own X connection, CUPS, logind and
 * the process and shell services it was given. X calls go through the connection in x_, which may
 * have failed to open, so each path tests Dpy before using it. Display modes start from
 * FindOutput, which picks one output and keeps its RandR data alive in an Output while the caller
 * works. Key repeat goes through SetRepeat, and the screen saver switch is built on its time-out.
 * Methods that change X state end with XSync or XFlush, because Xlib would otherwise leave the
 * requests in its buffer.
 */
#include "platform/x11/X11System.h"

// Qt before Xlib, whose macros clash with Qt's names.
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusReply>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/OsPath.h"
#include "base/Text1252.h"

namespace platform::x11 {

// Within X11System this name hides Xlib's type, hence the leading colons wherever Xlib's is meant.
// Dpy is null when no server could be reached.
struct X11System::Display {
  ::Display* Dpy = XOpenDisplay(nullptr);
  ~Display() {
    if (Dpy) XCloseDisplay(Dpy);
  }
};

namespace {

// The display's modes: the primary output's (else the first connected one's).
struct Output {
  XRRScreenResources* Res = nullptr;
  XRROutputInfo* Info = nullptr;
  RROutput Id = 0;
  // Frees both RandR blocks. ModeInfo returns pointers into Res, so the Output must outlive them.
  ~Output() {
    if (Info) XRRFreeOutputInfo(Info);
    if (Res) XRRFreeScreenResources(Res);
  }
};

bool FindOutput(::Display* dpy, Output& out) {
  if (!dpy) return false;
  int event = 0, error = 0;
  if (!XRRQueryExtension(dpy, &event, &error)) return false;
  Window root = DefaultRootWindow(dpy);
  // The "Current" call returns what the server already knows, without the slow probing of the
  // monitors that XRRGetScreenResources may cause.
  out.Res = XRRGetScreenResourcesCurrent(dpy, root);
  if (!out.Res) return false;
  RROutput primary = XRRGetOutputPrimary(dpy, root);
  // The first pass accepts just the primary output, the second any output. With no primary set the
  // id is 0, the first pass matches nothing and the second decides.
  for (int pass = 0; pass < 2 && !out.Info; ++pass)
    for (int i = 0; i < out.Res->noutput; ++i) {
      RROutput id = out.Res->outputs[i];
      if (pass == 0 && id != primary) continue;
      XRROutputInfo* info = XRRGetOutputInfo(dpy, out.Res, id);
      // A connected output without a CRTC is switched off, and ChangeDisplayMode would have
      // nothing to configure.
      if (info && info->connection == RR_Connected && info->crtc) {
        out.Info = info;
        out.Id = id;
        break;
      }
      if (info) XRRFreeOutputInfo(info);
    }
  return out.Info != nullptr;
}

// An output lists its modes by id alone; sizes and timings are in the screen resources, so they
// are looked up there. The result points into res and is null for an unknown id.
const XRRModeInfo* ModeInfo(const XRRScreenResources* res, RRMode id) {
  for (int i = 0; i < res->nmode; ++i)
    if (res->modes[i].id == id) return &res->modes[i];
  return nullptr;
}

int RefreshOf(const XRRModeInfo& m) {
  // Pixel clock divided by the pixels of a whole frame, blanking included: 148500000 / (2200 *
  // 1125) is 60. Rounding makes 59.94 into 60 as well. Without totals the rate is unknown and
  // reported as 0, which also avoids dividing by zero.
  if (!m.hTotal || !m.vTotal) return 0;
  return static_cast<int>(std::lround(static_cast<double>(m.dotClock) / (m.hTotal * m.vTotal)));
}

// logind on the system bus; the calls never ask the user (interactive false).
QDBusInterface Logind(const char* path = "/org/freedesktop/login1",
                      const char* interface = "org.freedesktop.login1.Manager") {
  return QDBusInterface("org.freedesktop.login1", path, interface, QDBusConnection::systemBus());
}

// Names the logind query that goes with each ending. LogOff has none and gives null, so
// MayEndSession must answer it before calling this.
const char* CanMethod(SessionEnd how) {
  switch (how) {
    case SessionEnd::Reboot: return "CanReboot";
    case SessionEnd::Shutdown: return "CanHalt";
    case SessionEnd::PowerOff: return "CanPowerOff";
    case SessionEnd::LogOff: break;
  }
  return nullptr;
}

std::string Env(const char* name) {
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  // Unset and empty therefore look the same to callers.
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Folders of the user's desktop, in the operating system's form.
std::string SpecialFolderPath(SpecialFolder f) {
  const std::string home = Env("HOME");
  // Follows the XDG rule that an empty variable counts as unset. With HOME=/home/u and neither
  // variable set, the trash is /home/u/.local/share/Trash/files and autostart is
  // /home/u/.config/autostart.
  const std::string data = Env("XDG_DATA_HOME").empty() ? home + "/.local/share" : Env("XDG_DATA_HOME");
  const std::string config = Env("XDG_CONFIG_HOME").empty() ? home + "/.config" : Env("XDG_CONFIG_HOME");
  switch (f) {
    case SpecialFolder::Desktop:
    case SpecialFolder::DesktopFolder: return home + "/Desktop";
    case SpecialFolder::Personal: return home;
    case SpecialFolder::RecycleBin: return data + "/Trash/files";
    case SpecialFolder::Fonts: return data + "/fonts";
    case SpecialFolder::Programs:
    case SpecialFolder::StartMenu: return data + "/applications";
    case SpecialFolder::Startup: return config + "/autostart";
    case SpecialFolder::MyComputer: return "/";
    // The empty path makes ExploreSpecialFolder refuse a folder that has no counterpart here.
    default: return {};
  }
}

}  // namespace

X11System::X11System(ProcessService& processes, ShellService& shell)
    : processes_(processes), shell_(shell), x_(std::make_unique<Display>()) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Display type to
// delete it.
X11System::~X11System() = default;

std::vector<DisplayMode> X11System::DisplayModes() {
  std::vector<DisplayMode> modes;
  Output out;
  if (!FindOutput(x_->Dpy, out)) return modes;
  // RandR modes carry no colour depth, so each one is reported with the screen's default depth.
  int depth = DefaultDepth(x_->Dpy, DefaultScreen(x_->Dpy));
  for (int i = 0; i < out.Info->nmode; ++i)
    if (const XRRModeInfo* m = ModeInfo(out.Res, out.Info->modes[i]))
      modes.push_back({static_cast<int>(m->width), static_cast<int>(m->height), depth, RefreshOf(*m)});
  return modes;
}

DisplayChange X11System::ChangeDisplayMode(const DisplayMode& mode, bool testOnly) {
  Output out;
  if (!FindOutput(x_->Dpy, out)) return DisplayChange::Failed;
  // X cannot change the depth of a running screen, so a mode with another depth is refused.
  if (mode.BitsPerPixel != DefaultDepth(x_->Dpy, DefaultScreen(x_->Dpy))) return DisplayChange::BadMode;
  RRMode chosen = 0;
  // Takes the first mode of the right size in the output's own order. A Frequency of 0 accepts any
  // rate; otherwise the rounded rate must match, as DisplayModes reports it.
  for (int i = 0; i < out.Info->nmode && !chosen; ++i)
    if (const XRRModeInfo* m = ModeInfo(out.Res, out.Info->modes[i]))
      if (static_cast<int>(m->width) == mode.Width && static_cast<int>(m->height) == mode.Height &&
          (mode.Frequency == 0 || RefreshOf(*m) == mode.Frequency))
        chosen = m->id;
  if (!chosen) return DisplayChange::BadMode;
  // A test ends here, before anything on the server has been changed.
  if (testOnly) return DisplayChange::Done;
  XRRCrtcInfo* crtc = XRRGetCrtcInfo(x_->Dpy, out.Res, out.Info->crtc);
  if (!crtc) return DisplayChange::Failed;
  ::Display* dpy = x_->Dpy;
  const Window root = DefaultRootWindow(dpy);
  const int screen = DefaultScreen(dpy);
  // The screen is the box around every lit CRTC, this one at the new mode
  // (turned a quarter, its sides swap), as a display settings program sets it.
  const bool sideways = (crtc->rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
  // With the CRTC at x 1920 and a mode of 1280x1024, the right edge is 1920 + 1280 = 3200; turned
  // a quarter it is 1920 + 1024 = 2944.
  int width = crtc->x + (sideways ? mode.Height : mode.Width);
  int height = crtc->y + (sideways ? mode.Width : mode.Height);
  for (int i = 0; i < out.Res->ncrtc; ++i) {
    if (out.Res->crtcs[i] == out.Info->crtc) continue;
    if (XRRCrtcInfo* other = XRRGetCrtcInfo(dpy, out.Res, out.Res->crtcs[i])) {
      // A CRTC without a mode is dark and takes no room. The sizes of the others are already given
      // as turned, so they need no swap.
      if (other->mode) {
        width = std::max(width, other->x + static_cast<int>(other->width));
        height = std::max(height, other->y + static_cast<int>(other->height));
      }
      XRRFreeCrtcInfo(other);
    }
  }
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  if (XRRGetScreenSizeRange(dpy, root, &minWidth, &minHeight, &maxWidth, &maxHeight)) {
    // The server rejects a screen size outside this range.
    width = std::clamp(width, minWidth, maxWidth);
    height = std::clamp(height, minHeight, maxHeight);
  }
  // The size the server has now (the connection's own idea of it is not
  // kept up to date), and the millimetres to go with a new one.
  unsigned nowWidth = 0, nowHeight = 0;
  {
    Window r = 0;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    XGetGeometry(dpy, root, &r, &x, &y, &nowWidth, &nowHeight, &border, &depth);
  }
  // Keeps the pixel density the connection started with: 508 mm across 1920 pixels makes a width
  // of 1280 about 339 mm. The max guards against dividing by zero.
  const double mmPerPixel = static_cast<double>(DisplayWidthMM(dpy, screen)) / std::max(1, DisplayWidth(dpy, screen));
  auto setSize = [&](int w, int h) {
    XRRSetScreenSize(dpy, root, w, h, static_cast<int>(std::lround(w * mmPerPixel)),
                     static_cast<int>(std::lround(h * mmPerPixel)));
  };
  // A larger mode needs a larger screen first; a smaller one shrinks the
  // screen once the CRTC fits inside it.
  const int bothWidth = std::max(width, static_cast<int>(nowWidth));
  const int bothHeight = std::max(height, static_cast<int>(nowHeight));
  if (bothWidth != static_cast<int>(nowWidth) || bothHeight != static_cast<int>(nowHeight))
    setSize(bothWidth, bothHeight);
  // Just the mode changes: position, rotation and the outputs fed by this CRTC are passed back as
  // they were, so a mirrored monitor stays attached.
  Status s = XRRSetCrtcConfig(dpy, out.Res, out.Info->crtc, CurrentTime, crtc->x, crtc->y, chosen, crtc->rotation,
                              crtc->outputs, crtc->noutput);
  XRRFreeCrtcInfo(crtc);
  if (s == RRSetConfigSuccess && (width != bothWidth || height != bothHeight)) setSize(width, height);
  XSync(dpy, False);
  return s == RRSetConfigSuccess ? DisplayChange::Done : DisplayChange::Failed;
}

// XKB sets delay and interval together, so the current pair is read first and a negative argument
// keeps that half. This lets delay and speed be changed independently.
bool X11System::SetRepeat(int delayMs, int intervalMs) {
  if (!x_->Dpy) return false;
  unsigned curDelay = 0, curInterval = 0;
  if (!XkbGetAutoRepeatRate(x_->Dpy, XkbUseCoreKbd, &curDelay, &curInterval)) return false;
  bool ok = XkbSetAutoRepeatRate(x_->Dpy, XkbUseCoreKbd, delayMs < 0 ? curDelay : delayMs,
                                 intervalMs < 0 ? curInterval : intervalMs);
  XSync(x_->Dpy, False);
  return ok;
}

// Delay 0 … 3 is a quarter to one second; speed 0 … 31 is about 2.5 to 30
// repeats a second.
bool X11System::SetKeyboardDelay(int delay) {
  if (delay < 0 || delay > 3) return false;
  // 0 gives 250 ms, 3 gives 1000 ms; -1 leaves the interval alone.
  return SetRepeat(250 * (delay + 1), -1);
}

bool X11System::SetKeyboardSpeed(int speed) {
  if (speed < 0 || speed > 31) return false;
  // Spreads the 32 steps evenly over the rate, then turns it into an interval: speed 0 is 1000 /
  // 2.5 = 400 ms, speed 31 is 1000 / 30, rounded to 33 ms.
  double perSecond = 2.5 + speed * (27.5 / 31.0);
  return SetRepeat(-1, static_cast<int>(std::lround(1000.0 / perSecond)));
}

bool X11System::RepeatRate(unsigned& delayMs, unsigned& intervalMs) {
  return x_->Dpy && XkbGetAutoRepeatRate(x_->Dpy, XkbUseCoreKbd, &delayMs, &intervalMs);
}

int X11System::ScreenSaveTimeout() {
  if (!x_->Dpy) return 0;
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(x_->Dpy, &timeout, &interval, &blanking, &exposures);
  return timeout;
}

bool X11System::SetScreenSaveTimeout(int seconds) {
  if (!x_->Dpy || seconds < 0) return false;
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  // XSetScreenSaver replaces all four values at once, so the other three are read first and handed
  // back unchanged.
  XGetScreenSaver(x_->Dpy, &timeout, &interval, &blanking, &exposures);
  XSetScreenSaver(x_->Dpy, seconds, interval, blanking, exposures);
  XSync(x_->Dpy, False);
  return true;
}

bool X11System::ScreenSaveActive() { return ScreenSaveTimeout() != 0; }

bool X11System::SetScreenSaveActive(bool active) {
  // The X screen saver is off exactly when it has no time-out.
  if (!active) return SetScreenSaveTimeout(0);
  // A saver that is already on keeps its time-out. One that was off has no earlier value to return
  // to, so it gets 600 seconds, ten minutes.
  return ScreenSaveActive() || SetScreenSaveTimeout(600);
}

bool X11System::StartScreenSaver() {
  if (!x_->Dpy) return false;
  XForceScreenSaver(x_->Dpy, ScreenSaverActive);
  XSync(x_->Dpy, False);
  return true;
}

std::vector<std::string> X11System::Printers() {
  std::vector<std::string> names;
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests(&dests);
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names.push_back(base::Utf8ToCp1252(dests[i].name));
  cupsFreeDests(n, dests);
  return names;
}

bool X11System::SetDefaultPrinter(std::string_view name) {
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests(&dests);
  const std::string utf8 = base::Cp1252ToUtf8(name);
  bool found = false;
  for (int i = 0; i < n; ++i) {
    bool it = !dests[i].instance && utf8 == dests[i].name;
    // Set on every entry, not just the match, so the old default loses its mark. The whole list is
    // then saved, and an unknown name saves nothing.
    dests[i].is_default = it;
    found = found || it;
  }
  // The user's own default (lpoptions), as the desktop's printer settings keep it.
  bool ok = found && cupsSetDests2(CUPS_HTTP_DEFAULT, n, dests) == 0;
  cupsFreeDests(n, dests);
  return ok;
}

bool X11System::OpenControlPanel(std::string_view applet, char page) {
  (void)page;  // the settings programs have no numbered pages
  static const char* const kSettingsPrograms[] = {"gnome-control-center", "systemsettings", "xfce4-settings-manager",
                                                   "lxqt-config", "mate-control-center", "cinnamon-settings"};
  // Tries the programs in order and stops at the first that launches. The request is built afresh
  // each time, with the applet as its one argument if there is one.
  for (const char* program : kSettingsPrograms) {
    LaunchRequest request;
    request.Program = program;
    if (!applet.empty()) request.Args.emplace_back(applet);
    if (processes_.Launch(request).Ok()) return true;
  }
  return false;
}

bool X11System::MayEndSession(SessionEnd how) {
  if (how == SessionEnd::LogOff) return true;
  QDBusInterface manager = Logind();
  if (!manager.isValid()) return false;
  QDBusReply<QString> answer = manager.call(CanMethod(how));
  // logind can also answer "no", "na" or "challenge". The last means the user would have to
  // authenticate, and since these calls never ask, just "yes" counts.
  return answer.isValid() && answer.value() == "yes";
}

bool X11System::EndSession(SessionEnd how) {
  if (how == SessionEnd::LogOff) {
    QDBusInterface manager = Logind();
    if (!manager.isValid()) return false;
    // Finds the session this process belongs to and terminates that one, which ends this program
    // along with it.
    QDBusReply<QDBusObjectPath> session = manager.call("GetSessionByPID", static_cast<quint32>(getpid()));
    if (!session.isValid()) return false;
    QDBusInterface s("org.freedesktop.login1", session.value().path(), "org.freedesktop.login1.Session",
                     QDBusConnection::systemBus());
    return s.isValid() && s.call("Terminate").type() != QDBusMessage::ErrorMessage;
  }
  // Halt stops the system without asking for the power to be cut, unlike PowerOff. The false
  // passed below is logind's "interactive" argument.
  const char* method = how == SessionEnd::Reboot ? "Reboot" : how == SessionEnd::Shutdown ? "Halt" : "PowerOff";
  QDBusInterface manager = Logind();
  return manager.isValid() && manager.call(method, false).type() != QDBusMessage::ErrorMessage;
}

bool X11System::RunShellFunction(ShellFunction function) {
  switch (function) {
    case ShellFunction::MinimizeAll:
    case ShellFunction::UndoMinimizeAll: {
      // The window manager's "show the desktop".
      if (!x_->Dpy) return false;
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = DefaultRootWindow(x_->Dpy);
      e.xclient.message_type = XInternAtom(x_->Dpy, "_NET_SHOWING_DESKTOP", False);
      e.xclient.format = 32;
      // 1 asks the window manager to show the desktop, 0 to bring the windows back.
      e.xclient.data.l[0] = function == ShellFunction::MinimizeAll ? 1 : 0;
      // Window managers listen on the root window with these masks. A nonzero status says that the
      // event was sent, not that a window manager acted on it.
      Status s = XSendEvent(x_->Dpy, DefaultRootWindow(x_->Dpy), False,
                            SubstructureRedirectMask | SubstructureNotifyMask, &e);
      XSync(x_->Dpy, False);
      return s != 0;
    }
    case ShellFunction::Suspend: {
      QDBusInterface manager = Logind();
      return manager.isValid() && manager.call("Suspend", false).type() != QDBusMessage::ErrorMessage;
    }
    default: return false;
  }
}

bool X11System::ExploreFolder(std::string_view folder) {
  return shell_.OpenDocument(folder).Ok();
}

bool X11System::ExploreSpecialFolder(SpecialFolder folder) {
  // The control panel is a program and not a folder, so it is handled before any path is looked
  // up.
  if (folder == SpecialFolder::ControlPanel) return OpenControlPanel("", 0);
  std::string path = SpecialFolderPath(folder);
  if (path.empty() || !std::filesystem::is_directory(path)) return false;
  // ExploreFolder takes paths in the program's own form, so the system path is converted back; one
  // without such a form is refused.
  std::optional<std::string> inside = base::FromOsPath(path);
  return inside && ExploreFolder(*inside);
}

void X11System::Beep() {
  if (!x_->Dpy) return;
  // Volume 0 rings at the user's base volume. The flush is needed because XBell waits for no reply
  // and could otherwise sit in the buffer.
  XBell(x_->Dpy, 0);
  XFlush(x_->Dpy);
}

}  // namespace platform::x11
