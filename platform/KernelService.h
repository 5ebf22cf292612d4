#pragma once
// Named kernel objects shared between our programs: shared memory, mutexes,
// semaphores, and the single-instance guard. A named object lives while some
// program holds it open; a program that dies gives up everything it held.
//
// Contract every backend keeps:
// - Every create says whether the object already existed (`existed`).
// - Timed waits (a time-out other than 0) keep the program responsive: they
//   dispatch this program's messages and Qt's events while they wait, so a
//   handler may run inside Wait. A wait with time-out 0 only tries.
// - A mutex whose owner died gives Abandoned to the next program that gets
//   it; that program owns it from then on, and the data it guards may be
//   half written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Types.h"

namespace platform {

// Signaled: the object was taken; Abandoned: taken, but its previous owner
// died holding it; Timeout; Failed: the handle is no longer usable.
enum class WaitResult { Signaled, Abandoned, Timeout, Failed };

class SharedMemory {
 public:
  virtual ~SharedMemory() = default;  // closes this handle
  virtual std::uint8_t* Data() = 0;
  virtual std::size_t Size() const = 0;
};

// Owned by the program that waited for it successfully, recursively within
// that program; released by the owner as often as it waited. Release by
// another program fails.
class NamedMutex {
 public:
  virtual ~NamedMutex() = default;  // closes the handle; an owner still owns until released or dead
  virtual WaitResult Wait(std::uint32_t timeoutMs) = 0;
  virtual bool Release() = 0;
};

class NamedSemaphore {
 public:
  virtual ~NamedSemaphore() = default;
  virtual WaitResult Wait(std::uint32_t timeoutMs) = 0;
  // False when the count would pass the maximum (nothing changes then).
  virtual bool Release(std::int32_t count = 1) = 0;
};

// Held while it exists; the first program to claim a name holds it until it
// destroys the guard or dies.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
};

class KernelService {
 public:
  virtual ~KernelService() = default;
  // Each create makes the object, or opens it when it exists (then `*existed`
  // is set, and for shared memory the size is the existing one; a mutex that
  // existed is not taken even with `initiallyOwned`). Null when it cannot be
  // made. Names are compared exactly.
  virtual std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size,
                                                           bool* existed = nullptr) = 0;
  virtual std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name) = 0;
  virtual bool SharedMemoryExists(std::string_view name) = 0;

  virtual std::unique_ptr<NamedMutex> CreateMutex(std::string_view name, bool initiallyOwned = false,
                                                  bool* existed = nullptr) = 0;
  virtual std::unique_ptr<NamedMutex> OpenMutex(std::string_view name) = 0;

  virtual std::unique_ptr<NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial,
                                                          std::int32_t maximum, bool* existed = nullptr) = 0;
  virtual std::unique_ptr<NamedSemaphore> OpenSemaphore(std::string_view name) = 0;

  // The single-instance guard for `name`: null when another running program
  // holds it (then that program is the first instance; find its window with
  // FindWindow and hand it the command line as copy-data).
  virtual std::unique_ptr<InstanceGuard> ClaimInstance(std::string_view name) = 0;
};

}  // namespace platform
