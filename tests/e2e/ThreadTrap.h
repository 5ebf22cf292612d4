// A program's main thread stopped where a function of it begins, its other
// threads running on: the program hung there as in a wait that never ends,
// and let go on afterwards from where it stood. Through ptrace on the one
// thread, with a breakpoint at the function; Linux on x86-64.
#pragma once

#include <elf.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace testing_x11 {

class ThreadTrap {
 public:
  // Traps the main thread of `pid` (running `exe`) at the start of the
  // function whose symbol is `symbol`. Armed() tells whether it could.
  ThreadTrap(pid_t pid, const std::string& exe, const std::string& symbol) : pid_(pid) {
#if defined(__x86_64__)
    const std::optional<std::uintptr_t> at = Address(exe, symbol);
    if (!at || ::ptrace(PTRACE_SEIZE, pid_, nullptr, nullptr) != 0) return;
    attached_ = true;
    if (!Interrupt()) return;
    at_ = *at;
    errno = 0;
    const long word = ::ptrace(PTRACE_PEEKTEXT, pid_, reinterpret_cast<void*>(at_), nullptr);
    if (errno != 0) return;
    code_ = word;
    const long trap = (word & ~0xFFL) | 0xCC;
    if (::ptrace(PTRACE_POKETEXT, pid_, reinterpret_cast<void*>(at_), reinterpret_cast<void*>(trap)) != 0) return;
    armed_ = true;
    ::ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
#else
    (void)exe, (void)symbol;
#endif
  }
  ~ThreadTrap() {
    if (!attached_) return;
    if (armed_ && !stopped_ && !exited_) stopped_ = Interrupt();
    GoOn();
  }
  ThreadTrap(const ThreadTrap&) = delete;
  ThreadTrap& operator=(const ThreadTrap&) = delete;

  bool Armed() const { return armed_; }
  // Whether the thread came to the function `calls` times within `ms`; it
  // stays at the start of the last call.
  bool Caught(int ms, int calls = 1) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (armed_ && !stopped_ && !exited_ && std::chrono::steady_clock::now() < end) {
      int status = 0;
      const pid_t got = ::waitpid(pid_, &status, __WALL | WNOHANG);
      if (got == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (got != pid_ || WIFEXITED(status) || WIFSIGNALED(status)) {
        exited_ = true;
        break;
      }
      const int sig = WSTOPSIG(status);
      if (sig == SIGTRAP && (status >> 16) == 0) {
        if (--calls > 0 && PassOver()) continue;
        stopped_ = true;
        break;
      }
      // Another signal of the program's own, or a stop of ptrace's: on.
      ::ptrace(PTRACE_CONT, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(
                                              (status >> 16) == 0 && sig != SIGSTOP ? sig : 0)));
    }
    return stopped_;
  }
  // The function's code put back and the thread let go from its start.
  void GoOn() {
    if (!attached_) return;
#if defined(__x86_64__)
    if (armed_ && !exited_) {
      if (stopped_) {
        user_regs_struct regs{};
        if (::ptrace(PTRACE_GETREGS, pid_, nullptr, &regs) == 0 && regs.rip == at_ + 1) {
          regs.rip = at_;
          ::ptrace(PTRACE_SETREGS, pid_, nullptr, &regs);
        }
      }
      ::ptrace(PTRACE_POKETEXT, pid_, reinterpret_cast<void*>(at_), reinterpret_cast<void*>(code_));
    }
#endif
    ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    attached_ = armed_ = stopped_ = false;
  }
  // From where the thread stands, on to the start of the function whose
  // symbol is `symbol` (called later on the same thread): the first
  // function's code put back, the trap set at the other. Caught() then tells
  // whether the thread came to it.
  bool MoveTo(const std::string& exe, const std::string& symbol) {
#if defined(__x86_64__)
    const std::optional<std::uintptr_t> next = Address(exe, symbol);
    if (!next || !armed_ || exited_ || !stopped_) return false;
    user_regs_struct regs{};
    if (::ptrace(PTRACE_GETREGS, pid_, nullptr, &regs) != 0) return false;
    regs.rip = at_;
    if (::ptrace(PTRACE_SETREGS, pid_, nullptr, &regs) != 0 ||
        ::ptrace(PTRACE_POKETEXT, pid_, reinterpret_cast<void*>(at_), reinterpret_cast<void*>(code_)) != 0)
      return false;
    errno = 0;
    const long word = ::ptrace(PTRACE_PEEKTEXT, pid_, reinterpret_cast<void*>(*next), nullptr);
    if (errno != 0) return false;
    at_ = *next;
    code_ = word;
    const long trap = (word & ~0xFFL) | 0xCC;
    if (::ptrace(PTRACE_POKETEXT, pid_, reinterpret_cast<void*>(at_), reinterpret_cast<void*>(trap)) != 0) return false;
    stopped_ = false;
    return ::ptrace(PTRACE_CONT, pid_, nullptr, nullptr) == 0;
#else
    (void)exe, (void)symbol;
    return false;
#endif
  }
  // The program ended while trapped: its status was taken here.
  bool Exited() const { return exited_; }

 private:
  // On from a call the thread stopped at: the function's first instruction
  // run as it is, the trap set again behind it.
  bool PassOver() {
#if defined(__x86_64__)
    user_regs_struct regs{};
    if (::ptrace(PTRACE_GETREGS, pid_, nullptr, &regs) != 0) return false;
    regs.rip = at_;
    const long trap = (code_ & ~0xFFL) | 0xCC;
    int status = 0;
    if (::ptrace(PTRACE_SETREGS, pid_, nullptr, &regs) != 0 ||
        ::ptrace(PTRACE_POKETEXT, pid_, reinterpret_cast<void*>(at_), reinterpret_cast<void*>(code_)) != 0 ||
        ::ptrace(PTRACE_SINGLESTEP, pid_, nullptr, nullptr) != 0 || ::waitpid(pid_, &status, __WALL) != pid_ ||
        !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_POKETEXT, pid_, reinterpret_cast<void*>(at_), reinterpret_cast<void*>(trap)) != 0)
      return false;
    return ::ptrace(PTRACE_CONT, pid_, nullptr, nullptr) == 0;
#else
    return false;
#endif
  }
  bool Interrupt() {
    if (::ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) return false;
    int status = 0;
    return ::waitpid(pid_, &status, __WALL) == pid_ && WIFSTOPPED(status);
  }
  // Where `symbol` is in the running program: its place in the file, moved
  // by where the program was loaded when it is position-independent.
  std::optional<std::uintptr_t> Address(const std::string& exe, const std::string& symbol) const {
    QProcess nm;
    nm.start("nm", {QString::fromStdString(exe)});
    if (!nm.waitForFinished(60000)) return std::nullopt;
    std::optional<std::uintptr_t> offset;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
      const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
      if (parts.size() == 3 && parts[1].toUpper() == "T" && parts[2].toStdString() == symbol)
        offset = static_cast<std::uintptr_t>(parts[0].toULongLong(nullptr, 16));
    }
    if (!offset) return std::nullopt;
    Elf64_Ehdr header{};
    std::ifstream(exe, std::ios::binary).read(reinterpret_cast<char*>(&header), sizeof header);
    if (header.e_type != ET_DYN) return offset;
    const std::string path = std::filesystem::canonical(exe).string();
    std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
    for (std::string line; std::getline(maps, line);) {
      std::istringstream in(line);
      std::string range, perms, fileOffset, device, inode, file;
      in >> range >> perms >> fileOffset >> device >> inode >> file;
      if (file == path && std::strtoull(fileOffset.c_str(), nullptr, 16) == 0)
        return *offset + static_cast<std::uintptr_t>(std::strtoull(range.c_str(), nullptr, 16));
    }
    return std::nullopt;
  }

  pid_t pid_;
  std::uintptr_t at_ = 0;
  long code_ = 0;
  bool attached_ = false, armed_ = false, stopped_ = false, exited_ = false;
};

}  // namespace testing_x11
