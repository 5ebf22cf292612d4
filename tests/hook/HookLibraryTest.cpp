/*
 * Checks the table that programs share through the hook library, byte by byte, along with the
 * handles of its hooks. Two simulated programs each open their own link; one pushes fields from
 * its private image into the shared table, and the other pulls them back by group number. Images
 * filled with patterns that differ in each byte make a missing or stray copy visible as an offset
 * and a length. The remaining tests cover numbers out of range, the table's lifetime, shared
 * memory that is too small and stale hook handles.
 */
#include "hook/HookLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"

namespace hook {
namespace {

using platform::sim::Desktop;
using platform::sim::Program;
using Ranges = std::vector<TByteRange>;

// The runs of bytes in which two tables differ.
Ranges Differences(const TGlobData& a, const TGlobData& b) {
  Ranges runs;
  for (std::size_t i = 0; i < TGlobData::kSize; ++i) {
    if (a.Data()[i] == b.Data()[i]) continue;
    // A byte that directly follows the last run extends it; after a gap a new run starts.
    // Differences at 4, 5 and 9 give {4, 2} and {9, 1}.
    if (!runs.empty() && runs.back().Offset + runs.back().Length == i)
      ++runs.back().Length;
    else
      runs.push_back({static_cast<std::uint16_t>(i), 1});
  }
  return runs;
}

std::string Show(const Ranges& ranges) {
  std::string s;
  for (const TByteRange& r : ranges) s += std::to_string(r.Offset) + "+" + std::to_string(r.Length) + " ";
  return s;
}

// Two images that differ from each other and from zero in every byte.
std::unique_ptr<TGlobData> Pattern(std::uint8_t high) {
  auto image = std::make_unique<TGlobData>();
  // The low seven bits run from 1 to 127 and start over, so no byte is 0 and neighbours differ,
  // which also exposes a copy to a slightly wrong offset. With 0x80 the first byte is 0x81, with
  // 0x00 it is 0x01.
  for (std::size_t i = 0; i < TGlobData::kSize; ++i) image->Data()[i] = static_cast<std::uint8_t>(high | (1 + i % 127));
  return image;
}

// Both links are opened on one desktop, so they reach the same table. The desktop is declared
// first because the programs and links are made from it and must be gone before it.
struct HookLibrary : ::testing::Test {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  Program& edit = desktop.AddProgram("LoomEdit");
  std::unique_ptr<THookLibrary> runKlx = THookLibrary::Open(run.Kernel());
  std::unique_ptr<THookLibrary> editKlx = THookLibrary::Open(edit.Kernel());

  std::unique_ptr<TGlobData> LibraryTable(const THookLibrary& klx) {
    auto table = std::make_unique<TGlobData>();
    klx.KlxGetGlob(*table);
    return table;
  }
};

// No group has this number, so a pull with it must leave the image as it was.
constexpr int kNoGroup = -1;

struct UpdateCase {
  const char* Name;
  std::function<void(THookLibrary&, const TGlobData&)> Push;
  Ranges Pushed;  // bytes the function copies into the library's table
  int Group;      // the group that pulls them back
  // Counts only for group 7, where it must be 1 to 500; the other cases leave it 0.
  int Macro;
  Ranges Pulled;  // bytes that GetGlobDataItem of that group changes in an image
};

TEST_F(HookLibrary, EachUpdateMovesItsFieldsAndItsGroupPullsExactlyTheGroupsBytesBack) {
  ASSERT_NE(runKlx, nullptr);
  ASSERT_NE(editKlx, nullptr);
  const Ranges captureOptions = {{739, 2}, {742, 1}, {763, 20}, {785, 5}, {798, 2}};
  const Ranges start = {{4, 1}, {741, 1}, {743, 2}, {790, 8}, {14320, 2}, {14578, 1}};
  // Group 11 also clears the image's own 32-bit value at 812.
  const Ranges startPulled = {{4, 1}, {741, 1}, {743, 2}, {790, 8}, {812, 4}, {14320, 2}, {14578, 1}};
  const Ranges item1 = {{816, 2}, {1816, 21}, {12316, 1}, {12816, 2}, {13816, 1}};
  // Macro fields are separate arrays, so macro 500 lies 499 elements past macro 1 in each: 816 +
  // 499 * 2 = 1814 and 1816 + 499 * 21 = 12295.
  const Ranges item500 = {{1814, 2}, {12295, 21}, {12815, 1}, {13814, 2}, {14315, 1}};
  const std::vector<UpdateCase> cases = {
      {"KlxUpCapture", &THookLibrary::KlxUpCapture, captureOptions, 0, 0, captureOptions},
      {"KlxUpCaptureOn", &THookLibrary::KlxUpCaptureOn, {{738, 1}}, 1, 0, {{738, 1}}},
      {"KlxUpInUse", &THookLibrary::KlxUpInUse, {{783, 1}}, 2, 0, {{783, 1}}},
      {"KlxUpKeyHook", &THookLibrary::KlxUpKeyHook, {{749, 4}}, 3, 0, {{749, 4}}},
      {"KlxUpMouseHook", &THookLibrary::KlxUpMouseHook, {{745, 4}}, 4, 0, {{745, 4}}},
      {"KlxUpWindow", &THookLibrary::KlxUpWindow, {{0, 4}}, 5, 0, {{0, 4}}},
      {"KlxUpWindow2", &THookLibrary::KlxUpWindow2, {{753, 10}}, 6, 0, {{753, 10}}},
      {"KlxUpItem 1", [](THookLibrary& k, const TGlobData& g) { k.KlxUpItem(g, 1); }, item1, 7, 1, item1},
      {"KlxUpItem 500", [](THookLibrary& k, const TGlobData& g) { k.KlxUpItem(g, 500); }, item500, 7, 500, item500},
      {"KlxUpNumKeys", &THookLibrary::KlxUpNumKeys, {{14316, 4}}, 8, 0, {{14316, 4}}},
      {"KlxUpProg", &THookLibrary::KlxUpProg, {{14323, 251}}, 9, 0, {{14323, 251}}},
      {"KlxUpProgs", &THookLibrary::KlxUpProgs, {{14574, 4}, {14589, 5200}}, 10, 0, {{14574, 4}, {14589, 5200}}},
      {"KlxUpInit", &THookLibrary::KlxUpInit, start, 11, 0, startPulled},
      // The fired flag goes to the library but no group brings it back.
      {"KlxUpIdle", &THookLibrary::KlxUpIdle, {{14579, 2}, {14585, 4}}, 12, 0, {{14579, 1}, {14585, 4}}},
      {"KlxUpWaits", &THookLibrary::KlxUpWaits, {{14581, 4}}, 13, 0, {{14581, 4}}},
      {"KlxUpKeys", &THookLibrary::KlxUpKeys, {{17, 721}, {14322, 1}}, 14, 0, {{17, 721}, {14322, 1}}},
      {"KlxUpMouseClk", &THookLibrary::KlxUpMouseClk, {{19789, 3}}, kNoGroup, 0, {}},
  };
  const auto pushed = Pattern(0x00);
  const auto own = Pattern(0x80);
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starting from zeros, each byte that differs from an empty table afterwards was copied by
    // this push, since the pattern has no zero byte. The push uses the editor's link and the check
    // the tray program's.
    std::memset(runKlx->Table().Data(), 0, TGlobData::kSize);
    c.Push(*editKlx, *pushed);
    const auto library = LibraryTable(*runKlx);
    EXPECT_EQ(Show(Differences(TGlobData{}, *library)), Show(c.Pushed));

    // The image differs from the pushed pattern and from the table's zeros in each byte, so a pull
    // that takes too much shows up just like one that takes too little.
    auto image = std::make_unique<TGlobData>(*own);
    GetGlobDataItem(*runKlx, *image, c.Group, c.Macro);
    EXPECT_EQ(Show(Differences(*own, *image)), Show(c.Pulled));
    for (const TByteRange& r : c.Pulled) {
      // These four bytes are cleared in the image rather than copied, so they don't match the
      // pushed pattern.
      if (r.Offset == 812) continue;
      EXPECT_EQ(std::memcmp(image->Data() + r.Offset, pushed->Data() + r.Offset, r.Length), 0) << r.Offset;
    }
  }
}

TEST_F(HookLibrary, GroupOrMacroOutsideTheTableMovesNothing) {
  const auto full = Pattern(0x00);
  std::memcpy(runKlx->Table().Data(), full->Data(), TGlobData::kSize);
  const auto own = Pattern(0x80);
  struct Case {
    std::int64_t Group, Macro;
  };
  // The large values would become valid if cut to 32 bits: 0x100000005 would turn into group 5 and
  // 0x100000001 into macro 1. The range check has to come before any narrowing.
  for (const Case c : {Case{15, 0}, Case{255, 0}, Case{-1, 0}, Case{0x100000005LL, 0}, Case{7, 0}, Case{7, 501},
                       Case{7, -1}, Case{7, 0x100000001LL}}) {
    SCOPED_TRACE(std::to_string(c.Group) + "/" + std::to_string(c.Macro));
    auto image = std::make_unique<TGlobData>(*own);
    GetGlobDataItem(*runKlx, *image, c.Group, c.Macro);
    EXPECT_TRUE(*image == *own);
  }

  // Nor does a push of a macro outside 1 … 500 reach the library.
  std::memset(runKlx->Table().Data(), 0, TGlobData::kSize);
  // 65537 cut to 16 bits would be macro 1.
  for (std::int64_t n : {0LL, 501LL, -1LL, 65537LL}) editKlx->KlxUpItem(*own, n);
  EXPECT_TRUE(*LibraryTable(*runKlx) == TGlobData{});
}

TEST_F(HookLibrary, ProgramsSeeEachOthersPushesThroughTheSharedTable) {
  TGlobData runImage, editImage;
  runImage.Set(gd::PlayerWindow, 0x1234);
  runKlx->KlxUpWindow(runImage);
  editImage.Set(gd::MacroScopeText, 3, "Untitled - Notepad");
  editImage.Set(gd::MacroActivation, 3, 144);
  editImage.Set(gd::MacroEnabled, 3, 1);
  editKlx->KlxUpItem(editImage, 3);

  GetGlobDataItem(*editKlx, editImage, ggPlayerWindow);
  EXPECT_EQ(editImage.Get(gd::PlayerWindow), 0x1234u);
  GetGlobDataItem(*runKlx, runImage, ggMacroItem, 3);
  EXPECT_EQ(runImage.Get(gd::MacroScopeText, 3), "Untitled - Notepad");
  EXPECT_EQ(runImage.Get(gd::MacroActivation, 3), 144);
  EXPECT_EQ(runImage.Get(gd::MacroEnabled, 3), 1);

  // The table lives while some program holds it.
  runKlx.reset();
  auto again = THookLibrary::Open(run.Kernel());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Table().Get(gd::PlayerWindow), 0x1234u);
}

TEST_F(HookLibrary, ATableTooSmallForTheLayoutIsRefused) {
  // Both links must go first; while either holds the full-size table, its name can't be used for a
  // short one. The short one is kept in a variable so that it still exists when Open looks for it.
  runKlx.reset(), editKlx.reset();
  auto shortTable = run.Kernel().CreateSharedMemory("KLBA1KGR", 100);
  ASSERT_NE(shortTable, nullptr);
  EXPECT_EQ(THookLibrary::Open(edit.Kernel()), nullptr);
  auto shortSwap = run.Kernel().CreateSharedMemory("KLTT1KGR", 50);
  EXPECT_EQ(TSwapMap::Open(edit.Kernel()), nullptr);
  EXPECT_EQ(TSwapMap::Create(edit.Kernel()), nullptr);
}

TEST_F(HookLibrary, HookHandlesAreDistinctAndOnlyTheirOwnHandleRemovesThem) {
  const std::uint32_t keyboard = runKlx->KlxHookKeyboard();
  const std::uint32_t mouse = runKlx->KlxHookMouse();
  EXPECT_NE(keyboard, 0u);
  EXPECT_NE(keyboard, mouse);
  EXPECT_TRUE(runKlx->Hooked(THookKind::Keyboard));

  // Re-hooking replaces the hook; the old handle no longer removes anything.
  const std::uint32_t keyboard2 = runKlx->KlxHookKeyboard();
  EXPECT_NE(keyboard2, keyboard);
  // The old handle may still be kept by whoever hooked first; it must not take away the hook that
  // replaced theirs.
  runKlx->KlxUnHook(keyboard);
  EXPECT_TRUE(runKlx->Hooked(THookKind::Keyboard));
  runKlx->KlxUnHook(keyboard2);
  EXPECT_FALSE(runKlx->Hooked(THookKind::Keyboard));
  EXPECT_TRUE(runKlx->Hooked(THookKind::Mouse));
  // Zero is never handed out as a handle, so unhooking it does nothing.
  runKlx->KlxUnHook(0);
  EXPECT_TRUE(runKlx->Hooked(THookKind::Mouse));
}

}  // namespace
}  // namespace hook
