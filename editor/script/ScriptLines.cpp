#include "editor/script/ScriptLines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>
#include <utility>

#include "editor/script/DisplayTexts.h"
#include "foundation/ScriptWalk.h"

namespace editor::script {
namespace {

using foundation::TokenFields;
using foundation::TokenId;

// Whether the token at `pos`, which runs to the end of the text it was read
// in, is closed: a closed token keeps its length when more text follows it,
// one cut off by that end would reach into that text.
bool ClosedAtEnd(std::string_view text, std::size_t pos, const foundation::TokenMatch& m) {
  std::string probe(text.substr(pos));
  probe += 'x';
  const foundation::TokenMatch again = foundation::MatchToken(probe, 0);
  return again && again.Def == m.Def && again.Length == m.Length;
}

// Whether a recognised token is typed as part of a text run: the named keys,
// the modifier names and the Alt-keypad codes.
bool JoinsTextRun(TokenId id) {
  return foundation::Token(id).Family == foundation::TokenFamily::NamedKey || id == TokenId::Shift ||
         id == TokenId::Ctrl || id == TokenId::Alt || id == TokenId::AltCode || id == TokenId::AltCode4;
}

void CopyNumber(TokenFields& to, std::string_view toName, const TokenFields& from, std::string_view fromName) {
  foundation::FieldValue& v = to.Field(toName);
  const foundation::FieldValue& w = from.Field(fromName);
  v.Number = w.Number;
  v.IsVariable = w.IsVariable;
}

// The forms the editor reads but no longer writes, as the tokens it writes
// in their place; nothing for every other token. The older repeat forms play
// as the current one only while their block has its "<ENDREP>" (without it
// the player stops them differently), so `blockClosed` says whether it has.
std::optional<TokenFields> CurrentForm(const TokenFields& f, bool blockClosed) {
  auto repeat = [](std::int64_t kind) {
    TokenFields r = foundation::BlankToken(TokenId::Rep3);
    r.SetInt("kind", kind);
    r.SetInt("start", 1);
    r.SetInt("step", 1);
    return r;
  };
  auto launch = [&](TokenId id) {
    TokenFields r = foundation::BlankToken(id);
    if (f.Find("delay")) r.SetInt("delay", f.Int("delay"));
    if (r.Find("timeout")) r.SetInt("timeout", 12);  // what the older forms wait
    if (r.Find("title")) r.SetText("title", f.Text("title"));
    r.SetText("program", f.Text("program"));
    return r;
  };
  const foundation::TokenFamily family = foundation::Token(f.Id).Family;
  if (family == foundation::TokenFamily::Repeat && !blockClosed) return std::nullopt;
  switch (f.Id) {
    case TokenId::Repeat: {
      TokenFields r = repeat(1);
      CopyNumber(r, "count", f, "count");
      return r;
    }
    case TokenId::Rep: {
      // This form plays its numbers as 16 bits without a sign; a count that
      // wraps past what the current form's four digits hold stays as it is.
      auto word = [&](std::string_view name) { return static_cast<std::int64_t>(static_cast<std::uint16_t>(f.Int(name))); };
      if (word("count") > 9999) return std::nullopt;
      TokenFields r = repeat(1);
      r.SetInt("count", word("count"));
      r.SetInt("start", word("start"));
      r.SetInt("step", word("step"));
      return r;
    }
    case TokenId::PromptRep:
      return repeat(2);
    case TokenId::WPos: {
      TokenFields r = foundation::BlankToken(TokenId::WPos2);
      CopyNumber(r, "x", f, "x");
      CopyNumber(r, "y", f, "y");
      r.SetText("title", f.Text("title"));
      return r;
    }
    case TokenId::Launch:
      return launch(TokenId::LaunchDel);
    case TokenId::LaunchNo:
      return launch(TokenId::LaunchNo2);
    case TokenId::LaunchYes:
      return launch(TokenId::LaunchYes2);
    default:
      return std::nullopt;
  }
}

ScriptLine KeptLine(std::string_view bytes) {
  ScriptLine line;
  line.Form = LineForm::Kept;
  line.Display = KeptDisplay(bytes);
  line.Bytes = std::string(bytes);
  return line;
}

// The line for the recognised token `token` (its whole text). With
// `modernise`, an older form becomes its current form; `modernised` is set
// when it did.
ScriptLine TokenLine(std::string_view token, const foundation::TokenMatch& m, bool modernise, bool blockClosed,
                     bool& modernised) {
  TokenFields fields = foundation::ReadToken(token, 0, m);
  if (fields.Id == TokenId::Dis) return MakeDisabledLine(fields.Text("command"));
  std::optional<LineLook> look = LookOf(fields);
  if (!look) return KeptLine(token);
  ScriptLine line;
  line.Form = LineForm::Command;
  line.Kind = look->Kind;
  line.Display = std::move(look->Display);
  // An older form is written in its current form, which plays the same.
  if (std::optional<TokenFields> current = modernise ? CurrentForm(fields, blockClosed) : std::nullopt) {
    if (foundation::WriteToken(*current)) {
      line.Record = std::move(*current);
      modernised = true;
      return line;
    }
  }
  const std::optional<std::string> written = foundation::WriteToken(fields);
  if (!written || *written != token) line.Bytes = std::string(token);
  line.Record = std::move(fields);
  return line;
}

// The lines of a script, in order, cut only between the player's steps: a
// variable reference, a CR LF pair and a token stay within one line.
std::vector<ScriptLine> ReadLines(std::string_view text, bool modernise, bool& modernised) {
  std::vector<ScriptLine> lines;
  std::string run;
  auto flush = [&] {
    if (run.empty()) return;
    lines.push_back(MakeTextLine(std::move(run)));
    run.clear();
  };
  for (const foundation::ScriptStep& step : foundation::ScriptSteps(text)) {
    const std::string_view bytes = text.substr(step.Pos, step.Length);
    const foundation::TokenMatch& m = step.Match;
    // A token cut off by the end of its text stays as the characters it is.
    if (!m || JoinsTextRun(m.Id()) ||
        (step.Pos + step.Length == step.End && !ClosedAtEnd(text.substr(0, step.End), step.Pos, m))) {
      run.append(bytes);
      continue;
    }
    flush();
    const bool blockClosed = m.Def->Family != foundation::TokenFamily::Repeat ||
                             foundation::FindRepeatEnd(text.substr(0, step.End), step.Pos + step.Length - 1);
    lines.push_back(TokenLine(bytes, m, modernise, blockClosed, modernised));
  }
  flush();
  return lines;
}

// The lines of a script. Older forms are written in their current form
// unless that changes what the script holds: a stray "<" before such a token
// can reach over the longer current form and start a token of its own.
std::vector<ScriptLine> ReadScript(std::string_view text) {
  bool modernised = false;
  std::vector<ScriptLine> lines = ReadLines(text, true, modernised);
  if (!modernised) return lines;
  const std::vector<ScriptLine> again = ReadLines(ScriptText(lines), true, modernised);
  const bool stable = again.size() == lines.size() &&
                      std::equal(lines.begin(), lines.end(), again.begin(), SameContent);
  return stable ? lines : ReadLines(text, false, modernised);
}

std::vector<int> SelectedIndexes(const ScriptList& list) {
  std::vector<int> out;
  for (std::size_t i = 0; i < list.Lines.size(); ++i)
    if (list.Lines[i].Selected) out.push_back(static_cast<int>(i));
  return out;
}

void SelectOnly(ScriptList& list, int index) {
  for (std::size_t i = 0; i < list.Lines.size(); ++i) list.Lines[i].Selected = static_cast<int>(i) == index;
}

// After lines were removed: the highlight stays at `index`, or goes to the
// last line when that is past the end, or to none in an empty list.
void HighlightAfterRemoval(ScriptList& list, int index) {
  const int count = static_cast<int>(list.Lines.size());
  list.CurLine = count == 0 ? -1 : std::min(index, count - 1);
  SelectOnly(list, list.CurLine);
}

bool HasCurLine(const ScriptList& list) {
  return list.CurLine >= 0 && list.CurLine < static_cast<int>(list.Lines.size());
}

constexpr std::string_view kNoLineSelected = "No script line selected.  Please select one.";

// An edit that would change how the lines it did not touch play is not made:
// `edit` runs on the list, and when a line that was there before is now
// played otherwise, the list goes back to what it was and the result says why.
template <class Edit>
EditResult Guarded(ScriptList& list, Edit edit) {
  ScriptList before = list;
  EditResult result = edit();
  if (result.Changed && !KeepsHowLinesPlay(before.Lines, list.Lines)) {
    list = std::move(before);
    return {false, std::string(kLinesWouldJoinText)};
  }
  return result;
}

}  // namespace

namespace {

// Each line's text with the player's steps that start in it, where the line
// stands in the script: (offset from the line's start, length, a token or
// not). A step may reach past its line's end.
using Played = std::pair<std::string, std::vector<std::tuple<std::size_t, std::size_t, bool>>>;
std::vector<Played> PlayedLines(const std::vector<ScriptLine>& lines) {
  std::vector<Played> out;
  std::vector<std::size_t> starts;
  std::string joined;
  for (const ScriptLine& line : lines) {
    starts.push_back(joined.size());
    out.push_back({GetText(line), {}});
    joined += out.back().first;
  }
  std::size_t i = 0;
  for (const foundation::ScriptStep& step : foundation::ScriptSteps(joined)) {
    while (i + 1 < starts.size() && starts[i + 1] <= step.Pos) ++i;
    out[i].second.emplace_back(step.Pos - starts[i], step.Length, static_cast<bool>(step.Match));
  }
  return out;
}

}  // namespace

bool KeepsHowLinesPlay(const std::vector<ScriptLine>& before, const std::vector<ScriptLine>& after) {
  std::set<std::string> texts;
  std::set<Played> played;
  for (Played& p : PlayedLines(before)) {
    texts.insert(p.first);
    played.insert(std::move(p));
  }
  for (const Played& p : PlayedLines(after))
    if (texts.count(p.first) && !played.count(p)) return false;
  return true;
}

ScriptLine MakeLine(TokenFields fields) {
  std::optional<LineLook> look = LookOf(fields);
  if (!look) return KeptLine(foundation::WriteToken(fields).value_or(std::string()));
  ScriptLine line;
  line.Form = LineForm::Command;
  line.Kind = look->Kind;
  line.Display = std::move(look->Display);
  line.Record = std::move(fields);
  return line;
}

ScriptLine MakeTextLine(std::string run) {
  ScriptLine line;
  line.Form = LineForm::Text;
  line.Kind = 1;
  line.Display = TextTypeDisplay(run);
  line.Bytes = std::move(run);
  return line;
}

ScriptLine MakeDisabledLine(std::string tokens) {
  ScriptLine line;
  line.Form = LineForm::Disabled;
  line.Display = std::string(kDisabledDisplay);
  line.Bytes = std::move(tokens);
  return line;
}

std::string GetText(const ScriptLine& line) {
  switch (line.Form) {
    case LineForm::Text:
    case LineForm::Kept:
      return line.Bytes;
    case LineForm::Disabled:
      return "<DIS:" + line.Bytes + foundation::kStx;
    case LineForm::Command:
      if (!line.Bytes.empty()) return line.Bytes;
      return foundation::WriteToken(line.Record).value_or(std::string());
  }
  return {};
}

std::string ScriptAsText(std::string_view script) {
  std::string text(script);
  // As the player skips it: from "<DIS:" up to the next byte 2.
  for (std::size_t at = text.find("<DIS:"); at != std::string::npos; at = text.find("<DIS:", at)) {
    const std::size_t end = text.find(foundation::kStx, at);
    if (end == std::string::npos) break;
    text[end] = '>';
    at = end + 1;
  }
  return text;
}

std::string ScriptText(const std::vector<ScriptLine>& lines) {
  std::string out;
  for (const ScriptLine& line : lines) out += GetText(line);
  return out;
}

bool SameContent(const ScriptLine& a, const ScriptLine& b) {
  if (a.Form != b.Form || a.Kind != b.Kind || a.Bytes != b.Bytes) return false;
  const TokenFields& x = a.Record;
  const TokenFields& y = b.Record;
  if (x.Id != y.Id || x.Format != y.Format || x.Values.size() != y.Values.size()) return false;
  for (std::size_t i = 0; i < x.Values.size(); ++i) {
    const foundation::FieldValue& v = x.Values[i];
    const foundation::FieldValue& w = y.Values[i];
    const bool sameNumber = v.Number == w.Number || (std::isnan(v.Number) && std::isnan(w.Number));
    if (v.Spec != w.Spec || !sameNumber || v.IsVariable != w.IsVariable || v.Text != w.Text) return false;
  }
  return true;
}

int ScriptList::SelectedCount() const {
  return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [](const ScriptLine& l) { return l.Selected; }));
}

void BuildTheScript(ScriptList& list, std::string_view text, bool append) {
  const int selected = list.SelectedCount();
  if (selected > 1) list.CurLine = SelectedIndexes(list).back();
  std::vector<ScriptLine> lines = ReadScript(text);
  if (lines.empty()) return;
  const int count = static_cast<int>(list.Lines.size());
  int at = count;
  if (!append) {
    at = selected > 1 || count > 0 ? std::clamp(list.CurLine + 1, 0, count) : 0;
    list.CurLine = at + static_cast<int>(lines.size()) - 1;
  }
  list.Lines.insert(list.Lines.begin() + at, std::make_move_iterator(lines.begin()),
                    std::make_move_iterator(lines.end()));
}

void DupAnItem(ScriptList& list, int insertAt, int source) {
  ScriptLine copy = list.Lines[static_cast<std::size_t>(source)];
  copy.Selected = false;
  list.Lines.insert(list.Lines.begin() + insertAt, std::move(copy));
}

namespace {

EditResult DeleteLinesAsked(ScriptList& list) {
  const std::vector<int> selected = SelectedIndexes(list);
  if (selected.size() < 2) {
    if (!HasCurLine(list)) return {false, std::string(kNoLineSelected)};
    list.Lines.erase(list.Lines.begin() + list.CurLine);
    HighlightAfterRemoval(list, list.CurLine);
  } else {
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) list.Lines.erase(list.Lines.begin() + *i);
    HighlightAfterRemoval(list, selected.front());
  }
  SetIndents(list);
  return {true, {}};
}

EditResult DuplicateLinesAsked(ScriptList& list) {
  const std::vector<int> selected = SelectedIndexes(list);
  if (selected.size() < 2) {
    if (!HasCurLine(list)) return {false, std::string(kNoLineSelected)};
    DupAnItem(list, list.CurLine, list.CurLine);
    ++list.CurLine;
  } else {
    const int after = selected.back() + 1;
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) DupAnItem(list, after, *i);
  }
  SetIndents(list);
  return {true, {}};
}

EditResult Move(ScriptList& list, int step) {
  const std::vector<int> selected = SelectedIndexes(list);
  const int count = static_cast<int>(list.Lines.size());
  auto inside = [&](int i) { return i + step >= 0 && i + step < count; };
  if (selected.size() < 2) {
    if (!HasCurLine(list) || !inside(list.CurLine)) return {};
    std::swap(list.Lines[static_cast<std::size_t>(list.CurLine)], list.Lines[static_cast<std::size_t>(list.CurLine + step)]);
    list.CurLine += step;
    SelectOnly(list, list.CurLine);
  } else {
    // The buttons are off when a selected line stands at the edge it would leave.
    if (!inside(step < 0 ? selected.front() : selected.back())) return {};
    auto moveOne = [&](int i) {
      std::swap(list.Lines[static_cast<std::size_t>(i)], list.Lines[static_cast<std::size_t>(i + step)]);
    };
    if (step < 0) std::for_each(selected.begin(), selected.end(), moveOne);
    else std::for_each(selected.rbegin(), selected.rend(), moveOne);
  }
  SetIndents(list);
  return {true, {}};
}

}  // namespace

EditResult MoveUp(ScriptList& list) {
  return Guarded(list, [&] { return Move(list, -1); });
}
EditResult MoveDown(ScriptList& list) {
  return Guarded(list, [&] { return Move(list, 1); });
}

namespace {

std::string CutLinesAsked(ScriptList& list, EditResult* result) {
  const std::vector<int> selected = SelectedIndexes(list);
  std::string out = CopyLines(list);
  if (!selected.empty()) {
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) list.Lines.erase(list.Lines.begin() + *i);
    HighlightAfterRemoval(list, selected.front());
  }
  SetIndents(list);
  if (result) *result = {!selected.empty(), {}};
  return out;
}

EditResult PasteTextAsked(ScriptList& list, std::string_view text) {
  const std::size_t before = list.Lines.size();
  BuildTheScript(list, text, false);
  // The last line pasted is the one highlighted, as it is where the next goes.
  if (list.Lines.size() != before) SelectOnly(list, list.CurLine);
  SetIndents(list);
  return {true, {}};
}

EditResult ToggleDisabledAsked(ScriptList& list) {
  if (!HasCurLine(list)) return {};
  const int at = list.CurLine;
  ScriptLine& line = list.Lines[static_cast<std::size_t>(at)];
  if (line.Form != LineForm::Disabled) {
    std::string text = GetText(line);
    // Byte 2 ends the disabled stretch: a line holding it would come back cut.
    if (text.find(foundation::kStx) != std::string::npos)
      return {false, "This line holds the character that ends a disabled line (code 2), so it cannot be disabled."};
    line = MakeDisabledLine(std::move(text));
    SelectOnly(list, at);
  } else {
    const std::string tokens = line.Bytes;
    SelectOnly(list, at);
    BuildTheScript(list, tokens, false);
    list.Lines.erase(list.Lines.begin() + at);
    HighlightAfterRemoval(list, at);
  }
  SetIndents(list);
  return {true, {}};
}

}  // namespace

EditResult DeleteLines(ScriptList& list) {
  return Guarded(list, [&] { return DeleteLinesAsked(list); });
}

EditResult DuplicateLines(ScriptList& list) {
  return Guarded(list, [&] { return DuplicateLinesAsked(list); });
}

std::string CutLines(ScriptList& list, EditResult* result) {
  std::string text;
  const EditResult r = Guarded(list, [&] {
    EditResult cut;
    text = CutLinesAsked(list, &cut);
    return cut;
  });
  if (!r.Message.empty()) text.clear();
  if (result) *result = r;
  return text;
}

EditResult PasteText(ScriptList& list, std::string_view text) {
  return Guarded(list, [&] { return PasteTextAsked(list, text); });
}

EditResult ToggleDisabled(ScriptList& list) {
  return Guarded(list, [&] { return ToggleDisabledAsked(list); });
}

std::string CopyLines(const ScriptList& list) {
  std::string out;
  for (const ScriptLine& line : list.Lines)
    if (line.Selected) out += GetText(line);
  return out;
}

void SelectAll(ScriptList& list) {
  for (ScriptLine& line : list.Lines) line.Selected = true;
  ClickLine(list);
}

void ClickLine(ScriptList& list) {
  const std::vector<int> selected = SelectedIndexes(list);
  if (selected.size() == 1) list.CurLine = selected.front();
  // Nothing highlighted: the edits act on no line.
  if (selected.empty()) list.CurLine = -1;
}

void SetIndents(ScriptList& list) {
  auto is = [](const ScriptLine& line, std::initializer_list<TokenId> ids) {
    return line.Form == LineForm::Command && std::find(ids.begin(), ids.end(), line.Record.Id) != ids.end();
  };
  auto kindIn = [](const ScriptLine& line, std::initializer_list<int> kinds) {
    return line.Form == LineForm::Command && std::find(kinds.begin(), kinds.end(), line.Kind) != kinds.end();
  };
  int level = 0;
  for (ScriptLine& line : list.Lines) {
    if (kindIn(line, {123, 121, 7, 36, 137}) || is(line, {TokenId::CtlU, TokenId::AltU, TokenId::ShfU, TokenId::WinU}))
      level -= 3;
    level = std::max(level, 0);
    line.Indent = line.Form == LineForm::Command && line.Kind == 138 ? std::max(level - 3, 0) : level;
    if (kindIn(line, {122, 120, 35, 136, 134, 135, 6, 45}) ||
        (line.Form == LineForm::Command && line.Kind >= 140 && line.Kind <= 150) ||
        is(line, {TokenId::CtlD, TokenId::AltD, TokenId::ShfD, TokenId::WinD}))
      level += 3;
  }
}

ButtonStates EnableDisable(const ScriptList& list) {
  ButtonStates s;
  const std::vector<int> selected = SelectedIndexes(list);
  const int count = static_cast<int>(list.Lines.size());
  if (selected.size() >= 2) {
    s.Up = selected.front() != 0;
    s.Down = selected.back() != count - 1;
    s.DupCopyDelete = true;
  } else if (HasCurLine(list)) {
    s.Remove = true;
    s.RemoveIsEnable = list.Lines[static_cast<std::size_t>(list.CurLine)].Form == LineForm::Disabled;
    s.Modify = true;
    s.Up = list.CurLine > 0;
    s.Down = list.CurLine < count - 1;
    s.DupCopyDelete = true;
  }
  return s;
}

}  // namespace editor::script
