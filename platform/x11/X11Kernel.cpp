#include "platform/x11/X11Kernel.h"

namespace platform::x11 {

X11Kernel::X11Kernel(std::string folder, Pump pump) : folder_(std::move(folder)), pump_(std::move(pump)) {}
X11Kernel::~X11Kernel() = default;

std::unique_ptr<SharedMemory> X11Kernel::CreateSharedMemory(std::string_view, std::size_t, bool*) { return nullptr; }
std::unique_ptr<SharedMemory> X11Kernel::OpenSharedMemory(std::string_view) { return nullptr; }
bool X11Kernel::SharedMemoryExists(std::string_view) { return false; }
std::unique_ptr<NamedMutex> X11Kernel::CreateMutex(std::string_view, bool, bool*) { return nullptr; }
std::unique_ptr<NamedMutex> X11Kernel::OpenMutex(std::string_view) { return nullptr; }
std::unique_ptr<NamedSemaphore> X11Kernel::CreateSemaphore(std::string_view, std::int32_t, std::int32_t, bool*) {
  return nullptr;
}
std::unique_ptr<NamedSemaphore> X11Kernel::OpenSemaphore(std::string_view) { return nullptr; }
std::unique_ptr<InstanceGuard> X11Kernel::ClaimInstance(std::string_view) { return nullptr; }

}  // namespace platform::x11
