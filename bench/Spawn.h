#pragma once
// Starts a program of the benchmarks by its argument vector, in this
// process's environment; its pid, or -1.
#include <spawn.h>

#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

}  // namespace bench
