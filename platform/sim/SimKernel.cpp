/*
 * Keeps named shared memory, mutexes, semaphores and instance claims for the simulated programs.
 * Each registry maps a name to a weak pointer, while the handles given out share ownership of the
 * state, so an object lives as long as its last handle and its name is free after that. Create
 * calls join a live object of the name or enter a new one; Open calls only join. Waits go through
 * the MessageSystem, so a blocked program keeps pumping its messages. ProgramEnded must be told of
 * each program's end, to abandon its mutexes and free its instance names.
 */
#include "platform/sim/SimKernel.h"

#include <vector>

#include "platform/sim/SimMessages.h"

namespace platform::sim {

namespace kernel_detail {
// Sized once at creation and not resized here, so the Data pointers of all handles to a block stay
// equal and valid while one of them lives.
struct MemoryBlock {
  std::vector<std::uint8_t> Bytes;
};
// Ownership goes by program, not by handle: two handles in one program count as the same owner.
// Count is the number of Releases still due before the mutex is free.
struct MutexState {
  std::uint32_t Owner = 0;  // pid; 0 when free
  std::uint32_t Count = 0;
  bool Abandoned = false;  // its owner died holding it; the next taker is told
};
struct SemaphoreState {
  std::int32_t Count = 0, Maximum = 0;
};
// The pid lets ProgramEnded free the name while a guard object still exists.
struct InstanceState {
  std::uint32_t Pid = 0;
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
  // The last handle is gone, so the stale entry is cleared and the caller may enter a new object
  // under this name.
  if (!object) registry.erase(it);
  return object;
}

template <class T>
void Enter(std::map<std::string, std::weak_ptr<T>, std::less<>>& registry, std::string_view name,
           const std::shared_ptr<T>& object) {
  // An unnamed object gets no entry and is reachable through its own handle alone.
  if (!name.empty()) registry[std::string(name)] = object;
}

// A timed wait of program `pid` for `ready`: tried at once, then waited for
// while the program pumps its messages.
WaitResult WaitUntil(MessageSystem& messages, std::uint32_t pid, const std::function<bool()>& ready,
                     std::uint32_t timeoutMs) {
  // A true answer takes nothing: the caller must claim the mutex or lower the count itself once
  // this returns Signaled. With a timeout of 0 this one test is the whole wait.
  if (ready()) return WaitResult::Signaled;
  if (timeoutMs == 0) return WaitResult::Timeout;
  switch (messages.Wait(pid, Serving::Everything, ready, timeoutMs)) {
    case WaitEnd::Ready: return WaitResult::Signaled;
    case WaitEnd::TimedOut: return WaitResult::Timeout;
    case WaitEnd::Stuck: break;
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
  SimMutex(std::shared_ptr<MutexState> state, std::uint32_t pid, MessageSystem& messages)
      : state_(std::move(state)), pid_(pid), messages_(messages) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    // The owner passes at once, so waits nest: two waits by one program need two Releases before
    // another program gets the mutex.
    auto free = [this] { return state_->Owner == 0 || state_->Owner == pid_; };
    WaitResult result = WaitUntil(messages_, pid_, free, timeoutMs);
    if (result == WaitResult::Signaled) {
      // Abandoned still means that the mutex was taken, so the caller has to release it. The flag
      // is cleared here, and later takers see a plain Signaled.
      if (state_->Abandoned) result = WaitResult::Abandoned;
      state_->Abandoned = false;
      state_->Owner = pid_;
      ++state_->Count;
    }
    return result;
  }

  bool Release() override {
    // A program that does not hold the mutex gets false, and nothing changes.
    if (state_->Owner != pid_ || state_->Count == 0) return false;
    if (--state_->Count == 0) state_->Owner = 0;
    return true;
  }

 private:
  std::shared_ptr<MutexState> state_;
  std::uint32_t pid_;
  MessageSystem& messages_;
};

class SimSemaphore : public NamedSemaphore {
 public:
  SimSemaphore(std::shared_ptr<SemaphoreState> state, std::uint32_t pid, MessageSystem& messages)
      : state_(std::move(state)), pid_(pid), messages_(messages) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    const WaitResult result = WaitUntil(messages_, pid_, [this] { return state_->Count > 0; }, timeoutMs);
    if (result == WaitResult::Signaled) --state_->Count;
    return result;
  }

  bool Release(std::int32_t count) override {
    // All or nothing: with a maximum of 5 and a count of 3, releasing 2 works, while releasing 3
    // returns false and leaves 3. Subtracting, rather than adding count first, keeps a huge count
    // from overflowing.
    if (count <= 0 || count > state_->Maximum - state_->Count) return false;
    state_->Count += count;
    return true;
  }

 private:
  std::shared_ptr<SemaphoreState> state_;
  std::uint32_t pid_;
  MessageSystem& messages_;
};

// Holds a claim just by existing: destroying it drops the state, the weak pointer in the registry
// expires and the name can be claimed again.
class SimInstanceGuard : public InstanceGuard {
 public:
  explicit SimInstanceGuard(std::shared_ptr<InstanceState> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<InstanceState> state_;
};

}  // namespace

std::unique_ptr<SharedMemory> KernelObjects::CreateSharedMemory(std::string_view name, std::size_t size,
                                                                 bool* existed) {
  // A live block is joined as it is: its size stays and the size argument is ignored, even when it
  // is 0. A new block needs a size above 0 and starts zeroed.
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

std::unique_ptr<NamedMutex> KernelObjects::CreateMutex(std::uint32_t pid, std::string_view name, bool initiallyOwned,
                                                       bool* existed) {
  std::shared_ptr<MutexState> state = Lookup(mutexes_, name);
  if (existed) *existed = state != nullptr;
  if (!state) {
    state = std::make_shared<MutexState>();
    // Applies to a new mutex only. A caller that finds *existed true does not own the mutex and
    // has to wait for it, whatever it asked for.
    if (initiallyOwned) state->Owner = pid, state->Count = 1;
    Enter(mutexes_, name, state);
  }
  return std::make_unique<SimMutex>(std::move(state), pid, messages_);
}

std::unique_ptr<NamedMutex> KernelObjects::OpenMutex(std::uint32_t pid, std::string_view name) {
  std::shared_ptr<MutexState> state = Lookup(mutexes_, name);
  if (!state) return nullptr;
  return std::make_unique<SimMutex>(std::move(state), pid, messages_);
}

std::unique_ptr<NamedSemaphore> KernelObjects::CreateSemaphore(std::uint32_t pid, std::string_view name,
                                                               std::int32_t initial, std::int32_t maximum,
                                                               bool* existed) {
  std::shared_ptr<SemaphoreState> state = Lookup(semaphores_, name);
  if (existed) *existed = state != nullptr;
  if (!state) {
    // The counts are checked for a new semaphore only; a live one keeps its own. An initial count
    // of 0 is valid and makes the first Wait block until a Release.
    if (maximum <= 0 || initial < 0 || initial > maximum) return nullptr;
    state = std::make_shared<SemaphoreState>(SemaphoreState{initial, maximum});
    Enter(semaphores_, name, state);
  }
  return std::make_unique<SimSemaphore>(std::move(state), pid, messages_);
}

std::unique_ptr<NamedSemaphore> KernelObjects::OpenSemaphore(std::uint32_t pid, std::string_view name) {
  std::shared_ptr<SemaphoreState> state = Lookup(semaphores_, name);
  if (!state) return nullptr;
  return std::make_unique<SimSemaphore>(std::move(state), pid, messages_);
}

std::unique_ptr<InstanceGuard> KernelObjects::ClaimInstance(std::uint32_t pid, std::string_view name) {
  // A second claim fails even for the program that holds the name, as the pid is not compared
  // here.
  if (name.empty() || Lookup(instances_, name)) return nullptr;
  auto state = std::make_shared<InstanceState>(InstanceState{pid});
  Enter(instances_, name, state);
  return std::make_unique<SimInstanceGuard>(std::move(state));
}

void KernelObjects::ProgramEnded(std::uint32_t pid) {
  for (auto& [name, weak] : mutexes_)
    if (std::shared_ptr<MutexState> state = weak.lock(); state && state->Owner == pid) {
      // Frees the mutex however deeply its waits were nested. Waiters need no wake-up call, since
      // their wait tests the owner through its own condition.
      state->Owner = 0, state->Count = 0;
      state->Abandoned = true;
    }
  // The guard object may outlive its program; the name is free at once.
  std::erase_if(instances_, [pid](const auto& entry) {
    std::shared_ptr<InstanceState> state = entry.second.lock();
    // Expired entries are swept out along with those of this program. A guard that is left over
    // keeps its old state, which is no longer in the registry, so destroying it later cannot
    // disturb a new claim.
    return !state || state->Pid == pid;
  });
}

}  // namespace platform::sim
