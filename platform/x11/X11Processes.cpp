#include "platform/x11/X11Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "base/OsPath.h"
#include "base/Text1252.h"

extern char** environ;

namespace platform::x11 {
namespace {

// How often ended openers are looked for where no pidfd tells their end.
constexpr int kOpenerPollMs = 100;

// A pid that names exactly one process: 0 and anything that turns negative
// as a pid_t would signal a whole group (or everything) in kill().
bool SinglePid(std::uint32_t pid) { return pid > 0 && pid <= static_cast<std::uint32_t>(INT_MAX); }

int PidFdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The process's state letter from /proc/<pid>/stat, or 0 when there is none.
char ProcState(std::uint32_t pid) {
  const std::string stat = ReadFirstLine("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');  // the name may hold blanks and parentheses
  if (close == std::string::npos || close + 2 >= stat.size()) return 0;
  return stat[close + 2];
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// One entry of /proc; false when the process is gone meanwhile.
bool ReadProcess(std::uint32_t pid, ProcessInfo* info) {
  const std::string dir = "/proc/" + std::to_string(pid);
  info->Pid = pid;
  info->Path.clear();
  char target[PATH_MAX];
  const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof target - 1);
  if (n > 0) {
    std::string exe(target, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.size() > kDeleted.size() && exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
      exe.resize(exe.size() - kDeleted.size());
    info->ExeName = base::Utf8ToCp1252(BaseName(exe));
    info->Path = base::FromOsPath(exe).value_or(std::string());
    return true;
  }
  // Not ours to read, or a kernel thread: the name the kernel keeps.
  std::string comm = ReadFirstLine(dir + "/comm");
  if (comm.empty()) return ::access(dir.c_str(), F_OK) == 0;
  info->ExeName = base::Utf8ToCp1252(comm);
  return true;
}

// Every process in /proc (only this user's when `mine`).
std::vector<ProcessInfo> ScanProc(bool mine) {
  std::vector<ProcessInfo> list;
  DIR* proc = ::opendir("/proc");
  if (!proc) return list;
  const uid_t me = ::getuid();
  while (dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(e->d_name, &end, 10);
    if (*end != '\0' || pid == 0 || pid > static_cast<unsigned long>(INT_MAX)) continue;
    if (mine) {
      struct stat st {};
      if (::stat((std::string("/proc/") + e->d_name).c_str(), &st) != 0 || st.st_uid != me) continue;
    }
    // A process that ended but was not yet reaped by its parent is gone for us.
    const char state = ProcState(static_cast<std::uint32_t>(pid));
    if (state == 0 || state == 'Z' || state == 'X') continue;
    ProcessInfo info;
    if (ReadProcess(static_cast<std::uint32_t>(pid), &info)) list.push_back(std::move(info));
  }
  ::closedir(proc);
  return list;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string Join(const std::string& dir, const std::string& name) {
  if (name.empty() || name[0] == '/' || dir.empty()) return name;
  return dir + "/" + name;
}

// The path from the root: a launch changes into its work folder before the
// program is found, and xdg-open would take a leading '-' for an option.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : std::string();
}

bool Failed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

// What an opener that ended with `status` failed at, for the user. xdg-open
// says 3 when it found no program for the type (a desktop without a
// browser) and 4 when the program it chose failed.
std::string OpenerFailure(const std::string& name, int status) {
  if (WIFSIGNALED(status)) return name + " was ended by signal " + std::to_string(WTERMSIG(status));
  const int code = WEXITSTATUS(status);
  const std::string coded = " (exit status " + std::to_string(code) + ")";
  if (name == "xdg-open" && code == 3) return "xdg-open found no program that opens it" + coded;
  if (name == "xdg-open" && code == 4) return "the program xdg-open chose for it failed" + coded;
  return name + " failed" + coded;
}

}  // namespace

bool LooksLikeAddress(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
    ++i;
  return i >= 2 && i < s.size() && s[i] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

std::string FindProgram(const std::string& program, const std::string& workDir) {
  if (program.find('/') != std::string::npos) {
    const std::string path = Join(workDir, program);
    return IsExecutableFile(path) ? path : std::string();
  }
  if (!workDir.empty() && Exists(Join(workDir, program)))
    return IsExecutableFile(Join(workDir, program)) ? Join(workDir, program) : std::string();
  const char* pathVar = std::getenv("PATH");
  std::string_view dirs = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    if (!dir.empty()) {
      const std::string path = dir + "/" + program;
      if (IsExecutableFile(path)) return path;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return {};
}

X11Processes::X11Processes(Pump pump, std::function<Hwnd(std::uint32_t)> firstWindow,
                           StyleFirstWindow styleFirstWindow)
    : pump_(std::move(pump)), firstWindow_(std::move(firstWindow)), styleFirstWindow_(std::move(styleFirstWindow)) {}

X11Processes::~X11Processes() {
  openers_.clear();  // nobody is told any more
  ReapChildren();
  // Programs we started live on; we only stop watching them.
  for (auto& [pid, child] : children_) {
    delete child.Notifier;
    if (child.PidFd >= 0) ::close(child.PidFd);
  }
}

void X11Processes::ReapChildren() {
  for (auto it = children_.begin(); it != children_.end();) {
    int status = 0;
    const pid_t reaped = ::waitpid(it->first, &status, WNOHANG);
    if (reaped == 0) {
      ++it;
      continue;
    }
    if (auto opener = openers_.find(it->first); opener != openers_.end()) {
      if (reaped == it->first && Failed(status) && opener->second.Failed)
        failures_.emplace_back(std::move(opener->second.Failed), OpenerFailure(opener->second.Name, status));
      openers_.erase(opener);
    }
    // Ended (or not ours to wait for any more): let it go.
    if (it->second.Notifier) {
      it->second.Notifier->setEnabled(false);
      it->second.Notifier->deleteLater();
    }
    if (it->second.PidFd >= 0) ::close(it->second.PidFd);
    it = children_.erase(it);
  }
  if (openers_.empty() && openerPoll_) openerPoll_->stop();
  if (failures_.empty()) return;
  // Told from the event loop: the one who opened may be in the middle of
  // something that asked this service (a wait, a look at the processes).
  if (!QCoreApplication::instance()) return TellOpenerFailures();
  if (!teller_) teller_ = std::make_unique<QObject>();
  QTimer::singleShot(0, teller_.get(), [this] { TellOpenerFailures(); });
}

void X11Processes::TellOpenerFailures() {
  // Taken out first: a message box shown by one pumps, and may reap more.
  const auto failures = std::exchange(failures_, {});
  for (const auto& [tell, what] : failures) tell(what);
}

int X11Processes::Spawn(const std::string& path, const std::vector<std::string>& argv, const std::string& workDir) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  if (!workDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setsigdefault(&attr, &all);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int err = ::posix_spawn(&pid, path.c_str(), &actions, &attr, args.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    errno = err;
    return -1;
  }

  Child child;
  child.PidFd = PidFdOpen(pid);
  if (child.PidFd >= 0 && QCoreApplication::instance()) {
    // Reaped on the first pump after it ends.
    child.Notifier = new QSocketNotifier(child.PidFd, QSocketNotifier::Read);
    QObject::connect(child.Notifier, &QSocketNotifier::activated, [this] { ReapChildren(); });
  }
  children_[pid] = child;
  return pid;
}

std::vector<ProcessInfo> X11Processes::ListProcesses() {
  ReapChildren();
  return ScanProc(false);
}

std::optional<ProcessInfo> X11Processes::FindProcess(std::uint32_t pid) {
  ReapChildren();
  if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return std::nullopt;
  // As the scan of /proc has it: a process not yet reaped is gone.
  const char state = ProcState(pid);
  if (state == 0 || state == 'Z' || state == 'X') return std::nullopt;
  ProcessInfo info;
  if (!ReadProcess(pid, &info)) return std::nullopt;
  return info;
}

std::uint32_t X11Processes::CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::string X11Processes::ExecutableDir() {
  char target[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
  if (n <= 0) return {};
  const std::string exe(target, static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  return base::FromOsPath(exe.substr(0, slash == 0 ? 1 : slash)).value_or(std::string());
}

LaunchResult X11Processes::Launch(const LaunchRequest& request) {
  ReapChildren();
  LaunchResult result;
  if (request.Program.empty()) return result;
  const std::string target = base::ToOsPath(request.Program);
  const std::string workDir = base::ToOsPath(request.WorkDir);
  if (!workDir.empty() && !Exists(workDir)) return result;

  if (const std::string program = FindProgram(target, workDir); !program.empty()) {
    std::vector<std::string> argv{target};
    for (const std::string& a : request.Args) argv.push_back(base::Cp1252ToUtf8(a));
    const int pid = Spawn(Absolute(program), argv, workDir);
    if (pid > 0) {
      result.What = LaunchResult::Outcome::Started;
      result.Pid = static_cast<std::uint32_t>(pid);
      if ((request.Minimized || request.Maximized) && styleFirstWindow_)
        styleFirstWindow_(result.Pid, request.Minimized);
      return result;
    }
    if (errno != ENOEXEC) return result;
    // An executable file that is no program (a document on a file system
    // that marks everything executable): open it as a document.
  }

  std::string document;
  if (LooksLikeAddress(target)) {
    document = target;
  } else {
    const std::string path = Join(workDir, target);
    if (!Exists(path)) return result;
    document = Absolute(path);
    if (document.empty()) return result;
  }
  const std::string opener = FindProgram("xdg-open", {});
  if (opener.empty() || !HandToOpener(Absolute(opener), {"xdg-open", document}, workDir, {})) return result;
  result.What = LaunchResult::Outcome::Opened;
  return result;
}

LaunchResult X11Processes::StartOpener(const LaunchRequest& opener, OpenerFailed failed) {
  ReapChildren();
  const std::string program = FindProgram(base::ToOsPath(opener.Program), {});
  if (program.empty()) return {};
  std::vector<std::string> argv{base::ToOsPath(opener.Program)};
  for (const std::string& a : opener.Args) argv.push_back(base::Cp1252ToUtf8(a));
  if (!HandToOpener(Absolute(program), argv, base::ToOsPath(opener.WorkDir), std::move(failed))) return {};
  return {LaunchResult::Outcome::Opened, 0};
}

bool X11Processes::HandToOpener(const std::string& path, const std::vector<std::string>& argv,
                                const std::string& workDir, OpenerFailed failed) {
  const int pid = Spawn(path, argv, workDir);
  if (pid <= 0) return false;
  if (!failed) return true;
  openers_[pid] = {BaseName(argv.front()), std::move(failed)};
  // Its end is heard through its pidfd; without one, looked for now and then.
  if (!children_[pid].Notifier && QCoreApplication::instance()) {
    if (!openerPoll_) {
      openerPoll_ = std::make_unique<QTimer>();
      QObject::connect(openerPoll_.get(), &QTimer::timeout, [this] { ReapChildren(); });
    }
    openerPoll_->start(kOpenerPollMs);
  }
  return true;
}

bool X11Processes::Terminate(std::uint32_t pid) {
  if (!SinglePid(pid) || !IsRunning(pid)) return false;
  if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0) return false;
  if (!WaitForExit(pid, 500)) ::kill(static_cast<pid_t>(pid), SIGKILL);
  ReapChildren();
  return true;
}

bool X11Processes::IsRunning(std::uint32_t pid) {
  if (!SinglePid(pid)) return false;
  ReapChildren();
  const char state = ProcState(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

bool X11Processes::WaitForExit(std::uint32_t pid, std::uint32_t timeoutMs) {
  if (!IsRunning(pid)) return true;
  int fd = -1;
  bool ownFd = false;
  if (auto it = children_.find(static_cast<int>(pid)); it != children_.end()) fd = it->second.PidFd;
  if (fd < 0) {
    fd = PidFdOpen(static_cast<pid_t>(pid));
    if (fd < 0 && errno == ESRCH) return true;
    ownFd = fd >= 0;
  }
  const bool ended = PumpingWait(pump_, timeoutMs, [&](std::uint32_t ms) {
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      return ::poll(&p, 1, static_cast<int>(ms)) > 0;  // readable once the process ended
    }
    // No pidfd from this system: look again after a while.
    if (!IsRunning(pid)) return true;
    if (ms > 0) ::usleep(ms * 1000);
    return !IsRunning(pid);
  });
  if (ownFd) ::close(fd);
  ReapChildren();
  return ended;
}

Hwnd X11Processes::WaitForFirstWindow(std::uint32_t pid, std::uint32_t timeoutMs) {
  Hwnd found = kNoWindow;
  PumpingWait(pump_, timeoutMs, [&](std::uint32_t ms) {
    if (firstWindow_) found = firstWindow_(pid);
    if (found != kNoWindow || !IsRunning(pid)) return true;
    if (ms > 0) ::usleep(ms * 1000);
    return false;
  });
  return found;
}

int X11Processes::AddProcessListener(ProcessListener listener) {
  if (!listener) return 0;
  if (listeners_.empty()) {
    known_.clear();
    for (ProcessInfo& p : ScanProc(true)) known_[p.Pid] = std::move(p.ExeName);
    if (!poll_ && QCoreApplication::instance()) {
      poll_ = std::make_unique<QTimer>();
      QObject::connect(poll_.get(), &QTimer::timeout, [this] { PollProcesses(); });
    }
    if (poll_) poll_->start(250);
  }
  const int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void X11Processes::RemoveProcessListener(int id) {
  listeners_.erase(id);
  // Only stopped: a listener may remove itself from inside the timer's call.
  if (listeners_.empty() && poll_) poll_->stop();
}

void X11Processes::PollProcesses() {
  std::map<std::uint32_t, std::string> now;
  for (ProcessInfo& p : ScanProc(true)) now[p.Pid] = std::move(p.ExeName);
  std::vector<ProcessEvent> events;
  for (const auto& [pid, name] : known_)
    if (!now.count(pid)) events.push_back({ProcessEvent::Kind::Ended, pid, name});
  for (const auto& [pid, name] : now)
    if (!known_.count(pid)) events.push_back({ProcessEvent::Kind::Started, pid, name});
  known_ = std::move(now);
  // A listener may add or remove listeners; each event goes to those present when it is told.
  for (const ProcessEvent& e : events) {
    const std::map<int, ProcessListener> listeners = listeners_;
    for (const auto& [id, listener] : listeners)
      if (listeners_.count(id)) listener(e);
  }
}

}  // namespace platform::x11
