// The Editor page's edits on the line list: (lines, selection, edit) →
// lines, highlight, selection, clipboard text; and the indents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/script/ScriptLines.h"

namespace editor::script {
namespace {

// One remark line per letter: "ab" is "<REM:a><REM:b>".
std::string R(std::string_view letters) {
  std::string out;
  // The first operand has to be a std::string. A bare literal plus a char would move the pointer
  // instead of joining text.
  for (char c : letters) out += std::string("<REM:") + c + ">";
  return out;
}

ScriptList ListOf(const std::string& script, const std::vector<int>& selected, int curLine) {
  ScriptList list;
  BuildTheScript(list, script, true);
  // at() throws on an index outside the list, so a mistyped row fails loudly instead of writing
  // past the end.
  for (int i : selected) list.Lines.at(static_cast<std::size_t>(i)).Selected = true;
  list.CurLine = curLine;
  return list;
}

// The indexes come out in ascending order, whatever order the lines were selected in, so the
// expected vectors must be written ascending too.
std::vector<int> SelectedOf(const ScriptList& list) {
  std::vector<int> out;
  for (std::size_t i = 0; i < list.Lines.size(); ++i)
    if (list.Lines[i].Selected) out.push_back(static_cast<int>(i));
  return out;
}

using Edit = std::function<EditResult(ScriptList&, std::string& clipboard)>;

// These wrappers give the edits one signature, so a table row can hold any of them. Most leave the
// clipboard argument alone; copy and cut write to it.
const Edit kDelete = [](ScriptList& l, std::string&) { return DeleteLines(l); };
const Edit kDup = [](ScriptList& l, std::string&) { return DuplicateLines(l); };
const Edit kUp = [](ScriptList& l, std::string&) { return MoveUp(l); };
const Edit kDown = [](ScriptList& l, std::string&) { return MoveDown(l); };
// Copying changes no line, so a default result is returned, which the table expects to read as not
// changed and without a message.
const Edit kCopy = [](ScriptList& l, std::string& c) {
  c = CopyLines(l);
  return EditResult{};
};
// CutLines hands back the cut text and reports its outcome through the pointer, the other way
// round from DeleteLines, so the wrapper swaps the two into place.
const Edit kCut = [](ScriptList& l, std::string& c) {
  EditResult r;
  c = CutLines(l, &r);
  return r;
};
const Edit kToggle = [](ScriptList& l, std::string&) { return ToggleDisabled(l); };
Edit Paste(std::string text) {
  // The text is captured by copy because the returned function is called long after the parameter
  // has gone.
  return [text](ScriptList& l, std::string&) { return PasteText(l, text); };
}
const Edit kSelectAllDelete = [](ScriptList& l, std::string&) {
  SelectAll(l);
  return DeleteLines(l);
};
// The list's own click, after the user changed what is highlighted.
const Edit kClick = [](ScriptList& l, std::string&) {
  // The start state already holds the selection the user left behind; the click then has to bring
  // CurLine into line with it.
  ClickLine(l);
  return EditResult{};
};

// An edit made on a list: the script, its selected lines and highlight, and
// what is done to them.
struct Start {
  // What names the case in failure messages. The rest is what Made needs, so both tables below
  // derive their rows from this type and add their expectations.
  const char* What;
  std::string Script;
  std::vector<int> Selected;
  int CurLine;
  Edit Do;
};
struct Outcome {
  ScriptList List;
  std::string Clipboard;
  EditResult Result;
};
// The list is built afresh from the start, which stays untouched, and the edit then works in place
// on the list and clipboard inside the outcome.
Outcome Made(const Start& start) {
  Outcome out{ListOf(start.Script, start.Selected, start.CurLine), {}, {}};
  out.Result = start.Do(out.List, out.Clipboard);
  return out;
}

TEST(LineEditing, EditsOnTheList) {
  constexpr std::string_view kNoLine = "No script line selected.  Please select one.";
  // Row is an aggregate with a base, so a row lists the fields of Start first and its own after
  // them in one flat brace list. Made takes the base part by reference.
  struct Row : Start {
    std::string After;
    int CurLineAfter;
    std::vector<int> SelectedAfter;
    std::string Clipboard;
    bool Changed;
    std::string_view Message;
  };
  // Duplicates go after the last selected line: b and d of "abcde" give "abcd", "bd", "e". With
  // one line the highlight moves to the copy, with several it stays on the originals. Moving works
  // line by line: c and e of "abcde" each pass one neighbour, giving "acbed" with 1 and 3
  // selected. If the first selected line is already at the top, none of the block moves and the
  // edit reports no change.
  const Row rows[] = {
      {"delete the last line", R("abc"), {2}, 2, kDelete, R("ab"), 1, {1}, "", true, ""},
      {"delete the only line", R("a"), {0}, 0, kDelete, "", -1, {}, "", true, ""},
      {"delete with nothing highlighted", R("ab"), {}, -1, kDelete, R("ab"), -1, {}, "", false, kNoLine},
      {"delete two lines", R("abcd"), {0, 2}, 2, kDelete, R("bd"), 0, {0}, "", true, ""},
      {"select all and delete", R("abc"), {1}, 1, kSelectAllDelete, "", -1, {}, "", true, ""},
      {"select all of one line and delete it", R("a"), {}, -1, kSelectAllDelete, "", -1, {}, "", true, ""},
      {"duplicate one line", R("abc"), {1}, 1, kDup, R("abbc"), 2, {2}, "", true, ""},
      {"duplicate two lines", R("abcde"), {1, 3}, 3, kDup, R("abcdbde"), 3, {1, 3}, "", true, ""},
      {"duplicate with nothing highlighted", R("ab"), {}, -1, kDup, R("ab"), -1, {}, "", false, kNoLine},
      {"move one line up", R("abc"), {1}, 1, kUp, R("bac"), 0, {0}, "", true, ""},
      {"move one line down", R("abc"), {1}, 1, kDown, R("acb"), 2, {2}, "", true, ""},
      {"move a block down", R("abcde"), {1, 2, 3}, 3, kDown, R("aebcd"), 3, {2, 3, 4}, "", true, ""},
      {"move a block up", R("abcde"), {2, 4}, 4, kUp, R("acbed"), 4, {1, 3}, "", true, ""},
      {"a block at the top stays", R("abc"), {0, 2}, 2, kUp, R("abc"), 2, {0, 2}, "", false, ""},
      {"copy two lines", R("abc"), {0, 2}, 2, kCopy, R("abc"), 2, {0, 2}, R("ac"), false, ""},
      {"cut two lines", R("abc"), {0, 1}, 1, kCut, R("c"), 0, {0}, R("ab"), true, ""},
      // the last line pasted is the one highlighted, and the next goes after it
      {"paste with nothing highlighted", R("ab"), {}, -1, Paste(R("xy")), R("xyab"), 1, {1}, "", true, ""},
      {"paste after the highlight", R("ab"), {0}, 0, Paste("text" + R("x")), R("a") + "text" + R("x") + R("b"), 2,
       {2}, "", true, ""},
      {"paste after the last of several", R("abc"), {0, 1}, 0, Paste(R("x")), R("abxc"), 2, {2}, "", true, ""},
      // a click: one line highlighted is the line the edits act on; none, none
      {"a click that leaves one line", R("abc"), {2}, 0, kClick, R("abc"), 2, {2}, "", false, ""},
      {"a click that leaves none", R("abc"), {}, 2, kClick, R("abc"), -1, {}, "", false, ""},
      {"a click that leaves several", R("abc"), {0, 2}, 2, kClick, R("abc"), 2, {0, 2}, "", false, ""},
      {"disable a line", "<BEEP><REP3:01:000001:000001:0005:0:00:>", {1}, 1, kToggle,
       "<BEEP><DIS:<REP3:01:000001:000001:0005:0:00:>\x02", 1, {1}, "", true, ""},
      {"enable a line", "<BEEP><DIS:<CLIPC>x<CLIPP>\x02<BEEP>", {1}, 1, kToggle, "<BEEP><CLIPC>x<CLIPP><BEEP>", 1, {1},
       "", true, ""},
      {"a text holding code 2 stays enabled", "a\x02", {0}, 0, kToggle, "a\x02", 0, {0}, "", false,
       "This line holds the character that ends a disabled line (code 2), so it cannot be disabled."},
  };
  for (const Row& row : rows) {
    const auto [list, clipboard, result] = Made(row);
    // The lines are joined back into one script, so the comparison covers their order and their
    // tokens at once.
    EXPECT_EQ(ScriptText(list.Lines), row.After) << row.What;
    EXPECT_EQ(list.CurLine, row.CurLineAfter) << row.What;
    EXPECT_EQ(SelectedOf(list), row.SelectedAfter) << row.What;
    EXPECT_EQ(clipboard, row.Clipboard) << row.What;
    EXPECT_EQ(result.Changed, row.Changed) << row.What;
    EXPECT_EQ(result.Message, row.Message) << row.What;
  }
}

// Joining lines never changes how the lines nobody edited play: an edit that
// would let a token, a variable reference or a CR LF pair reach across a
// line's edge is refused and leaves everything as it was.
TEST(LineEditing, EditsNeverRunTheOtherLinesTogether) {
  constexpr std::string_view kJoin = kLinesWouldJoinText;
  const std::string box = "<TBOX:<HEAD:x>y>";
  const std::string rep = "<REP3:01:000001:000001:0003:0:00:>";
  // LinesAfter is checked besides the text because equal text can hide a different split: after
  // the beep between "abc" and "def" is deleted the text is "abcdef", yet it must still be two
  // lines.
  struct Row : Start {
    std::string After;
    std::size_t LinesAfter;
    std::string_view Message;
  };
  // Taking the beep out of "x<<BEEP>ENTER>" would leave "x<ENTER>", where two stretches of plain
  // text have become a key. In the same way "\r" and "\n" would meet as one Enter. A closed
  // reference, "%T1%", has its own end and may stand before anything.
  const Row rows[] = {
      // an unfinished ending would take in what comes after it
      {"a box after a reference the script's end closes", "<TVAR:64:01:seven>z%T64", {1}, 1, Paste(box),
       "<TVAR:64:01:seven>z%T64", 2, kJoin},
      {"a box after a token the script's end cuts off", "abc<MACRUN:Hel", {0}, 0, Paste(box), "abc<MACRUN:Hel", 1,
       kJoin},
      {"a beep after a token too short for its fields", "ab<TVAR:6", {0}, 0, Paste("<BEEP>"), "ab<TVAR:6", 1, kJoin},
      {"text before a line that ends a token", "ENTER>", {}, -1, Paste("x<"), "ENTER>", 1, kJoin},
      // two lines would meet in one token or one Enter
      {"deleting between two halves of a key", "x<<MACRUN:foo>ENTER>", {1}, 1, kDelete, "x<<MACRUN:foo>ENTER>", 3,
       kJoin},
      {"deleting between two halves of a box", "x<TB<MACRUN:foo>OX:<HEAD:a>b>", {1}, 1, kDelete,
       "x<TB<MACRUN:foo>OX:<HEAD:a>b>", 3, kJoin},
      {"deleting between CR and LF", "a\r<ENDIF>\nb", {1}, 1, kDelete, "a\r<ENDIF>\nb", 3, kJoin},
      {"cutting between two halves of a key", "x<<BEEP>ENTER>", {1}, 1, kCut, "x<<BEEP>ENTER>", 3, kJoin},
      {"moving a line from between two halves", "x<<BEEP>ENTER>", {1}, 1, kUp, "x<<BEEP>ENTER>", 3, kJoin},
      {"duplicating a reference the script's end closes", "%T1<BEEP>", {0}, 0, kDup, "%T1<BEEP>", 1, kJoin},
      {"enabling a line that ends in a reference", "<DIS:ab%T1\x02<BEEP>", {0}, 0, kToggle,
       "<DIS:ab%T1\x02<BEEP>", 2, kJoin},
      // joins that play as before are made
      {"deleting between two texts", "abc<BEEP>def", {1}, 1, kDelete, "abcdef", 2, ""},
      {"deleting between a closed reference and a key", "%T1%<BEEP><ENTER>", {1}, 1, kDelete, "%T1%<ENTER>", 2, ""},
      {"a reference in a repeat ends at the block's end", rep + "%T1<ENDREP>", {1}, 1, kDup, rep + "%T1<ENDREP>", 3,
       kJoin},
      {"moving a closed line past a reference's line", "a%T1%<BEEP>", {1}, 1, kUp, "<BEEP>a%T1%", 2, ""},
  };
  for (const Row& row : rows) {
    const auto [list, clipboard, result] = Made(row);
    EXPECT_EQ(ScriptText(list.Lines), row.After) << row.What;
    EXPECT_EQ(list.Lines.size(), row.LinesAfter) << row.What;
    EXPECT_EQ(result.Message, row.Message) << row.What;
    // The rows here are either refused with a message or carried out without one, so the empty
    // message stands for Changed.
    EXPECT_EQ(result.Changed, row.Message.empty()) << row.What;
    // This also holds for the refused cut: text that was not removed must not reach the clipboard.
    EXPECT_EQ(clipboard, "") << row.What;
  }
}

TEST(LineEditing, IndentsFollowTheBlocks) {
  struct Row {
    std::string Script;
    std::vector<int> Indents;
  };
  // A level is 3 columns. ELSE stands at the depth of its IF and its body goes in again. End
  // tokens without a beginning stay at 0 and do not go negative. REP3 with code 04 is a counter
  // and opens nothing, so the x after it stays at 3, and a disabled opener does not indent either.
  const Row rows[] = {
      {"<REP3:01:000001:000001:0005:0:00:>x<ENDREP>", {0, 3, 0}},
      {"<IFVAR:1:01:1:a>x<ELSE>y<ENDIF>", {0, 3, 0, 3, 0}},
      {"<IFOTH:01:0:f><IFMESS:1:a\x01" "b\x01" "c\x01" "d\x01>x<ENDIF><ENDIF>", {0, 3, 6, 3, 0}},
      {"<CTLD>x<CTLU>y", {0, 3, 0, 0}},
      {"<BEGCLIP>x<ENDCLIP><BTFBEG:001:000001:000000:f>y<BTFEND>", {0, 3, 0, 0, 3, 0}},
      {"<ENDREP><ENDIF>x", {0, 0, 0}},
      {"<REPEAT:0002><REP3:04:000001:000001:0002:0:00:>x", {0, 3, 3}},
      {"<DIS:<REP3:01:000001:000001:0005:0:00:>\x02x<ENDREP>", {0, 0, 0}},
  };
  for (const Row& row : rows) {
    ScriptList list;
    BuildTheScript(list, row.Script, true);
    SetIndents(list);
    std::vector<int> indents;
    for (const ScriptLine& line : list.Lines) indents.push_back(line.Indent);
    EXPECT_EQ(indents, row.Indents) << row.Script;
  }
}

TEST(LineEditing, ButtonStates) {
  // The highlighted line is the disabled one, so Remove turns into Enable. It has a neighbour on
  // both sides, which is what allows Up and Down together.
  ScriptList list = ListOf(R("a") + "<DIS:<BEEP>\x02" + R("c"), {1}, 1);
  ButtonStates s = EnableDisable(list);
  EXPECT_TRUE(s.Remove && s.RemoveIsEnable && s.Modify && s.Up && s.Down && s.DupCopyDelete);
  // Two lines are selected, beginning at the top: there is no room to go up, but c below leaves
  // room to go down. Remove and Modify are off for a selection of several lines.
  list = ListOf(R("abc"), {0, 1}, 1);
  s = EnableDisable(list);
  EXPECT_FALSE(s.Remove || s.Modify || s.Up);
  EXPECT_TRUE(s.Down && s.DupCopyDelete && s.Paste);
  list = ListOf(R("abc"), {}, -1);
  s = EnableDisable(list);
  // The terms are joined with "or", so a single button left on makes this fail. Pasting needs no
  // highlight and stays possible.
  EXPECT_FALSE(s.Remove || s.Modify || s.Up || s.Down || s.DupCopyDelete);
  EXPECT_TRUE(s.Paste);
}

}  // namespace
}  // namespace editor::script
