// The wizard's menu, combined-macro and single-command kinds built from
// answers given as data: the bytes of the record the macro file gets and the
// script, and what the build refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "editor/wizard/WizBuild.h"
#include "foundation/MacroRec.h"

namespace editor::wizard {
namespace {

// Joins two bytes with the low one first: 0x5C followed by 0x44 reads as 0x445C, which is 17500.
// The cast loses nothing, because two bytes fit in 16 bits.
std::uint16_t U16(const foundation::TMacroRecBytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// A short string of the record: its length byte and its characters.
std::string Short(const foundation::TMacroRecBytes& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
}
// The zero-terminated script of the record.
std::string ScriptBytes(const foundation::TMacroRecBytes& b) { return std::string(reinterpret_cast<const char*>(&b[100])); }

// Cases fill this by position, so one that needs only a later member writes empty braces for those
// before it.
struct Given {
  std::vector<std::string> Chosen;
  std::vector<std::pair<std::string, std::string>> Texts = {};
  std::vector<int> MenuRows = {};        // rows selected on page 50
  std::vector<std::string> Combined = {};  // the lines of page 64
  std::string Command = {};              // the token of page 58
  int IconSize = 0;                      // the row of page 88's sizes
};

// Four macros listed on page 50, standing for macros 2, 3, 5 and 7 of the file.
AnswerTable TableOf(const Given& g) {
  AnswerTable t;
  for (const std::string& c : g.Chosen) t.Choose(c);
  for (const auto& [c, text] : g.Texts) t.SetText(c, text);
  // The spaces around the nickname are there to be trimmed: the menu test expects the record to
  // hold "Tools".
  t.SetText("P10Nick", " Tools ");
  t.SetIndex("P3KeyList", 40);
  // The second list gives the macro number behind each row, so selecting rows 0, 2 and 3 must put
  // 2, 5 and 7 into the record, not the row numbers.
  t.SetItems("P50Macros", {"a", "b", "c", "d"}, {"2", "3", "5", "7"});
  t.SetSelected("P50Macros", g.MenuRows);
  t.SetItems("P64NewBox", g.Combined);
  t.SetIndex("P88IconSize", g.IconSize);
  return t;
}

WizBuild Build(int kind, const Given& g) {
  BuildContext context;
  context.IconName = "MENU";
  context.Now = base::EncodeDateTime(2026, 12, 15, 12);
  context.ChosenCommand = g.Command;
  context.ReservedKeyRefused = [](int) { return false; };
  return FinishUp(kind, TableOf(g), context);
}

struct MenuCase {
  const char* Name;
  Given Answers;
  // The first character is Y or N for the tray, the second is 1 for text, 2 for icons or 3 for
  // nicknames, and the third is the row of the icon size: icons of row 2 outside the tray give
  // "N22".
  std::string Options;  // the three option characters
  // A hot key puts its own code here, 40 from row 40 of the key list. A floating menu puts 17500
  // instead, although its case chooses P2HotKey as well.
  std::uint16_t Activation;
  std::uint16_t Scope;
  std::vector<std::uint16_t> Items;
  std::uint8_t Vertical;
  // Expected to be 0 where P88Vert is not chosen: the second case types 9 and still gets 0.
  std::uint16_t PerRow;
  bool Tray;
  bool Floating;
};

TEST(WizBuildMenu, MenuKindWritesItsFieldsIntoTheRecord) {
  const std::vector<MenuCase> cases = {
      {"pop-up of icons 32 x 32, not in the tray",
       {{"P2HotKey", "P7Global", "P51Icons", "P88Vert", "P52No", "P87No"}, {{"P88NumPerRow", " 4 "}}, {0, 2, 3}, {}, "", 2},
       "N22", 40, 4, {2, 5, 7}, 1, 4, false, false},
      {"pop-up of macro text in the tray",
       {{"P2HotKey", "P7Global", "P51Text", "P52Yes", "P87No"}, {{"P88NumPerRow", "9"}}, {1}},
       "Y10", 40, 4, {3}, 0, 0, true, false},
      {"floating menu of nicknames never sits in the tray",
       {{"P2HotKey", "P7Global", "P51Nick", "P52Yes", "P87Yes"}, {}, {0, 3}},
       "N30", 17500, 9, {2, 7}, 0, 0, false, true},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const WizBuild b = Build(25, c.Answers);
    ASSERT_TRUE(b.Built) << b.Message;
    const foundation::TMacroRecBytes bytes = b.Macro.Encode();
    EXPECT_EQ(Short(bytes, 0), "Tools");
    EXPECT_EQ(Short(bytes, 82), c.Options);
    EXPECT_EQ(U16(bytes, 93), c.Activation);
    EXPECT_EQ(U16(bytes, 95), c.Scope);
    EXPECT_EQ(bytes[97], 1);
    // This asserts, since the loop below relies on the count. Items follow from byte 102, two
    // bytes apiece, and a zero word closes them: three items end at byte 107 and the zero sits at
    // 108.
    ASSERT_EQ(U16(bytes, 100), c.Items.size());
    for (std::size_t i = 0; i < c.Items.size(); ++i) EXPECT_EQ(U16(bytes, 102 + 2 * i), c.Items[i]) << i;
    EXPECT_EQ(U16(bytes, 102 + 2 * c.Items.size()), 0);
    EXPECT_EQ(bytes[1102], c.Vertical);
    EXPECT_EQ(U16(bytes, 1103), c.PerRow);
    EXPECT_TRUE(b.Result.Saved);
    EXPECT_EQ(b.Result.TrayChanged, c.Tray);
    EXPECT_EQ(b.Result.IsFloating, c.Floating);
  }
}

struct ScriptCase {
  const char* Name;
  int Kind;
  Given Answers;
  std::string Script;
};

TEST(WizBuildMenu, CombinedAndSingleCommandScripts) {
  const std::vector<ScriptCase> cases = {
      {"macros run in the list's order, one twice", 26, {{}, {}, {}, {"Backup", "Call home", "Backup"}},
       "<MACRUN:Backup><MACRUN:Call home><MACRUN:Backup>"},
      {"the chosen command as the dialog built it", 27, {{}, {}, {}, {}, "<TBOX:<HEAD:Note>line 1\r\nline 2>"},
       "<TBOX:<HEAD:Note>line 1\r\nline 2>"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Given g = c.Answers;
    g.Chosen.insert(g.Chosen.end(), {"P2HotKey", "P7Global"});
    const WizBuild b = Build(c.Kind, g);
    ASSERT_TRUE(b.Built) << b.Message;
    const foundation::TMacroRecBytes bytes = b.Macro.Encode();
    // The script starts at byte 100, the same place where a menu record keeps its item count, so
    // the kind decides how these bytes are to be read.
    EXPECT_EQ(ScriptBytes(bytes), c.Script);
    EXPECT_EQ(U16(bytes, 93), 40);
    EXPECT_EQ(U16(bytes, 95), 1);
    EXPECT_EQ(Short(bytes, 82), "");
  }
}

struct RefusalCase {
  const char* Name;
  int Kind;
  Given Answers;
  std::string Message;
  std::string Focus;
};

TEST(WizBuildMenu, RefusesAScriptItCannotKeepWhole) {
  // A token of a 41-letter nickname is 50 characters: 101 of them are 5050.
  const std::string nick(41, 'n');
  // "<MACRUN:" takes 8 characters, the nickname 41 and the closing bracket 1, which gives the 50
  // per token.
  std::vector<std::string> many(101, nick);
  const std::vector<RefusalCase> cases = {
      {"combined past the limit", 26, {{}, {}, {}, many},
       "The macro would be 5050 characters long, but a macro holds at most 5000 characters.  Please shorten the text.",
       "P64NewBox"},
      {"a nickname that would end its token", 26, {{}, {}, {}, {"Backup", "a>b"}},
       "Text may not contain the character \">\".  Please correct.", "P64NewBox"},
      {"no command chosen", 27, {}, "A macro command has not been chosen yet.", "P58Choose"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Given g = c.Answers;
    g.Chosen.insert(g.Chosen.end(), {"P2HotKey", "P7Global"});
    const WizBuild b = Build(c.Kind, g);
    EXPECT_FALSE(b.Built);
    EXPECT_FALSE(b.Result.Saved);
    EXPECT_EQ(b.Message, c.Message);
    EXPECT_EQ(b.Focus, c.Focus);
  }
  // The limit itself is kept.
  many.pop_back();
  // One nickname fewer makes 100 tokens of 50, exactly 5000, so the build may refuse only what is
  // above the limit.
  Given g{{"P2HotKey", "P7Global"}, {}, {}, many};
  const WizBuild b = Build(26, g);
  ASSERT_TRUE(b.Built) << b.Message;
  EXPECT_EQ(b.Macro.Script.size(), 5000u);
}

}  // namespace
}  // namespace editor::wizard
