#pragma once
// Tells LoomRun when the current macro file may have changed: written in
// place, or replaced by a file put over it (a rename, as editors and copy
// tools do). The notice says nothing of what changed; the store tells that.
// Files on a file server may send no notice at all: the network mode's
// polling covers those.
#include <functional>
#include <memory>
#include <string>

namespace monitor {

class TFileWatch {
 public:
  explicit TFileWatch(std::function<void()> changed);
  ~TFileWatch();
  TFileWatch(const TFileWatch&) = delete;
  TFileWatch& operator=(const TFileWatch&) = delete;

  // Watches `file` and its folder; called again, it follows a file that was
  // replaced since (or another file) and is otherwise cheap.
  void Watch(const std::string& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace monitor
