#pragma once
// Named kernel objects shared by the programs of the simulated desktop:
// shared memory, mutexes owned by a program, and semaphores. An object lives
// while some handle holds it; timed waits run on the virtual clock, so a
// scheduled world event can end a wait and a time-out takes no real time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/KernelService.h"

namespace platform::sim {

class VirtualClock;

namespace kernel_detail {
struct MemoryBlock;
struct MutexState;
struct SemaphoreState;
}  // namespace kernel_detail

class KernelObjects {
 public:
  explicit KernelObjects(VirtualClock& clock) : clock_(clock) {}

  std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size, bool* existed);
  std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name);
  bool SharedMemoryExists(std::string_view name);

  // Mutex handles belong to program `pid`, which owns the mutex after a
  // successful wait (recursively) until it releases it as often.
  std::unique_ptr<NamedMutex> CreateMutex(std::uint32_t pid, std::string_view name, bool initiallyOwned);
  std::unique_ptr<NamedMutex> OpenMutex(std::uint32_t pid, std::string_view name);

  std::unique_ptr<NamedSemaphore> CreateSemaphore(std::string_view name, std::int32_t initial, std::int32_t maximum);
  std::unique_ptr<NamedSemaphore> OpenSemaphore(std::string_view name);

  // A program that ends gives up the mutexes it owns; the next waiter gets them.
  void AbandonMutexesOf(std::uint32_t pid);

 private:
  template <class T>
  using Registry = std::map<std::string, std::weak_ptr<T>, std::less<>>;

  VirtualClock& clock_;
  Registry<kernel_detail::MemoryBlock> memory_;
  Registry<kernel_detail::MutexState> mutexes_;
  Registry<kernel_detail::SemaphoreState> semaphores_;
};

}  // namespace platform::sim
