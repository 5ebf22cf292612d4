// The activation table comes from shared memory that another program writes,
// and the group, macro number and hot-key code of a pull come in messages from
// another program. Whatever they hold, a pull copies only its group's bytes and
// a code decodes to nothing or to a combination that finds the code again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/ByteCodec.h"
#include "hook/GlobData.h"
#include "hook/HotKeyCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hook;
  if (size < 16) return 0;
  const auto group = static_cast<std::int64_t>(base::GetU64(data, 0));
  const auto macro = static_cast<std::int64_t>(base::GetU64(data, 8));
  auto table = std::make_unique<TGlobData>();
  std::memcpy(table->Data(), data + 16, std::min(size - 16, TGlobData::kSize));

  auto image = std::make_unique<TGlobData>();
  std::memset(image->Data(), 0xA5, TGlobData::kSize);
  const auto before = std::make_unique<TGlobData>(*image);
  CopyGlobGroup(*image, table->Data(), group, macro);

  auto allowed = std::make_unique<TGlobData>();  // 1 where the pull may write
  for (const TByteRange& r : GlobGroupRanges(group, macro)) std::memset(allowed->Data() + r.Offset, 1, r.Length);
  if (group == ggStart) std::memset(allowed->Data() + gd::Reserved812.Offset, 1, gd::Reserved812.Width);
  for (std::size_t i = 0; i < TGlobData::kSize; ++i)
    if (!allowed->Data()[i] && image->Data()[i] != before->Data()[i]) std::abort();

  // Reading the table's texts stays within their capacity.
  if (table->Get(gd::TopProgram).Length() > 250) std::abort();
  if (image->Get(gd::MacroScopeText, macro).Length() > 20) std::abort();
  if (table->Get(gd::RunningPrograms, macro).Length() > 25) std::abort();

  const THotKeyCombo combo = HotKeyCombo(group);
  const int code = HotKeyCodeOf(combo);
  if (group >= 0 && group < kHotKeyCodeCount ? code != group : combo != THotKeyCombo{}) std::abort();
  return 0;
}
