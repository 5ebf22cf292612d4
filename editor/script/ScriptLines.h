#pragma once
// The script editor's model: a macro's script as a list of lines, read from
// script text and written back to it, and the edits the Editor page makes on
// the list. No widgets: the window shows `Lines` and calls these functions.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TokenFields.h"

namespace editor::script {

enum class LineForm : std::uint8_t {
  Command,   // a command token: Record holds its fields
  Text,      // "Text Type": Bytes holds the run as typed (plain characters, named keys, Alt codes)
  Disabled,  // "Disabled Line": Bytes holds the switched-off token text
  Kept,      // a token the editor has no command for: Bytes holds it, written back as it stands
};

struct ScriptLine {
  LineForm Form = LineForm::Text;
  int Kind = 0;         // command kind 1 … 154; 1 for Text lines, 0 for Disabled and Kept lines
  std::string Display;  // as made, without the indent
  int Indent = 0;       // blanks before the display text; set by SetIndents
  bool Selected = false;
  foundation::TokenFields Record;  // Command lines: the token's fields
  // Text, Disabled and Kept lines: their bytes. A Command line read from a
  // script whose fields would be written with other characters (a number
  // with blanks in it, say) keeps the token's own characters here, so an
  // untouched line plays exactly as before; a line made from fields has none.
  std::string Bytes;
};

// A line for these fields, as a command dialog makes it; a Kept line when no
// command kind serves them.
ScriptLine MakeLine(foundation::TokenFields fields);
ScriptLine MakeTextLine(std::string run);
ScriptLine MakeDisabledLine(std::string tokens);

// Whether two lines hold the same: form, kind, bytes and field values (the
// display, indent and selection aside).
bool SameContent(const ScriptLine& a, const ScriptLine& b);

// The token text of one line (the "<DIS:" wrapper for a disabled line), and
// of the whole script: the lines' texts one after another.
std::string GetText(const ScriptLine& line);
std::string ScriptText(const std::vector<ScriptLine>& lines);

// A script as a person reads it where it is shown whole (Quick Info): the
// byte that ends a disabled stretch ("<DIS:" … byte 2), which has no glyph,
// shown as the ">" that closes the wrapper. Every other byte as it is.
std::string ScriptAsText(std::string_view script);

struct ScriptList {
  std::vector<ScriptLine> Lines;
  int CurLine = -1;  // the highlighted line, -1 for none

  int SelectedCount() const;
};

// Reads script text into lines. Append: every line goes to the end.
// Otherwise the lines go in order after the highlighted line (after the last
// selected one when several are selected; at the top with none), and
// CurLine ends on the last line inserted. Indents are left to SetIndents.
void BuildTheScript(ScriptList& list, std::string_view text, bool append);

// Whether every line of `after` that `before` holds too is played as it was:
// the player's walk (tokens, variable references, CR LF pairs) takes its
// characters in the same steps, none reaching into a neighbour that it did
// not reach into before. Lines new in `after` are what the user edited.
bool KeepsHowLinesPlay(const std::vector<ScriptLine>& before, const std::vector<ScriptLine>& after);

// The edits below, and the command dialogs' new and modified lines, are not
// made when they would change how the lines around them play: an unfinished
// ending would take in the line after it, or two lines would meet in one
// token or one Enter.
inline constexpr std::string_view kLinesWouldJoinText =
    "This change would run the lines around it together, so that they play differently (a line ends in an "
    "unfinished token or variable reference, or a CR would meet an LF).  Nothing was changed.";

// What an edit did: Changed when the script changed; Message, when not
// empty, is what the window shows in an "Error" box (the list is untouched).
struct EditResult {
  bool Changed = false;
  std::string Message;
};

// Copy: DupAnItem inserts before InsertAt a copy of line Source (unselected).
void DupAnItem(ScriptList& list, int insertAt, int source);

EditResult DeleteLines(ScriptList& list);
EditResult DuplicateLines(ScriptList& list);
EditResult MoveUp(ScriptList& list);
EditResult MoveDown(ScriptList& list);
// The token text of the selected lines in list order; empty when none.
std::string CopyLines(const ScriptList& list);
// The same, and the lines are removed.
std::string CutLines(ScriptList& list, EditResult* result = nullptr);
// The clipboard's text, parsed in after the highlighted line; the last line
// pasted is highlighted then.
EditResult PasteText(ScriptList& list, std::string_view text);
void SelectAll(ScriptList& list);
// A click: with exactly one line selected it becomes the highlighted line;
// with none, no line is (the edits then act on nothing).
void ClickLine(ScriptList& list);
// Switches the highlighted line off, or a disabled line back on.
EditResult ToggleDisabled(ScriptList& list);
// Re-indents every line by the block structure of the script.
void SetIndents(ScriptList& list);

// The buttons and Edit menu items for the current selection.
struct ButtonStates {
  bool Remove = false;       // "Disable" / "Enable"
  bool RemoveIsEnable = false;
  bool Modify = false;
  bool Up = false, Down = false;
  bool DupCopyDelete = false;  // Dup, Copy, Delete, Cut
  bool Paste = true;
};
ButtonStates EnableDisable(const ScriptList& list);

}  // namespace editor::script
