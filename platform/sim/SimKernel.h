#pragma once
// Named kernel objects shared by the programs of the simulated desktop:
// shared memory, mutexes owned by a program, semaphores, and single-instance
// guards. An object lives while some handle holds it; timed waits run on the
// virtual clock and pump the waiting program's messages (the other programs
// run meanwhile), so a scheduled world event or another program can end a
// wait and a time-out takes no real time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/KernelService.h"

namespace platform::sim {

class MessageSystem;

namespace kernel_detail {
struct MemoryBlock;
struct MutexState;
struct SemaphoreState;
struct InstanceState;
}  // namespace kernel_detail

class KernelObjects {
 public:
  explicit KernelObjects(MessageSystem& messages) : messages_(messages) {}

  std::unique_ptr<SharedMemory> CreateSharedMemory(std::string_view name, std::size_t size, bool* existed);
  std::unique_ptr<SharedMemory> OpenSharedMemory(std::string_view name);
  bool SharedMemoryExists(std::string_view name);

  // Mutex handles belong to program `pid`, which owns the mutex after a
  // successful wait (recursively) until it releases it as often.
  std::unique_ptr<NamedMutex> CreateMutex(std::uint32_t pid, std::string_view name, bool initiallyOwned,
                                          bool* existed);
  std::unique_ptr<NamedMutex> OpenMutex(std::uint32_t pid, std::string_view name);

  std::unique_ptr<NamedSemaphore> CreateSemaphore(std::uint32_t pid, std::string_view name, std::int32_t initial,
                                                  std::int32_t maximum, bool* existed);
  std::unique_ptr<NamedSemaphore> OpenSemaphore(std::uint32_t pid, std::string_view name);

  std::unique_ptr<InstanceGuard> ClaimInstance(std::uint32_t pid, std::string_view name);

  // A program that ends gives up the mutexes it owns (the next waiter gets
  // them as abandoned) and its instance guards.
  void ProgramEnded(std::uint32_t pid);

 private:
  template <class T>
  using Registry = std::map<std::string, std::weak_ptr<T>, std::less<>>;

  MessageSystem& messages_;
  Registry<kernel_detail::MemoryBlock> memory_;
  Registry<kernel_detail::MutexState> mutexes_;
  Registry<kernel_detail::SemaphoreState> semaphores_;
  Registry<kernel_detail::InstanceState> instances_;
};

}  // namespace platform::sim
