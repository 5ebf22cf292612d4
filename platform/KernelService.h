#pragma once
// Named kernel objects shared between our programs: shared memory, mutexes
// and semaphores. A named object lives while some program holds it open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

enum class WaitResult { Signaled, Timeout, Failed };

class SharedMemory {
 public:
  virtual ~SharedMemory() = default;  // closes this handle
  virtual std::uint8_t* Data() = 0;
  virtual std::size_t Size() const = 0;
};

// Owned by the program that waited for it successfully; not recursive across
// programs. Release by another program fails.
class NamedMutex {
 public:
  virtual ~NamedMutex() = default;
  virtual WaitResult Wait(std::uint32_t timeoutMs) = 0;
  virtual bool Release() = 0;
};

class NamedSemaphore {
 public:
  virtual ~NamedSemaphore() = default;
  virtual WaitResult Wait(std::uint32_t timeoutMs) = 0;
  virtual bool Release(std::int32_t count = 1) = 0;
};

class KernelService {
 public:
  virtual ~KernelService() = default;
  // Creates the object, or opens it when it exists (then `existed` is set and
  // the size is the existing one). Null when it cannot be made.
  virtual std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size,
                                                           bool* existed = nullptr) = 0;
  virtual std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name) = 0;
  virtual bool SharedMemoryExists(std::string_view name) = 0;

  virtual std::unique_ptr<NamedMutex> CreateMutex(std::string_view name, bool initiallyOwned = false) = 0;
  virtual std::unique_ptr<NamedMutex> OpenMutex(std::string_view name) = 0;

  virtual std::unique_ptr<NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial,
                                                          std::int32_t maximum) = 0;
  virtual std::unique_ptr<NamedSemaphore> OpenSemaphore(std::string_view name) = 0;
};

}  // namespace platform
