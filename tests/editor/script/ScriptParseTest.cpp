// Reading script text into lines: text runs, the tokens that stay as their
// bytes, disabled lines and where new lines go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/script/ScriptLines.h"

namespace editor::script {
namespace {

using namespace std::string_literals;

struct Seen {
  LineForm Form;
  std::string Display;
  std::string Bytes;  // what the line writes
};

std::vector<Seen> Read(std::string_view text) {
  ScriptList list;
  BuildTheScript(list, text, true);
  std::vector<Seen> out;
  for (const ScriptLine& line : list.Lines) out.push_back({line.Form, line.Display, GetText(line)});
  EXPECT_EQ(ScriptText(list.Lines), text) << "written back unchanged";
  return out;
}

TEST(ScriptParse, TextRunsGatherCharactersNamedKeysAltCodesAndStrayAngles) {
  struct Row {
    std::string Script;
    std::string Display;
  };
  const Row rows[] = {
      {"abc", "Text Type: abc"},
      {"<TAB>abc<ENTER>", "Text Type: <TAB>abc<ENTER>"},
      {"<ALT:065><ALT4:0128>", "Text Type: <ALT:065><ALT4:0128>"},
      {"<SHIFT><CTRL><ALT>x", "Text Type: <SHIFT><CTRL><ALT>x"},
      {"<CAPLOCK>", "Text Type: <CAPLOCK>"},
      {"<XYZ>", "Text Type: <XYZ>"},
      {"a < b <", "Text Type: a < b <"},
      {"<DELAY:1>", "Text Type: <DELAY:1>"},        // its ">" is not where the delay needs it
      {"<MM/DD/YY>", "Text Type: <MM/DD/YY>"},      // a format name without "{"
      {"line 1\r\nline\t2", "Text Type: line 1\r\nline\t2"},
      {std::string(53, 'a'), "Text Type: " + std::string(50, 'a')},
      {std::string(54, 'a'), "Text Type: " + std::string(50, 'a') + "..."},
  };
  for (const Row& row : rows) {
    const std::vector<Seen> lines = Read(row.Script);
    ASSERT_EQ(lines.size(), 1u) << row.Script;
    EXPECT_EQ(lines[0].Form, LineForm::Text);
    EXPECT_EQ(lines[0].Display, row.Display);
  }
}

TEST(ScriptParse, ACommandCutsTheRun) {
  const std::vector<Seen> lines = Read("x<DELAY:00.50>y");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Display, "Text Type: x");
  EXPECT_EQ(lines[1].Display, "Delay 0.50 Seconds");
  EXPECT_EQ(lines[2].Display, "Text Type: y");
}

// Faults of the older editor, each of which changed what the macro played.
TEST(ScriptParse, WhatTheEditorCannotShowAsACommandKeepsItsBytes) {
  struct Row {
    std::string Script;
    std::vector<LineForm> Forms;
  };
  const Row rows[] = {
      // an unclosed last token stays typed text, without an added ">"
      {"ab<REM:no end", {LineForm::Text}},
      {"<WAITTIME:0000", {LineForm::Text}},
      {"<MM/DD/YY{YF001}0", {LineForm::Text}},
      {"<DIS:<BEEP>", {LineForm::Text}},
      // unknown sub-codes and tokens of no command are kept as written
      {"<TOG:9>", {LineForm::Kept}},
      {"<REP3:09:000001:000001:0005:0:00:>", {LineForm::Kept}},
      {"<IFOTH:17:0:x>", {LineForm::Kept}},
      {"<TMVAR:16:01:00:000:000:>", {LineForm::Kept}},
      {"<TVAR:01:11:x>", {LineForm::Kept}},
      {"a<RIGHT MOUSE>b<DOHOOK><EMPTYBIN><TEST>", {LineForm::Text, LineForm::Kept, LineForm::Text, LineForm::Kept,
                                                  LineForm::Kept, LineForm::Kept}},
      // an older form stays as written where its longer current form would
      // close a token that a stray "<" before it starts
      {"<REP:<WPOS:0001,0002>", {LineForm::Text, LineForm::Command}},
      // a field that would be written differently keeps the token's characters
      {"<MSD: 250>", {LineForm::Command}},
      {"<SPKEY:12x4>", {LineForm::Command}},
      // long fields are held whole
      {"<MENU:01:01:" + std::string(60, 't') + "\x01p\x01items\x01>", {LineForm::Command}},
      {"<CPRUN:" + std::string(40, 'a') + ".cpl:1>", {LineForm::Command}},
      {"<REM:" + std::string(300, 'r') + ">", {LineForm::Command}},
  };
  for (const Row& row : rows) {
    const std::vector<Seen> lines = Read(row.Script);
    ASSERT_EQ(lines.size(), row.Forms.size()) << row.Script;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].Form, row.Forms[i]) << row.Script << " " << i;
  }
}

TEST(ScriptParse, ALongMenuTitleIsHeldWhole) {
  ScriptList list;
  const std::string title(60, 't');
  BuildTheScript(list, "<MENU:01:01:" + title + "\x01p\x01items\x01>", true);
  ASSERT_EQ(list.Lines.size(), 1u);
  EXPECT_EQ(list.Lines[0].Record.Text("title"), title);
  EXPECT_EQ(list.Lines[0].Display, "Multiple Choice Menu: " + title);
}

TEST(ScriptParse, ADisabledLineHoldsItsTokensAndWritesThemBack) {
  const std::vector<Seen> lines = Read("<DIS:<DELAY:01.00>\x02<BEEP>");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Form, LineForm::Disabled);
  EXPECT_EQ(lines[0].Display, "Disabled Line");
  EXPECT_EQ(lines[0].Bytes, "<DIS:<DELAY:01.00>\x02");
  EXPECT_EQ(lines[1].Display, "Sound Beep");
}

// Where new lines go: (lines before, selected, CurLine, append) → the new
// lines' places and CurLine after.
TEST(ScriptParse, InsertionFollowsTheHighlightOrAppends) {
  struct Row {
    int Before;
    std::vector<int> Selected;
    int CurLine;
    bool Append;
    std::vector<int> NewAt;
    int CurLineAfter;
  };
  const Row rows[] = {
      {0, {}, -1, false, {0, 1, 2}, 2},
      {6, {}, 2, false, {3, 4, 5}, 5},
      {3, {}, -1, false, {0, 1, 2}, 2},
      {6, {1, 4}, 1, false, {5, 6, 7}, 7},
      {4, {}, 1, true, {4, 5, 6}, 1},
      {6, {1, 4}, 1, true, {6, 7, 8}, 4},
  };
  for (const Row& row : rows) {
    ScriptList list;
    for (int i = 0; i < row.Before; ++i) list.Lines.push_back(MakeTextLine("old"));
    for (int i : row.Selected) list.Lines[static_cast<std::size_t>(i)].Selected = true;
    list.CurLine = row.CurLine;
    BuildTheScript(list, "<BEEP><CLIPC><CLIPP>", row.Append);
    std::vector<int> at;
    for (std::size_t i = 0; i < list.Lines.size(); ++i)
      if (list.Lines[i].Form == LineForm::Command) at.push_back(static_cast<int>(i));
    EXPECT_EQ(at, row.NewAt) << row.Before << " lines, CurLine " << row.CurLine;
    EXPECT_EQ(list.CurLine, row.CurLineAfter);
  }
  ScriptList empty;
  empty.CurLine = -1;
  BuildTheScript(empty, "", false);
  EXPECT_TRUE(empty.Lines.empty());
  EXPECT_EQ(empty.CurLine, -1);
}

}  // namespace
}  // namespace editor::script
