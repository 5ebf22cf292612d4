// The second program of the two-process tests: does one thing with the
// kernel objects, processes or clipboard of the runtime folder it is given,
// as the test asks on its command line, then ends or waits to be killed.
//   peer <folder> memory <name>                 opens the test's memory, answers in it
//   peer <folder> hold-memory <name> <ready>    makes memory and waits to be killed
//   peer <folder> hold-mutex <name> <ready>     takes the mutex and waits to be killed
//   peer <folder> count <name> <times>          adds 1 to the memory's counter under the mutex,
//                                               starting when told
//   peer <folder> release-semaphore <name>      releases the semaphore once
//   peer <folder> claim-instance <name> <ready> holds the guard and waits to be killed
//   peer <folder> echo-args <file> <args...>    writes its arguments, each ended by a NUL
//   peer <folder> clip-read <file>              writes the clipboard's text (needs X)
//   peer <folder> clip-write <text> <ready>     copies the text, then sleeps (needs X)
//   peer <folder> clip-picture <file>           writes the clipboard's picture: width, height, pixels (needs X)
//   peer <folder> bind-spares <ready> <n>       types n letters from U+00C0 on, none of them on the keyboard,
//                                               and waits to be killed with their keycodes bound (needs X)
//   peer <folder> remap <ready> <pairs>         remaps each pair's first character to its second
//                                               and waits to be killed with the remap in place (needs X)
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "base/Text1252.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Kernel.h"
#include "tests/x11/PeerSupport.h"

using namespace platform;

namespace {

void Touch(const char* path) { std::ofstream(path) << "ready"; }

[[noreturn]] void WaitToBeKilled() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  x11::X11Kernel kernel(argv[1], {});
  const std::string command = argv[2];
  const char* name = argv[3];

  if (command == "memory") {
    bool existed = false;
    auto mem = kernel.CreateSharedMemory(name, 16, &existed);
    if (!mem || !existed || mem->Size() != 4096) return 1;
    const char* seen = reinterpret_cast<const char*>(mem->Data());
    const std::string answer = "peer saw: " + std::string(seen);
    std::memcpy(mem->Data() + 1024, answer.c_str(), answer.size() + 1);
    return 0;
  }
  if (command == "hold-memory" && argc == 5) {
    auto mem = kernel.CreateSharedMemory(name, 4096);
    if (!mem) return 1;
    std::memcpy(mem->Data(), "left behind", 12);
    Touch(argv[4]);
    WaitToBeKilled();
  }
  if (command == "hold-mutex" && argc == 5) {
    auto mutex = kernel.CreateMutex(name);
    if (!mutex || mutex->Wait(kInfinite) != WaitResult::Signaled) return 1;
    Touch(argv[4]);
    WaitToBeKilled();
  }
  if (command == "count" && argc == 5) {
    auto mem = kernel.OpenSharedMemory(name);
    auto mutex = kernel.OpenMutex(name);
    if (!mem || !mutex) return 1;
    // The counter, then how many counters arrived, then the start signal.
    auto* words = reinterpret_cast<std::uint32_t*>(mem->Data());
    volatile std::uint32_t* counter = words;
    __atomic_fetch_add(&words[1], 1, __ATOMIC_SEQ_CST);
    while (__atomic_load_n(&words[2], __ATOMIC_SEQ_CST) == 0) std::this_thread::yield();
    for (int i = std::atoi(argv[4]); i > 0; --i) {
      if (mutex->Wait(kInfinite) != WaitResult::Signaled) return 1;
      const std::uint32_t seen = *counter;
      std::this_thread::yield();  // invites the other counter in, were the mutex not there
      *counter = seen + 1;
      if (!mutex->Release()) return 1;
    }
    return 0;
  }
  if (command == "release-semaphore") {
    auto semaphore = kernel.OpenSemaphore(name);
    return semaphore && semaphore->Release(1) ? 0 : 1;
  }
  if (command == "claim-instance" && argc == 5) {
    auto guard = kernel.ClaimInstance(name);
    if (!guard) return 1;
    Touch(argv[4]);
    WaitToBeKilled();
  }
  if (command == "echo-args") {
    std::ofstream out(name, std::ios::binary);
    for (int i = 4; i < argc; ++i) out.write(argv[i], static_cast<std::streamsize>(std::strlen(argv[i]) + 1));
    return 0;
  }
  if (command == "clip-read") {
    QGuiApplication app(argc, argv);
    x11::X11Clipboard clipboard;
    std::ofstream(name, std::ios::binary) << (clipboard.HasText() ? clipboard.GetText() : "(none)");
    return 0;
  }
  if (command == "clip-picture") {
    QGuiApplication app(argc, argv);
    x11::X11Clipboard clipboard;
    std::ofstream out(name);
    if (const auto picture = clipboard.GetPicture()) {
      out << picture->Width << ' ' << picture->Height << std::hex;
      for (std::uint32_t pixel : picture->Pixels) out << ' ' << pixel;
    } else {
      out << "(none)";
    }
    return 0;
  }
  if (command == "clip-write" && argc == 5) {
    QGuiApplication app(argc, argv);
    x11::X11Clipboard clipboard;
    if (!clipboard.SetText(base::Utf8ToCp1252(name))) return 1;  // arguments arrive in UTF-8
    Touch(argv[4]);
    x11::X11Clock().Sleep(60000);  // dispatches nothing: the clipboard is served all the same
    return 0;
  }
  if (command == "bind-spares" && argc == 5) {
    auto input = x11::X11Input::Open(x11::TickNow, nullptr);
    if (!input) return 1;
    for (int i = 0; i < std::atoi(argv[4]); ++i)
      if (!input->TypeChar(static_cast<std::uint8_t>(0xC0 + i))) return 1;
    (void)input->GetCursorPos();  // a round trip: the server has made every binding
    Touch(name);
    WaitToBeKilled();  // dispatching nothing, so the bindings stay
  }
  if (command == "remap" && argc == 5) {
    auto input = x11::X11Input::Open(x11::TickNow, nullptr);
    if (!input) return 1;
    if (!input->SetKeyRemap(x11test::RemapOf(argv[4]))) return 1;
    Touch(name);
    WaitToBeKilled();
  }
  return 2;
}
