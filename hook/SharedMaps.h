#pragma once
// The named shared memory that our programs and the hook library share: the
// library's activation table "KLBA1KGR", the key-remap map "KLTT1KGR"
// (`TSwapMap`) and the window-creation map "KLKR1KGR" (`TCBTMap`), each read
// and written through its fields in place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "hook/GlobData.h"
#include "hook/Layout.h"
#include "platform/KernelService.h"

namespace hook {

struct TSwapLayout {
  static constexpr std::size_t kSize = 104;
  static constexpr std::string_view kName = "KLTT1KGR";
};
struct TCBTLayout {
  static constexpr std::size_t kSize = 17;
  static constexpr std::string_view kName = "KLKR1KGR";
};

// The key-remap table of a .KLS file: 26 bytes for A-Z, 26 for a-z, 10 for
// 0-9 and 31 for the punctuation characters.
inline constexpr std::size_t kSwapTableSize = 93;
using TSwapTable = std::array<std::uint8_t, kSwapTableSize>;

namespace swapmap {
inline constexpr auto MainWindow = At<TSwapLayout, std::uint32_t>(0);
inline constexpr auto HookHandle = At<TSwapLayout, std::uint32_t>(4);  // 0 when no remap hook
inline constexpr auto SwapTable = At<TSwapLayout, TSwapTable>(8);
inline constexpr auto Reserved103 = At<TSwapLayout, std::uint8_t>(103);  // 0 at creation
}  // namespace swapmap
static_assert(swapmap::SwapTable.Offset + swapmap::SwapTable.Width == 101);
static_assert(swapmap::Reserved103.Offset + 1 == TSwapLayout::kSize);

namespace cbtmap {
inline constexpr auto MainWindow = At<TCBTLayout, std::uint32_t>(0);
inline constexpr auto HookHandle = At<TCBTLayout, std::uint32_t>(4);
inline constexpr auto MainWindow2 = At<TCBTLayout, std::uint32_t>(8);
inline constexpr auto MainWindow3 = At<TCBTLayout, std::uint32_t>(12);
inline constexpr auto IsNT = At<TCBTLayout, std::uint8_t>(16);
}  // namespace cbtmap
static_assert(cbtmap::IsNT.Offset + 1 == TCBTLayout::kSize);

// Mutexes of the hook library's contract: the editor waits on "KLQJaveR"
// around every access of "KLTT1KGR"; the other two are the library's own.
inline constexpr std::string_view kSwapMutexName = "KLQJaveR";
inline constexpr std::string_view kLibraryMutexNames[] = {"KL88aveR", "KLKZaveR"};

// One named shared memory holding one layout, reached through its fields.
template <class Layout>
class TSharedLayout : public TLayoutAccess<TSharedLayout<Layout>, Layout> {
 public:
  static constexpr std::size_t kSize = Layout::kSize;

  // Makes the shared memory, or joins it when a program made it already.
  // Null when it cannot be had, or when what exists is smaller than the layout.
  static std::unique_ptr<TSharedLayout> Create(platform::KernelService& kernel) {
    return Checked(kernel.CreateSharedMemory(Layout::kName, kSize));
  }
  // Joins the shared memory that a program made; null when there is none.
  static std::unique_ptr<TSharedLayout> Open(platform::KernelService& kernel) {
    return Checked(kernel.OpenSharedMemory(Layout::kName));
  }

  std::uint8_t* Data() { return memory_->Data(); }
  const std::uint8_t* Data() const { return memory_->Data(); }

 private:
  explicit TSharedLayout(std::unique_ptr<platform::SharedMemory> memory) : memory_(std::move(memory)) {}
  static std::unique_ptr<TSharedLayout> Checked(std::unique_ptr<platform::SharedMemory> memory) {
    if (!memory || memory->Size() < kSize) return nullptr;
    return std::unique_ptr<TSharedLayout>(new TSharedLayout(std::move(memory)));
  }

  std::unique_ptr<platform::SharedMemory> memory_;
};

using TGlobTable = TSharedLayout<TGlobLayout>;
using TSwapMap = TSharedLayout<TSwapLayout>;
using TCBTMap = TSharedLayout<TCBTLayout>;

}  // namespace hook
