// The fixture of the tests that run our real programs on a real X server:
// LoomRun and LoomEdit started as a user would, keys pressed with XTest and
// xdotool, and what arrives in a window of ours or in the macro file.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "RecorderWindow.h"
#include "foundation/HotKeys.h"
#include "forms/Scale.h"
#include "foundation/MacroRec.h"
#include "hook/GlobData.h"
#include "hook/SharedMaps.h"
#include "platform/x11/ChannelFrame.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ErrorTrap.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {


constexpr int kWaitMs = 10000;
// How long a program may take to start and show its window.
constexpr int kStartWaitMs = 30000;
// The messages of our programs to LoomRun's main window.
constexpr std::uint32_t kCommandMessage = 0x0400 + 11;
constexpr platform::WParam kTerminate = 30;
constexpr platform::WParam kReloadAll = 2;

std::uint16_t HotKeyCode(std::string_view name) {
  const auto& names = foundation::HotKeyNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].View() == name) return static_cast<std::uint16_t>(i);
  ADD_FAILURE() << "no hot key " << name;
  return 0;
}

// An active global macro with the given activation and script.
foundation::TMacroRec Activated(std::string nickname, foundation::TActivationCode activation, std::string script) {
  foundation::TMacroRec m;
  m.Nickname = nickname;
  m.Activation = activation;
  m.Scope = foundation::scGlobal;
  m.Active = 1;
  m.Script = std::move(script);
  m.ScriptLength = static_cast<std::uint16_t>(m.Script.size());
  return m;
}

// A macro started by a hot key, in the given scope.
foundation::TMacroRec Macro(std::string nickname, std::string_view hotKey, std::string script,
                            foundation::TScopeCode scope = foundation::scGlobal, std::string title = {}) {
  foundation::TMacroRec m = Activated(std::move(nickname), HotKeyCode(hotKey), std::move(script));
  m.Scope = scope;
  m.Title = std::move(title);
  return m;
}

// The system macro "2", whose hot key (Ctrl+Alt+K here) ends a capture.
[[maybe_unused]] foundation::TMacroRec StopCaptureMacro() {
  foundation::TMacroRec stop = Activated("Start / Stop Capture", HotKeyCode("Ctrl+Alt+K"), "");
  stop.Scope = foundation::scSystem;
  stop.Title = "2";
  return stop;
}

// A captured script without its timed pauses ("Captur&e At" is on by
// default). The pauses are the test's own waits: together under a minute.
[[maybe_unused]] std::string Untimed(std::string script) {
  double seconds = 0;
  for (std::size_t at; (at = script.find("<DELAY:")) != std::string::npos;) {
    seconds += std::atof(script.c_str() + at + 7);
    script.erase(at, script.find('>', at) - at + 1);
  }
  EXPECT_LT(seconds, 60.0) << "pauses no test waited";
  return script;
}

// What the hello macro types: ASCII, three Windows-1252 letters beyond the
// US layout (é, ß, €), a Tab and an Enter.
const std::string kHelloScript = "Hello, World!\xE9\xDF\x80<TAB><ENTER>";
const std::string kHelloText = "Hello, World!\xE9\xDF\x80\t\r";
constexpr char kTargetTitle[] = "E2E Target Window";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What `program args` prints, without the line break; empty when it is not installed or fails.
std::string Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(kWaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

[[maybe_unused]] bool Installed(const char* program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

class LoomRunE2E : public ::testing::Test {
 protected:
  LoomRunE2E() {
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ::setenv("KEYLOOM_HOME", home_.Path().c_str(), 1);
    ::setenv("KEYLOOM_CONFIG", config_.Path().c_str(), 1);
    WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
                 Macro("Scoped", "Ctrl+Alt+J", "scoped", foundation::scWindow, kTargetTitle)});
    // The editor only where a test asks for it.
    StartEditor(false);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    display_ = XOpenDisplay(nullptr);
    recorder_ = std::make_unique<testing_x11::RecorderWindow>();
    recorder_->setWindowTitle(kTargetTitle);
  }
  ~LoomRunE2E() override {
    // Editors LoomRun started are LoomRun's children, not ours.
    for (pid_t pid : editors_) ::kill(pid, SIGKILL);
    testsupport::EndProgramsStartedWith("KEYLOOM_HOME=" + home_.Path());
    for (pid_t pid : children_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    SetLock(XK_Num_Lock, false);
    SetLock(XK_Caps_Lock, false);
    recorder_.reset();
    desktop_.reset();
    if (display_) XCloseDisplay(display_);
    app_.reset();
    for (const char* v : {"XDG_RUNTIME_DIR", "KEYLOOM_HOME", "KEYLOOM_CONFIG"}) ::unsetenv(v);
  }

  void WriteMacros(const std::vector<foundation::TMacroRec>& macros) {
    std::ofstream out(home_.File("KLOOM.KLX"), std::ios::binary);
    for (const foundation::TMacroRec& m : macros) {
      const auto bytes = m.Encode();
      out.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    }
  }

  // The editor with its lettered buttons, which the tests press with Alt.
  void StartEditor(bool yes) {
    // An account that has been through the editor's first run.
    std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=" << (yes ? "Yes" : "No")
                                             << "\nFirst Time=No\nFirst Use=No\n[Main Window]\nUse Speed=No\n";
  }

  // LoomRun; `env` replaces the test's environment when given.
  pid_t Start(std::vector<std::string> args = {}, const std::optional<std::vector<std::string>>& env = std::nullopt) {
    args.insert(args.begin(), KEYLOOM_LOOMRUN);
    return Spawn(std::move(args), {}, env);
  }
  // The test's environment with PATH as given.
  static std::vector<std::string> EnvironmentWithPath(const std::string& path) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
    env.push_back("PATH=" + path);
    return env;
  }
  // A program from the path, ended with the test; its standard error goes to
  // `errors` when given, and `env` replaces the test's environment when given.
  // (The environment goes by reference: GCC 12 takes an empty optional
  // moved through the defaults for one used uninitialised.)
  pid_t Spawn(std::vector<std::string> args, const std::string& errors = {},
              const std::optional<std::vector<std::string>>& env = std::nullopt) {
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = env.value_or(std::vector<std::string>{});
    if (env) {
      for (std::string& e : envStrings) envp.push_back(e.data());
      envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::FILE* errorFile = errors.empty() ? nullptr : std::fopen(errors.c_str(), "w");
    if (errorFile) posix_spawn_file_actions_adddup2(&actions, fileno(errorFile), 2);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (errorFile) std::fclose(errorFile);
    if (err != 0) return -1;
    children_.push_back(pid);
    return pid;
  }
  // The exit code once `pid` has ended within `ms`, nothing while it runs.
  std::optional<int> WaitExit(pid_t pid, int ms = kWaitMs) {
    for (int waited = 0; waited <= ms; waited += 20) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(children_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      testing_x11::WaitFor([] { return false; }, 20);
    }
    return std::nullopt;
  }

  // Whether another client holds Ctrl+Alt+`key`: our own grab of it is refused.
  bool HeldByAnother(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    platform::x11::ErrorTrap trap(display_);
    XGrabKey(display_, code, ControlMask | Mod1Mask, DefaultRootWindow(display_), True, GrabModeAsync,
             GrabModeAsync);
    if (trap.Failed()) return true;
    XUngrabKey(display_, code, ControlMask | Mod1Mask, DefaultRootWindow(display_));
    XSync(display_, False);
    return false;
  }
  // While a key field of ours has the keys, LoomRun holds none; it takes them
  // back once its table says the field is done. Our look at a key is a grab
  // of it, which LoomRun's own grab would meet if both came at once: a look
  // for a key LoomRun should take waits for the table first, and then for
  // LoomRun to be done with what it was handling when it wrote the table
  // (it takes the keys right after, in the same turn).
  bool WaitHeld(KeySym key, bool held) {
    if (held && testing_x11::WaitFor([&] { return !KeyFieldOpen(); }, kWaitMs))
      if (const platform::Hwnd main = MainWindow(); main != platform::kNoWindow)
        desktop_->Windows().SendMessageTimeout(main, 0, 0, 0, kWaitMs, nullptr);
    return testing_x11::WaitFor([&] { return HeldByAnother(key) == held; }, kWaitMs);
  }
  // LoomRun's table has a key field of ours holding the keys.
  bool KeyFieldOpen() {
    if (MainWindow() == platform::kNoWindow) return false;
    const auto table = hook::TGlobTable::Open(desktop_->Kernel());
    return table && table->Get(hook::gd::HotKeyEntrySet) != 0;
  }
  // LoomRun started and took its hot keys. Our probe of a key is a grab of
  // it, which would make LoomRun's own grab fail if both came at once: the
  // probing starts only once LoomRun's main window is there and its start-up
  // (which takes the keys right after) has had time to end.
  pid_t StartReady(std::vector<std::string> args = {},
                   const std::optional<std::vector<std::string>>& env = std::nullopt) {
    const pid_t pid = Start(std::move(args), env);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return MainWindow() != platform::kNoWindow; }, kWaitMs));
    testing_x11::WaitFor([] { return false; }, 500);
    EXPECT_TRUE(WaitHeld(XK_h, true)) << "LoomRun never took Ctrl+Alt+H";
    return pid;
  }

  // A new LoomRun starts, plays the hello macro and runs on.
  void NextStartPlays() {
    const pid_t pid = StartReady();
    ASSERT_TRUE(Focused());
    EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
    EXPECT_FALSE(WaitExit(pid, 0));
  }

  // What the user sees: with KEYLOOM_E2E_SHOT naming a folder, a picture of
  // the screen goes there as NAME.png.
  static void Shot(const char* name) {
    if (const char* folder = std::getenv("KEYLOOM_E2E_SHOT"))
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/" + name + ".png");
  }
  bool LockOn(KeySym lock) {
    unsigned state = 0;
    XkbGetIndicatorState(display_, XkbUseCoreKbd, &state);
    return (state & (lock == XK_Caps_Lock ? 1u : 2u)) != 0;
  }
  void SetLock(KeySym lock, bool on) {
    if (!display_ || LockOn(lock) == on) return;
    Key(lock == XK_Caps_Lock ? "Caps_Lock" : "Num_Lock");
    testing_x11::WaitFor([&] { return LockOn(lock) == on; }, 2000);
  }
  // A place the programs' forms give, on the screen: scaled to the font in
  // use as the forms scale it (this process's Qt draws as theirs).
  static int At(int designed) {
    return static_cast<int>(std::lround(designed * forms::FontScale(QApplication::font())));
  }
  static void Key(const char* chord) { ASSERT_EQ(QProcess::execute("xdotool", {"key", chord}), 0) << chord; }
  static void Type(const char* text) { ASSERT_EQ(QProcess::execute("xdotool", {"type", text}), 0) << text; }
  static void Click(QPoint at) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                            "1"}),
              0);
  }
  // The window's text once it is `text` (and a little more, so that anything extra shows).
  std::string TextAfterwards(const std::string& text) {
    testing_x11::WaitFor([&] { return recorder_->Text.size() >= text.size(); }, kWaitMs);
    testing_x11::WaitFor([] { return false; }, 500);
    return recorder_->Text;
  }

  bool Focused() {
    recorder_->Clear();
    return recorder_->ShowFocused();
  }
  // Presses `chord` and waits for `text` in the window (and a little more,
  // so that anything extra shows).
  std::string TypedAfter(const char* chord, const std::string& text) {
    Key(chord);
    testing_x11::WaitFor([&] { return recorder_->Text.size() >= text.size(); }, kWaitMs);
    testing_x11::WaitFor([] { return false; }, 200);
    if (recorder_->Text != text)
      for (const auto& k : recorder_->Keys) std::fprintf(stderr, "key %x %s mods %x\n", k.QtKey, k.Up ? "up" : "down", static_cast<unsigned>(k.Mods));
    return recorder_->Text;
  }
  // A key other than a modifier pressed in the window with Ctrl and Alt
  // down: the hot key itself.
  bool SawHotKey() const {
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    for (const auto& k : recorder_->Keys) {
      const bool modifier = k.QtKey == Qt::Key_Control || k.QtKey == Qt::Key_Alt || k.QtKey == Qt::Key_Shift ||
                            k.QtKey == Qt::Key_Meta || k.QtKey == Qt::Key_AltGr;
      if (!k.Up && !modifier && (k.Mods & chord) == chord) {
        ADD_FAILURE() << "key " << k.QtKey << " reached the window with Ctrl+Alt";
        return true;
      }
    }
    return false;
  }

  // The lifetime files of the named objects held in the runtime folder: what
  // a program that ended without closing them leaves behind.
  std::vector<std::string> NamedObjectsLeft() const {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_.File("keyloom"), ec)) {
      const std::string name = entry.path().filename().string();
      for (const char* kind : {"memory.", "mutex.", "semaphore."})
        if (name.starts_with(kind)) left.push_back(name);
    }
    return left;
  }

  platform::Hwnd MainWindow() {
    if (!desktop_) desktop_ = std::make_unique<platform::x11::X11Desktop>(platform::x11::X11DesktopOptions{config_.Path()});
    return desktop_->Windows().FindWindow("TLoomRunMain", "Keyloom Player");
  }
  // A message to LoomRun's main window, as our other programs send it.
  bool Post(std::uint32_t msg, platform::WParam wp) {
    const platform::Hwnd w = MainWindow();
    return w != platform::kNoWindow && desktop_->Windows().PostMessage(w, msg, wp, 0);
  }

  // During a capture: `text` and Enter typed where the keys go, then the stop
  // key of StopCaptureMacro. The box that says the capture is complete, or
  // kNoWindow. The capture reads the keys in the order they came, the stop
  // key last.
  static platform::Hwnd TypeAndStopCapture(const char* text) {
    Type(text);
    Key("Return");
    Key("ctrl+alt+k");
    return WindowNamed("^Capture$");
  }
  // The new macro's Ctrl+Alt+Y, pressed in the terminal that writes `file`,
  // types `line` and Enter after the same typed during the capture.
  void ExpectHotKeyTypesAgain(platform::Hwnd term, const std::string& file, const std::string& line) {
    testing_x11::WaitFor([] { return false; }, 2000);
    ASSERT_TRUE(WaitHeld(XK_y, true)) << "LoomRun never took Ctrl+Alt+Y";
    Activate(term);
    Key("ctrl+alt+y");
    EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(file) == line + "\n" + line + "\n"; }, kWaitMs))
        << ReadText(file);
  }

  // The editor's window as a user's tools find it by its caption, once it is
  // there: a start on a busy desktop may take a while.
  platform::Hwnd EditorWindow() { return WindowNamed("^Keyloom Editor \\(", kStartWaitMs); }
  // The first window whose name matches `pattern` (xdotool's regular
  // expression) once it is there, or kNoWindow.
  static platform::Hwnd WindowNamed(const std::string& pattern, int ms = kWaitMs) {
    platform::Hwnd found = platform::kNoWindow;
    testing_x11::WaitFor(
        [&] {
          const std::string ids = Output("xdotool", {"search", "--name", QString::fromStdString(pattern)});
          found = static_cast<platform::Hwnd>(std::strtoul(ids.c_str(), nullptr, 10));
          return found != platform::kNoWindow;
        },
        ms);
    return found;
  }
  // Presses `chord` on a wizard page that waits for a choice in its list:
  // the "Error" box that says so is answered with Enter, and the wizard then
  // gives its list the focus, whatever the layout puts where. False when no
  // box came or it stayed.
  bool AnsweredRefusal(platform::Hwnd wizard, const char* chord) {
    Key(chord);
    const platform::Hwnd box = WindowNamed("^Error$");
    if (box == platform::kNoWindow) return false;
    Activate(box);
    Key("Return");
    if (!testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs)) return false;
    Activate(wizard);
    return true;
  }
  // LoomRun started with "Start Editor" on the macros written: the editor's
  // window once LoomRun holds Ctrl+Alt+H (so the file has our macros first
  // and LoomRun's system macros behind them).
  platform::Hwnd StartWithEditor() {
    StartEditor(true);
    return StartedEditor();
  }
  // LoomRun started on the settings written, which start the editor: the
  // editor's window once LoomRun holds Ctrl+Alt+H.
  platform::Hwnd StartedEditor() {
    Start();
    const platform::Hwnd editor = EditorWindow();
    if (editor == platform::kNoWindow) return editor;
    editors_.push_back(PidOf(editor));
    EXPECT_TRUE(WaitHeld(XK_h, true));
    MainWindow();  // opens our view of the desktop
    return editor;
  }
  // `window` in front, once the window manager has handed it the keyboard
  // (the keys pressed next go there).
  void Activate(platform::Hwnd window) {
    QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(window)});
    testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == window && HasKeyboard(window); },
                         kWaitMs);
  }
  // Where the window manager shows `window`: its own place and size and the
  // frame around it, as xwininfo and _NET_FRAME_EXTENTS tell it; nothing
  // before it is framed.
  struct Framed {
    QRect Client;
    QMargins Frame;
    QRect Outer() const { return Client.marginsAdded(Frame); }
  };
  static std::optional<Framed> FrameOf(platform::Hwnd window) {
    const QString id = QString::number(window);
    QPoint at(-1, -1);
    QSize size;
    for (const QString& line : QString::fromStdString(Output("xwininfo", {"-id", id})).split('\n')) {
      const QString l = line.trimmed();
      const int value = l.section(':', 1).trimmed().toInt();
      if (l.startsWith("Absolute upper-left X:")) at.setX(value);
      if (l.startsWith("Absolute upper-left Y:")) at.setY(value);
      if (l.startsWith("Width:")) size.setWidth(value);
      if (l.startsWith("Height:")) size.setHeight(value);
    }
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList extents =
        QString::fromStdString(Output("xprop", {"-id", id, "_NET_FRAME_EXTENTS"})).section('=', 1).split(',');
    if (extents.size() != 4 || size.isEmpty()) return std::nullopt;
    const QMargins frame(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
                         extents[3].trimmed().toInt());
    if (frame.isNull()) return std::nullopt;
    return Framed{QRect(at, size), frame};
  }
  // Whether `window` sits centred on the screen in its window manager's
  // frame: where a form comes to rest once the frame it gets after showing
  // has arrived (before that it moves).
  static bool Centred(platform::Hwnd window) {
    const std::optional<Framed> framed = FrameOf(window);
    if (!framed) return false;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = framed->Outer().size(), size = framed->Client.size();
    // A form centres itself with the frame the window manager gives it; on a
    // busy desktop the frame may come only after the form was placed, which
    // leaves the window centred without it, at rest all the same.
    const QPoint centred((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    const QPoint bare((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    return framed->Outer().topLeft() == centred || framed->Client.topLeft() == bare;
  }
  // Whether the X input focus is on `window` or inside it.
  bool HasKeyboard(platform::Hwnd window) {
    platform::x11::ErrorTrap trap(display_);  // the focus may go with its window meanwhile
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    while (focus != None && focus != PointerRoot) {
      if (focus == static_cast<Window>(window)) return true;
      Window root = None, parent = None;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return false;
      if (children) XFree(children);
      if (parent == root) return false;
      focus = parent;
    }
    return false;
  }
  // Record n of the macro file as it is on disk now (empty past the end).
  foundation::TMacroRec RecordOf(int n) {
    const std::string bytes = ReadText(home_.File("KLOOM.KLX"));
    if (bytes.size() < foundation::MacroRecOffset(n + 1)) return {};
    return foundation::TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                                         foundation::MacroRecOffset(n));
  }
  std::string ScriptOf(int n) { return RecordOf(n).Script; }
  std::size_t Records() { return ReadText(home_.File("KLOOM.KLX")).size() / foundation::kMacroRecSize; }
  // The records of the file that have `nickname`.
  std::vector<foundation::TMacroRec> Named(std::string_view nickname) {
    std::vector<foundation::TMacroRec> found;
    for (std::size_t n = 1; n <= Records(); ++n)
      if (const foundation::TMacroRec r = RecordOf(static_cast<int>(n)); r.Nickname.View() == nickname)
        found.push_back(r);
    return found;
  }
  // In the editor, the row found by typing `hotKey`'s name, then `command`
  // (an Alt chord) and the window titled `pattern` it opens, in front; kNoWindow
  // when none came.
  platform::Hwnd OpenFromEditor(platform::Hwnd editor, const char* hotKey, const char* command,
                                const std::string& pattern) {
    Activate(editor);
    Key("Escape");
    Type(hotKey);
    Key(command);
    const platform::Hwnd dialog = WindowNamed(pattern);
    if (dialog != platform::kNoWindow) Activate(dialog);
    return dialog;
  }
  // The editor's Add Macro dialog in front, its key field holding the entry
  // (LoomRun then lets go of its hot keys); kNoWindow when it did not come.
  platform::Hwnd OpenAddMacro(platform::Hwnd editor) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Activate(editor);
      Key("alt+c");
      const platform::Hwnd dialog = WindowNamed("^Add Macro$", 3000);
      if (dialog == platform::kNoWindow) continue;
      Activate(dialog);
      if (WaitHeld(XK_h, false)) return dialog;
    }
    return platform::kNoWindow;
  }
  // A key pressed, and a moment for the program in front to take it in.
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 300);
  }
  // In the editor: "&Options", "&Remap" (its letter is also "E-Mail
  // &Recipients"', so the second press reaches it), the lower-case "a" given
  // the next character, "b", and the remapper closed, which writes the remap
  // file. A key the menus lost is pressed again.
  void RemapAToB(platform::Hwnd editor) {
    platform::Hwnd remapper = platform::kNoWindow;
    for (int attempt = 0; attempt < 3 && remapper == platform::kNoWindow; ++attempt) {
      Activate(editor);
      Press("Escape");
      Press("alt+o");
      Press("r");
      Press("r");
      Key("Return");
      remapper = WindowNamed("^Keyboard Remapper$", 3000);
    }
    ASSERT_NE(remapper, platform::kNoWindow) << "the menu opened no remapper";
    Activate(remapper);
    ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(remapper); }, kWaitMs)) << "the remapper never came to rest";
    // The replacement column of the lower-case grid's first row, "a".
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(remapper), QString::number(At(194)),
                                            QString::number(At(36)), "click",
                                            "--repeat", "2", "--delay", "100", "1"}),
              0);
    const platform::Hwnd pick = WindowNamed("^Select Character$");
    ASSERT_NE(pick, platform::kNoWindow) << "the double click asked for no character";
    Activate(pick);
    // The current replacement, "a" itself, is selected: the next cell is "b".
    Press("Right");
    Shot("remap-select-character");
    Press("Return");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return WindowNamed("^Select Character$", 0) == platform::kNoWindow; },
                                     kWaitMs));
    Shot("remap-grid");
    Activate(remapper);
    Key("Escape");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return WindowNamed("^Keyboard Remapper$", 0) == platform::kNoWindow; },
                                     kWaitMs));
  }
  // An xterm titled for this test running `cat > file`, in front; the
  // file holds what is typed into it once each line ends.
  platform::Hwnd CatTerminal(const std::string& file) {
    const std::string title = "Keyloom E2E Cat " + std::to_string(::getpid());
    if (Spawn({"xterm", "-T", title, "-e", "sh", "-c", "exec cat > '" + file + "'"}) <= 0) return platform::kNoWindow;
    const std::string ids = Output("xdotool", {"search", "--sync", "--name", QString::fromStdString("^" + title + "$")});
    const platform::Hwnd term = static_cast<platform::Hwnd>(std::strtoul(ids.c_str(), nullptr, 10));
    if (term != platform::kNoWindow) Activate(term);
    return term;
  }

  // The program behind a window, once the window says it (0 when it never
  // does), and its executable file. A window has its name from the start,
  // but its program's id only when the program sets it: xterm does after it
  // has chosen its font, later still on a loaded machine or with its fonts
  // not yet cached, so a window found by its name may not tell it yet.
  static pid_t PidOf(platform::Hwnd w) {
    pid_t pid = 0;
    testing_x11::WaitFor(
        [&] {
          pid = static_cast<pid_t>(std::atoi(Output("xdotool", {"getwindowpid", QString::number(w)}).c_str()));
          return pid > 0;
        },
        kWaitMs);
    return pid;
  }
  static std::string ProgramOf(pid_t pid) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
  }
  // Ended: gone, or a zombie its parent did not collect yet.
  static bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
  }

  int argc_ = 1;
  char name_[8] = "e2e";
  char* argv_[2] = {name_, nullptr};
  testsupport::TempFolder runtime_, home_, config_;
  std::unique_ptr<QApplication> app_;
  Display* display_ = nullptr;
  std::unique_ptr<testing_x11::RecorderWindow> recorder_;
  std::vector<pid_t> children_;
  std::vector<pid_t> editors_;
  std::unique_ptr<platform::x11::X11Desktop> desktop_;
};


}  // namespace
