#pragma once
// A stand-in for the desktop's opener, first on PATH while it lives, that
// writes down the arguments of every call; and a document that leaves a
// mark when anything runs it.
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace testsupport {

class FakeOpener {
 public:
  // `tool`: the opener's name ("xdg-open", "gio"). `alone`: PATH holds
  // nothing else, so no other opener is found.
  explicit FakeOpener(const std::string& tool = "xdg-open", bool alone = false) : tool_(tool) {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    // One line per call, its arguments ended by NUL each. Openers started
    // together write in turn (a lock on the file), so no line takes in
    // another call's arguments.
    folder_.Write(tool, "#!/bin/sh\nexec 9>> '" + folder_.File("calls") + "'\n'" + Flock() +
                            "' 9\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >&9\necho >&9\n");
    ::chmod(folder_.File(tool).c_str(), 0755);
    ::setenv("PATH", (alone ? folder_.Path() : folder_.Path() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
  // The stand-in runs `script` (shell commands) from now on, and writes down nothing.
  void Replace(const std::string& script) const {
    folder_.Write("next", "#!/bin/sh\n" + script);
    ::chmod(folder_.File("next").c_str(), 0755);
    ::rename(folder_.File("next").c_str(), folder_.File(tool_).c_str());
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // The arguments of each call written down whole so far (the opener is
  // not waited for: a call may be half written).
  std::vector<std::vector<std::string>> Calls() const {
    std::vector<std::vector<std::string>> calls;
    std::ifstream in(folder_.File("calls"), std::ios::binary);
    std::string line;
    while (std::getline(in, line) && !in.eof()) {
      std::vector<std::string> args;
      std::istringstream fields(line);
      for (std::string arg; std::getline(fields, arg, '\0');) args.push_back(arg);
      calls.push_back(args);
    }
    return calls;
  }
  // The calls in the order of their arguments: openers started one after
  // the other are processes of their own, nothing waits for them, and they
  // may write down their calls in either order.
  std::vector<std::vector<std::string>> CallsInAnyOrder() const {
    std::vector<std::vector<std::string>> calls = Calls();
    std::sort(calls.begin(), calls.end());
    return calls;
  }

 private:
  // flock(1) by its path: the stand-in's PATH may hold nothing else.
  std::string Flock() const {
    std::istringstream dirs(oldPath_);
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (!dir.empty() && ::access((dir + "/flock").c_str(), X_OK) == 0) return dir + "/flock";
    return "/usr/bin/flock";
  }

  TempFolder folder_;
  std::string tool_;
  std::string oldPath_;
};

// An executable shell script named like a document: run, it makes `marker`.
inline void WriteMarkingDocument(const TempFolder& folder, const std::string& name, const std::string& marker) {
  folder.Write(name, "#!/bin/sh\n: > '" + marker + "'\n");
  ::chmod(folder.File(name).c_str(), 0755);
}

}  // namespace testsupport
