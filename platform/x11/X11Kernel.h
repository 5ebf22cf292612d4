#pragma once
// Named kernel objects between our programs on the real desktop.
//
// Each object is a POSIX shared memory object (/dev/shm) whose name carries
// the runtime folder's random token (names.token, made once per runtime
// folder and readable by this user alone), so programs meeting in one
// runtime folder meet in the same objects and nobody else's, and no other
// user can know a name to take it first. Objects are mode 0600, made
// exclusively, and one found under a name is used only when it is this
// user's, closed to others and of the size asked for. Who holds an object open is kept by
// a shared flock on its lifetime file in the runtime folder; the last one to
// close removes the object, and a create that finds the lifetime file free
// treats what is left (of a program that died) as stale and makes it afresh.
// Every create, open and close runs under one exclusive flock on the gate file,
// so these steps never interleave between programs.
//
// Mutexes are robust, process-shared and recursive pthread mutexes in shared
// memory: when the owner dies, the next wait gets EOWNERDEAD from the system,
// marks the mutex consistent and reports Abandoned. Semaphores are a counter
// with a process-shared condition variable. The single-instance guard is an
// exclusive flock on its own file, so the system releases it when the holder dies.
#include <memory>
#include <string>

#include "platform/KernelService.h"
#include "platform/x11/X11Runtime.h"

namespace platform::x11 {

class X11Kernel final : public KernelService {
 public:
  // `folder`: the runtime folder (empty: every create fails); `pump`: the
  // program's responsive wait, run by the timed waits.
  X11Kernel(std::string folder, Pump pump);
  ~X11Kernel() override;
  X11Kernel(const X11Kernel&) = delete;
  X11Kernel& operator=(const X11Kernel&) = delete;

  std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size,
                                                   bool* existed = nullptr) override;
  std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name) override;
  bool SharedMemoryExists(std::string_view name) override;
  std::unique_ptr<NamedMutex> CreateMutex(std::string_view name, bool initiallyOwned = false,
                                          bool* existed = nullptr) override;
  std::unique_ptr<NamedMutex> OpenMutex(std::string_view name) override;
  std::unique_ptr<NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial, std::int32_t maximum,
                                                  bool* existed = nullptr) override;
  std::unique_ptr<NamedSemaphore> OpenSemaphore(std::string_view name) override;
  std::unique_ptr<InstanceGuard> ClaimInstance(std::string_view name) override;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  Pump pump_;
};

}  // namespace platform::x11
