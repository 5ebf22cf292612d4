// Every token of the grammar table, written from field values at their edges,
// reads into one line and writes back as the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/script/CommandNames.h"
#include "editor/script/DisplayTexts.h"
#include "editor/script/ScriptLines.h"
#include "foundation/DateTimeFormats.h"

namespace editor::script {
namespace {

using foundation::FieldValue;
using foundation::ItemKind;
using foundation::TokenFields;
using foundation::TokenId;

std::vector<ScriptLine> Parse(std::string_view text) {
  ScriptList list;
  BuildTheScript(list, text, true);
  return list.Lines;
}

enum class Edge { Blank, Widest, Smallest, Variable };

// A text that ends no field: no ">", "<", ":", ";", code 1 or code 2.
constexpr std::string_view kSampleText = "C\\Data Files\\a b.txt";

void SetEdge(FieldValue& v, Edge edge) {
  constexpr double kHuge = 1e30;  // the writer writes the field's largest or smallest
  switch (v.Spec->Kind) {
    case ItemKind::Int:
    case ItemKind::Real:
    case ItemKind::IntOrVar:
    case ItemKind::RealOrVar:
      v.IsVariable = edge == Edge::Variable &&
                     (v.Spec->Kind == ItemKind::IntOrVar || v.Spec->Kind == ItemKind::RealOrVar);
      v.Number = edge == Edge::Blank ? 0 : edge == Edge::Smallest ? -kHuge : v.IsVariable ? 7 : kHuge;
      break;
    case ItemKind::Chars:
      v.Text = edge == Edge::Blank ? "" : std::string(v.Spec->Width, 'Y');
      break;
    case ItemKind::Text:
      v.Text = edge == Edge::Blank ? "" : std::string(kSampleText);
      break;
    case ItemKind::Program:
      v.Text = edge == Edge::Blank ? "" : foundation::JoinLaunchProgram({"/usr/bin/app", true, "-x 1", '2'});
      break;
    default:
      break;
  }
}

// The blank token of `id` (every format of the date and time tokens, in
// their short and long forms), with its fields at `edge`.
std::vector<TokenFields> Tokens(TokenId id, Edge edge) {
  std::vector<TokenFields> out;
  auto add = [&](TokenFields f) {
    for (FieldValue& v : f.Values) SetEdge(v, edge);
    out.push_back(std::move(f));
  };
  if (id == TokenId::Date || id == TokenId::Time) {
    const std::size_t formats = id == TokenId::Date ? foundation::kDateFormatNames.size()
                                                    : foundation::kTimeFormatNames.size();
    for (std::size_t k = 1; k <= formats; ++k) {
      TokenFields f = foundation::BlankToken(id, static_cast<std::uint8_t>(k));
      add(f);
      auto field = [&](const foundation::LayoutItem& spec) {
        FieldValue v;
        v.Spec = &spec;
        f.Values.push_back(v);
      };
      if (id == TokenId::Date) {
        field(foundation::layout::Direction);
        field(foundation::layout::DayOffset);
      }
      field(foundation::layout::TextVariable);
      add(f);
    }
  } else {
    add(foundation::BlankToken(id));
  }
  return out;
}

bool JoinsTextRun(TokenId id) {
  return foundation::Token(id).Family == foundation::TokenFamily::NamedKey || id == TokenId::Shift ||
         id == TokenId::Ctrl || id == TokenId::Alt || id == TokenId::AltCode || id == TokenId::AltCode4;
}

bool HasNoCommand(TokenId id) {
  return id == TokenId::RightMouse || id == TokenId::MiddleMouse || id == TokenId::DoHook || id == TokenId::Test ||
         id == TokenId::EmptyBin;
}

bool IsOlderForm(TokenId id) {
  return id == TokenId::Repeat || id == TokenId::Rep || id == TokenId::PromptRep || id == TokenId::WPos ||
         id == TokenId::Launch || id == TokenId::LaunchNo || id == TokenId::LaunchYes;
}

TEST(ScriptRoundTrip, EveryTokenAtItsEdgesIsOneLineWrittenBackByteForByte) {
  for (const foundation::TokenDef& def : foundation::TokenTable()) {
    if (IsOlderForm(def.Id)) continue;  // written in their current form: see below
    for (Edge edge : {Edge::Blank, Edge::Widest, Edge::Smallest, Edge::Variable}) {
      for (const TokenFields& f : Tokens(def.Id, edge)) {
        const std::optional<std::string> token = foundation::WriteToken(f);
        ASSERT_TRUE(token) << def.Name << " edge " << static_cast<int>(edge);
        const std::vector<ScriptLine> lines = Parse(*token);
        ASSERT_EQ(lines.size(), 1u) << *token;
        EXPECT_EQ(GetText(lines[0]), *token);
        if (JoinsTextRun(def.Id)) EXPECT_EQ(lines[0].Form, LineForm::Text) << *token;
        else if (HasNoCommand(def.Id)) EXPECT_EQ(lines[0].Form, LineForm::Kept) << *token;
        else if (def.Id == TokenId::Dis) EXPECT_EQ(lines[0].Form, LineForm::Disabled) << *token;
        else if (lines[0].Form == LineForm::Command) EXPECT_TRUE(lines[0].Bytes.empty()) << *token;
        else EXPECT_TRUE(FindDisplayRow(f) == nullptr) << *token << " has a command but was kept";
      }
    }
  }
}

// Every row of the display table, with its sub-code in place and every other
// field at its edges, is a command line of the row's kind.
TEST(ScriptRoundTrip, EveryDisplayRowGivesALineOfItsKind) {
  for (const DisplayRow& row : DisplayRows()) {
    for (Edge edge : {Edge::Blank, Edge::Widest, Edge::Smallest, Edge::Variable}) {
      for (TokenFields f : Tokens(row.Id, edge)) {
        if (!row.SubField.empty()) f.SetInt(row.SubField, row.From);
        const std::optional<std::string> token = foundation::WriteToken(f);
        ASSERT_TRUE(token);
        const std::vector<ScriptLine> lines = Parse(*token);
        ASSERT_EQ(lines.size(), 1u) << *token;
        EXPECT_EQ(lines[0].Form, LineForm::Command) << *token;
        EXPECT_EQ(lines[0].Kind, row.Kind) << *token;
        EXPECT_EQ(lines[0].Display.rfind(CommandName(row.Kind), 0), 0u) << lines[0].Display;
        if (!IsOlderForm(row.Id)) {
          EXPECT_EQ(GetText(lines[0]), *token);
        }
      }
    }
  }
}

// Every token the player plays as a command has a row, so the editor shows it.
TEST(ScriptRoundTrip, EveryCommandTokenHasADisplayRow) {
  for (const foundation::TokenDef& def : foundation::TokenTable()) {
    if (JoinsTextRun(def.Id) || HasNoCommand(def.Id) || def.Id == TokenId::Dis) continue;
    bool found = false;
    for (const DisplayRow& row : DisplayRows()) found = found || row.Id == def.Id;
    EXPECT_TRUE(found) << def.Name;
  }
}

TEST(ScriptRoundTrip, OlderFormsComeBackInTheirCurrentForm) {
  struct Row {
    std::string Old, Current, Display;
  };
  const Row rows[] = {
      {"<REPEAT:0005>", "<REP3:01:000001:000001:0005:0:00:>", "Repeat Start: 5"},
      {"<REP:0003:000002:000004>", "<REP3:01:000002:000004:0003:0:00:>",
       "Repeat Start: 3 Times, Starting at 2 Stepping by 4"},
      // that form plays its numbers as 16 bits without a sign
      {"<REP:0003:-00002:000004>", "<REP3:01:065534:000004:0003:0:00:>",
       "Repeat Start: 3 Times, Starting at -2 Stepping by 4"},
      {"<REP:-003:000001:000001>", "<REP:-003:000001:000001>", "Repeat Start: -3 Times, Starting at 1 Stepping by 1"},
      {"<PROMPTREP>", "<REP3:02:000001:000001:0000:0:00:>",
       "Repeat Prompt Start: (prompt for repeat count at macro play time)"},
      {"<WPOS:0012,007NNotepad>", "<WPOS2:00012,0007NNotepad>",
       "Window Reposition - \"Notepad\" (Left: 12 Top: variable N7)"},
      {"<LAUNCH:/usr/bin/xterm<PARAM>-e top>", "<LAUNCHDEL:00/usr/bin/xterm<PARAM>-e top>",
       "Program Launch: xterm"},
      {"<LAUNCHNO:05Term<LAUNCH:/usr/bin/xterm>", "<LAUNCHNO2:0512Term<LAUNCH:/usr/bin/xterm>",
       "Launch and Activate: xterm"},
      {"<LAUNCHYES:07Term<LAUNCH:/usr/bin/xterm1\x01>", "<LAUNCHYES2:0712Term<LAUNCH:/usr/bin/xterm1\x01>",
       "Activate or Launch: xterm"},
  };
  for (const Row& row : rows) {
    // A repeat is rewritten only with its "<ENDREP>" (see below).
    const std::string end = row.Old.find("REP") != std::string::npos ? "<ENDREP>" : "";
    const std::vector<ScriptLine> lines = Parse(row.Old + end);
    ASSERT_EQ(lines.size(), end.empty() ? 1u : 2u) << row.Old;
    EXPECT_EQ(lines[0].Display, row.Display);
    EXPECT_EQ(GetText(lines[0]), row.Current);
    const std::vector<ScriptLine> again = Parse(row.Current + end);
    ASSERT_EQ(again.size(), lines.size());
    EXPECT_EQ(again[0].Kind, lines[0].Kind);
    EXPECT_EQ(GetText(again[0]), row.Current);
  }
}

// Without its "<ENDREP>" an older repeat stops the macro otherwise than the
// current form would, so it is kept as it stands.
TEST(ScriptRoundTrip, AnOlderRepeatWithoutItsEndKeepsItsForm) {
  const std::string rep3 = "<REP3:01:000001:000001:000";
  struct Row {
    std::string Script, Written;
  };
  const Row rows[] = {
      {"<REPEAT:0003>abc", "<REPEAT:0003>abc"},
      {"x<PROMPTREP>abc", "x<PROMPTREP>abc"},
      {"<REP:0002:000001:000001>abc", "<REP:0002:000001:000001>abc"},
      // the inner block takes the only end
      {"<REPEAT:0003>a<REPEAT:0002>b<ENDREP>", "<REPEAT:0003>a" + rep3 + "2:0:00:>b<ENDREP>"},
      {"<REPEAT:0003>a<ENDREP>b<PROMPTREP>", rep3 + "3:0:00:>a<ENDREP>b<PROMPTREP>"},
  };
  for (const Row& row : rows) {
    ScriptList list;
    BuildTheScript(list, row.Script, true);
    EXPECT_EQ(ScriptText(list.Lines), row.Written) << row.Script;
  }
}

// Where the player's layout differs from the older description of a token,
// the line reads the player's layout and writes the same bytes.
TEST(ScriptRoundTrip, ThePlayersLayoutHolds) {
  struct Row {
    std::string Script, Field;
    double Number;
    std::string Text;
    std::string Display;
  };
  const Row rows[] = {
      {"<CDSTEP:123>", "seconds", 123, "", "CD-Rom Step Forward 123 Seconds"},
      {"<CDBACK:007>", "seconds", 7, "", "CD-Rom Back Up 7 Seconds"},
      {"<KEYDEL:3>", "delay", 3, "", "Keyboard Delay"},
      {"<PAUSE:012,345Look up>", "top", 12, "", "Pause: Complex"},
      {"<PAUSE:012,345Look up>", "left", 345, "", "Pause: Complex"},
      {"<DMVAR:01:02:2:-000000000001.500000:2:0000000000003.250000>", "operand1", -1.5, "",
       "Modify Decimal Variable: D2 = -2 + 3"},
      {"<REP3:01:-00005:-00002:0003:1:04:>", "start", -5, "", "Repeat Start"},
      {"<REP3:01:-00005:-00002:0003:1:04:>", "step", -2, "", "Repeat Start"},
      {"<SCREEN:042>", "mode", 42, "", "Default Display Size"},
      {"<CPRUN:desk.cpl:12>", "page", 0, "12", "Control Panel Run Display Properties"},
      {"<REP3:07:000002:000000:0004:0:00:/home/u/docs>", "start", 2, "", "Repeat With Folder docs"},
      {"<IFVAR:5:03:1:07>", "value", 0, "07", "If Variable N3 = variable 07"},
  };
  for (const Row& row : rows) {
    const std::vector<ScriptLine> lines = Parse(row.Script);
    ASSERT_EQ(lines.size(), 1u) << row.Script;
    ASSERT_EQ(lines[0].Form, LineForm::Command) << row.Script;
    const FieldValue& v = lines[0].Record.Field(std::string_view(row.Field));
    if (row.Text.empty()) EXPECT_EQ(v.Number, row.Number) << row.Script;
    else EXPECT_EQ(v.Text, row.Text) << row.Script;
    EXPECT_EQ(lines[0].Display, row.Display);
    EXPECT_TRUE(lines[0].Bytes.empty()) << row.Script << ": written from its fields";
    EXPECT_EQ(GetText(lines[0]), row.Script);
  }
}

// Where a script is shown whole, the byte that ends a disabled stretch reads
// as the ">" closing it; nothing else changes.
TEST(ScriptRoundTrip, ADisabledStretchShowsAsText) {
  const struct {
    std::string Script, Shown;
  } cases[] = {
      {"<DIS:<DELAY:00.66>\x02good morning all", "<DIS:<DELAY:00.66>>good morning all"},
      {"<DIS:a\x02" "b<DIS:<ENTER>\x02", "<DIS:a>b<DIS:<ENTER>>"},
      {"typed<DIS:<TAB>", "typed<DIS:<TAB>"},  // unfinished: to the end, as the player skips it
      {"a\x02" "b<DIS:c\x02\x02", "a\x02" "b<DIS:c>\x02"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptAsText(c.Script), c.Shown);
}

}  // namespace
}  // namespace editor::script
