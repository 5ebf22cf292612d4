#pragma once
// Processes on the real desktop: /proc for the list, posix_spawn with an
// argument vector for launches (never a shell, never posix_spawnp, which
// hands a file that is no program to /bin/sh), pidfds for waits, and
// xdg-open for documents, folders and addresses.
//
// Launched programs start in a session of their own, with the default
// signal handling and none of our file descriptors beyond the standard three
// (no lock or socket of ours outlives us in them). Children are reaped as soon
// as the program pumps after they end, and at every call of this service.
//
// The desktop's opener is never waited for: it may run the document's
// program in the foreground for as long as that stays open, or take seconds
// to find none. Its end is watched from the event loop (its pidfd, else a
// short poll), and a failure is told then.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ProcessService.h"
#include "platform/x11/X11Runtime.h"

class QObject;
class QSocketNotifier;
class QTimer;

namespace platform::x11 {

// The program file that `program` names (OS paths): a path, taken in
// `workDir` when relative; a file in `workDir`; a name found on PATH. Empty
// when it names no executable file.
std::string FindProgram(const std::string& program, const std::string& workDir);
// "scheme:..." with a scheme of two letters or more (one letter would be a
// drive letter in a path from elsewhere).
bool LooksLikeAddress(std::string_view s);

class X11Processes final : public ProcessService {
 public:
  // `firstWindow`: the first visible top-level window of a process, or
  // kNoWindow (asked while WaitForFirstWindow waits); `pump`: the program's
  // responsive wait; `styleFirstWindow`: told of a program started to run
  // minimised (true) or maximised (false), whose first window is to be so.
  using StyleFirstWindow = std::function<void(std::uint32_t pid, bool minimized)>;
  X11Processes(Pump pump, std::function<Hwnd(std::uint32_t pid)> firstWindow,
               StyleFirstWindow styleFirstWindow = {});
  ~X11Processes() override;
  X11Processes(const X11Processes&) = delete;
  X11Processes& operator=(const X11Processes&) = delete;

  // Every process of the system; ExeName and Path from its executable, or
  // the name the kernel keeps (Path empty) where the executable cannot be
  // read (another user's process, a kernel thread).
  std::vector<ProcessInfo> ListProcesses() override;
  std::optional<ProcessInfo> FindProcess(std::uint32_t pid) override;
  std::uint32_t CurrentProcessId() override;
  std::string ExecutableDir() override;
  // A program (a path, a name found on PATH, or a file in WorkDir) is
  // started; a document, folder or address is handed to xdg-open (Opened
  // once it runs). A program started Minimized or Maximized is named to
  // `styleFirstWindow`; a document's program chooses its own first state.
  LaunchResult Launch(const LaunchRequest& request) override;
  // The opener's failure is told from the event loop after the pump that
  // reaped it, never inside another call of this service.
  LaunchResult StartOpener(const LaunchRequest& opener, OpenerFailed failed) override;
  // Asks the process to end (SIGTERM) and kills it when it has not ended
  // within half a second. False for pids that name no single process.
  bool Terminate(std::uint32_t pid) override;
  bool IsRunning(std::uint32_t pid) override;
  bool WaitForExit(std::uint32_t pid, std::uint32_t timeoutMs) override;
  Hwnd WaitForFirstWindow(std::uint32_t pid, std::uint32_t timeoutMs) override;
  // The processes of this user are compared every quarter second while the
  // program pumps (needs the QCoreApplication).
  int AddProcessListener(ProcessListener listener) override;
  void RemoveProcessListener(int id) override;

 private:
  struct Child {
    int PidFd = -1;
    QSocketNotifier* Notifier = nullptr;
  };

  // An opener whose end is watched for its verdict.
  struct Opener {
    std::string Name;  // as the user knows it ("xdg-open")
    OpenerFailed Failed;
  };

  void ReapChildren();
  // Starts the desktop's opener and watches it: false when it did not start.
  bool HandToOpener(const std::string& path, const std::vector<std::string>& argv, const std::string& workDir,
                    OpenerFailed failed);
  // Tells the failures of the openers reaped so far.
  void TellOpenerFailures();
  int Spawn(const std::string& path, const std::vector<std::string>& argv, const std::string& workDir);
  void PollProcesses();

  Pump pump_;
  std::map<int, Opener> openers_;  // running openers whose failure someone awaits, by pid
  std::vector<std::pair<OpenerFailed, std::string>> failures_;  // reaped, not yet told
  // Looks for ended openers where the system gives no pidfd to watch.
  std::unique_ptr<QTimer> openerPoll_;
  // The context of the queued calls that tell failures: they go with us.
  std::unique_ptr<QObject> teller_;
  std::function<Hwnd(std::uint32_t)> firstWindow_;
  StyleFirstWindow styleFirstWindow_;
  std::map<int, Child> children_;  // launched and not yet reaped, by pid
  std::map<int, ProcessListener> listeners_;
  int nextListener_ = 1;
  std::unique_ptr<QTimer> poll_;
  std::map<std::uint32_t, std::string> known_;  // the user's processes at the last look
};

}  // namespace platform::x11
