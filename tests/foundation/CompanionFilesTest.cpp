/*
 * Exercises the files that lie beside a macro file and share its name: the key remap table (.KLS)
 * and the category list (.KLC). It also covers the recent files list, the switch to another macro
 * file, and the import and export of a single macro. The tests work in a temporary folder, with a
 * plain array in place of the live remap table and a list that collects reported errors, so file,
 * table and messages can be compared after each call. One test uses the real shared map between
 * two simulated programs instead.
 */
#include "foundation/CompanionFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FileSwitch.h"
#include "foundation/ProgramContext.h"
#include "foundation/QlxFile.h"
#include "platform/ProfileFile.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

// Googletest builds this fixture anew for each test, so every test starts with an empty folder, no
// errors and a mapping of zeros, which is not the identity table.
class CompanionFilesTest : public ::testing::Test {
 protected:
  // The reported text is copied into a string of its own, because a string_view does not keep its
  // characters alive.
  CompanionFilesTest() {
    ctx.ReportError = [this](std::string_view text) { errors.emplace_back(text); };
  }
  // The live remap table as the hook library's mapping would hold it.
  TSwapTableAccess Live() {
    // The first function is Push, the second Pull. Both look at mappingThere when they are called,
    // so a test can take the mapping away at any time; Push then returns false and Pull returns
    // nothing.
    return {[this](const TSwapTable& t) {
              if (!mappingThere) return false;
              mapping = t;
              return true;
            },
            [this]() -> std::optional<TSwapTable> {
              if (!mappingThere) return std::nullopt;
              return mapping;
            }};
  }
  // The remap file holds the table's bytes as they are, one for each entry, with no header or line
  // ends, so this string can be compared with the file directly.
  std::string Bytes(const TSwapTable& t) { return std::string(t.begin(), t.end()); }

  // The order of these members matters: profile and ctx take the folder's path from temp, and ctx
  // is built from profile and screen. The error callback is set in the constructor's body, when
  // errors exists too.
  testsupport::TempFolder temp;
  platform::ProfileFile profile{temp.Path()};
  TScreenMetrics screen = ScreenMetricsOf({1024, 768});
  TProgramContext ctx{profile, temp.Path(), screen};
  std::vector<std::string> errors;
  bool mappingThere = true;
  TSwapTable mapping{};
};

TEST_F(CompanionFilesTest, CompanionNames) {
  // The macro file's ending is matched in either case, while the new ending is used just as given.
  EXPECT_EQ(CompanionFileName("/m/Work.klx", ".KLS"), "/m/Work.KLS");
  EXPECT_EQ(CompanionFileName("/m/Work.KLX", ".KLC"), "/m/Work.KLC");
  // A macro file of another name has none: its own name is never used.
  EXPECT_EQ(CompanionFileName("/m/Work.dat", ".KLS"), std::nullopt);
  // Without a dot there is no ending to replace, even though the whole name reads KLX.
  EXPECT_EQ(CompanionFileName("KLX", ".KLS"), std::nullopt);
}

TEST_F(CompanionFilesTest, IdentityTableOrder) {
  // The places fit runs of 26 capitals from 0, 26 small letters from 26 and 10 digits from 52,
  // which puts the blank at 62. Saved files depend on this order, since they hold no key names.
  const TSwapTable& id = IdentitySwapTable();
  EXPECT_EQ(id[0], 'A');
  EXPECT_EQ(id[26], 'a');
  EXPECT_EQ(id[52], '0');
  EXPECT_EQ(id[62], ' ');
  EXPECT_EQ(id[78], ':');
  EXPECT_EQ(id[85], '[');
  EXPECT_EQ(id[91], '}');
  EXPECT_EQ(id[92], '~');
  EXPECT_FALSE(SwapsInUse(id));
  TSwapTable changed = id;
  // Place 26 belongs to "a", so this remaps "a" to "b"; one changed entry is enough to count as in
  // use.
  changed[26] = 'b';
  EXPECT_TRUE(SwapsInUse(changed));
}

TEST_F(CompanionFilesTest, MissingRemapFileGivesTheIdentityInMappingAndFile) {
  // Zeros differ from the identity, so the match below proves that the table was really pushed.
  mapping.fill(0);
  GetSwapFile(ctx, temp.File("M.KLX"), Live());
  EXPECT_EQ(mapping, IdentitySwapTable());
  EXPECT_EQ(temp.Read("M.KLS"), Bytes(IdentitySwapTable()));
}

TEST_F(CompanionFilesTest, RemapFileLoadsIntoTheMapping) {
  TSwapTable t = IdentitySwapTable();
  t[26] = 'b';
  temp.Write("M.KLS", Bytes(t));
  GetSwapFile(ctx, temp.File("M.KLX"), Live());
  EXPECT_EQ(mapping, t);

  // A file cut short leaves the mapping as it was.
  temp.Write("M.KLS", Bytes(t).substr(0, 92));
  // The cut file still holds the "b" at place 26, so even a partial load would show as a
  // difference from the identity.
  mapping = IdentitySwapTable();
  EXPECT_FALSE(LoadSwapKeys(temp.File("M.KLS"), Live()));
  EXPECT_EQ(mapping, IdentitySwapTable());
  // Met at a load, it is named and kept; nothing is remapped from it.
  mapping = t;
  // Unlike LoadSwapKeys above, GetSwapFile replaces the mapping with the identity, so that the
  // remaps of the previous macro file do not stay in force. The damaged file is named in the
  // return value and not through ReportError.
  EXPECT_EQ(GetSwapFile(ctx, temp.File("M.KLX"), Live()), std::optional<std::string>(temp.File("M.KLS")));
  EXPECT_EQ(mapping, IdentitySwapTable());
  EXPECT_EQ(temp.Read("M.KLS"), Bytes(t).substr(0, 92));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CompanionFilesTest, SavingTheRemapFile) {
  mapping = IdentitySwapTable();
  mapping[0] = 'Q';
  EXPECT_TRUE(SaveSwapKeys(ctx, temp.File("M.KLS"), Live()));
  EXPECT_EQ(temp.Read("M.KLS"), Bytes(mapping));

  // Without the mapping nothing is written and nothing reported.
  mappingThere = false;
  EXPECT_FALSE(SaveSwapKeys(ctx, temp.File("N.KLS"), Live()));
  EXPECT_FALSE(FileExists(temp.File("N.KLS")));
  EXPECT_TRUE(errors.empty());

  // A file that cannot be written is reported, so no reload is asked for.
  mappingThere = true;
  // A path that leads through a plain file cannot be opened, whatever rights the user has.
  temp.Write("plain", "not a folder");
  EXPECT_FALSE(SaveSwapKeys(ctx, temp.File("plain/M.KLS"), Live()));
  EXPECT_EQ(errors.size(), 1u);
}

// The editor reaches the tray program's map only under the map's mutex.
TEST_F(CompanionFilesTest, EditorReachesTheTrayProgramsMapUnderItsMutex) {
  platform::sim::Desktop desktop(temp.Path());
  platform::sim::Program& editor = desktop.AddProgram("LoomEdit");
  // This is made before the tray program exists and used unchanged afterwards, so it must look for
  // the mutex and the map at each call and not once at the start.
  const TSwapTableAccess live = EditorSwapAccess(editor.Kernel());

  // No tray program: the remap file is neither put into a map nor written.
  GetSwapFile(ctx, temp.File("M.KLX"), live);
  EXPECT_FALSE(FileExists(temp.File("M.KLS")));

  platform::sim::Program& tray = desktop.AddProgram("LoomRun");
  const auto mutex = tray.Kernel().CreateMutex(hook::kSwapMutexName);
  const auto map = hook::TSwapMap::Create(tray.Kernel());
  ASSERT_TRUE(mutex && map);
  GetSwapFile(ctx, temp.File("M.KLX"), live);
  EXPECT_EQ(map->Get(hook::swapmap::SwapTable), IdentitySwapTable());
  EXPECT_EQ(temp.Read("M.KLS"), Bytes(IdentitySwapTable()));
  EXPECT_EQ(TraySwapAccess(*map).Pull(), IdentitySwapTable());

  // While the tray program holds the mutex, the editor gives up after 500 ms
  // and leaves the map alone.
  ASSERT_EQ(mutex->Wait(0), platform::WaitResult::Signaled);
  TSwapTable other = IdentitySwapTable();
  other[0] = 'Z';
  // This is the desktop's simulated clock, so the wait can be compared exactly.
  const std::int64_t before = desktop.Ms();
  EXPECT_FALSE(live.Push(other));
  EXPECT_EQ(desktop.Ms() - before, 500);
  EXPECT_EQ(map->Get(hook::swapmap::SwapTable), IdentitySwapTable());
  mutex->Release();
  // The same table now goes through, which shows that only the held mutex stood in the way.
  EXPECT_TRUE(live.Push(other));
  EXPECT_EQ(map->Get(hook::swapmap::SwapTable), other);
}

TEST_F(CompanionFilesTest, CategoryFiles) {
  // One category file and what it should give: user lists the entries expected after the two fixed
  // ones, and highest the expected HighestId.
  struct Case {
    const char* name;
    std::string text;
    std::vector<TCategory> user;
    std::int32_t highest;
  };
  // A file is a sequence of line pairs, name then id. A skipped pair still uses up both of its
  // lines: after A, B and C are dropped, D is still read with its 2. The highest id is the largest
  // one read, not a count, so ids 3 and 7 give 7.
  const std::vector<Case> cases = {
      {"pairs in file order, ids with gaps", "Work\r\n3\r\nHome\r\n7\r\n", {{"Work", 3}, {"Home", 7}}, 7},
      {"a name without its id line at the end is dropped", "Work\r\n3\r\nDangling", {{"Work", 3}}, 3},
      {"a name line ending the file is dropped", "Work\r\n3\r\nDangling\r\n", {{"Work", 3}}, 3},
      {"id 0, no number and a negative id are skipped", "A\r\n0\r\nB\r\nx\r\nC\r\n-4\r\nD\r\n2\r\n", {{"D", 2}}, 2},
      {"no category: highest id 1", "", {}, 1},
      {"bare line feeds", "Work\n5\n", {{"Work", 5}}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCategoryList list;
    list.ParseCatFile(c.text);
    std::vector<TCategory> want = {{std::string(kAllCategories), 0}, {std::string(kUnassigned), 0}};
    want.insert(want.end(), c.user.begin(), c.user.end());
    EXPECT_EQ(list.Items, want);
    EXPECT_EQ(list.HighestId, c.highest);
  }
}

TEST_F(CompanionFilesTest, CategoryFileFollowsTheMacroFile) {
  TCategoryList list;
  // A leftover from an earlier macro file, which must be gone after the next call.
  list.Items.push_back({"Old", 9});
  GetCatFile(temp.File("M.KLX"), list);  // missing: fixed entries, file written
  EXPECT_EQ(list.Items.size(), 2u);
  // The two fixed entries are not written, so a list without user categories makes an empty file.
  EXPECT_EQ(temp.Read("M.KLC"), "");

  list.Items.push_back({"Mail", 4});
  ASSERT_TRUE(list.SaveCatFile(temp.File("M.KLC")));
  EXPECT_EQ(temp.Read("M.KLC"), "Mail\r\n4\r\n");
  TCategoryList again;
  GetCatFile(temp.File("M.KLX"), again);
  EXPECT_EQ(again.Items, list.Items);
  EXPECT_EQ(again.HighestId, 4);

  GetCatFile(temp.File("M.dat"), again);
  // No companion name can be formed from this ending, so the list falls back to the fixed entries
  // instead of keeping Mail from the file before.
  EXPECT_EQ(again.Items.size(), 2u);
  EXPECT_FALSE(FileExists(temp.File("M.KLC.dat")));
}

// Builds a full list of recent files from exactly five names, newest first.
TLastFiles Files(std::array<std::string_view, 5> names) {
  TLastFiles files;
  for (std::size_t i = 0; i < names.size(); ++i) files[i] = names[i];
  return files;
}

TEST_F(CompanionFilesTest, RecentFiles) {
  TLastFiles last = Files({"one", "two", "three", "four", "five"});
  // Reopening recent file 3: the file current until now comes first.
  DoLastFiles(last, "current", "three");
  // "three" leaves its place because it is now the current file. "current" enters at the front,
  // and "one" and "two" move down to fill the gap, so "four" and "five" stay where they were.
  EXPECT_EQ(last, Files({"current", "one", "two", "four", "five"}));
  DoLastFiles(last, "six", "new");
  // "new" was not in the list, so no place comes free, and "five" drops off the end.
  EXPECT_EQ(last, Files({"six", "current", "one", "two", "four"}));
  // Opening the current file again keeps it out of the list.
  DoLastFiles(last, "same", "same");
  EXPECT_EQ(last, Files({"six", "current", "one", "two", "four"}));
  EXPECT_EQ(LastFileCaption(2, "/m/a.KLX"), "&2   /m/a.KLX");
  EXPECT_EQ(CaptionFilePart("/m/Work.KLX"), "Work");
}

TEST_F(CompanionFilesTest, SwitchingTheMacroFile) {
  ctx.SaveAllowed = true;
  ctx.Settings.CurrentFile = temp.File("Old.KLX");
  TCategoryList cats;
  int loads = 0;
  TMacroFileSwitch with;
  with.LoadMacroFile = [&] {
    // The loader takes no argument, so the new name must already be in the settings when it is
    // called.
    EXPECT_EQ(ctx.Settings.CurrentFile, temp.File("New.KLX"));
    ++loads;
  };
  with.Swap = Live();
  with.Categories = &cats;
  ASSERT_TRUE(SwitchMacroFile(ctx, temp.File("New.KLX"), with));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ctx.Settings.LastFiles[0], temp.File("Old.KLX"));
  EXPECT_TRUE(FileExists(temp.File("New.KLS")));
  EXPECT_TRUE(FileExists(temp.File("New.KLC")));
  EXPECT_NE(temp.Read("KLOOM.INI").find("New.KLX"), std::string::npos);

  // The name alone is over 255 characters. The refusal must come before the settings change, so
  // the file opened above stays current.
  EXPECT_FALSE(SwitchMacroFile(ctx, temp.File(std::string(300, 'x') + ".KLX"), with));
  EXPECT_EQ(ctx.Settings.CurrentFile, temp.File("New.KLX"));
}

TEST_F(CompanionFilesTest, SingleMacroFileSizeLimit) {
  temp.Write("five.QLX", std::string(5000, 'a'));
  temp.Write("over.QLX", std::string(5001, 'a'));
  EXPECT_EQ(ReadQlxFile(ctx, temp.File("five.QLX")), std::string(5000, 'a'));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadQlxFile(ctx, temp.File("over.QLX")), std::nullopt);
  EXPECT_EQ(errors, std::vector<std::string>{std::string(kQlxTooLongText)});
  EXPECT_EQ(ReadQlxFile(ctx, temp.File("none.QLX")), std::nullopt);
  // The list still holds the message for the file that was too long, so only the last entry
  // belongs to this call.
  EXPECT_EQ(errors.back(), kQlxOpenErrorText);
}

TEST_F(CompanionFilesTest, ExportThenImportIsByteIdentical) {
  TMacroRec macro;
  macro.Scope = scGlobal;
  // Line ends, bytes above 127 and control bytes must all pass unchanged; any conversion of text
  // on the way would show in the comparison.
  macro.Script = "Hello\r\n<ENTER>caf\xE9 \x80\x01\x02<TAB>";
  macro.ScriptLength = static_cast<std::uint16_t>(macro.Script.size());
  ASSERT_TRUE(WriteQlxFile(ctx, temp.File("x.QLX"), macro));
  EXPECT_EQ(temp.Read("x.QLX"), macro.Script);
  const auto script = ReadQlxFile(ctx, temp.File("x.QLX"));
  ASSERT_TRUE(script);
  // The record goes through its stored form and back, so the checks below see what would survive
  // in a macro file. The temporary that Encode returns lives until the end of this statement, long
  // enough for Decode to read it.
  const TMacroRec imported = TMacroRec::Decode(QlxImportRecord(*script, 46000.5).Encode().data());
  EXPECT_EQ(imported.Script, macro.Script);
  EXPECT_EQ(imported.ScriptLength, macro.Script.size());
  EXPECT_EQ(imported.Nickname, "Playable Import");
  EXPECT_EQ(imported.IconName, "MAIN");
  EXPECT_EQ(imported.Scope, scGlobal);
  EXPECT_EQ(imported.Active, 1);
  EXPECT_EQ(imported.TopmostOnly, 1);
}

TEST_F(CompanionFilesTest, MenusAndSystemMacrosAreNotExported) {
  for (TScopeCode scope : {scPopupMenu, scFloatingMenu, scSystem}) {
    TMacroRec macro;
    macro.Scope = scope;
    // The rounds share one error list, so it is emptied to leave just this round's message.
    errors.clear();
    EXPECT_FALSE(WriteQlxFile(ctx, temp.File("m.QLX"), macro));
    EXPECT_EQ(errors, std::vector<std::string>{std::string(kQlxNotPlayableText)});
    EXPECT_FALSE(FileExists(temp.File("m.QLX")));
  }
  TMacroRec macro;
  // This scope can be exported, so only the missing folder is left to make the call fail.
  macro.Scope = scGlobal;
  errors.clear();
  EXPECT_FALSE(WriteQlxFile(ctx, temp.File("no/such/folder/m.QLX"), macro));
  EXPECT_EQ(errors, std::vector<std::string>{std::string(kQlxCreateErrorText)});
}

}  // namespace
}  // namespace foundation
