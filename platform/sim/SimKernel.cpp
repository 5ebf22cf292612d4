#include "platform/sim/SimKernel.h"

#include <vector>

#include "platform/sim/VirtualClock.h"

namespace platform::sim {

namespace kernel_detail {
struct MemoryBlock {
  std::vector<std::uint8_t> Bytes;
};
struct MutexState {
  std::uint32_t Owner = 0;  // pid; 0 when free
  std::uint32_t Count = 0;
};
struct SemaphoreState {
  std::int32_t Count = 0, Maximum = 0;
};
}  // namespace kernel_detail

namespace {
using namespace kernel_detail;

// The live object of that name, or null.
template <class T>
std::shared_ptr<T> Lookup(std::map<std::string, std::weak_ptr<T>, std::less<>>& registry, std::string_view name) {
  if (name.empty()) return nullptr;  // unnamed objects are never shared
  auto it = registry.find(name);
  if (it == registry.end()) return nullptr;
  std::shared_ptr<T> object = it->second.lock();
  if (!object) registry.erase(it);
  return object;
}

template <class T>
void Enter(std::map<std::string, std::weak_ptr<T>, std::less<>>& registry, std::string_view name,
           const std::shared_ptr<T>& object) {
  if (!name.empty()) registry[std::string(name)] = object;
}

WaitResult ToWaitResult(VirtualClock::WaitEnd end) {
  switch (end) {
    case VirtualClock::WaitEnd::Ready: return WaitResult::Signaled;
    case VirtualClock::WaitEnd::TimedOut: return WaitResult::Timeout;
    case VirtualClock::WaitEnd::Stuck: break;
  }
  return WaitResult::Failed;  // an endless wait that nothing could ever end
}

class SimSharedMemory : public SharedMemory {
 public:
  explicit SimSharedMemory(std::shared_ptr<MemoryBlock> block) : block_(std::move(block)) {}
  std::uint8_t* Data() override { return block_->Bytes.data(); }
  std::size_t Size() const override { return block_->Bytes.size(); }

 private:
  std::shared_ptr<MemoryBlock> block_;
};

class SimMutex : public NamedMutex {
 public:
  SimMutex(std::shared_ptr<MutexState> state, std::uint32_t pid, VirtualClock& clock)
      : state_(std::move(state)), pid_(pid), clock_(clock) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    auto free = [this] { return state_->Owner == 0 || state_->Owner == pid_; };
    const WaitResult result = ToWaitResult(clock_.WaitFor(free, timeoutMs));
    if (result == WaitResult::Signaled) {
      state_->Owner = pid_;
      ++state_->Count;
    }
    return result;
  }

  bool Release() override {
    if (state_->Owner != pid_ || state_->Count == 0) return false;
    if (--state_->Count == 0) state_->Owner = 0;
    return true;
  }

 private:
  std::shared_ptr<MutexState> state_;
  std::uint32_t pid_;
  VirtualClock& clock_;
};

class SimSemaphore : public NamedSemaphore {
 public:
  SimSemaphore(std::shared_ptr<SemaphoreState> state, VirtualClock& clock) : state_(std::move(state)), clock_(clock) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    const WaitResult result = ToWaitResult(clock_.WaitFor([this] { return state_->Count > 0; }, timeoutMs));
    if (result == WaitResult::Signaled) --state_->Count;
    return result;
  }

  bool Release(std::int32_t count) override {
    if (count <= 0 || count > state_->Maximum - state_->Count) return false;
    state_->Count += count;
    return true;
  }

 private:
  std::shared_ptr<SemaphoreState> state_;
  VirtualClock& clock_;
};

}  // namespace

std::unique_ptr<SharedMemory> KernelObjects::CreateSharedMemory(std::string_view name, std::size_t size,
                                                                 bool* existed) {
  std::shared_ptr<MemoryBlock> block = Lookup(memory_, name);
  if (existed) *existed = block != nullptr;
  if (!block) {
    if (size == 0) return nullptr;
    block = std::make_shared<MemoryBlock>();
    block->Bytes.assign(size, 0);
    Enter(memory_, name, block);
  }
  return std::make_unique<SimSharedMemory>(std::move(block));
}

std::unique_ptr<SharedMemory> KernelObjects::OpenSharedMemory(std::string_view name) {
  std::shared_ptr<MemoryBlock> block = Lookup(memory_, name);
  if (!block) return nullptr;
  return std::make_unique<SimSharedMemory>(std::move(block));
}

bool KernelObjects::SharedMemoryExists(std::string_view name) { return Lookup(memory_, name) != nullptr; }

std::unique_ptr<NamedMutex> KernelObjects::CreateMutex(std::uint32_t pid, std::string_view name, bool initiallyOwned) {
  std::shared_ptr<MutexState> state = Lookup(mutexes_, name);
  if (!state) {
    state = std::make_shared<MutexState>();
    if (initiallyOwned) state->Owner = pid, state->Count = 1;
    Enter(mutexes_, name, state);
  }
  return std::make_unique<SimMutex>(std::move(state), pid, clock_);
}

std::unique_ptr<NamedMutex> KernelObjects::OpenMutex(std::uint32_t pid, std::string_view name) {
  std::shared_ptr<MutexState> state = Lookup(mutexes_, name);
  if (!state) return nullptr;
  return std::make_unique<SimMutex>(std::move(state), pid, clock_);
}

std::unique_ptr<NamedSemaphore> KernelObjects::CreateSemaphore(std::string_view name, std::int32_t initial,
                                                               std::int32_t maximum) {
  std::shared_ptr<SemaphoreState> state = Lookup(semaphores_, name);
  if (!state) {
    if (maximum <= 0 || initial < 0 || initial > maximum) return nullptr;
    state = std::make_shared<SemaphoreState>(SemaphoreState{initial, maximum});
    Enter(semaphores_, name, state);
  }
  return std::make_unique<SimSemaphore>(std::move(state), clock_);
}

std::unique_ptr<NamedSemaphore> KernelObjects::OpenSemaphore(std::string_view name) {
  std::shared_ptr<SemaphoreState> state = Lookup(semaphores_, name);
  if (!state) return nullptr;
  return std::make_unique<SimSemaphore>(std::move(state), clock_);
}

void KernelObjects::AbandonMutexesOf(std::uint32_t pid) {
  for (auto& [name, weak] : mutexes_)
    if (std::shared_ptr<MutexState> state = weak.lock(); state && state->Owner == pid) state->Owner = 0, state->Count = 0;
}

}  // namespace platform::sim
