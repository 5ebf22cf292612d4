/*
 * Gives one simulated program its view of the desktop: small adapters hold the program's pid and
 * add it to calls on objects of the shared Desktop. Windows, input and the clipboard live there,
 * so a change made by one program shows to the others, and the Desktop has to outlive the Program.
 * Calls that block go through the message system, whose Serving argument decides whether the
 * program's own messages are handled meanwhile. Requests that a window manager would decide pass
 * through AskManager.
 */
#include "platform/sim/SimProgram.h"

#include <algorithm>

#include "platform/sim/SimDesktop.h"

#include "platform/sim/Names.h"

namespace platform::sim {

// Each service is the desktop seen by this program: the calls go to the
// shared world with the program's pid.

class Program::WindowsImpl final : public WindowService {
 public:
  WindowsImpl(Desktop& d, std::uint32_t pid) : d_(d), w_(d.Windows()), m_(d.Messages()), pid_(pid) {}

  // The pid goes in twice: first as the owner of the window, last as the actor under whom the
  // effect is recorded. With no parent the result is never a control, but a top-level window or a
  // message window, as the spec asks.
  Hwnd CreateWindow(const WindowSpec& desc, MessageHandler handler) override {
    return w_.Create(pid_, desc, std::move(handler), kNoWindow, pid_);
  }
  void DestroyWindow(Hwnd w) override {
    // Only the program that created a window may destroy it.
    if (Mine(w)) w_.Destroy(w, pid_);
  }
  // Hands back the handler installed before, so a caller can chain to it or restore it. An empty
  // result may also mean a foreign or unknown window.
  MessageHandler SetHandler(Hwnd w, MessageHandler handler) override {
    if (!Mine(w)) return {};
    return w_.SetHandler(w, std::move(handler));
  }

  bool PostMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) override { return m_.Post(pid_, w, msg, wp, lp); }
  LResult SendMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) override { return m_.Send(pid_, w, msg, wp, lp); }
  bool SendMessageTimeout(Hwnd w, std::uint32_t msg, WParam wp, LParam lp, std::uint32_t timeoutMs,
                          LResult* result) override {
    return m_.SendTimeout(pid_, w, msg, wp, lp, timeoutMs, result);
  }
  bool SendCopyData(Hwnd w, Hwnd from, std::uintptr_t tag, std::string_view bytes, std::uint32_t timeoutMs,
                    LResult* result) override {
    return m_.SendCopyData(pid_, w, from, tag, bytes, timeoutMs, result);
  }
  std::uint32_t RegisterWindowMessage(std::string_view name) override { return m_.Register(name); }
  void PostQuitMessage(int exitCode) override { Queue().PostQuit(exitCode); }
  std::function<bool()> SetQuitQuery(std::function<bool()> query) override {
    return std::exchange(Queue().QuitQuery, std::move(query));
  }

  bool ProcessMessages() override { return m_.ProcessMessages(pid_); }
  bool WaitMessage(std::uint32_t timeoutMs) override { return m_.WaitMessage(pid_, timeoutMs); }
  bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override {
    return m_.PumpUntil(pid_, done, timeoutMs);
  }
  // Ended counts as well as a quit message, so a message loop that tests only this method also
  // stops when its queue has ended without one.
  bool QuitReceived() const override {
    const MessageQueue& q = *m_.QueueOf(pid_);
    return q.QuitReceived() || q.Ended();
  }

  bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) override {
    return m_.SetTimer(pid_, w, id, intervalMs);
  }
  bool KillTimer(Hwnd w, std::uintptr_t id) override { return m_.KillTimer(pid_, w, id); }

  int AddWindowListener(WindowListener listener) override {
    return d_.WindowListeners().Add(pid_, std::move(listener));
  }
  void RemoveWindowListener(int id) override { d_.WindowListeners().Remove(id); }

  std::vector<Hwnd> EnumWindows() override { return w_.ZOrder(); }
  // An empty class name or title matches everything, so FindWindow("", "Editor") goes by title
  // alone. Top-level windows are searched before message windows, and of the latter only those of
  // our own programs are found.
  Hwnd FindWindow(std::string_view className, std::string_view title) override {
    auto matches = [&](Hwnd h) {
      const WindowRec* r = Rec(h);
      return (className.empty() || SameName(r->ClassName, className)) && (title.empty() || SameName(r->Title, title));
    };
    for (Hwnd h : w_.ZOrder())
      if (matches(h)) return h;
    for (Hwnd h : w_.MessageWindows())
      if (m_.IsOurs(Rec(h)->Pid) && matches(h)) return h;
    return kNoWindow;
  }
  bool IsWindow(Hwnd w) override { return w_.Find(w) != nullptr; }
  std::string GetWindowText(Hwnd w) override { return Rec(w) ? Rec(w)->Title : std::string(); }
  bool SetWindowText(Hwnd w, std::string_view text) override { return w_.SetText(w, text, pid_); }
  std::string GetClassName(Hwnd w) override { return Rec(w) ? Rec(w)->ClassName : std::string(); }
  std::optional<Rect> GetWindowRect(Hwnd w) override {
    if (!Rec(w)) return std::nullopt;
    return Rec(w)->Bounds;
  }
  // w and r are captured by value because the manager may carry out the move after this call has
  // returned.
  bool MoveWindow(Hwnd w, const Rect& r) override {
    return AskManager(w, [this, w, r] { return w_.Move(w, r, pid_); });
  }
  std::uint32_t GetWindowProcessId(Hwnd w) override { return Rec(w) ? Rec(w)->Pid : 0; }
  Hwnd GetParent(Hwnd w) override { return Rec(w) ? Rec(w)->Parent : kNoWindow; }
  bool IsWindowVisible(Hwnd w) override { return Rec(w) && Rec(w)->Visible; }
  bool IsIconic(Hwnd w) override { return Rec(w) && Rec(w)->Minimized; }
  // Minimising a maximised window leaves its Maximized flag set, so that Restore can bring it back
  // maximised. The flag alone is thus not enough: after Maximize and Minimize this gives false,
  // after a following Restore true.
  bool IsZoomed(Hwnd w) override { return Rec(w) && Rec(w)->Maximized && !Rec(w)->Minimized; }
  // Plain hiding and showing of the program's own window takes effect at once. Every other
  // command, and any command for a foreign window, depends on the manager and can be late or
  // refused.
  bool ShowWindow(Hwnd w, ShowCommand cmd) override {
    if ((cmd == ShowCommand::Hide || cmd == ShowCommand::Show) && Mine(w)) return w_.Show(w, cmd, pid_);
    return AskManager(w, [this, w, cmd] { return w_.Show(w, cmd, pid_); });
  }
  bool SetTopmost(Hwnd w, bool topmost) override { return w_.SetTopmost(w, topmost, pid_); }

  Hwnd GetForegroundWindow() override { return w_.Foreground(); }
  bool SetForegroundWindow(Hwnd w) override {
    return AskManager(w, [this, w] { return w_.SetForeground(w, pid_); });
  }
  // Of a foreign window only the top-level window is known: not its
  // controls, not its caret.
  Hwnd GetFocus() override {
    const Hwnd focus = w_.Focus();
    return Known(focus) ? focus : w_.RootOf(focus);
  }
  // Known admits windows of all our programs, not just this one's. The manager is not asked, even
  // when the window's root must come to the foreground first.
  bool SetFocus(Hwnd w) override { return Known(w) && w_.SetFocus(w, pid_); }
  // Walks from the focus up through the parents, so a dialog has the keyboard when one of its
  // controls has the focus. With the focus on control 12 in dialog 8, both 12 and 8 give true, a
  // sibling control 16 false.
  bool HasKeyboard(Hwnd w) override {
    if (w == kNoWindow) return false;
    for (Hwnd at = w_.Focus(); at != kNoWindow;) {
      if (at == w) return true;
      const WindowRec* r = w_.Find(at);
      at = r ? r->Parent : kNoWindow;
    }
    return false;
  }
  std::optional<Point> GetCaretScreenPos() override {
    // An empty result has two causes: the focus is outside our programs' windows, or the focused
    // window has no caret set.
    if (!Known(w_.Focus())) return std::nullopt;
    return w_.CaretScreenPos();
  }
  Hwnd WindowFromPoint(Point p) override {
    const Hwnd w = w_.FromPoint(p);
    return Known(w) ? w : w_.RootOf(w);
  }
  int WindowPartFromPoint(Point p) override { return w_.PartFromPoint(p); }
  Size ScreenSize() override { return w_.ScreenSize(); }

 private:
  const WindowRec* Rec(Hwnd w) const { return w_.Find(w); }
  // QueueOf is dereferenced unchecked: the message system must have a queue for this pid before
  // the service is used.
  MessageQueue& Queue() { return *m_.QueueOf(pid_); }
  bool Mine(Hwnd w) const { return Rec(w) && Rec(w)->Pid == pid_; }
  // A window whose insides we may know: one of our programs' windows.
  bool Known(Hwnd w) const { return Rec(w) && m_.IsOurs(Rec(w)->Pid); }

  // The window manager carries the request out now, later, or never; the
  // caller waits up to kWindowManagerWaitMs for it (dispatching nothing of
  // its own meanwhile), and a request done late still happens.
  bool AskManager(Hwnd w, std::function<bool()> apply) {
    if (!Rec(w)) return false;
    // The plan is chosen by the root of w, so a request for a control follows the plan of its
    // window; without one, the plan stored under kNoWindow applies.
    const ManagerPlan plan = w_.ManagerFor(w);
    if (plan.Refuses) return false;
    if (plan.DelayMs == 0) return apply();
    struct Answer {
      bool Done = false, Ok = false;
    };
    // The answer is shared between the caller and the clock's callback because the callback can
    // run after the caller has given up; a local variable would be gone by then.
    auto answer = std::make_shared<Answer>();
    d_.Clock().After(plan.DelayMs, [answer, apply = std::move(apply)] {
      answer->Ok = apply();
      answer->Done = true;
    });
    // With a delay of kWindowManagerWaitMs + 100 the caller gets false when the wait runs out, and
    // the request is still carried out 100 ms later.
    m_.Wait(pid_, Serving::Nothing, [&] { return answer->Done; }, kWindowManagerWaitMs);
    return answer->Done && answer->Ok;
  }

  Desktop& d_;
  WindowTable& w_;
  MessageSystem& m_;
  std::uint32_t pid_;
};

// There is one input device for the whole desktop; the pid tells it whose events, grabs, listeners
// and remaps are meant. Key conversions use the us_layout functions instead.
class Program::InputImpl final : public InputService {
 public:
  InputImpl(Desktop& d, std::uint32_t pid) : in_(d.Input()), pid_(pid) {}

  void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override {
    in_.KeybdEvent(pid_, vk, scan, flags);
  }
  void MouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data) override {
    in_.MouseEvent(pid_, flags, dx, dy, data);
  }
  bool TypeChar(std::uint8_t c) override { return in_.TypeChar(pid_, c); }
  bool SetCursorPos(int x, int y) override { return in_.SetCursorPos(pid_, x, y); }
  Point GetCursorPos() override { return in_.CursorPos(); }
  // Where char is signed, the byte 0xE9 would otherwise arrive as -23 instead of 233.
  std::int16_t VkKeyScan(char c) override { return us_layout::VkKeyScan(static_cast<unsigned char>(c)); }
  std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) override {
    return us_layout::MapVirtualKey(code, mapType);
  }
  std::string ToAscii(std::uint8_t vk, std::uint8_t, const KeyboardState& keys) override {
    return us_layout::ToAscii(vk, keys);
  }
  // One thread per program and no queue-synchronised state: both read the same.
  std::int16_t GetKeyState(int vk) override { return in_.KeyState(vk); }
  std::int16_t GetAsyncKeyState(int vk) override { return in_.KeyState(vk); }
  KeyboardState GetKeyboardState() override { return in_.Keyboard(); }
  bool SetLockState(std::uint8_t vk, bool on) override { return in_.SetLockState(pid_, vk, on); }
  bool MouseButtonsSwapped() override { return in_.ButtonsSwapped(); }
  std::uint32_t LastInputTick() override { return in_.LastInputTick(); }
  int AddInputListener(InputListener listener) override { return in_.AddListener(pid_, std::move(listener)); }
  void RemoveInputListener(int id) override { in_.RemoveListener(id); }
  // false marks a key grab and true a button grab. Ungrab has to be called with the same flag as
  // the grab it undoes.
  bool GrabKey(int id, std::uint8_t vk, std::uint32_t modifiers, Hwnd notify) override {
    return in_.Grab(pid_, false, id, vk, modifiers, notify);
  }
  bool UngrabKey(int id) override { return in_.Ungrab(pid_, false, id); }
  // button is a virtual-key code, so the type would let a keyboard key through. Codes other than
  // the five mouse buttons give false before the device is asked.
  bool GrabButton(int id, std::uint8_t button, std::uint32_t modifiers, Hwnd notify) override {
    const bool isButton = button == vk::LBUTTON || button == vk::RBUTTON || button == vk::MBUTTON ||
                          button == vk::XBUTTON1 || button == vk::XBUTTON2;
    return isButton && in_.Grab(pid_, true, id, button, modifiers, notify);
  }
  bool UngrabButton(int id) override { return in_.Ungrab(pid_, true, id); }
  std::vector<int> TakeLostGrabs() override { return in_.LostGrabs(pid_); }
  bool KeptByDesktop(std::uint8_t vk, std::uint32_t modifiers) override { return in_.KeptByDesktop(vk, modifiers); }
  bool SetKeyRemap(const KeyRemapTable& table) override { return in_.SetRemap(pid_, table); }
  void ClearKeyRemap() override { in_.SetRemap(pid_, std::nullopt); }

 private:
  InputDevice& in_;
  std::uint32_t pid_;
};

class Program::ClockImpl final : public ClockService {
 public:
  ClockImpl(Desktop& d, std::uint32_t pid) : d_(d), pid_(pid) {}
  double Now() override { return d_.Clock().Now(); }
  ZonedTime NowWithOffset() override { return {d_.Clock().Now(), d_.Clock().UtcOffsetSeconds()}; }
  std::uint32_t TickCount() override { return d_.Clock().TickCount(); }
  std::int64_t ElapsedMs() override { return d_.Clock().Ms(); }
  // The program blocks; the other programs go on meanwhile.
  void Sleep(std::uint32_t ms) override {
    // The condition never comes true, so the wait runs to its timeout; Serving::Nothing leaves the
    // program's own messages undispatched until then.
    d_.Messages().Wait(pid_, Serving::Nothing, [] { return false; }, ms);
  }

 private:
  Desktop& d_;
  std::uint32_t pid_;
};

// Named objects live in the shared KernelObjects, which is how two programs meet under one name.
// The pid goes along except for shared memory. Each returned object belongs to the caller.
class Program::KernelImpl final : public KernelService {
 public:
  KernelImpl(Desktop& d, std::uint32_t pid) : k_(d.Kernel()), pid_(pid) {}
  std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size, bool* existed) override {
    return k_.CreateSharedMemory(name, size, existed);
  }
  std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name) override { return k_.OpenSharedMemory(name); }
  bool SharedMemoryExists(std::string_view name) override { return k_.SharedMemoryExists(name); }
  std::unique_ptr<NamedMutex> CreateMutex(std::string_view name, bool initiallyOwned, bool* existed) override {
    return k_.CreateMutex(pid_, name, initiallyOwned, existed);
  }
  std::unique_ptr<NamedMutex> OpenMutex(std::string_view name) override { return k_.OpenMutex(pid_, name); }
  std::unique_ptr<NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial, std::int32_t maximum,
                                                  bool* existed) override {
    return k_.CreateSemaphore(pid_, name, initial, maximum, existed);
  }
  std::unique_ptr<NamedSemaphore> OpenSemaphore(std::string_view name) override {
    return k_.OpenSemaphore(pid_, name);
  }
  std::unique_ptr<InstanceGuard> ClaimInstance(std::string_view name) override {
    return k_.ClaimInstance(pid_, name);
  }

 private:
  KernelObjects& k_;
  std::uint32_t pid_;
};

class Program::ProcessesImpl final : public ProcessService {
 public:
  ProcessesImpl(Desktop& d, std::uint32_t pid) : d_(d), pid_(pid) {}
  std::vector<ProcessInfo> ListProcesses() override { return d_.Processes().List(); }
  std::uint32_t CurrentProcessId() override { return pid_; }
  std::string ExecutableDir() override { return d_.Processes().ExecutableDir(); }
  LaunchResult Launch(const LaunchRequest& request) override { return d_.Processes().Launch(pid_, request); }
  // Mind the order: the target comes first and the acting program second, the reverse of Launch,
  // which starts with the caller.
  bool Terminate(std::uint32_t pid) override { return d_.Terminate(pid, pid_); }
  bool IsRunning(std::uint32_t pid) override { return d_.Processes().IsRunning(pid); }
  bool WaitForExit(std::uint32_t pid, std::uint32_t timeoutMs) override {
    return Wait([&] { return !IsRunning(pid); }, timeoutMs);
  }
  // Returns the frontmost visible top-level window of the process, which need not be the first it
  // created. The wait also ends when the process stops running, so one that quits without a window
  // does not hold the caller until the timeout.
  Hwnd WaitForFirstWindow(std::uint32_t pid, std::uint32_t timeoutMs) override {
    Hwnd found = kNoWindow;
    auto shown = [&] {
      for (Hwnd w : d_.Windows().ZOrder()) {
        const WindowRec* r = d_.Windows().Find(w);
        if (r->Pid == pid && r->Visible) return (found = w) != kNoWindow;
      }
      return false;
    };
    Wait([&] { return shown() || !IsRunning(pid); }, timeoutMs);
    return found;
  }
  int AddProcessListener(ProcessListener listener) override {
    return d_.Processes().AddListener(pid_, std::move(listener));
  }
  void RemoveProcessListener(int id) override { d_.Processes().RemoveListener(id); }

 private:
  // ready is asked once more after the wait has ended, so true means that the condition holds on
  // return. It is evaluated repeatedly and must tolerate that.
  bool Wait(const std::function<bool()>& ready, std::uint32_t timeoutMs) {
    return d_.Messages().Wait(pid_, Serving::Everything, ready, timeoutMs) == WaitEnd::Ready && ready();
  }

  Desktop& d_;
  std::uint32_t pid_;
};

class Program::ShellImpl final : public ShellService {
 public:
  ShellImpl(Desktop& d, std::uint32_t pid) : d_(d), p_(d.Processes()), pid_(pid) {}
  LaunchResult OpenDocument(std::string_view target, OpenerFailed failed) override {
    return p_.OpenDocument(pid_, target, std::move(failed));
  }
  std::string PlaceOnDesktop(const DesktopShortcut& shortcut) override { return p_.PlaceOnDesktop(pid_, shortcut); }
  bool AssociateFileTypes(std::string_view package, const std::vector<FileAssociation>& types) override {
    // The association is only recorded as an effect, and success is reported for any input. The
    // package name is copied because the effect outlives the view.
    d_.Effects().Add(pid_, FileTypesEffect{std::string(package), types});
    return true;
  }

 private:
  Desktop& d_;
  ProcessTable& p_;
  std::uint32_t pid_;
};

class Program::ClipboardImpl final : public ClipboardService {
 public:
  ClipboardImpl(Desktop& d, std::uint32_t pid) : c_(d.Clipboard()), pid_(pid) {}
  bool HasText() override { return c_.HasText(); }
  std::string GetText() override { return c_.Text(); }
  bool TextFits1252() override { return c_.TextFits1252(); }
  std::optional<std::string> TextBeyond1252() override { return c_.TextBeyond1252(); }
  bool SetText(std::string_view text) override {
    c_.SetText(text, pid_);
    return true;
  }
  bool Clear() override {
    c_.Clear(pid_);
    return true;
  }
  std::optional<Picture> GetPicture() override { return c_.GetPicture(); }
  bool SetPicture(const Picture& picture) override {
    // An invalid picture is turned away before the store is touched, so the previous contents
    // stay.
    if (!picture.Valid()) return false;
    c_.SetPicture(picture, pid_);
    return true;
  }

 private:
  ClipboardStore& c_;
  std::uint32_t pid_;
};

class Program::MediaImpl final : public MediaService {
 public:
  MediaImpl(Desktop& d, std::uint32_t pid) : d_(d), pid_(pid) {}
  // Play gives the length in milliseconds or a negative code. With wait set, a sound of 1500 ms
  // holds the program for 1500 ms; otherwise Played comes back at once. The length is capped below
  // kInfinite before it is narrowed to 32 bits: uncapped, 4294967301 would become 5.
  SoundResult PlaySoundFile(std::string_view file, bool wait) override {
    const std::int64_t length = d_.Sounds().Play(pid_, file, wait);
    // -1 has its own meaning and must be tested before the other negative values.
    if (length == -1) return SoundResult::NoSound;
    if (length < 0) return SoundResult::Failed;
    // A sound played to its end blocks the program for its length.
    if (wait && length > 0)
      d_.Messages().Wait(pid_, Serving::Nothing, [] { return false; },
                         static_cast<std::uint32_t>(std::min<std::int64_t>(length, kInfinite - 1)));
    return SoundResult::Played;
  }

 private:
  Desktop& d_;
  std::uint32_t pid_;
};

class Program::TrayImpl final : public TrayService {
 public:
  TrayImpl(Desktop& d, std::uint32_t pid) : t_(d.Tray()), pid_(pid) {}
  bool AddIcon(const TrayIcon& icon) override { return t_.Add(pid_, icon); }
  bool ModifyIcon(const TrayIcon& icon) override { return t_.Modify(pid_, icon); }
  bool DeleteIcon(Hwnd window, std::uint32_t id) override { return t_.Delete(pid_, window, id); }

 private:
  TrayArea& t_;
  std::uint32_t pid_;
};

// The adapters fetch their references from the desktop while they are constructed, so the
// desktop's parts must exist before the first Program.
Program::Program(Desktop& desktop, std::uint32_t pid, std::string exeName)
    : pid_(pid),
      exeName_(std::move(exeName)),
      profile_(desktop.SettingsDir()),
      windows_(std::make_unique<WindowsImpl>(desktop, pid)),
      input_(std::make_unique<InputImpl>(desktop, pid)),
      clock_(std::make_unique<ClockImpl>(desktop, pid)),
      kernel_(std::make_unique<KernelImpl>(desktop, pid)),
      processes_(std::make_unique<ProcessesImpl>(desktop, pid)),
      shell_(std::make_unique<ShellImpl>(desktop, pid)),
      clipboard_(std::make_unique<ClipboardImpl>(desktop, pid)),
      media_(std::make_unique<MediaImpl>(desktop, pid)),
      tray_(std::make_unique<TrayImpl>(desktop, pid)),
      devices_(desktop.Devices().For(pid)) {}

// Defaulted here, not in the header, because unique_ptr can only delete the Impl classes where
// they are complete.
Program::~Program() = default;

// These getters hand out the same object on each call, owned by the Program. Turning an Impl into
// its interface needs the complete class, hence their place here.
WindowService& Program::Windows() { return *windows_; }
InputService& Program::Input() { return *input_; }
ClockService& Program::Clock() { return *clock_; }
KernelService& Program::Kernel() { return *kernel_; }
ProcessService& Program::Processes() { return *processes_; }
ShellService& Program::Shell() { return *shell_; }
ClipboardService& Program::Clipboard() { return *clipboard_; }
MediaService& Program::Media() { return *media_; }
TrayService& Program::Tray() { return *tray_; }

}  // namespace platform::sim
