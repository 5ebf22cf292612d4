// What an import file lists and what each of its records becomes, without
// the dialogs: file types, listings of short and over-long files, the
// keyboard-macro script conversion and the three record conversions.
#include "editor/main/MacroImport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/HotKeys.h"
#include "tests/editor/main/ImportFiles.h"
#include "tests/support/MacroFileBytes.h"

namespace editor {
namespace {

using namespace foundation;

// Builds a macro file record. The activation comes in as a plain int so that a test can pass a
// number with no meaning, such as 800. Category is set to 7, not 0, so that a later check for 0
// proves that the import cleared it.
TMacroRec Klx(std::string_view nickname, int activation, TScopeCode scope) {
  TMacroRec r;
  r.Nickname = nickname;
  r.Activation = static_cast<TActivationCode>(activation);
  r.Scope = scope;
  r.Category = 7;
  r.IconName = "MAIN";
  return r;
}

TEST(MacroImportTest, TheFileTypeIsTheNamesLastFourCharactersInAnyCase) {
  // The dot counts among the four characters, so "KQ2" alone is too short to match. Only the end
  // of the name decides, which is why "x.KLX.bak" is unknown.
  const std::vector<std::pair<std::string, ImportFileType>> cases = {
      {"/a/b/MACROS.KLX", ImportFileType::Klx}, {"old.kq2", ImportFileType::Kq2}, {"x.Snp", ImportFileType::Snp},
      {"KQ2", ImportFileType::Unknown},         {"x.txt", ImportFileType::Unknown}, {"x.KLX.bak", ImportFileType::Unknown}};
  for (const auto& [name, type] : cases) EXPECT_EQ(ImportTypeOfName(name), type) << name;
}

TEST(MacroImportTest, ListingsOfShortLongAndMixedFiles) {
  const std::string kq2 = FileOf(std::vector{Kq2("one", 65, "a"), Kq2("two", 30000, "b")});
  const std::string klx = testsupport::MacroFileBytes(
      {Klx("sys", 262, scSystem), Klx("menu", 17500, scFloatingMenu), Klx("win", 66, scWindow)});
  // One record more than the 500 a listing can hold.
  std::vector<TSnpFileRec> many(501, Snp("w", "x"));
  struct Case {
    const char* Name;
    std::string Bytes;
    ImportFileType Type;
    // Record numbers count from 1 in file order, the same numbering that the conversion takes as
    // its chosen records.
    std::vector<int> Records;
    bool Cut = false;
  };
  // Bytes after the last whole record are dropped without an error, so "junk" behind two records
  // still lists both. The macro file starts with a system macro: it is left out, but the other two
  // keep their places 2 and 3 and do not move up to 1 and 2.
  const std::vector<Case> cases = {
      {"empty", "", ImportFileType::Kq2, {}},
      {"shorter than one record", kq2.substr(0, kKeyquillRecSize - 1), ImportFileType::Kq2, {}},
      {"a piece of a record after two", kq2 + "junk", ImportFileType::Kq2, {1, 2}},
      {"system macros are not listed", klx, ImportFileType::Klx, {2, 3}},
      {"more records than the tables hold", FileOf(many), ImportFileType::Snp, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ImportListing l = ListImportFile(c.Bytes, c.Type);
    EXPECT_EQ(l.Cut, c.Cut);
    // A cut listing keeps the first 500 records, so its size and last record number are checked
    // here in place of a written-out list of numbers.
    if (c.Cut) {
      ASSERT_EQ(l.Entries.size(), 500u);
      EXPECT_EQ(l.Entries.back().Record, 500);
      continue;
    }
    std::vector<int> records;
    for (const ImportEntry& e : l.Entries) records.push_back(e.Record);
    EXPECT_EQ(records, c.Records);
  }
  const ImportListing k = ListImportFile(kq2, ImportFileType::Kq2);
  // The list shows only the first 20 characters of the window title, which ends it at "longe".
  EXPECT_EQ(k.Entries[0], (ImportEntry{"one", scGlobal, 65, "A window title longe", "", 1}));
  const ImportListing s = ListImportFile(FileOf(std::vector{Snp("addr", "1 Main St")}), ImportFileType::Snp);
  // An Snp record has no nickname or title to show. Its Snipword identifies it, and its text does
  // not appear in the entry.
  EXPECT_EQ(s.Entries[0], (ImportEntry{"", scGlobal, acSnipword, "", "addr", 1}));
}

TEST(MacroImportTest, ActivationAndScopeTextsOfTheList) {
  // The numbers probe the edges of the ranges: 720 is still a hot key and takes its text from the
  // name table, while 721 and 9999, on either side of the gap before 10000, are unknown. For 20000
  // the text is the Snipword passed as second argument.
  const std::vector<std::tuple<int, std::string>> activations = {
      {30000, "None"},    {17500, "Floating Menu"}, {15000, "Mouse Click"}, {25000, "Window Title"},
      {10000, "Timed Macro"}, {20000, "btw"},       {720, HotKeyNames()[720].Str()}, {721, "Unknown"},
      {9999, "Unknown"},  {65535, "Unknown"}};
  for (const auto& [code, text] : activations)
    EXPECT_EQ(ImportActivationText(static_cast<TActivationCode>(code), "btw"), text) << code;
  EXPECT_EQ(ImportScopeText(scGlobal, "t"), "GLOBAL");
  EXPECT_EQ(ImportScopeText(scPopupMenu, "t"), "POPUP MENU");
  EXPECT_EQ(ImportScopeText(scFloatingMenu, "t"), "FLOATING MENU");
  // Only the window scope shows the title, cut to 20 characters: the cut falls just after the
  // comma and its space. The three scopes above ignore the title they are given.
  EXPECT_EQ(ImportScopeText(scWindow, "Untitled - Notepad, the editor"), "Untitled - Notepad, ");
}

TEST(MacroImportTest, KeyquillScripts) {
  // Chosen to fit the limit of 5,000 characters alone but not with the clipboard tokens, which add
  // 9 + 9 + 7 = 25 and make it 5015.
  const std::string nearlyFull(4990, 'x');
  struct Case {
    const char* Name;
    std::string Script;
    bool Clip;
    // Empty when no script can be made from the record, which is different from making an empty
    // script.
    std::optional<std::string> Made;
  };
  // A launch ignores the clipboard flag, and its parameter becomes a change of directory that must
  // come before the launch. In the long launch line, "<LAUNCH> " takes 9 of the 255 characters,
  // which leaves 246 for the program. A ">" within the name would close the token early, so that
  // script is refused.
  const std::vector<Case> cases = {
      {"plain", "abc", false, "abc"},
      {"through the clipboard", "abc", true, "<BEGCLIP>abc<ENDCLIP><CLIPP>"},
      {"a launch", "<LAUNCH> /usr/bin/xterm", true, "<LAUNCH:/usr/bin/xterm>"},
      {"a launch with its parameter", "<LAUNCH> /usr/bin/xterm<PARAM>/tmp", false,
       "<CHDIR:/tmp><LAUNCH:/usr/bin/xterm>"},
      // Counted as no parameter, the program would hold the launch mark itself.
      {"a parameter before the launch is none", "<PARAM>/tmp<LAUNCH> x", false, std::nullopt},
      {"the launch line is the first 255 characters", "<LAUNCH> " + std::string(300, 'p'), false,
       "<LAUNCH:" + std::string(246, 'p') + ">"},
      {"a full script still fits without the clipboard", nearlyFull, false, nearlyFull},
      {"but not with its clipboard tokens", nearlyFull, true, std::nullopt},
      {"a program name that would end its token", "<LAUNCH> a>b", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(KeyquillScript(Kq2("n", 65, c.Script, c.Clip)), c.Made);
  }
}

TEST(MacroImportTest, AKeyquillRecordBecomesAMacroOfOurs) {
  TKeyquillRec k = Kq2("Greeting", 65, "abc", true);
  k.Scope = scWindow;
  k.SchedKind = 3;
  k.SchedDays = {1, 0, 1, 0, 1, 0, 0};
  k.SchedHour = 9;
  k.SchedMinute = 30;
  k.SchedYear = 2026;
  k.TopmostOnly = 1;
  const auto b = k.Encode();
  // The {1} lists the chosen records, 5 is the number of macros already present, and 46000.5 is
  // the time to be stamped on the new macro.
  const ImportedMacro m = ConvertImportRecord(ImportFileType::Kq2, b.data(), {1}, 5, 46000.5, {});
  ASSERT_TRUE(m.Rec);
  // Starts from a default record, so a field not named below is expected to keep its default
  // value.
  TMacroRec want;
  want.Nickname = "Greeting";
  want.Title = "A window title longer than twenty";
  want.Activation = 65;
  want.Scope = scWindow;
  want.Active = 1;
  // Counts the text of the record, "abc", and not the 28 characters of the script once the
  // clipboard tokens are around it.
  want.ScriptLength = 3;
  want.Script = "<BEGCLIP>abc<ENDCLIP><CLIPP>";
  want.SchedKind = 3;
  want.SchedDays = {1, 0, 1, 0, 1, 0, 0};
  want.SchedHour = 9;
  want.SchedMinute = 30;
  want.SchedYear = 2026;
  want.TopmostOnly = 1;
  want.IconName = "MAIN";
  want.LastModified = 46000.5;
  want.SnipCase = 3;
  want.SnipKeep = 1;
  // Comparing the encoded bytes covers every stored field at once, including those the conversion
  // should have left alone.
  EXPECT_EQ(m.Rec->Encode(), want.Encode());

  // An activation of no kind we know imports as "None"; a script too long is refused with its name.
  const auto unknown = Kq2("odd", 12345, "x").Encode();
  // 12345 falls between the codes for a timed macro (10000) and a mouse click (15000).
  EXPECT_EQ(ConvertImportRecord(ImportFileType::Kq2, unknown.data(), {1}, 5, 0, {}).Rec->Activation, acNone);
  // A menu or system scope would make the script into menu items: such a record comes as a global macro.
  for (TScopeCode scope : {scPopupMenu, scSystem, scFloatingMenu, TScopeCode{7}}) {
    TKeyquillRec menuLike = Kq2("m", 65, "abc");
    menuLike.Scope = scope;
    const auto bytes = menuLike.Encode();
    const TMacroRec made = *ConvertImportRecord(ImportFileType::Kq2, bytes.data(), {1}, 5, 0, {}).Rec;
    // The record is encoded and decoded again because the script has to survive being stored, not
    // just look right in memory.
    EXPECT_EQ(TMacroRec::Decode(made.Encode().data()).Script, "abc") << scope;
    EXPECT_EQ(made.Scope, scGlobal) << scope;
  }
  const auto tooLong = Kq2("long one", 65, std::string(4990, 'x'), true).Encode();
  const ImportedMacro refused = ConvertImportRecord(ImportFileType::Kq2, tooLong.data(), {1}, 5, 0, {});
  EXPECT_FALSE(refused.Rec);
  // The refusal has to name the macro in quotes and state the limit, since no record comes back to
  // tell which one failed.
  EXPECT_NE(refused.Refusal.find("\"long one\""), std::string::npos);
  EXPECT_NE(refused.Refusal.find("5,000"), std::string::npos);
}

TEST(MacroImportTest, AnSnpRecordBecomesAGlobalSnipwordMacro) {
  const auto b = Snp("addr", "1 Main St", true).Encode();
  const ImportedMacro m = ConvertImportRecord(ImportFileType::Snp, b.data(), {1}, 5, 46000.5, {});
  ASSERT_TRUE(m.Rec);
  TMacroRec want;
  want.Snipword = "addr";
  want.Activation = acSnipword;
  want.Scope = scGlobal;
  want.Active = 1;
  // Again the length of the plain text: "1 Main St" has 9 characters.
  want.ScriptLength = 9;
  want.Script = "<BEGCLIP>1 Main St<ENDCLIP><CLIPP>";
  want.IconName = "MAIN";
  // The test passes no schedule for this record, yet the macro must carry exactly these schedule
  // values. Changing any of them in the conversion fails the byte comparison below.
  want.SchedKind = 1;
  want.SchedMonth = 1;
  want.SchedDay = 1;
  want.SchedPastHour = 15;
  want.SchedMinutes = 15;
  want.SchedWeekday = 1;
  want.SchedYear = 1998;
  want.SchedPM = 1;
  want.TopmostOnly = 1;
  want.LastModified = 46000.5;
  want.SnipCase = 3;
  want.SnipKeep = 1;
  EXPECT_EQ(m.Rec->Encode(), want.Encode());
}

TEST(MacroImportTest, AMacroFileRecordKeepsItsFieldsAndItsMenuFollowsTheChosenRecords) {
  TMacroRec menu = Klx("menu", 66, scPopupMenu);
  menu.Snipword = "YNNY";
  menu.MenuCount = 4;
  menu.MenuItems[0] = 3;  // chosen second
  menu.MenuItems[1] = 4;  // not chosen
  menu.MenuItems[2] = 2;  // chosen first
  menu.MenuItems[3] = 9;  // chosen third, but beyond 500
  const auto b = menu.Encode();
  // With 498 macros present, the chosen records 2, 3 and 9 would become 499, 500 and 501. Item 3
  // therefore turns into 500 and item 2 into 499, in the menu's own order. Item 4 was not chosen
  // and 501 is past the last place, so both drop out.
  const ImportedMacro m = ConvertImportRecord(ImportFileType::Klx, b.data(), {2, 3, 9}, 498, 1.0, {});
  ASSERT_TRUE(m.Rec);
  EXPECT_TRUE(m.TrayMenu);
  EXPECT_TRUE(m.FloatMenu);
  EXPECT_EQ(m.Rec->Category, 0);
  EXPECT_EQ(m.Rec->MenuCount, 2);
  EXPECT_EQ(m.Rec->MenuItems[0], 500);
  EXPECT_EQ(m.Rec->MenuItems[1], 499);
  // The places behind the new count are cleared, so the old item 2 does not linger there.
  EXPECT_EQ(m.Rec->MenuItems[2], 0);
  EXPECT_EQ(m.Rec->Nickname.Str(), "menu");
  // A macro file record keeps its own time, here the default 0; the 1.0 passed in is not used,
  // unlike for the other two file types.
  EXPECT_EQ(m.Rec->LastModified, 0.0);

  // 800 lies above the last hot key code, 720.
  const auto odd = Klx("odd", 800, scGlobal).Encode();
  EXPECT_EQ(ConvertImportRecord(ImportFileType::Klx, odd.data(), {1}, 5, 0, {}).Rec->Activation, acNone);
}

TEST(MacroImportTest, AnExportedMenuPointsToItsItemsPlacesInTheNewFile) {
  TMacroRec menu = Klx("menu", 66, scPopupMenu);
  menu.MenuCount = 4;
  menu.MenuItems = {7, 8, 9, 10};
  // The second list holds the exported macros in their new file order, and an item becomes its
  // position there, counted from 1. Macro 7 is third and 10 is second, while 8 and 9 were not
  // exported and vanish, so {7, 8, 9, 10} becomes {3, 2}.
  RenumberExportedMenu(menu, {12, 10, 7, 20});
  EXPECT_EQ(menu.MenuCount, 2);
  EXPECT_EQ(menu.MenuItems[0], 3);
  EXPECT_EQ(menu.MenuItems[1], 2);
  EXPECT_EQ(menu.MenuItems[2], 0);
}

}  // namespace
}  // namespace editor
