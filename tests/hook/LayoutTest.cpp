/*
 * Pins down the byte layout of the tables the programs share: the large TGlobData image and the
 * small swap and window hook maps. The image is checked by writing one field and comparing every
 * byte with an image built by hand. The maps are written through their typed fields by one
 * simulated program and read back as raw bytes by a second, which finds them by name. With the
 * offsets spelled out as numbers, a moved field fails here even if Set and Get still agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hook/GlobData.h"
#include "hook/SharedMaps.h"
#include "platform/sim/SimDesktop.h"

namespace hook {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One write and the bytes it must leave. An empty Expected means that the write must change
// nothing, and Offset then plays no part.
struct FieldCase {
  const char* Name;
  std::function<void(TGlobData&)> Write;
  std::size_t Offset;
  Bytes Expected;  // the bytes from Offset on; every other byte stays zero
};

TEST(GlobDataLayout, FieldsLandAtTheirOffsetsLittleEndian) {
  const std::string longTitle = "Document1 - Microsoft Word";  // cut to 20
  // The last entry of a table fixes the entry size as well as the start: program names 1 and 200
  // lie at 14589 and 19763, which is 5174 bytes over 199 steps, so 26 bytes each with the length
  // byte.
  const std::vector<FieldCase> cases = {
      {"PlayerWindow", [](TGlobData& g) { g.Set(gd::PlayerWindow, 0x01020304); }, 0, {4, 3, 2, 1}},
      {"HotKeyInUse 720", [](TGlobData& g) { g.Set(gd::HotKeyInUse, 720, 1); }, 737, {1}},
      {"CaptureMacro", [](TGlobData& g) { g.Set(gd::CaptureMacro, 1000); }, 739, {0xE8, 0x03}},
      {"OwnKeyCode", [](TGlobData& g) { g.Set(gd::OwnKeyCode, 0x7B); }, 775, {0x7B, 0}},
      {"MacroScope 500", [](TGlobData& g) { g.Set(gd::MacroScope, 500, -2); }, 1814, {0xFE, 0xFF}},
      {"MacroScopeText 1",
       [&](TGlobData& g) { g.Set(gd::MacroScopeText, 1, longTitle); },
       1816,
       {20, 'D', 'o', 'c', 'u', 'm', 'e', 'n', 't', '1', ' ', '-', ' ', 'M', 'i', 'c', 'r', 'o', 's', 'o', 'f'}},
      {"MacroActivation 500", [](TGlobData& g) { g.Set(gd::MacroActivation, 500, 20000); }, 13814, {0x20, 0x4E}},
      {"MacroTopmostOnly 500", [](TGlobData& g) { g.Set(gd::MacroTopmostOnly, 500, 1); }, 14315, {1}},
      {"MacroCount", [](TGlobData& g) { g.Set(gd::MacroCount, -1); }, 14316, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"TopProgram", [](TGlobData& g) { g.Set(gd::TopProgram, "NOTEPAD.EXE"); }, 14323,
       {11, 'N', 'O', 'T', 'E', 'P', 'A', 'D', '.', 'E', 'X', 'E'}},
      {"IdleSeconds", [](TGlobData& g) { g.Set(gd::IdleSeconds, 300); }, 14585, {0x2C, 0x01, 0, 0}},
      {"RunningPrograms 1", [](TGlobData& g) { g.Set(gd::RunningPrograms, 1, "A.EXE"); }, 14589,
       {5, 'A', '.', 'E', 'X', 'E'}},
      {"RunningPrograms 200", [](TGlobData& g) { g.Set(gd::RunningPrograms, 200, "Z"); }, 19763, {1, 'Z'}},
      {"MouseKind2InUse", [](TGlobData& g) { g.Set(gd::MouseKind2InUse, 1); }, 19791, {1}},
      // Entry 0 and entries past the end are not part of the table: entry 0 of
      // the activations would overwrite the enabled flags of macros 499 and 500.
      {"MacroActivation 0", [](TGlobData& g) { g.Set(gd::MacroActivation, 0, 0xFFFF); }, 0, {}},
      {"MacroEnabled 501", [](TGlobData& g) { g.Set(gd::MacroEnabled, 501, 1); }, 0, {}},
      {"RunningPrograms 0", [](TGlobData& g) { g.Set(gd::RunningPrograms, 0, "X"); }, 0, {}},
      {"HotKeyInUse -1", [](TGlobData& g) { g.Set(gd::HotKeyInUse, -1, 1); }, 0, {}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto image = std::make_unique<TGlobData>();
    c.Write(*image);
    auto expected = std::make_unique<TGlobData>();
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!c.Expected.empty()) std::memcpy(expected->Data() + c.Offset, c.Expected.data(), c.Expected.size());
    for (std::size_t i = 0; i < TGlobData::kSize; ++i)
      if (image->Data()[i] != expected->Data()[i]) {
        ADD_FAILURE() << "byte " << i << " is " << int(image->Data()[i]) << ", not " << int(expected->Data()[i]);
        break;
      }
  }
}

TEST(GlobDataLayout, ReadsOutsideTheTableGiveZeroAndLongLengthBytesAreCut) {
  TGlobData g;
  // Activation entry 500 lies at 13814 and entries take two bytes, so an entry 0 would cover bytes
  // 12814 and 12815. The byte set here is 12815, so a Get without the bounds check would not
  // return zero.
  g.Data()[12315 + 500] = 1;  // macro 500 enabled: also the low byte of activation entry 0
  EXPECT_EQ(g.Get(gd::MacroActivation, 0), 0);
  EXPECT_EQ(g.Get(gd::MacroEnabled, 500), 1);
  g.Data()[gd::TopProgram.Offset] = 255;  // a length byte past the capacity of 250
  EXPECT_EQ(g.Get(gd::TopProgram).Length(), 250u);
}

TEST(SharedMaps, SwapAndWindowHookMapsKeepTheirFieldsAtTheirOffsets) {
  platform::sim::Desktop desktop;
  auto& run = desktop.AddProgram("LoomRun");
  auto& edit = desktop.AddProgram("LoomEdit");

  auto swap = TSwapMap::Create(run.Kernel());
  auto cbt = TCBTMap::Create(run.Kernel());
  ASSERT_NE(swap, nullptr);
  ASSERT_NE(cbt, nullptr);
  TSwapTable remap{};
  remap[0] = 'B';
  remap[92] = '~';
  swap->Set(swapmap::MainWindow, 0x0A0B0C0D);
  swap->Set(swapmap::HookHandle, 7);
  swap->Set(swapmap::SwapTable, remap);
  cbt->Set(cbtmap::MainWindow, 0x11);
  cbt->Set(cbtmap::HookHandle, 0x22);
  cbt->Set(cbtmap::MainWindow2, 0x11);
  cbt->Set(cbtmap::MainWindow3, 0x11);
  cbt->Set(cbtmap::IsNT, 1);

  auto swapBytes = edit.Kernel().OpenSharedMemory("KLTT1KGR");
  ASSERT_NE(swapBytes, nullptr);
  // Asserted before the indexes 100 and 103 are read, since a shorter block would be read past its
  // end.
  ASSERT_EQ(swapBytes->Size(), 104u);
  const Bytes swapHead(swapBytes->Data(), swapBytes->Data() + 9);
  EXPECT_EQ(swapHead, (Bytes{0x0D, 0x0C, 0x0B, 0x0A, 7, 0, 0, 0, 'B'}));
  // Two four-byte fields come before the table, so its entry 92 is byte 8 + 92 = 100.
  EXPECT_EQ(swapBytes->Data()[100], '~');
  EXPECT_EQ(swapBytes->Data()[103], 0);

  auto cbtBytes = edit.Kernel().OpenSharedMemory("KLKR1KGR");
  ASSERT_NE(cbtBytes, nullptr);
  const Bytes cbtAll(cbtBytes->Data(), cbtBytes->Data() + cbtBytes->Size());
  // Comparing the whole block fixes its size too: four fields of four bytes and one single byte,
  // 17 in all.
  EXPECT_EQ(cbtAll, (Bytes{0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x11, 0, 0, 0, 0x11, 0, 0, 0, 1}));

  // The editor's key remapper opens what LoomRun made.
  auto editSwap = TSwapMap::Open(edit.Kernel());
  ASSERT_NE(editSwap, nullptr);
  EXPECT_EQ(editSwap->Get(swapmap::SwapTable), remap);
}

}  // namespace
}  // namespace hook
