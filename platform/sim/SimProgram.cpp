#include "platform/sim/SimProgram.h"

#include "platform/sim/SimDesktop.h"

namespace platform::sim {

// Each service is the desktop seen by this program: the calls go to the
// shared world with the program's pid.

class Program::WindowsImpl final : public WindowService {
 public:
  WindowsImpl(Desktop& d, std::uint32_t pid) : w_(d.Windows()), m_(d.Messages()), pid_(pid) {}

  Hwnd CreateWindow(const WindowSpec& desc, MessageHandler handler) override {
    return w_.Create(pid_, desc, std::move(handler), kNoWindow, pid_);
  }
  void DestroyWindow(Hwnd w) override {
    // Only the program that created a window may destroy it.
    if (const WindowRec* r = w_.Find(w); r && r->Pid == pid_) w_.Destroy(w, pid_);
  }
  MessageHandler SetHandler(Hwnd w, MessageHandler handler) override { return w_.SetHandler(w, std::move(handler)); }

  bool PostMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) override { return m_.Post(pid_, w, msg, wp, lp); }
  LResult SendMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) override { return m_.Send(pid_, w, msg, wp, lp); }
  std::uint32_t RegisterWindowMessage(std::string_view name) override { return m_.Register(name); }
  void PostQuitMessage(int exitCode) override { Queue().PostQuit(exitCode); }

  bool ProcessMessages() override { return m_.ProcessMessages(pid_); }
  bool WaitMessage(std::uint32_t timeoutMs) override { return m_.WaitMessage(pid_, timeoutMs); }
  bool QuitReceived() const override {
    const MessageQueue& q = *m_.QueueOf(pid_);
    return q.QuitReceived() || q.Ended();
  }

  bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) override {
    return m_.SetTimer(pid_, w, id, intervalMs);
  }
  bool KillTimer(Hwnd w, std::uintptr_t id) override { return m_.KillTimer(pid_, w, id); }

  std::vector<Hwnd> EnumWindows() override { return w_.ZOrder(); }
  bool IsWindow(Hwnd w) override { return w_.Find(w) != nullptr; }
  std::string GetWindowText(Hwnd w) override { return Rec(w) ? Rec(w)->Title : std::string(); }
  bool SetWindowText(Hwnd w, std::string_view text) override { return w_.SetText(w, text, pid_); }
  std::string GetClassName(Hwnd w) override { return Rec(w) ? Rec(w)->ClassName : std::string(); }
  std::optional<Rect> GetWindowRect(Hwnd w) override {
    if (!Rec(w)) return std::nullopt;
    return Rec(w)->Bounds;
  }
  bool MoveWindow(Hwnd w, const Rect& r) override { return w_.Move(w, r, pid_); }
  std::uint32_t GetWindowProcessId(Hwnd w) override { return Rec(w) ? Rec(w)->Pid : 0; }
  Hwnd GetParent(Hwnd w) override { return Rec(w) ? Rec(w)->Parent : kNoWindow; }
  bool IsWindowVisible(Hwnd w) override { return Rec(w) && Rec(w)->Visible; }
  bool IsIconic(Hwnd w) override { return Rec(w) && Rec(w)->Minimized; }
  bool IsZoomed(Hwnd w) override { return Rec(w) && Rec(w)->Maximized && !Rec(w)->Minimized; }
  bool ShowWindow(Hwnd w, ShowCommand cmd) override { return w_.Show(w, cmd, pid_); }
  bool SetTopmost(Hwnd w, bool topmost) override { return w_.SetTopmost(w, topmost, pid_); }

  Hwnd GetForegroundWindow() override { return w_.Foreground(); }
  bool SetForegroundWindow(Hwnd w) override { return w_.SetForeground(w, pid_); }
  Hwnd GetFocus() override { return w_.Focus(); }
  bool SetFocus(Hwnd w) override { return w_.SetFocus(w, pid_); }
  std::optional<Point> GetCaretScreenPos() override { return w_.CaretScreenPos(); }
  Hwnd WindowFromPoint(Point p) override { return w_.FromPoint(p); }
  Size ScreenSize() override { return w_.ScreenSize(); }

 private:
  const WindowRec* Rec(Hwnd w) const { return w_.Find(w); }
  MessageQueue& Queue() { return *m_.QueueOf(pid_); }

  WindowTable& w_;
  MessageSystem& m_;
  std::uint32_t pid_;
};

class Program::InputImpl final : public InputService {
 public:
  InputImpl(Desktop& d, std::uint32_t pid) : in_(d.Input()), pid_(pid) {}

  void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override {
    in_.KeybdEvent(pid_, vk, scan, flags, extraInfo);
  }
  void MouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                  std::uintptr_t extraInfo) override {
    in_.MouseEvent(pid_, flags, dx, dy, data, extraInfo);
  }
  bool SetCursorPos(int x, int y) override { return in_.SetCursorPos(pid_, x, y); }
  Point GetCursorPos() override { return in_.CursorPos(); }
  std::int16_t VkKeyScan(char c) override { return us_layout::VkKeyScan(static_cast<unsigned char>(c)); }
  std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) override {
    return us_layout::MapVirtualKey(code, mapType);
  }
  // One thread per program and no queue-synchronised state: both read the same.
  std::int16_t GetKeyState(int vk) override { return in_.KeyState(vk); }
  std::int16_t GetAsyncKeyState(int vk) override { return in_.KeyState(vk); }
  bool MouseButtonsSwapped() override { return in_.ButtonsSwapped(); }
  int AddInputListener(InputListener listener) override { return in_.AddListener(pid_, std::move(listener)); }
  void RemoveInputListener(int id) override { in_.RemoveListener(id); }

 private:
  InputDevice& in_;
  std::uint32_t pid_;
};

class Program::ClockImpl final : public ClockService {
 public:
  explicit ClockImpl(Desktop& d) : clock_(d.Clock()) {}
  double Now() override { return clock_.Now(); }
  std::uint32_t TickCount() override { return clock_.TickCount(); }
  void Sleep(std::uint32_t ms) override { clock_.AdvanceBy(ms); }

 private:
  VirtualClock& clock_;
};

class Program::KernelImpl final : public KernelService {
 public:
  KernelImpl(Desktop& d, std::uint32_t pid) : k_(d.Kernel()), pid_(pid) {}
  std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size, bool* existed) override {
    return k_.CreateSharedMemory(name, size, existed);
  }
  std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name) override { return k_.OpenSharedMemory(name); }
  bool SharedMemoryExists(std::string_view name) override { return k_.SharedMemoryExists(name); }
  std::unique_ptr<NamedMutex> CreateMutex(std::string_view name, bool initiallyOwned) override {
    return k_.CreateMutex(pid_, name, initiallyOwned);
  }
  std::unique_ptr<NamedMutex> OpenMutex(std::string_view name) override { return k_.OpenMutex(pid_, name); }
  std::unique_ptr<NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial,
                                                  std::int32_t maximum) override {
    return k_.CreateSemaphore(name, initial, maximum);
  }
  std::unique_ptr<NamedSemaphore> OpenSemaphore(std::string_view name) override { return k_.OpenSemaphore(name); }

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
  std::optional<std::uint32_t> Launch(const LaunchRequest& request) override {
    return d_.Processes().Launch(pid_, request);
  }
  bool Terminate(std::uint32_t pid) override { return d_.Terminate(pid, pid_); }
  bool IsRunning(std::uint32_t pid) override { return d_.Processes().IsRunning(pid); }

 private:
  Desktop& d_;
  std::uint32_t pid_;
};

class Program::ShellImpl final : public ShellService {
 public:
  ShellImpl(Desktop& d, std::uint32_t pid) : p_(d.Processes()), pid_(pid) {}
  bool ShellOpen(const ShellOpenRequest& request) override { return p_.ShellOpen(pid_, request); }

 private:
  ProcessTable& p_;
  std::uint32_t pid_;
};

class Program::ClipboardImpl final : public ClipboardService {
 public:
  ClipboardImpl(Desktop& d, std::uint32_t pid) : c_(d.Clipboard()), pid_(pid) {}
  bool HasText() override { return c_.HasText(); }
  std::string GetText() override { return c_.Text(); }
  bool SetText(std::string_view text) override {
    c_.SetText(text, pid_);
    return true;
  }
  bool Clear() override {
    c_.Clear(pid_);
    return true;
  }

 private:
  ClipboardStore& c_;
  std::uint32_t pid_;
};

Program::Program(Desktop& desktop, std::uint32_t pid, std::string exeName)
    : pid_(pid),
      exeName_(std::move(exeName)),
      profile_(desktop.SettingsDir()),
      windows_(std::make_unique<WindowsImpl>(desktop, pid)),
      input_(std::make_unique<InputImpl>(desktop, pid)),
      clock_(std::make_unique<ClockImpl>(desktop)),
      kernel_(std::make_unique<KernelImpl>(desktop, pid)),
      processes_(std::make_unique<ProcessesImpl>(desktop, pid)),
      shell_(std::make_unique<ShellImpl>(desktop, pid)),
      clipboard_(std::make_unique<ClipboardImpl>(desktop, pid)) {}

Program::~Program() = default;

WindowService& Program::Windows() { return *windows_; }
InputService& Program::Input() { return *input_; }
ClockService& Program::Clock() { return *clock_; }
KernelService& Program::Kernel() { return *kernel_; }
ProcessService& Program::Processes() { return *processes_; }
ShellService& Program::Shell() { return *shell_; }
ClipboardService& Program::Clipboard() { return *clipboard_; }

}  // namespace platform::sim
