// The macro store on a file system whose times keep whole seconds, as on
// file systems and kernels whose clock ticks coarsely: two writes within one
// tick leave a file's times as they were. Whether the file changed since
// this program last read or wrote it must then still be told right, so that
// a write by an old number never trusts a file the other program rewrote.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/OtherProcess.h"
#include "tests/support/TempFolder.h"

namespace {
int WholeSeconds(long done, struct stat* st) {
  if (done == 0) {
    st->st_atim.tv_nsec = 0;
    st->st_mtim.tv_nsec = 0;
    st->st_ctim.tv_nsec = 0;
  }
  return static_cast<int>(done);
}
}  // namespace

// Every stat and fstat of this test program: the times cut to whole seconds.
extern "C" int fstat(int fd, struct stat* st) noexcept { return WholeSeconds(::syscall(SYS_fstat, fd, st), st); }
extern "C" int stat(const char* path, struct stat* st) noexcept {
  return WholeSeconds(::syscall(SYS_newfstatat, AT_FDCWD, path, st, 0), st);
}

namespace foundation {
namespace {

using testsupport::MacroFileBytes;

TMacroRec Macro(std::string_view nickname, TScopeCode scope = scGlobal, std::string_view title = {}) {
  TMacroRec r;
  r.Nickname = nickname;
  r.Scope = scope;
  r.Title = title;
  r.Activation = acNone;
  r.Active = 1;
  r.IconName = "MAIN";
  r.Script = "<TYPE:" + std::string(nickname) + ">";
  return r;
}

class MacroStoreCoarseTimesTest : public ::testing::Test {
 protected:
  MacroStoreCoarseTimesTest() { ctx.Settings.CurrentFile = file; }

  std::string FileBytes() const { return temp.Read("MACROS.KLX"); }
  // Each record of `bytes` as "nickname: script".
  static std::vector<std::string> Described(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + kMacroRecSize <= bytes.size(); at += kMacroRecSize) {
      const TMacroRec r = TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
      out.push_back(r.Nickname.Str() + ": " + r.Script);
    }
    return out;
  }

  testsupport::TempFolder temp;
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  TScreenMetrics screen{};
  TProgramContext ctx{program.Profile(), temp.Path(), screen};
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  std::string file = temp.File("MACROS.KLX");
  TMacroStore store{ctx, *glob, *klx, program.Clock(), TStoreRole::Editor};
};

// The five system macros, then "M1" … "M8": macro 5 + k is "Mk".
std::vector<TMacroRec> EightMacros() {
  std::vector<TMacroRec> recs;
  for (const char digit : {'1', '2', '3', '4', '5'}) recs.push_back(Macro("", scSystem, std::string(1, digit)));
  for (int k = 1; k <= 8; ++k) recs.push_back(Macro("M" + std::to_string(k)));
  return recs;
}
constexpr int kM7 = 12;

// A write reads the whole file only when it changed since this program last
// read or wrote it. A change the other process makes right after this one's
// write leaves size, identity and times as they were (macro 1 removed by
// moving the later records down, then a new macro appended in the freed
// place at the end, within the same second); the count of writes kept with
// the file tells it all the same. Round after round, a change of macro 7 by
// its old number reaches macro 7 and leaves macro 8 as this program wrote it.
TEST_F(MacroStoreCoarseTimesTest, AFileRewrittenToItsOwnSizeByTheOtherProcessIsReadAgain) {
  testsupport::OtherProcess other([this](char c) {
    if (c == 'l') {
      store.LoadMacroFile(file);
      return c;
    }
    if (!store.DeleteMacroRec(6)) return 'n';
    store.LoadMacroFile(file);
    glob->Set(hook::gd::MacroCount, glob->Get(hook::gd::MacroCount) + 1);
    return store.PutMacroRec(-1, Macro("new")) ? 'y' : 'n';
  });
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<TMacroRec> start = EightMacros();
    testsupport::WriteMacroFile(file, MacroFileBytes(start));
    store.LoadMacroFile(file);
    ASSERT_EQ(other.Ask('l'), 'l');
    TMacroRec m8 = start[kM7];
    m8.Script = "<TYPE:mine>";
    ASSERT_TRUE(store.PutMacroRec(kM7 + 1, m8));
    const std::string before = FileBytes();
    ASSERT_EQ(other.Ask('r'), 'y');
    ASSERT_EQ(FileBytes().size(), before.size());

    TMacroRec m7 = start[kM7 - 1];
    m7.Script = "<TYPE:changed>";
    ASSERT_TRUE(store.PutMacroRec(kM7, m7));
    EXPECT_EQ(store.WrittenAt(), kM7 - 1);
    std::vector<TMacroRec> expected = start;
    expected[kM7 - 1] = m7;
    expected[kM7] = m8;
    expected.erase(expected.begin() + 5);
    expected.push_back(Macro("new"));
    EXPECT_EQ(Described(FileBytes()), Described(MacroFileBytes(expected)));
    EXPECT_TRUE(FileBytes() == MacroFileBytes(expected)) << "the records differ beyond their names and scripts";
  }
}

}  // namespace
}  // namespace foundation
