#include "foundation/MacroStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CaptureFile.h"
#include "foundation/CompanionFiles.h"
#include "foundation/FileBytes.h"
#include "foundation/ProgramContext.h"
#include "foundation/QlxFile.h"
#include "foundation/Settings.h"
#include "hook/HookLibrary.h"
#include "platform/ProfileFile.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/OtherProcess.h"
#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

using testsupport::MacroFileBytes;
using testsupport::OtherProcess;
using testsupport::WriteMacroFile;

using namespace hook::gd;

struct Told {
  std::uint32_t Code;
  std::int32_t Arg;
  friend bool operator==(const Told&, const Told&) = default;
};
std::ostream& operator<<(std::ostream& os, const Told& t) { return os << t.Code << "/" << t.Arg; }

TMacroRec Macro(std::string_view nickname, TScopeCode scope = scGlobal, TActivationCode activation = acNone,
                std::string_view title = {}) {
  TMacroRec r;
  r.Nickname = nickname;
  r.Scope = scope;
  r.Activation = activation;
  r.Title = title;
  r.Active = 1;
  r.IconName = "MAIN";
  r.Script = "<TYPE:" + std::string(nickname) + ">";
  return r;
}
TMacroRec SystemMacro(char digit, std::string_view nickname, TActivationCode activation) {
  return Macro(nickname, scSystem, activation, std::string(1, digit));
}

std::vector<TMacroRec> FiveSystemMacros() {
  return {SystemMacro('1', "a", 262), SystemMacro('2', "b", 263), SystemMacro('3', "c", 264),
          SystemMacro('4', "d", 265), SystemMacro('5', "e", 261)};
}

class MacroStoreTest : public ::testing::Test {
 protected:
  explicit MacroStoreTest(TStoreRole role = TStoreRole::Editor) : store(ctx, *glob, *klx, program.Clock(), role) {
    ctx.ReportError = [this](std::string_view m) { reports.emplace_back(m); };
    ctx.Settings.CurrentFile = file;
    store.Tell = [this](std::uint32_t code, std::int32_t arg) { told.push_back({code, arg}); };
  }

  std::string FileBytes() const { return temp.Read("MACROS.KLX"); }
  int FileRecords() const { return static_cast<int>(FileBytes().size() / kMacroRecSize); }
  TMacroRec FileRecord(int n) const {
    const std::string b = FileBytes();
    return TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(b.data()) + MacroRecOffset(n));
  }
  hook::TGlobData Library() const {
    hook::TGlobData t;
    klx->KlxGetGlob(t);
    return t;
  }

  testsupport::TempFolder temp;
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  TScreenMetrics screen{};
  TProgramContext ctx{program.Profile(), temp.Path(), screen};
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  std::string file = temp.File("MACROS.KLX");
  TMacroStore store;
  std::vector<std::string> reports;
  std::vector<Told> told;
};

class TrayStoreTest : public MacroStoreTest {
 protected:
  TrayStoreTest() : MacroStoreTest(TStoreRole::Tray) {}
};

TEST_F(MacroStoreTest, MissingFileGetsTheFiveSystemMacrosInOrderWithTheirHotKeys) {
  store.LoadMacroFile(file, true);

  ASSERT_EQ(FileRecords(), 5);
  EXPECT_EQ(FileBytes().size(), 5 * kMacroRecSize);
  const char* titles[] = {"5", "1", "2", "3", "4"};
  const char* names[] = {"Terminate Keyloom", "Run Keyloom Editor", "Start / Stop Capture", "Resume Pause",
                         "Menu of Macros for Topmost Window"};
  const TActivationCode keys[] = {261, 262, 263, 264, 265};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const TMacroRec r = FileRecord(n);
    EXPECT_EQ(r.Title, titles[n - 1]);
    EXPECT_EQ(r.Nickname, names[n - 1]);
    EXPECT_EQ(r.Activation, keys[n - 1]);
    EXPECT_EQ(r.Scope, scSystem);
    EXPECT_EQ(r.Active, 1);
    EXPECT_EQ(r.IconName, "MAIN");
    EXPECT_EQ(ctx.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname, names[n - 1]);
    EXPECT_EQ(Library().Get(MacroActivation, n), keys[n - 1]);
    EXPECT_EQ(Library().Get(MacroScopeText, n), titles[n - 1]);
  }
  EXPECT_EQ(Library().Get(MacroCount), 5);
  // Each new macro: its count first, then its record.
  const std::vector<Told> expected = {{6, 8}, {20, 1}, {6, 8}, {20, 2}, {6, 8}, {20, 3},
                                      {6, 8}, {20, 4}, {6, 8}, {20, 5}};
  EXPECT_EQ(told, expected);
  EXPECT_TRUE(reports.empty());
}

TEST_F(MacroStoreTest, SystemMacrosTakeFreeHotKeysAndKeepTheirFixedNamesInMemoryOnly) {
  // Hot keys 261 and 262 are taken, and macro "3" was renamed in the file.
  WriteMacroFile(file, MacroFileBytes({Macro("x", scGlobal, 262), Macro("y", scGlobal, 261),
                                           SystemMacro('3', "My pause", 10), SystemMacro('2', "b", 263),
                                           SystemMacro('4', "d", 265)}));
  store.LoadMacroFile(file);

  ASSERT_EQ(FileRecords(), 7);
  EXPECT_EQ(FileRecord(6).Title, "5");
  EXPECT_EQ(FileRecord(6).Activation, 260);
  EXPECT_EQ(FileRecord(7).Title, "1");
  EXPECT_EQ(FileRecord(7).Activation, 259);
  EXPECT_EQ(ctx.Settings.Macros[2].Nickname, "Resume Pause");
  EXPECT_EQ(FileRecord(3).Nickname, "My pause");
  // Without the notify flag the editor tells nothing of the load, but always of the macros it adds.
  EXPECT_EQ(told, (std::vector<Told>{{6, 8}, {20, 6}, {6, 8}, {20, 7}}));
}

TEST_F(TrayStoreTest, TrayProgramNamesItsSystemMacrosAndAlwaysTellsTheEditor) {
  auto recs = FiveSystemMacros();
  recs.erase(recs.begin());  // no "1"
  recs[0].SnipCase = 0;
  ctx.Settings.CaseSensative = 2;
  WriteMacroFile(file, MacroFileBytes(recs));
  store.LoadMacroFile(file);

  ASSERT_EQ(FileRecords(), 5);
  EXPECT_EQ(FileRecord(5).Nickname, "Activate Keyloom");
  EXPECT_EQ(ctx.Settings.Macros[2].Nickname, "Menu of Macros for Top Most Window");
  EXPECT_EQ(ctx.Settings.Macros[0].SnipCase, 2);
  const std::vector<Told> expected = {{8, 1}, {8, 2}, {8, 3}, {8, 4}, {6, 8}, {6, 8}, {20, 5}};
  EXPECT_EQ(told, expected);
}

// However a record comes in (saved over a macro, added, added in a group,
// read again for the other program), the tray program plays a Snipword case
// outside 1 to 3 by the Snipword options; the editor shows the record as it is.
TEST(MacroStoreSnipCase, EveryWayInKeepsTheGlobalCaseRule) {
  struct Case {
    std::uint16_t Own;
    std::uint16_t Tray;  // the tray program's case with the options at exact case (2)
  };
  const Case cases[] = {{0, 2}, {4, 2}, {1, 1}, {3, 3}};
  const std::vector<std::pair<const char*, std::function<void(TMacroStore&, TMacroRec, const std::string&)>>> ways = {
      {"put over", [](TMacroStore& s, TMacroRec r, const std::string&) { ASSERT_TRUE(s.PutMacroRec(6, r)); }},
      {"appended", [](TMacroStore& s, TMacroRec r, const std::string&) { ASSERT_TRUE(s.PutMacroRec(-1, r)); }},
      {"appended in a group", [](TMacroStore& s, TMacroRec r, const std::string&) { ASSERT_EQ(s.AppendMacroRecs({r}), 1); }},
      {"read again", [](TMacroStore& s, TMacroRec r, const std::string& file) {
         std::vector<TMacroRec> recs = FiveSystemMacros();
         recs.push_back(r);
         WriteMacroFile(file, MacroFileBytes(recs));
         ASSERT_TRUE(s.RereadMacroRec(6));
       }}};
  for (const TStoreRole role : {TStoreRole::Tray, TStoreRole::Editor})
    for (const auto& [way, bringIn] : ways)
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(way) + ", own case " + std::to_string(c.Own) +
                     (role == TStoreRole::Tray ? ", tray" : ", editor"));
        testsupport::TempFolder temp;
        platform::sim::Desktop desktop;
        platform::sim::Program& program = desktop.AddProgram("LoomRun");
        TScreenMetrics screen{};
        TProgramContext ctx{program.Profile(), temp.Path(), screen};
        auto glob = std::make_unique<hook::TGlobData>();
        auto klx = hook::THookLibrary::Open(program.Kernel());
        ctx.Settings.CurrentFile = temp.File("MACROS.KLX");
        ctx.Settings.CaseSensative = 2;
        std::vector<TMacroRec> recs = FiveSystemMacros();
        recs.push_back(Macro("before"));
        WriteMacroFile(ctx.Settings.CurrentFile.Str(), MacroFileBytes(recs));
        TMacroStore store(ctx, *glob, *klx, program.Clock(), role);
        store.LoadMacroFile(ctx.Settings.CurrentFile.View());
        TMacroRec captured = Macro("captured");
        captured.Activation = acSnipword;
        captured.Snipword = "wwz";
        captured.SnipCase = c.Own;
        bringIn(store, captured, ctx.Settings.CurrentFile.Str());
        const int n = glob->Get(hook::gd::MacroCount);
        EXPECT_EQ(ctx.Settings.Macros[static_cast<std::size_t>(n - 1)].Snipword, "wwz");
        EXPECT_EQ(ctx.Settings.Macros[static_cast<std::size_t>(n - 1)].SnipCase,
                  role == TStoreRole::Tray ? c.Tray : c.Own);
      }
}

TEST_F(MacroStoreTest, DeletingMacroThreeOfFiveShiftsTheLaterRecordsAndTheMirrors) {
  TMacroRec fifth = Macro("fifth", scPopupMenu, 14);
  fifth.IconName = "MENU";
  const std::vector<TMacroRec> sys = FiveSystemMacros();
  const std::vector<TMacroRec> recs = {sys[0], sys[1], Macro("third", scWindow, 12, "Notepad"),
                                       Macro("fourth", scProgram, 13, "WORDPAD.EXE"), fifth, sys[2], sys[3], sys[4]};
  WriteMacroFile(file, MacroFileBytes(recs));
  store.LoadMacroFile(file);
  ASSERT_EQ(FileRecords(), 8);
  const std::string before = FileBytes();

  ASSERT_TRUE(store.DeleteMacroRec(3));
  ASSERT_EQ(FileRecords(), 7);
  const std::string after = FileBytes();
  EXPECT_EQ(after.substr(0, 2 * kMacroRecSize), before.substr(0, 2 * kMacroRecSize));
  EXPECT_EQ(after.substr(2 * kMacroRecSize), before.substr(3 * kMacroRecSize));

  store.ReloadMacroFile();
  EXPECT_EQ(glob->Get(MacroCount), 7);
  EXPECT_EQ(ctx.Settings.Macros[2].Nickname, "fourth");
  EXPECT_EQ(ctx.Settings.Macros[3].Nickname, "fifth");
  EXPECT_EQ(Library().Get(MacroScopeText, 3), "WORDPAD.EXE");
  EXPECT_EQ(Library().Get(MacroActivation, 3), 13);
  EXPECT_EQ(Library().Get(MacroScope, 4), scPopupMenu);
  EXPECT_EQ(store.Icon(4).Kind, TMacroIcon::DefaultMenu);
  EXPECT_EQ(FileRecords(), 7);  // nothing added: the system macros are all there

  // The last record only goes.
  ASSERT_TRUE(store.DeleteMacroRec(7));
  EXPECT_EQ(FileBytes(), after.substr(0, 6 * kMacroRecSize));
}

TEST_F(MacroStoreTest, DeletingMacroThreeOfAFileOfFive) {
  WriteMacroFile(file, MacroFileBytes(FiveSystemMacros()));
  store.LoadMacroFile(file);
  const std::string before = FileBytes();
  ASSERT_TRUE(store.DeleteMacroRec(3));
  EXPECT_EQ(FileBytes(), before.substr(0, 2 * kMacroRecSize) + before.substr(3 * kMacroRecSize));

  // The reload brings the mirrors along, and the system macro "3" comes back at the end.
  store.ReloadMacroFile();
  const char* titles[] = {"1", "2", "4", "5", "3"};
  const TActivationCode keys[] = {262, 263, 265, 261, 264};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(Library().Get(MacroScopeText, n), titles[n - 1]) << n;
    EXPECT_EQ(Library().Get(MacroActivation, n), keys[n - 1]) << n;
  }
  EXPECT_EQ(ctx.Settings.Macros[2].Nickname, "Menu of Macros for Topmost Window");
}

TEST_F(MacroStoreTest, PutWritesOneRecordInPlaceBeforeTellingAndGetReadsItBack) {
  WriteMacroFile(file, MacroFileBytes(FiveSystemMacros()));
  store.LoadMacroFile(file);
  const std::string before = FileBytes();

  TMacroRec changed = Macro("changed", scWindow, 100, "A title longer than twenty characters");
  changed.Reserved = 7;
  bool seenInFile = false;
  store.Tell = [&](std::uint32_t code, std::int32_t arg) {
    told.push_back({code, arg});
    seenInFile = FileRecord(2).Nickname == "changed";
  };
  ASSERT_TRUE(store.PutMacroRec(2, changed, true));
  EXPECT_EQ(told, (std::vector<Told>{{20, 2}}));
  EXPECT_TRUE(seenInFile);

  const std::string after = FileBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, kMacroRecSize), before.substr(0, kMacroRecSize));
  EXPECT_EQ(after.substr(2 * kMacroRecSize), before.substr(2 * kMacroRecSize));
  EXPECT_EQ(Library().Get(MacroScopeText, 2), "A title longer than ");
  EXPECT_EQ(Library().Get(MacroActivation, 2), 100);
  EXPECT_EQ(ctx.Settings.Macros[1].Nickname, "changed");

  TMacroRec read;
  ASSERT_TRUE(store.GetMacroRec(2, read));
  EXPECT_EQ(read.Encode(), changed.Encode());

  // Appending: the caller raises the count first.
  glob->Set(MacroCount, 6);
  ASSERT_TRUE(store.PutMacroRec(-1, Macro("sixth"), true));
  EXPECT_EQ(FileRecords(), 6);
  EXPECT_EQ(FileRecord(6).Nickname, "sixth");
  EXPECT_EQ(told.back(), (Told{20, 6}));

  // Only the active byte changes.
  const std::string full = FileBytes();
  ASSERT_TRUE(store.SetMacroActive(6, false));
  const std::string inactive = FileBytes();
  for (std::size_t i = 0; i < full.size(); ++i)
    if (full[i] != inactive[i]) {
      EXPECT_EQ(i, MacroRecOffset(6) + kMacroActiveOffset);
    }
  EXPECT_EQ(FileRecord(6).Active, 0);
}

TEST_F(MacroStoreTest, MenuShowsNineIconsPerRowWhenItsRecordSaysNoneOrTooMany) {
  std::vector<TMacroRec> recs = FiveSystemMacros();
  for (int perRow : {0, 21, 20}) {
    TMacroRec menu = Macro("menu", scFloatingMenu, acFloatingMenu);
    menu.MenuPerRow = static_cast<std::uint16_t>(perRow);
    recs.push_back(menu);
  }
  WriteMacroFile(file, MacroFileBytes(recs));
  store.LoadMacroFile(file);
  TMacroRec r;
  for (auto [n, perRow] : {std::pair{6, 9}, {7, 9}, {8, 20}}) {
    ASSERT_TRUE(store.GetMacroRec(n, r));
    EXPECT_EQ(r.MenuPerRow, perRow) << n;
  }
}

TEST_F(MacroStoreTest, IconNamesBecomeFilesOnlyInsideTheIconFolder) {
  std::filesystem::create_directory(temp.File("Icons"));
  temp.Write("Icons/x.ico", "icon");
  temp.Write("x.ico", "outside");
  struct Case {
    const char* Name;
    TScopeCode Scope;
    TMacroIcon::TKind Kind;
    const char* Stored;  // the name PutMacroRec writes
  };
  const Case cases[] = {
      {"x.ico", scGlobal, TMacroIcon::File, "x.ico"},
      {"MAIN", scPopupMenu, TMacroIcon::DefaultMacro, "MAIN"},
      {"MENU", scGlobal, TMacroIcon::DefaultMenu, "MENU"},
      {"gone.ico", scGlobal, TMacroIcon::DefaultMacro, "MAIN"},
      {"gone.ico", scFloatingMenu, TMacroIcon::DefaultMenu, "MENU"},
      {"", scGlobal, TMacroIcon::DefaultMacro, "MAIN"},
      {"../x.ico", scGlobal, TMacroIcon::DefaultMacro, "MAIN"},
      {"..", scPopupMenu, TMacroIcon::DefaultMenu, "MENU"},
      {"Icons/x.ico", scGlobal, TMacroIcon::DefaultMacro, "MAIN"},
      {"..\\x.ico", scGlobal, TMacroIcon::DefaultMacro, "MAIN"},
  };
  WriteMacroFile(file, MacroFileBytes(FiveSystemMacros()));
  store.LoadMacroFile(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMacroRec r = Macro("icon", c.Scope);
    r.IconName = c.Name;
    ASSERT_TRUE(store.PutMacroRec(1, r));
    EXPECT_EQ(store.Icon(1).Kind, c.Kind);
    if (c.Kind == TMacroIcon::File) {
      EXPECT_EQ(store.Icon(1).Path, temp.File("Icons/x.ico"));
    }
    EXPECT_EQ(FileRecord(1).IconName, c.Stored);

    // The loader corrects only its own copy.
    WriteMacroFile(file, MacroFileBytes({r}));
    store.LoadMacroFile(file);
    EXPECT_EQ(store.Icon(1).Kind, c.Kind);
    EXPECT_EQ(FileRecord(1).IconName, c.Name);
    WriteMacroFile(file, MacroFileBytes(FiveSystemMacros()));
    store.LoadMacroFile(file);
  }
}

using testsupport::FileSizeLimit;

TEST_F(MacroStoreTest, FaultsOfTheFileAreReportedAndDamageNothing) {
  const std::string five = MacroFileBytes(FiveSystemMacros());
  struct Case {
    const char* Name;
    std::function<void()> Arrange;
    std::function<void()> Act;
    int Count;                        // macros loaded
    std::vector<std::string> Reports;
    std::function<void()> Check;
  };
  const std::string unreadable = std::string(kUnreadableText) + file + std::string(kUnreadableTail);
  std::vector<TMacroRec> many(501, Macro("many"));
  for (int i = 0; i < 5; ++i) many[static_cast<std::size_t>(i)] = FiveSystemMacros()[static_cast<std::size_t>(i)];
  std::vector<TMacroRec> fullNoSystem(500, Macro("full"));
  std::vector<TMacroRec> nearlyFull(498, Macro("full"));
  for (int i = 0; i < 5; ++i) nearlyFull[static_cast<std::size_t>(i)] = FiveSystemMacros()[static_cast<std::size_t>(i)];
  const std::vector<TMacroRec> four = {Macro("m6"), Macro("m7"), Macro("m8"), Macro("m9")};
  const Told countTold{kCodeReadGroup, hook::ggMacroCount};
  const Case cases[] = {
      {"existing file that cannot be read is left alone",
       [&] { std::filesystem::create_directory(file); },
       [&] { store.LoadMacroFile(file); },
       0,
       {unreadable},
       [&] { EXPECT_TRUE(std::filesystem::is_directory(file)); }},
      {"501 records: the first 500 load, the file keeps all",
       [&] { WriteMacroFile(file, MacroFileBytes(many)); },
       [&] { store.LoadMacroFile(file); },
       500,
       {std::string(kTooManyMacrosText)},
       [&] { EXPECT_EQ(FileRecords(), 501); }},
      {"a full file gets no system macro",
       [&] { WriteMacroFile(file, MacroFileBytes(fullNoSystem)); },
       [&] { store.LoadMacroFile(file); },
       500,
       {std::string(kNoRoomForSystemMacroText) + "\"Terminate Keyloom\".",
        std::string(kNoRoomForSystemMacroText) + "\"Run Keyloom Editor\".",
        std::string(kNoRoomForSystemMacroText) + "\"Start / Stop Capture\".",
        std::string(kNoRoomForSystemMacroText) + "\"Resume Pause\".",
        std::string(kNoRoomForSystemMacroText) + "\"Menu of Macros for Topmost Window\"."},
       [&] { EXPECT_EQ(FileRecords(), 500); }},
      {"a trailing fragment is read around and never written over: every change is refused",
       [&] { WriteMacroFile(file, five + std::string(100, 'x')); },
       [&] {
         store.LoadMacroFile(file);
         EXPECT_TRUE(store.PartialTail());
         glob->Set(MacroCount, 6);
         EXPECT_FALSE(store.PutMacroRec(-1, Macro("sixth")));
         glob->Set(MacroCount, 5);
         EXPECT_EQ(store.AppendMacroRecs({Macro("m6")}), 0);
         EXPECT_FALSE(store.PutMacroRec(2, Macro("second")));
         EXPECT_FALSE(store.SetMacroActive(2, false));
         EXPECT_FALSE(store.DeleteMacroRec(2));
         EXPECT_FALSE(store.RemoveMacroRec(2));
         EXPECT_EQ(store.Refusal(), TRefusal::Damaged);
         TMacroRec r;
         EXPECT_TRUE(store.GetMacroRec(2, r));
         EXPECT_EQ(r.Nickname, "b");
       },
       5,
       {std::string(kPartialRecordText), std::string(kDamagedFileText), std::string(kDamagedFileText),
        std::string(kDamagedFileText), std::string(kDamagedFileText), std::string(kDamagedFileText),
        std::string(kDamagedFileText)},
       [&] { EXPECT_EQ(FileBytes(), five + std::string(100, 'x')); }},
      {"a full disk during an append leaves the whole records",
       [&] { WriteMacroFile(file, five); },
       [&] {
         store.LoadMacroFile(file);
         glob->Set(MacroCount, 6);
         const hook::TGlobData library = Library();
         {
           FileSizeLimit disk(5 * kMacroRecSize + 1000);
           EXPECT_FALSE(store.PutMacroRec(-1, Macro("sixth"), true));
         }
         EXPECT_TRUE(Library() == library);
         glob->Set(MacroCount, 5);
       },
       5,
       {std::string(kSavingFailedText)},
       [&] {
         EXPECT_EQ(FileBytes(), five);
         EXPECT_TRUE(told.empty());
       }},
      {"a full disk part of the way through appending together keeps the records that reached the file whole",
       [&] { WriteMacroFile(file, five); },
       [&] {
         store.LoadMacroFile(file);
         FileSizeLimit disk(7 * kMacroRecSize + 1000);
         EXPECT_EQ(store.AppendMacroRecs(four, true), 2);
       },
       7,
       {std::string(kSavingFailedText)},
       [&] {
         EXPECT_EQ(FileBytes().size(), 7 * kMacroRecSize);
         EXPECT_EQ(FileRecord(7).Nickname, "m7");
         EXPECT_EQ(told, (std::vector<Told>{countTold, {kCodeReadRecord, 6}, countTold, {kCodeReadRecord, 7}}));
         EXPECT_EQ(Library().Get(MacroCount), 7);
       }},
      {"appending together takes only what fits below 500 macros",
       [&] { WriteMacroFile(file, MacroFileBytes(nearlyFull)); },
       [&] {
         store.LoadMacroFile(file);
         EXPECT_EQ(store.AppendMacroRecs(four), 2);
         EXPECT_EQ(store.AppendMacroRecs(four), 0);
       },
       500,
       {},
       [&] {
         EXPECT_EQ(FileRecords(), 500);
         EXPECT_EQ(FileRecord(500).Nickname, "m7");
         EXPECT_EQ(Library().Get(MacroCount), 500);
       }},
      {"numbers outside the file or the table do nothing",
       [&] { WriteMacroFile(file, five); },
       [&] {
         store.LoadMacroFile(file);
         TMacroRec r = Macro("kept");
         for (int n : {0, -2, 6, 501, 100000}) {
           SCOPED_TRACE(n);
           EXPECT_FALSE(store.GetMacroRec(n, r));
           EXPECT_FALSE(store.DeleteMacroRec(n));
           EXPECT_FALSE(store.SetMacroActive(n, false));
         }
         EXPECT_EQ(r.Nickname, "kept");
         for (int n : {0, -2, 7, 501}) EXPECT_FALSE(store.PutMacroRec(n, r)) << n;
         glob->Set(MacroCount, 501);
         EXPECT_FALSE(store.PutMacroRec(-1, r));
         glob->Set(MacroCount, 5);
       },
       5,
       std::vector<std::string>(5, std::string(kSavingFailedText)),
       [&] { EXPECT_EQ(FileBytes(), five); }},
      {"a missing file: reads and changes fail quietly",
       [] {},
       [&] {
         ctx.Settings.CurrentFile = temp.File("OTHER.KLX");
         TMacroRec r;
         EXPECT_FALSE(store.GetMacroRec(1, r));
         EXPECT_FALSE(store.DeleteMacroRec(1));
         EXPECT_FALSE(store.SetMacroActive(1, true));
         EXPECT_FALSE(store.PutMacroRec(1, r));
         ctx.Settings.CurrentFile = file;
       },
       0,
       {std::string(kSavingFailedText)},
       [&] { EXPECT_FALSE(std::filesystem::exists(temp.File("OTHER.KLX"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(file);
    reports.clear();
    told.clear();
    glob->Set(MacroCount, 0);
    c.Arrange();
    c.Act();
    EXPECT_EQ(glob->Get(MacroCount), c.Count);
    EXPECT_EQ(reports, c.Reports);
    c.Check();
  }
}

// A file handed over that is not a macro file, or one damaged since, keeps
// every byte: no system macro is added over its tail, and it is whole again
// only once someone else makes it so.
TEST_F(MacroStoreTest, AFileThatIsNotWholeRecordsIsOnlyRead) {
  const std::string three = MacroFileBytes({Macro("m1"), Macro("m2"), Macro("m3")});
  struct Case {
    const char* Name;
    std::string Bytes;
    int Count;
  } cases[] = {
      {"a short text file", "Buy milk.\nCall the bank.\n", 0},
      {"three records and 100 bytes", three + std::string(100, '\x01'), 3},
      {"junk longer than two records", std::string(2 * kMacroRecSize + 1234, '\xAB'), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    reports.clear();
    WriteMacroFile(file, c.Bytes);
    store.LoadMacroFile(file, true);
    EXPECT_EQ(glob->Get(MacroCount), c.Count);
    EXPECT_EQ(reports, std::vector<std::string>{std::string(kPartialRecordText)});
    EXPECT_EQ(FileBytes(), c.Bytes);
    // Asked again whether it moved, it is still only read.
    EXPECT_FALSE(store.FileMoved());
    EXPECT_EQ(FileBytes(), c.Bytes);
  }
  // Made whole by its owner, it is ours to complete again.
  WriteMacroFile(file, three);
  reports.clear();
  store.LoadMacroFile(file);
  EXPECT_FALSE(store.PartialTail());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(FileRecords(), 8);
}

// A damaged end is told once for each state of the file: reading it again,
// or after a change it refused (which said so), tells nothing more; a file
// damaged anew is told again. Its system macros carry the program's names
// all the same.
TEST_F(MacroStoreTest, ADamagedFileIsToldOfOnceForEachStateOfIt) {
  const std::string five = MacroFileBytes(FiveSystemMacros());
  const std::string partial = std::string(kPartialRecordText);
  const std::string refused = std::string(kDamagedFileText);
  struct Step {
    const char* Name;
    std::function<void()> Do;
    std::vector<std::string> Reports;
  } steps[] = {
      {"read", [&] { WriteMacroFile(file, five + "xx"); store.LoadMacroFile(file); }, {partial}},
      {"read again", [&] { store.LoadMacroFile(file); }, {}},
      {"a refused change, read again", [&] {
         EXPECT_FALSE(store.SetMacroActive(1, false));
         store.LoadMacroFile(file);
       }, {refused}},
      {"a longer piece", [&] { WriteMacroFile(file, five + "xxxx"); store.LoadMacroFile(file); }, {partial}},
      {"a refused change first", [&] {
         WriteMacroFile(file, five + "x");
         EXPECT_FALSE(store.SetMacroActive(1, false));
         store.LoadMacroFile(file);
       }, {refused}},
      {"a program that says it itself", [&] {
         WriteMacroFile(file, five + "yy");
         store.TellsPartialTail = false;
         store.LoadMacroFile(file);
         store.TellsPartialTail = true;
         EXPECT_TRUE(store.DamageToTell());
         EXPECT_FALSE(store.DamageToTell());
         store.LoadMacroFile(file);
       }, {}},
      {"whole, then damaged as before", [&] {
         WriteMacroFile(file, five);
         store.LoadMacroFile(file);
         EXPECT_FALSE(store.DamageToTell());
         WriteMacroFile(file, five + "yy");
         store.LoadMacroFile(file);
       }, {partial}},
  };
  for (Step& step : steps) {
    SCOPED_TRACE(step.Name);
    reports.clear();
    step.Do();
    EXPECT_EQ(reports, step.Reports);
    EXPECT_EQ(FileBytes().size() % kMacroRecSize != 0, store.PartialTail());
  }
  const char* names[] = {"Run Keyloom Editor", "Start / Stop Capture", "Resume Pause",
                         "Menu of Macros for Topmost Window", "Terminate Keyloom"};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(ctx.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname, names[n - 1]);
}

TEST_F(MacroStoreTest, FindFreeHotKeySearchesDownwardAndWrapsToTheLastCode) {
  const auto use = [&](std::vector<int> codes) {
    glob->Set(MacroCount, static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i)
      glob->Set(MacroActivation, static_cast<int>(i + 1), static_cast<std::uint16_t>(codes[i]));
  };
  use({262});
  EXPECT_EQ(store.FindFreeHotKey(262), 261);
  EXPECT_EQ(store.FindFreeHotKey(263), 263);
  std::vector<int> low;
  for (int c = 0; c <= 262; ++c) low.push_back(c);
  use(low);
  EXPECT_EQ(store.FindFreeHotKey(262), 720);
  low.push_back(720);
  use(low);
  EXPECT_EQ(store.FindFreeHotKey(5), 719);
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

// Macros type passwords and addresses: every file of ours that is new is the
// user's alone, whatever the umask lets through; a file the user already had
// keeps the mode it had.
TEST_F(MacroStoreTest, NewFilesOfOursArePrivateAndOldOnesKeepTheirMode) {
  const mode_t umaskBefore = ::umask(022);
  const TSwapTableAccess live{[](const TSwapTable&) { return true; },
                              []() -> std::optional<TSwapTable> { return IdentitySwapTable(); }};
  const TMacroRec qlx = Macro("q");
  TCaptureFile capture;
  struct Kind {
    const char* name;
    std::function<void()> make;
  } kinds[] = {
      {"MACROS.KLX", [&] { store.LoadMacroFile(file); }},
      {"MACROS.KLS", [&] { SaveSwapKeys(ctx, temp.File("MACROS.KLS"), live); }},
      {"MACROS.KLC", [&] { TCategoryList().SaveCatFile(temp.File("MACROS.KLC")); }},
      {"ONE.QLX", [&] { WriteQlxFile(ctx, temp.File("ONE.QLX"), qlx); }},
      {"ERRORLOG.TXT", [&] { AppendFileLine(temp.File("ERRORLOG.TXT"), "line"); }},
      {"KLOOM.INI", [&] {
         platform::ProfileFile profile(temp.Path());
         TProgramContext settings(profile, temp.Path(), screen);
         settings.SaveAllowed = true;
         SaveSettings(settings);
       }},
  };
  for (const Kind& k : kinds) {
    for (const mode_t had : {0, 0644}) {
      if (had != 0) {
        temp.Write(k.name, k.name == std::string("MACROS.KLX") ? std::string() : std::string("old"));
        ::chmod(temp.File(k.name).c_str(), had);
      } else {
        std::filesystem::remove(temp.File(k.name));
      }
      k.make();
      struct stat st {};
      ASSERT_EQ(::stat(temp.File(k.name).c_str(), &st), 0) << k.name;
      EXPECT_EQ(st.st_mode & 0777, had != 0 ? had : 0600) << k.name << (had != 0 ? " already there" : " new");
    }
  }
  ASSERT_TRUE(capture.Create(temp.Path(), false, 1));
  struct stat st {};
  ASSERT_EQ(::stat(capture.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "capture file";
  ::umask(umaskBefore);
}

// A removal replaces the whole file while it holds the lock; a write of the
// other program that waited for that lock must land in the new file, not in
// the old one that nobody reads any more. The two calls start together in
// two processes, round after round.
TEST_F(MacroStoreTest, AWriteThatWaitedForARemovalIsNotLost) {
  const std::string start = MacroFileBytes({Macro("a"), Macro("b"), Macro("c")});
  OtherProcess other([this](char) { return store.SetMacroActive(1, false) ? 'y' : 'n'; });
  constexpr int kRounds = 200;
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    WriteMacroFile(file, start);
    ASSERT_TRUE(other.Send('g'));
    const bool removed = store.RemoveMacroRec(3);
    const char ok = other.Answer();
    ASSERT_TRUE(removed);
    ASSERT_EQ(ok, 'y') << "round " << round;
    ASSERT_EQ(FileRecords(), 2) << "round " << round;
    EXPECT_EQ(FileRecord(2).Nickname, "b");
    if (FileRecord(1).Active != 0) ++lost;
  }
  EXPECT_EQ(lost, 0) << "deactivations lost of " << kRounds;
}

// Macros "M1" … "M8" after the five system macros: macro 5 + k is "Mk".
std::vector<TMacroRec> EightMacros(std::uint8_t active = 1) {
  std::vector<TMacroRec> recs = FiveSystemMacros();
  for (int k = 1; k <= 8; ++k) {
    recs.push_back(Macro("M" + std::to_string(k)));
    recs.back().Active = active;
  }
  return recs;
}
constexpr int kM7 = 12;

// What one program does to macro 7 (number 12) while its view of the file is
// older than the other program's removal of macro 1 (number 6).
struct MacroChange {
  const char* Name;
  std::uint8_t StartActive;
  // Before the removal: what a command reads at its start.
  std::function<void(TMacroStore&, TMacroRec&)> Before;
  // After it: the change itself.
  std::function<bool(TMacroStore&, TMacroRec&)> Change;
  // The record as it should end (nullopt: removed).
  std::function<std::optional<TMacroRec>(TMacroRec)> Expected;
};
std::vector<MacroChange> MacroChanges() {
  const auto nothing = [](TMacroStore&, TMacroRec&) {};
  const auto read = [](TMacroStore& s, TMacroRec& r) { ASSERT_TRUE(s.GetMacroRec(kM7, r)); };
  const auto scripted = [](TMacroRec r) -> std::optional<TMacroRec> {
    r.Script = "<TYPE:changed>";
    return r;
  };
  return {
      {"deactivate", 1, nothing, [](TMacroStore& s, TMacroRec&) { return s.SetMacroActive(kM7, false); },
       [](TMacroRec r) -> std::optional<TMacroRec> {
         r.Active = 0;
         return r;
       }},
      {"activate", 0, nothing, [](TMacroStore& s, TMacroRec&) { return s.SetMacroActive(kM7, true); },
       [](TMacroRec r) -> std::optional<TMacroRec> {
         r.Active = 1;
         return r;
       }},
      // A script command or dialog: read at the command's start, saved at its end.
      {"save what was read", 1, read,
       [](TMacroStore& s, TMacroRec& r) {
         r.Script = "<TYPE:changed>";
         return s.PutMacroRec(kM7, r);
       },
       scripted},
      // A capture's end: read and saved after the removal.
      {"capture's save", 1, nothing,
       [](TMacroStore& s, TMacroRec& r) {
         if (!s.GetMacroRec(kM7, r)) return false;
         r.Script = "<TYPE:changed>";
         return s.PutMacroRec(kM7, r);
       },
       scripted},
      {"remove", 1, nothing, [](TMacroStore& s, TMacroRec&) { return s.RemoveMacroRec(kM7); },
       [](TMacroRec) -> std::optional<TMacroRec> { return std::nullopt; }},
  };
}

// Every record of `file` is the record of `expected` by its nickname, byte
// for byte: a change of another macro shows as a difference.
void ExpectRecords(const std::string& file, const std::vector<TMacroRec>& expected) {
  ASSERT_EQ(file.size(), expected.size() * kMacroRecSize);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TMacroRecBytes want = expected[i].Encode();
    EXPECT_EQ(file.compare(i * kMacroRecSize, kMacroRecSize, reinterpret_cast<const char*>(want.data()),
                           want.size()),
              0)
        << "record " << i + 1 << " should be " << expected[i].Nickname.Str();
  }
}

// Every table a program keeps of the macros holds what `file` holds, number
// for number: its image of the activation table, the hook library's table
// it pushes to, its nicknames, and what its store reads by each number.
void ExpectTablesHoldTheFile(const std::string& file, TMacroStore& store, const hook::TGlobData& glob,
                             const hook::TGlobData& library, const TProgramContext& ctx) {
  const int records = static_cast<int>(file.size() / kMacroRecSize);
  EXPECT_EQ(glob.Get(MacroCount), records);
  EXPECT_EQ(library.Get(MacroCount), records);
  for (int n = 1; n <= records; ++n) {
    SCOPED_TRACE("macro " + std::to_string(n));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data()) + MacroRecOffset(n);
    const TMacroRec rec = TMacroRec::Decode(bytes);
    for (const hook::TGlobData* table : {&glob, &library}) {
      EXPECT_EQ(table->Get(MacroActivation, n), rec.Activation);
      EXPECT_EQ(table->Get(MacroScopeText, n), rec.Title.View().substr(0, 20));
      EXPECT_EQ(table->Get(MacroEnabled, n), rec.Active);
    }
    EXPECT_EQ(ctx.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname, rec.Nickname.View());
    TMacroRec read;
    EXPECT_TRUE(store.GetMacroRec(n, read));
    EXPECT_EQ(read.Encode(), rec.Encode());
  }
}

// The file without macro 1 and with the change to macro 7.
std::vector<TMacroRec> AfterRemoval(std::vector<TMacroRec> recs, const MacroChange& c) {
  std::optional<TMacroRec> m7 = c.Expected(recs[kM7 - 1]);
  if (m7) recs[kM7 - 1] = *m7;
  else recs.erase(recs.begin() + kM7 - 1);
  recs.erase(recs.begin() + 5);
  return recs;
}

// The other program removed macro 1 and this one has not read the file since:
// a change of "macro 7" by its old number reaches macro 7, now record 11,
// while this program's list still calls it 12.
TEST_F(MacroStoreTest, AChangeAfterTheOtherProgramsRemovalReachesTheMacroItMeans) {
  for (const MacroChange& c : MacroChanges()) {
    SCOPED_TRACE(c.Name);
    const std::vector<TMacroRec> start = EightMacros(c.StartActive);
    WriteMacroFile(file, MacroFileBytes(start));
    store.LoadMacroFile(file);
    TMacroRec rec;
    c.Before(store, rec);
    std::vector<TMacroRec> removed = start;
    removed.erase(removed.begin() + 5);
    WriteMacroFile(file, MacroFileBytes(removed));

    EXPECT_TRUE(c.Change(store, rec));
    EXPECT_EQ(store.WrittenAt(), kM7 - 1);
    ExpectRecords(FileBytes(), AfterRemoval(start, c));
    EXPECT_TRUE(reports.empty());
    // A change that met the moved file reads it at once: the program then
    // numbers every macro as the file does. A removal leaves that to the
    // reload its caller makes.
    if (std::string_view(c.Name) == "remove") {
      EXPECT_FALSE(store.ReadAgain());
      continue;
    }
    EXPECT_TRUE(store.ReadAgain());
    EXPECT_EQ(ctx.Settings.Macros[kM7 - 2].Nickname, "M7");
    ExpectTablesHoldTheFile(FileBytes(), store, *glob, Library(), ctx);
  }
}

// When the macro cannot be told for sure (changed by the other program as
// well, or two records alike), nothing is changed and the user is told what
// happened to it.
TEST_F(MacroStoreTest, AMacroThatCannotBeFoundAgainIsRefusedWithAMessage) {
  struct Other {
    const char* Name;
    std::function<void(std::vector<TMacroRec>&)> Change;
    TRefusal Refusal;
    int At;  // where the file holds it then
    std::string Told;
  };
  const Other others[] = {
      {"changed it too", [](std::vector<TMacroRec>& r) { r[kM7 - 1].Script = "<TYPE:theirs>"; }, TRefusal::Changed,
       kM7 - 1, "The macro \"M7\" has been changed by another program since it was read here."},
      {"removed it", [](std::vector<TMacroRec>& r) { r.erase(r.begin() + kM7 - 1); }, TRefusal::Removed, 0,
       "The macro \"M7\" has been removed by another program."},
      {"holds it twice", [](std::vector<TMacroRec>& r) { r[kM7] = r[kM7 - 1]; }, TRefusal::Alike, kM7 - 1,
       "The macro file has been changed by another program, and the macro \"M7\" can no longer be told apart from "
       "an identical copy of it."},
  };
  for (const Other& other : others)
    for (const MacroChange& c : MacroChanges()) {
      SCOPED_TRACE(std::string(c.Name) + ", the other program " + other.Name);
      std::vector<TMacroRec> start = EightMacros(c.StartActive);
      if (std::string_view(other.Name) == "holds it twice") start[kM7] = start[kM7 - 1];
      WriteMacroFile(file, MacroFileBytes(start));
      store.LoadMacroFile(file);
      reports.clear();
      TMacroRec rec;
      c.Before(store, rec);
      std::vector<TMacroRec> theirs = start;
      other.Change(theirs);
      theirs.erase(theirs.begin() + 5);
      const std::string bytes = MacroFileBytes(theirs);
      WriteMacroFile(file, bytes);

      EXPECT_FALSE(c.Change(store, rec));
      EXPECT_EQ(FileBytes(), bytes);
      EXPECT_EQ(store.Refusal(), other.Refusal);
      EXPECT_EQ(store.RefusedAt(), other.At);
      // A capture's save reads its record first: that read is refused as the
      // write would be, and tells nothing; the capture tells. (Where the
      // record holds the very bytes of its copy, the read takes them and
      // the write is refused.)
      if (std::string_view(c.Name) == "capture's save" && other.Refusal != TRefusal::Alike) {
        EXPECT_TRUE(reports.empty());
        continue;
      }
      EXPECT_EQ(reports, std::vector<std::string>{other.Told + "  Nothing has been changed."});
    }

  // Two records alike are still told apart by their places while the file is
  // as this program read it.
  std::vector<TMacroRec> twins = EightMacros();
  twins[kM7] = twins[kM7 - 1];
  WriteMacroFile(file, MacroFileBytes(twins));
  store.LoadMacroFile(file);
  ASSERT_TRUE(store.SetMacroActive(kM7 + 1, false));
  EXPECT_EQ(FileRecord(kM7).Active, 1);
  EXPECT_EQ(FileRecord(kM7 + 1).Active, 0);
}

// The two calls in two processes, lined up round after round: one program
// removes macro 1 while the other changes macro 7 by the number it read
// before. Macro 7 takes the change, or the change is refused; no other macro
// ever changes.
TEST_F(MacroStoreTest, ARemovalInAnotherProcessNeverTurnsAChangeOntoAnotherMacro) {
  const std::vector<MacroChange> changes = MacroChanges();
  // The other program: reads the file when told, and removes macro 1.
  OtherProcess other([this](char c) {
    if (c != 'l') return store.RemoveMacroRec(6) ? 'y' : 'n';
    store.LoadMacroFile(file);
    return c;
  });
  constexpr int kRounds = 200;
  int changed = 0, refused = 0;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    const MacroChange& c = changes[static_cast<std::size_t>(round) % changes.size()];
    SCOPED_TRACE(std::string(c.Name) + ", round " + std::to_string(round));
    const std::vector<TMacroRec> start = EightMacros(c.StartActive);
    WriteMacroFile(file, MacroFileBytes(start));
    store.LoadMacroFile(file);
    ASSERT_EQ(other.Ask('l'), 'l');
    TMacroRec rec;
    c.Before(store, rec);
    // Both calls start together.
    ASSERT_TRUE(other.Send('r'));
    const bool ok = c.Change(store, rec);
    ASSERT_EQ(other.Answer(), 'y');
    if (ok) {
      ++changed;
      ExpectRecords(FileBytes(), AfterRemoval(start, c));
    } else {
      ++refused;
      EXPECT_TRUE(store.Refused());
      std::vector<TMacroRec> untouched = start;
      untouched.erase(untouched.begin() + 5);
      ExpectRecords(FileBytes(), untouched);
    }
  }
  // The other program touched only macro 1: this one always finds macro 7.
  EXPECT_EQ(changed, kRounds);
  EXPECT_EQ(refused, 0);
}

// The other program in this process: a store of its own on the same file.
struct OtherProgram {
  OtherProgram(const std::string& folder, const std::string& file) : ctx(program.Profile(), folder, screen) {
    ctx.Settings.CurrentFile = file;
    ctx.ReportError = [this](std::string_view m) { reports.emplace_back(m); };
  }
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomRun");
  TScreenMetrics screen{};
  TProgramContext ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  TMacroStore store{ctx, *glob, *klx, program.Clock(), TStoreRole::Tray};
  std::vector<std::string> reports;
};

// A macro imported twice: two records alike, macros 6 and 7. While nobody
// else wrote the file their places tell them apart; once the other program
// changed or removed one of them, which one this program means cannot be
// told, and every change of either is refused: nothing lands on the other
// copy, and a removal never takes the copy that is left.
TEST_F(MacroStoreTest, OfTwoMacrosAlikeNeitherIsChangedOnceTheOtherProgramChangedOne) {
  constexpr int kFirst = 6, kSecond = 7;
  std::vector<TMacroRec> start = FiveSystemMacros();
  for (const char* name : {"Twin", "Twin", "After"}) start.push_back(Macro(name));
  struct Theirs {
    const char* Name;
    std::function<void(TMacroStore&)> Change;
  };
  const auto change = [](int n) {
    return [n](TMacroStore& s) {
      TMacroRec r;
      ASSERT_TRUE(s.GetMacroRec(n, r));
      r.Script = "<TYPE:theirs>";
      ASSERT_TRUE(s.PutMacroRec(n, r));
    };
  };
  const auto remove = [](int n) { return [n](TMacroStore& s) { ASSERT_TRUE(s.RemoveMacroRec(n)); }; };
  const Theirs theirs[] = {{"nothing", nullptr},
                           {"changed the first", change(kFirst)},
                           {"changed the second", change(kSecond)},
                           {"removed the first", remove(kFirst)},
                           {"removed the second", remove(kSecond)}};
  struct Mine {
    const char* Name;
    std::function<bool(TMacroStore&, int)> Change;
    // What the change does to the records where it lands.
    std::function<void(std::vector<TMacroRec>&, int)> Done;
  };
  const Mine mine[] = {
      {"write",
       [](TMacroStore& s, int n) {
         TMacroRec r = Macro("Twin");
         r.Script = "<TYPE:mine>";
         return s.PutMacroRec(n, r);
       },
       [](std::vector<TMacroRec>& r, int n) { r[static_cast<std::size_t>(n - 1)].Script = "<TYPE:mine>"; }},
      {"deactivate", [](TMacroStore& s, int n) { return s.SetMacroActive(n, false); },
       [](std::vector<TMacroRec>& r, int n) { r[static_cast<std::size_t>(n - 1)].Active = 0; }},
      {"remove", [](TMacroStore& s, int n) { return s.RemoveMacroRec(n); },
       [](std::vector<TMacroRec>& r, int n) { r.erase(r.begin() + n - 1); }},
  };
  for (const Theirs& t : theirs)
    for (const Mine& m : mine)
      for (const int n : {kFirst, kSecond}) {
        SCOPED_TRACE(std::string(m.Name) + " " + std::to_string(n) + " after the other program " + t.Name);
        WriteMacroFile(file, MacroFileBytes(start));
        store.LoadMacroFile(file);
        OtherProgram other(temp.Path(), file);
        other.store.LoadMacroFile(file);
        if (t.Change) t.Change(other.store);
        const std::string left = FileBytes();
        reports.clear();

        const bool done = m.Change(store, n);
        if (!t.Change) {
          EXPECT_TRUE(done);
          std::vector<TMacroRec> expected = start;
          m.Done(expected, n);
          ExpectRecords(FileBytes(), expected);
          continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(FileBytes(), left);
        EXPECT_EQ(store.Refusal(), TRefusal::Alike);
        EXPECT_EQ(reports, std::vector<std::string>{
                               "The macro file has been changed by another program, and the macro \"Twin\" can no "
                               "longer be told apart from an identical copy of it.  Nothing has been changed."});
      }
}

// What a read of a macro gives once the other program changed the file
// without a word: the macro this program knows by that number, wherever it
// stands now, or nothing, with the refusal a change of it would meet. Never
// the record that now stands at its number, and of two copies alike, the
// copy that is left or nothing.
TEST_F(MacroStoreTest, AReadFindsItsMacroOrNoneByTheRuleAChangeGoesBy) {
  struct Read {
    int N;
    const char* Nickname;  // nullptr: none
    TRefusal Refusal;
    int At;
  };
  struct Case {
    const char* Name;
    std::vector<TMacroRec> Start;
    std::function<void(TMacroStore& other)> Theirs;
    std::vector<Read> Reads;
  };
  // The user's macros first, the system macros behind them.
  std::vector<TMacroRec> three = {Macro("Alpha", scGlobal, 10), Macro("Beta", scGlobal, 11),
                                  Macro("Delta", scGlobal, 12)};
  std::vector<TMacroRec> twins = {Macro("Twin", scGlobal, 20), Macro("Twin", scGlobal, 20),
                                  Macro("After", scGlobal, 21)};
  for (std::vector<TMacroRec>* recs : {&three, &twins})
    for (const TMacroRec& r : FiveSystemMacros()) recs->push_back(r);
  const auto remove = [](int n) { return [n](TMacroStore& o) { ASSERT_TRUE(o.RemoveMacroRec(n)); }; };
  const auto change = [](int n) {
    return [n](TMacroStore& o) {
      TMacroRec r;
      ASSERT_TRUE(o.GetMacroRec(n, r));
      r.Script = "<TYPE:theirs>";
      ASSERT_TRUE(o.PutMacroRec(n, r));
    };
  };
  const Case cases[] = {
      {"nothing", three, [](TMacroStore&) {}, {{2, "Beta", TRefusal::None, 0}}},
      {"removed an earlier macro", three, remove(1), {{2, "Beta", TRefusal::None, 0}, {3, "Delta", TRefusal::None, 0}}},
      {"removed it", three, remove(2), {{2, nullptr, TRefusal::Removed, 0}, {3, "Delta", TRefusal::None, 0}}},
      {"removed the last of the user's macros", three, remove(3), {{3, nullptr, TRefusal::Removed, 0}}},
      {"removed the file's last record", three, remove(8), {{8, nullptr, TRefusal::Removed, 0}}},
      {"changed it", three, change(2), {{2, nullptr, TRefusal::Changed, 2}, {1, "Alpha", TRefusal::None, 0}}},
      {"removed the first of two copies", twins, remove(1),
       {{1, "Twin", TRefusal::None, 0}, {2, nullptr, TRefusal::Alike, 1}, {3, "After", TRefusal::None, 0}}},
      {"removed the second of two copies", twins, remove(2),
       {{1, "Twin", TRefusal::None, 0}, {2, nullptr, TRefusal::Alike, 1}, {3, "After", TRefusal::None, 0}}},
      {"changed the first of two copies", twins, change(1),
       {{1, nullptr, TRefusal::Alike, 2}, {2, "Twin", TRefusal::None, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("the other program ") + c.Name);
    WriteMacroFile(file, MacroFileBytes(c.Start));
    store.LoadMacroFile(file);
    OtherProgram other(temp.Path(), file);
    other.store.LoadMacroFile(file);
    c.Theirs(other.store);
    const std::string theirs = FileBytes();
    reports.clear();
    for (const Read& r : c.Reads) {
      SCOPED_TRACE("read " + std::to_string(r.N));
      TMacroRec read = Macro("untouched");
      const bool found = store.GetMacroRec(r.N, read);
      EXPECT_EQ(found, r.Nickname != nullptr);
      EXPECT_EQ(read.Nickname, r.Nickname ? r.Nickname : "untouched");
      if (r.Nickname && std::string_view(r.Nickname) != "Twin") {
        EXPECT_EQ(read.Script, "<TYPE:" + read.Nickname.Str() + ">");
      }
      EXPECT_EQ(store.Refused(), r.Refusal != TRefusal::None);
      EXPECT_EQ(store.Refusal(), r.Refusal);
      EXPECT_EQ(store.RefusedAt(), r.At);
      // A change of the same macro meets the same refusal.
      if (!found) {
        const TMacroStore::TCallerTells quiet(store);
        EXPECT_FALSE(store.SetMacroActive(r.N, false));
        EXPECT_EQ(store.Refusal(), r.Refusal);
      }
    }
    // A read tells nobody and changes nothing.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(FileBytes(), theirs);
    if (c.Reads.size() > 0 && c.Reads[0].Refusal == TRefusal::Removed) {
      TMacroStore::TCallerTells quiet(store);
      TMacroRec r;
      ASSERT_FALSE(store.GetMacroRec(c.Reads[0].N, r));
      const std::string name = ctx.Settings.Macros[static_cast<std::size_t>(c.Reads[0].N - 1)].Nickname.Str();
      EXPECT_EQ(store.RefusalText(), "The macro \"" + name + "\" has been removed by another program.");
    }
  }
}

// A change by a number this program read before the other program, or an
// outside program, moved the macros: the record lands where the file holds
// its macro, and then every table of both programs holds what the file
// holds, number for number. The writer reads the moved file at once; the
// other program, told the record's place in the file (code 20), finds that
// its own numbers no longer name the file's records and reads it too.
TEST_F(MacroStoreTest, AChangeThatMeetsAMovedFileLeavesEveryTableAsTheFileHolds) {
  // Beta is macro 2 and Gamma macro 4; the system macros stand behind them.
  std::vector<TMacroRec> start = {Macro("Alpha", scGlobal, 10), Macro("Beta", scGlobal, 11), Macro("Mid", scGlobal, 13),
                                  Macro("Gamma", scGlobal, 12)};
  for (const TMacroRec& r : FiveSystemMacros()) start.push_back(r);
  constexpr int kBeta = 2, kGamma = 4;
  struct Move {
    const char* Name;
    std::function<void(OtherProgram& pair)> Do;
    int GammaAt;  // where the file holds Gamma then
  };
  const Move moves[] = {
      {"a reordered copy put over the file",
       [&](OtherProgram&) {
         std::vector<TMacroRec> swapped = start;
         std::swap(swapped[kBeta - 1], swapped[kGamma - 1]);
         temp.Write("copy.KLX", MacroFileBytes(swapped));
         std::filesystem::rename(temp.File("copy.KLX"), file);
       },
       kBeta},
      {"the other pair's editor removed Beta",
       [](OtherProgram& pair) { ASSERT_TRUE(pair.store.RemoveMacroRec(kBeta)); }, kGamma - 1},
  };
  struct Change {
    const char* Name;
    std::function<bool(TMacroStore&)> Do;
    bool Appends;
  };
  const Change changes[] = {
      {"save Gamma",
       [](TMacroStore& s) {
         TMacroRec r;
         if (!s.GetMacroRec(kGamma, r)) return false;
         r.Script = "<TYPE:gamma saved>";
         return s.PutMacroRec(kGamma, r, true);
       },
       false},
      {"switch Gamma off", [](TMacroStore& s) { return s.SetMacroActive(kGamma, false); }, false},
      {"add a macro",
       [this](TMacroStore& s) {
         glob->Set(MacroCount, glob->Get(MacroCount) + 1);
         return s.PutMacroRec(-1, Macro("New", scGlobal, 14), true);
       },
       true},
      {"add two macros together",
       [](TMacroStore& s) {
         return s.AppendMacroRecs({Macro("New", scGlobal, 14), Macro("Newer", scGlobal, 15)}, true) == 2;
       },
       true},
  };
  for (const Move& m : moves)
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(c.Name) + " after " + m.Name);
      WriteMacroFile(file, MacroFileBytes(start));
      store.LoadMacroFile(file);
      // This editor's LoomRun, and the other pair on the same file.
      OtherProgram loomRun(temp.Path(), file), pair(temp.Path(), file);
      loomRun.store.LoadMacroFile(file);
      pair.store.LoadMacroFile(file);
      m.Do(pair);
      told.clear();
      reports.clear();

      ASSERT_TRUE(c.Do(store));
      const std::string now = FileBytes();
      EXPECT_TRUE(reports.empty());
      EXPECT_TRUE(store.ReadAgain());
      const int records = static_cast<int>(now.size() / kMacroRecSize);
      // An append's first record, where the file holds it; else Gamma's place.
      const int first = std::string_view(c.Name) == "add a macro" ? records : records - 1;
      EXPECT_EQ(store.WrittenAt(), c.Appends ? first : m.GammaAt);
      if (!c.Appends) {
        EXPECT_EQ(FileRecord(m.GammaAt).Nickname, "Gamma");
        EXPECT_EQ(FileRecord(m.GammaAt).Script == "<TYPE:gamma saved>", std::string_view(c.Name) == "save Gamma");
      }
      ExpectTablesHoldTheFile(now, store, *glob, Library(), ctx);

      // LoomRun hears of the record by its place in the file; what it is
      // told of the count comes first. (A switch is told by its caller, with
      // the same code once the file was read again.)
      if (std::string_view(c.Name) == "switch Gamma off") told.push_back({kCodeReadRecord, store.WrittenAt()});
      ASSERT_FALSE(told.empty());
      for (const Told& t : told) {
        if (t.Code == kCodeReadGroup) loomRun.glob->Set(MacroCount, Library().Get(MacroCount));
        if (t.Code == kCodeReadRecord) {
          EXPECT_TRUE(loomRun.store.RereadMacroRec(t.Arg));
        }
      }
      hook::TGlobData loomRunLibrary;
      loomRun.klx->KlxGetGlob(loomRunLibrary);
      ExpectTablesHoldTheFile(now, loomRun.store, *loomRun.glob, loomRunLibrary, loomRun.ctx);
      EXPECT_TRUE(loomRun.reports.empty());
    }
}

// Before a play, LoomRun asks whether the file still holds what its numbers
// name: while nobody wrote it that is told without reading it; a change it
// was told of (and read) leaves it so; any other change, even a macro
// switched off without a word, says the file moved.
TEST_F(TrayStoreTest, AMovedFileIsToldBeforeAPlay) {
  const std::vector<TMacroRec> start = EightMacros();
  struct Case {
    const char* Name;
    std::function<void(OtherProgram& editor)> Do;
    bool Moved;
  };
  const Case cases[] = {
      {"nothing", [](OtherProgram&) {}, false},
      {"the editor saved a macro and said so",
       [this](OtherProgram& e) {
         TMacroRec r;
         ASSERT_TRUE(e.store.GetMacroRec(kM7, r));
         r.Script = "<TYPE:saved>";
         ASSERT_TRUE(e.store.PutMacroRec(kM7, r));
         ASSERT_TRUE(store.RereadMacroRec(kM7));
       },
       false},
      {"the same bytes put over the file",
       [&](OtherProgram&) {
         temp.Write("copy.KLX", MacroFileBytes(start));
         std::filesystem::rename(temp.File("copy.KLX"), file);
       },
       false},
      {"a macro removed without a word", [](OtherProgram& e) { ASSERT_TRUE(e.store.RemoveMacroRec(6)); }, true},
      {"a macro changed without a word",
       [](OtherProgram& e) {
         TMacroRec r;
         ASSERT_TRUE(e.store.GetMacroRec(kM7, r));
         r.Activation = 99;
         ASSERT_TRUE(e.store.PutMacroRec(kM7, r));
       },
       true},
      {"a macro switched off without a word", [](OtherProgram& e) { ASSERT_TRUE(e.store.SetMacroActive(kM7, false)); },
       true},
      {"a reordered copy put over the file",
       [&](OtherProgram&) {
         std::vector<TMacroRec> swapped = start;
         std::swap(swapped[6], swapped[kM7 - 1]);
         temp.Write("copy.KLX", MacroFileBytes(swapped));
         std::filesystem::rename(temp.File("copy.KLX"), file);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteMacroFile(file, MacroFileBytes(start));
    store.LoadMacroFile(file);
    OtherProgram editor(temp.Path(), file);
    editor.store.LoadMacroFile(file);
    c.Do(editor);
    EXPECT_EQ(store.FileMoved(), c.Moved);
    // Read again, the file is what the numbers name.
    if (c.Moved) store.LoadMacroFile(file);
    EXPECT_FALSE(store.FileMoved());
  }
}

// A window had macro 7 open (read at its start) while the other program
// switched it off or on: the save of its script keeps the switch as the
// file has it now, in the file, the table and the hook library.
TEST_F(MacroStoreTest, ASaveKeepsTheActiveStateTheFileHoldsNow) {
  struct Case {
    const char* Name;
    std::uint8_t Start;
    std::function<void(TMacroStore& other)> Switch;
    std::uint8_t Saved;
  };
  const Case cases[] = {
      {"the other program switched it off", 1, [](TMacroStore& o) { ASSERT_TRUE(o.SetMacroActive(kM7, false)); }, 0},
      {"the other program switched it on", 0, [](TMacroStore& o) { ASSERT_TRUE(o.SetMacroActive(kM7, true)); }, 1},
      {"this program switched it off", 1, [this](TMacroStore&) { ASSERT_TRUE(store.SetMacroActive(kM7, false)); }, 0},
      {"nobody switched it", 1, [](TMacroStore&) {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteMacroFile(file, MacroFileBytes(EightMacros(c.Start)));
    store.LoadMacroFile(file);
    OtherProgram other(temp.Path(), file);
    other.store.LoadMacroFile(file);
    TMacroRec rec;
    ASSERT_TRUE(store.GetMacroRec(kM7, rec));
    c.Switch(other.store);
    rec.Script = "<TYPE:saved>";
    ASSERT_TRUE(store.PutMacroRec(kM7, rec));
    EXPECT_EQ(FileRecord(kM7).Script, "<TYPE:saved>");
    EXPECT_EQ(FileRecord(kM7).Active, c.Saved);
    EXPECT_EQ(glob->Get(MacroEnabled, kM7), c.Saved);
    EXPECT_EQ(Library().Get(MacroEnabled, kM7), c.Saved);
    EXPECT_TRUE(reports.empty());
  }
}

// A user may keep the macro file in a synced folder and link to it from
// ours. Every way a file of ours is written keeps the link, and the file it
// points to takes the change and keeps its mode.
TEST_F(MacroStoreTest, FilesReachedThroughLinksStayLinks) {
  ASSERT_TRUE(std::filesystem::create_directory(temp.File("synced")));
  temp.Write("synced/MACROS.KLX", MacroFileBytes({Macro("a"), Macro("b"), Macro("c")}));
  temp.Write("synced/MACROS.KLC", "Home\r\n2\r\n");
  temp.Write("synced/MACROS.KLS", std::string(kSwapTableSize, 'x'));
  temp.Write("synced/KLOOM.INI", "[Misc]\r\nFirst Time=Yes\r\n");
  // Absolute and relative links both.
  std::filesystem::remove(file);
  std::filesystem::create_symlink(temp.File("synced/MACROS.KLX"), file);
  for (const char* name : {"MACROS.KLC", "MACROS.KLS", "KLOOM.INI"})
    std::filesystem::create_symlink(std::string("synced/") + name, temp.File(name));
  for (const char* name : {"MACROS.KLX", "MACROS.KLC", "MACROS.KLS", "KLOOM.INI"})
    ::chmod(temp.File(std::string("synced/") + name).c_str(), 0640);

  ASSERT_TRUE(store.RemoveMacroRec(2));
  TMacroRec filed = Macro("c");
  filed.Category = 2;
  ASSERT_TRUE(store.PutMacroRec(2, filed));
  TCategoryList categories;
  categories.LoadCatFile(temp.File("MACROS.KLC"));
  categories.Items.push_back({"Work", 3});
  ASSERT_TRUE(categories.SaveCatFile(temp.File("MACROS.KLC")));
  const TSwapTableAccess live{[](const TSwapTable&) { return true; },
                              []() -> std::optional<TSwapTable> { return IdentitySwapTable(); }};
  ASSERT_TRUE(SaveSwapKeys(ctx, temp.File("MACROS.KLS"), live));
  platform::ProfileFile profile(temp.Path());
  TProgramContext settings(profile, temp.Path(), screen);
  LoadSettings(settings);
  settings.Settings.FirstTime = false;
  settings.SaveAllowed = true;
  ASSERT_TRUE(SaveSettings(settings));

  for (const char* name : {"MACROS.KLX", "MACROS.KLC", "MACROS.KLS", "KLOOM.INI"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(temp.File(name))) << name;
    struct stat st {};
    ASSERT_EQ(::stat(temp.File(std::string("synced/") + name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
  }
  EXPECT_EQ(temp.Read("synced/MACROS.KLX").size(), 2 * kMacroRecSize);
  const std::string klx = temp.Read("synced/MACROS.KLX");
  const TMacroRec second = TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(klx.data()) + MacroRecOffset(2));
  EXPECT_EQ(second.Nickname, "c");
  EXPECT_EQ(second.Category, 2);
  EXPECT_EQ(temp.Read("synced/MACROS.KLC"), "Home\r\n2\r\nWork\r\n3\r\n");
  const TSwapTable identity = IdentitySwapTable();
  EXPECT_EQ(temp.Read("synced/MACROS.KLS"), std::string(identity.begin(), identity.end()));
  EXPECT_NE(temp.Read("synced/KLOOM.INI").find("First Time=No"), std::string::npos);
  // No new file took a link's place or was left behind.
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path())) {
    const bool plainFile = !entry.is_symlink() && !entry.is_directory();
    EXPECT_TRUE(!plainFile || entry.path().filename() == "KLOOM.INI.lock") << entry.path();
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.File("synced")), {}), 4);

  // A link of another user's is not followed: it could send our bytes into
  // one of the user's own files. (Only root can give a link away.)
  if (::geteuid() == 0) {
    temp.Write("mine.txt", "mine");
    std::filesystem::create_symlink(temp.File("mine.txt"), temp.File("planted"));
    ASSERT_EQ(::lchown(temp.File("planted").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(ReplaceFileBytes(temp.File("planted"), "theirs"));
    EXPECT_EQ(temp.Read("mine.txt"), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(temp.File("planted")));
  }
}

}  // namespace
}  // namespace foundation
