/*
 * Finds the dialog for a command kind and turns what it builds into script text or a script line.
 * RowOf looks the kind up in a table joined from the dialog families, and the row's Run shows the
 * dialog. Rows made by DialogRow call OpenDialogFor to prepare the controls first. BridgeToken
 * returns the raw token, and RunBridge parses that token into one line.
 */
#include "editor/commands/Bridges.h"

#include <algorithm>

#include "editor/commands/FlowDialogs.h"
#include "editor/commands/KeyDialogs.h"
#include "editor/commands/MacroDialogs.h"
#include "editor/commands/TextDialogs.h"
#include "editor/commands/WindowDialogs.h"
#include "editor/script/DisplayTexts.h"
#include "editor/commands/MediaDialogs.h"
#include "editor/commands/VariableDialogs.h"
#include "editor/commands/FileDialogs.h"
#include "editor/commands/SystemDialogs.h"
#include "editor/commands/ConditionDialogs.h"
#include "editor/commands/MouseDialogs.h"
#include "editor/commands/TimeDialogs.h"
#include "editor/commands/TextEditor.h"
#include "editor/commands/EmailDialogs.h"

namespace editor::commands {

namespace {

using foundation::TokenFields;
using foundation::TokenId;

// "End If", "Else", "Macro Stop" and "Terminate Keyloom" have nothing to set:
// the line is made at once.
std::vector<BridgeRow> EmptyBridges() {
  // One row serves all four kinds, and call.Kind picks the token. The line being modified is not
  // looked at.
  return {{{137, 138, 139, 151}, [](const BridgeCall& call) { return PlainToken(call.Kind); }}};
}

const std::vector<BridgeRow>& Table() {
  // Built once, on first use, and not changed afterwards, so the row pointers RowOf returns stay
  // valid.
  static const std::vector<BridgeRow> table = [] {
    std::vector<BridgeRow> rows;
    for (auto family : {EmptyBridges, KeyBridges, TextBridges, WindowBridges, FlowBridges, MacroBridges, MediaBridges, VariableBridges, FileBridges, SystemBridges, ConditionBridges, DateTimeBridges, MouseBridges, TextEditorBridges, EmailBridges})
      for (BridgeRow& row : family()) rows.push_back(std::move(row));
    return rows;
  }();
  return table;
}

const BridgeRow* RowOf(int kind) {
  // The first match wins: if two families listed the same kind, the one earlier in Table's list
  // would run.
  for (const BridgeRow& row : Table())
    if (std::find(row.Kinds.begin(), row.Kinds.end(), kind) != row.Kinds.end()) return &row;
  return nullptr;
}

// The same-named fields of `from` in a token `to`, the rest blank.
TokenFields Moved(const TokenFields& from, TokenId to) {
  // The loop goes over the fields of the target, so source fields it lacks are dropped. Number,
  // text and the variable flag move together, which keeps a variable a variable.
  TokenFields out = foundation::BlankToken(to);
  for (foundation::FieldValue& v : out.Values) {
    if (!v.Spec || !v.Spec->IsField()) continue;
    if (const foundation::FieldValue* old = from.Find(v.Spec->Name)) {
      v.Number = old->Number;
      v.IsVariable = old->IsVariable;
      v.Text = old->Text;
    }
  }
  return out;
}

// A script may hold older forms of the tokens a dialog builds, or forms the
// dialog writes otherwise; each reads as the form the dialog reopens.
std::optional<TokenFields> DialogForm(const TokenFields& f) {
  // Builds the Rep3 form of an older repeat. A Repeat with count 5 becomes kind 1, count 5, start
  // 1, step 1; a PromptRep becomes kind 2 with count 0.
  auto startRepeat = [&](int kind, std::int64_t count, std::int64_t start, std::int64_t step) {
    TokenFields out = foundation::BlankToken(TokenId::Rep3);
    out.SetInt("kind", kind);
    out.SetInt("count", count);
    out.SetInt("start", start);
    out.SetInt("step", step);
    out.SetInt("counterVariable", 1);
    return out;
  };
  switch (f.Id) {
    case TokenId::Repeat: return startRepeat(1, f.Int("count"), 1, 1);
    case TokenId::Rep: return startRepeat(1, f.Int("count"), f.Int("start"), f.Int("step"));
    case TokenId::PromptRep: return startRepeat(2, 0, 1, 1);
    case TokenId::Rep3: {
      const std::int64_t kind = f.Int("kind");
      if (kind == 3) return foundation::BlankToken(TokenId::EndRep);
      if (kind == 4) {
        const std::int64_t width = std::clamp<std::int64_t>(f.Int("count"), 1, 4);
        return foundation::BlankToken(static_cast<TokenId>(static_cast<int>(TokenId::I) + width - 1));
      }
      if (kind == 2) return startRepeat(2, 0, 1, 1);
      // Other kinds have no second form to try; OpenDialogFor has already offered the record as it
      // stands.
      return std::nullopt;
    }
    case TokenId::Launch: return Moved(f, TokenId::LaunchDel);
    case TokenId::LaunchNo: return Moved(f, TokenId::LaunchNo2);
    case TokenId::LaunchYes: return Moved(f, TokenId::LaunchYes2);
    case TokenId::WPos: return Moved(f, TokenId::WPos2);
    default: return std::nullopt;
  }
}

}  // namespace

// Defaults go in before the line's fields or the chosen kind are applied on top. On false,
// DialogRow returns an empty token without showing the dialog.
bool OpenDialogFor(CommandDialog& dialog, const BridgeCall& call) {
  dialog.ApplyDefaults();
  if (call.Line) {
    if (call.Line->Form != script::LineForm::Command) return false;
    // The record is tried unchanged first, and only a refusal leads to the converted form.
    if (dialog.PresetFromToken(call.Line->Record)) return true;
    const std::optional<TokenFields> own = DialogForm(call.Line->Record);
    return own && dialog.PresetFromToken(*own);
  }
  // Several display rows can share a kind; the first one the dialog accepts is checked.
  for (const script::DisplayRow& row : script::DisplayRows())
    if (row.Kind == call.Kind && dialog.SelectChoice(row.Id, row.SubField, row.From)) return true;
  return false;
}

std::string PlainToken(int kind) {
  for (const script::DisplayRow& row : script::DisplayRows()) {
    if (row.Kind != kind) continue;
    TokenFields fields = foundation::BlankToken(row.Id);
    // Where a kind is one variety of a token, SubField set to From selects it. A row whose token
    // cannot be written is passed over, and the result is empty if none can.
    if (!row.SubField.empty()) fields.SetInt(row.SubField, row.From);
    if (std::optional<std::string> token = foundation::WriteToken(fields)) return *token;
  }
  return {};
}

bool HasBridge(int kind) { return RowOf(kind) != nullptr; }

std::string BridgeToken(const BridgeCall& call) {
  const BridgeRow* row = RowOf(call.Kind);
  return row ? row->Run(call) : std::string();
}

std::optional<script::ScriptLine> RunBridge(const BridgeCall& call) {
  const std::string token = BridgeToken(call);
  if (token.empty()) return std::nullopt;
  script::ScriptList made;
  script::BuildTheScript(made, token, true);
  // The token must parse to exactly one line. None or several count as no result, so the caller
  // never gets just part of what was built.
  if (made.Lines.size() != 1) return std::nullopt;
  script::ScriptLine line = std::move(made.Lines.front());
  // A few lines read otherwise when the dialog has just made them.
  if (line.Form == script::LineForm::Command)
    if (std::optional<script::LineLook> look = script::MadeLookOf(line.Record)) line.Display = std::move(look->Display);
  return line;
}

}  // namespace editor::commands
