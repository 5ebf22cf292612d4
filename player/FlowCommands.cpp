// Repeat blocks, counters and conditions: the blocks are found by scanning
// forward for their closer, played by a nested play, and the walk then goes
// on at the closer, which it skips.
#include <algorithm>
#include <filesystem>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "foundation/Utils.h"
#include "player/Blocks.h"
#include "player/Player.h"
#include "player/Prompts.h"
#include "player/WindowPlacement.h"

namespace player {
namespace {

using foundation::TokenId;

constexpr std::string_view kRepeatCaption = "Repeat Error";
constexpr std::string_view kNoEndRepeat =
    "No \"End Repeat\" that matches the initial repeat specified in the macro. Macro will abort.";
constexpr std::string_view kFolderCaption = "Repeat With Folder Error";
constexpr std::string_view kBadFolder =
    "Invalid folder path name specified in the \"Repeat With Folder\" macro command. Macro will abort.";
constexpr std::string_view kUntilKindUnsupported =
    "The variable type of the \"Repeat Until\" macro command is not supported. Macro will abort.";
constexpr std::string_view kConditionCaption = "If / Then Error";
constexpr std::string_view kNoEndIf =
    "No \"EndIf\" statement that matches the initial if condition in the macro. Macro will abort.";

// The counter fields of "<REP:" are unsigned 16-bit values (070000 is 4464).
std::int32_t Word(std::int64_t n) { return static_cast<std::uint16_t>(n); }

// The files of a folder, by name: the files only (no folders), hidden ones
// too; names the code page cannot hold are left out rather than damaged.
std::optional<std::vector<std::string>> FolderFiles(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  std::error_code ec;
  std::filesystem::directory_iterator it(base::ToOsPath(folder), ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : it) {
    // An entry whose type cannot be read counts as no file and is skipped. Symbolic links are
    // followed, so a link to a plain file is listed.
    if (!entry.is_regular_file(ec)) continue;
    if (auto name = base::FromOsPath(entry.path().filename().string())) names.push_back(std::move(*name));
  }
  // A directory is listed in no fixed order, so the names are sorted to make the passes
  // repeatable. The order is by bytes: "B" comes before "a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

VariableBanks TPlayer::Banks() { return {State.TextVariables, State.IntegerVariables, State.DecimalVariables}; }

// Turns an error into a message and an abort, and tells whether there was one. An empty error does
// nothing and gives false.
bool TPlayer::VariableFailed(const VariableError& error, std::string_view caption) {
  if (!error) return false;
  ReportError(caption, *error);
  State.AbortFlag = true;
  return true;
}

// Hands the token to the method for its family and returns the position where the walk goes on.
// Closers have no effect of their own: blocks return the closer's position, and the walk then
// passes over it here.
std::size_t TPlayer::RunCommand(PlayLevel& level, std::string_view text, std::size_t pos,
                                const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  switch (match.Def->Family) {
    case foundation::TokenFamily::Repeat:
      switch (match.Id()) {
        case TokenId::EndRep: return end;  // a closer met by the walk
        case TokenId::I:
        case TokenId::II:
        case TokenId::III:
        case TokenId::IIII: {
          const int width = static_cast<int>(match.Id()) - static_cast<int>(TokenId::I) + 1;
          DoMacro(CounterText(level.Counter, width));
          return end;
        }
        default: return RepeatBlock(level, text, pos, match);
      }
    case foundation::TokenFamily::Condition:
      if (match.Id() == TokenId::Else || match.Id() == TokenId::EndIf) return end;
      return ConditionBlock(text, pos, match);
    case foundation::TokenFamily::Variable: return VariableCommand(text, pos, match);
    case foundation::TokenFamily::DateTime: return DateTimeCommand(level, text, pos, match);
    case foundation::TokenFamily::Window: return WindowCommand(text, pos, match);
    default: return PromptCommand(text, pos, match);
  }
}

// ---- repeat blocks ----------------------------------------------------------

std::size_t TPlayer::RepeatBlock(PlayLevel&, std::string_view text, std::size_t pos,
                                 const foundation::TokenMatch& match) {
  const TokenId id = match.Id();
  const std::size_t end = pos + match.Length;
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  // Only Rep3 carries a kind. The other forms get 1 as a filler, and the switch below goes by
  // their id.
  const int kind = id == TokenId::Rep3 ? f.Int32("kind") : 1;
  // Kinds the editor never writes: the token up to the character before its
  // ">" is passed over, so that character, the ">" and the body are played
  // as they stand.
  if (id == TokenId::Rep3 && kind != 1 && kind != 2 && kind != 5 && kind != 6 && kind != 7) return end - 2;

  const std::size_t close = end - 1;  // the token's ">"
  const std::optional<std::size_t> endRep = FindRepeatEnd(text, close);
  if (!endRep) {
    ReportError(kRepeatCaption, kNoEndRepeat);
    State.AbortFlag = true;
    // The inline forms stop on the last character, whose step shows the
    // abort message too.
    return id == TokenId::Rep3 ? text.size() : text.size() - 1;
  }
  const std::string_view body = text.substr(end, *endRep - end);
  // After the block the walk goes on at the "<ENDREP>"; an abort in the
  // body ends this level at once.
  auto after = [&] { return State.AbortFlag ? text.size() : *endRep; };

  // The start and step of 1 serve the forms that set none: Repeat, PromptRep, and Rep3 of kinds 2
  // and 5.
  std::int32_t count = 0, start = 1, step = 1, variable = 0;
  bool store = false;
  switch (id) {
    case TokenId::Repeat: count = f.Int32("count"); break;
    case TokenId::Rep:
      count = Word(f.Int("count"));
      start = Word(f.Int("start"));
      step = Word(f.Int("step"));
      break;
    case TokenId::PromptRep: count = DoRepPrompt(); break;
    default: {
      // The meaning of these three fields depends on the kind. Kind 1 takes them by their names.
      // Kind 5 has the number of an integer variable in `c`. Kind 6 has the variable's type in
      // `t`, its number in `c` and the comparison in `s`. Kind 7 has the text variable that
      // receives the file name in `c`, and an `s` of 2 asks for the name with its folder.
      const std::int64_t s = f.Int("start"), t = f.Int("step"), c = f.Int("count");
      store = f.Flag("placeCounter");
      variable = f.Int32("counterVariable");
      if (kind == 6) {
        // Until a variable comparison holds; the body runs at least once.
        if (t < 1 || t > 3) {
          ReportError(kRepeatCaption, kUntilKindUnsupported);
          State.AbortFlag = true;
          return text.size();
        }
        // The messages are served after every pass, so that the user's
        // abort reaches a body that takes no steps of its own.
        do {
          DoMacro(body);
          platform_.Windows().ProcessMessages();
        } while (!State.AbortFlag &&
                 !VariableConditionHolds(Banks(), static_cast<int>(t), c, static_cast<int>(s), f.Text("text")));
        return after();
      }
      if (kind == 7) {
        // The slot is tested before the folder is read, so a bad variable number aborts before any
        // file is looked at. The loop below relies on this test when it writes through TextSlot.
        std::string* slot = Banks().TextSlot(c);
        if (!slot) {
          VariableFailed(InvalidVariableText('T', c), kRepeatCaption);
          return text.size();
        }
        const std::string& folder = f.Text("text");
        const auto files = FolderFiles(folder);
        // A folder without files is treated like one that cannot be opened: the same message and
        // an abort, not zero passes.
        if (!files || files->empty()) {
          ReportError(kFolderCaption, kBadFolder);
          State.AbortFlag = true;
          return text.size();
        }
        // Trailing separators are cut so that joining adds just one: "/tmp/x/" and "a.txt" give
        // "/tmp/x/a.txt".
        std::string prefix = folder;
        while (prefix.size() > 1 && (prefix.back() == '/' || prefix.back() == '\\')) prefix.pop_back();
        // The list was complete before the first pass, so files that the body creates or deletes
        // do not change which names are played.
        for (const std::string& name : *files) {
          *Banks().TextSlot(c) = s == 2 ? prefix + "/" + name : name;
          DoMacro(body);
          if (State.AbortFlag) break;
        }
        return after();
      }
      if (kind == 1) {
        // Values outside 32 bits stop at the limit, so a count of 3000000000 becomes 2147483647.
        // This differs from "<REP:", whose fields wrap at 16 bits.
        count = static_cast<std::int32_t>(std::clamp<std::int64_t>(c, INT32_MIN, INT32_MAX));
        start = static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
        step = static_cast<std::int32_t>(std::clamp<std::int64_t>(t, INT32_MIN, INT32_MAX));
      } else if (kind == 2) {
        count = DoRepPrompt();
      } else {
        // The variable is read once, before the first pass; a body that changes it does not change
        // the number of passes.
        count = Banks().IntegerOf(c);
      }
      break;
    }
  }
  // The pass number goes into an integer variable of the bank, or nowhere.
  if (store && !Banks().IntegerSlot(variable)) {
    VariableFailed(InvalidVariableText('I', variable), kRepeatCaption);
    return text.size();
  }
  DoMacro(body, count, start, step, false, store, variable);
  return after();
}

// ---- conditions -------------------------------------------------------------

std::size_t TPlayer::ConditionBlock(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  const std::optional<ConditionParts> parts = FindConditionParts(text, end - 1);
  if (!parts) {
    ReportError(kConditionCaption, kNoEndIf);
    State.AbortFlag = true;
    return text.size();
  }
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  bool holds = false;
  switch (match.Id()) {
    case TokenId::IfVar:
      holds = VariableConditionHolds(Banks(), f.Int32("kind"), f.Int("variable"), f.Int32("comparison"),
                                     f.Text("value"));
      break;
    case TokenId::IfOth:
      holds = OtherConditionHolds(f.Int32("condition"), f.Flag("option"), ExpandedField(f.Field("text"), 255));
      break;
    default: {
      static constexpr std::string_view kButtons[][2] = {{"&Yes", "&No"}, {"&Ok", "&Cancel"}, {"&True", "&False"}};
      const int kind = f.Int32("kind");
      PauseForNoSpeed(0.3);
      TShowAQuestion question(forms_);
      question.SetCaption(ExpandedField(f.Field("caption"), 255));
      question.PromptText = ExpandedField(f.Field("question"), 255);
      // Kinds 1 to 3 pick a fixed pair at index kind - 1, so 2 gives "&Ok" and "&Cancel". The
      // range test keeps the index inside the table, and other kinds take both captions from the
      // token.
      if (kind >= 1 && kind <= 3) {
        question.OkButton.SetCaption(kButtons[kind - 1][0]);
        question.CancelButton.SetCaption(kButtons[kind - 1][1]);
      } else {
        question.OkButton.SetCaption(ExpandedField(f.Field("firstButton"), 255));
        question.CancelButton.SetCaption(ExpandedField(f.Field("secondButton"), 255));
      }
      ShowOverPlay(question);
      // The answer is read once the form has been shown; it alone decides which part is played.
      holds = question.QuestionOk;
      break;
    }
  }
  const std::string_view part = ConditionPart(text, end, *parts, holds);
  // An empty part starts no nested play.
  if (!part.empty()) DoMacro(part);
  return State.AbortFlag ? text.size() : parts->EndIf;
}

bool TPlayer::OtherConditionHolds(int condition, bool option, std::string_view text) {
  // Conditions 9 … 16 are the negations of 1 … 8, except 15 and 16, which
  // compare the clipboard case-sensitively.
  auto& windows = platform_.Windows();
  // Serves the four clipboard conditions. A clipboard without text, or with empty text, gives
  // false even when the wanted text is empty too. An empty wanted text is contained in any other
  // clipboard text.
  auto clipboard = [&](bool whole, bool ignoreCase) {
    if (!platform_.Clipboard().HasText()) return false;
    std::string clip = platform_.Clipboard().GetText();
    if (clip.empty()) return false;
    std::string wanted(text);
    if (ignoreCase) {
      clip = base::UpperCase1252(clip);
      wanted = base::UpperCase1252(wanted);
    }
    return whole ? clip == wanted : clip.find(wanted) != std::string::npos;
  };
  // Ignores case and accepts a part of a name, so "note" matches "NOTEPAD". With an empty list
  // nothing matches, and the negated condition then holds.
  auto anyContains = [&](const std::vector<std::string>& names) {
    const std::string wanted = base::UpperCase1252(text);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return base::UpperCase1252(n).find(wanted) != std::string::npos; });
  };
  switch (condition) {
    case 1:
    case 9: {
      // The search along the path is made only when `option` is set and the file was not found
      // directly.
      const bool found = foundation::FileExists(std::string(text)) ||
                         (option && FindOnPath(text, PathVariable(), false).has_value());
      return condition == 1 ? found : !found;
    }
    case 2: return foundation::DirExists(std::string(text));
    case 10: return !foundation::DirExists(std::string(text));
    case 3:
    case 11: {
      // Without a foreground window or title neither holds.
      const platform::Hwnd w = ForegroundWindow();
      const std::string title = w ? windows.TitleToCompare(w).substr(0, 255) : std::string();
      if (title.empty()) return false;
      // Comparing with `condition == 3` turns the result round for 11: a title that does not match
      // gives false == false, which holds.
      return TitleMatches(title, text, option) == (condition == 3);
    }
    case 4:
    case 12: {
      // Evaluating this condition also leaves the upper-cased title in State, whether or not a
      // window matches.
      State.SearchTitle = base::UpperCase1252(text);
      bool found = false;
      for (platform::Hwnd w : windows.EnumWindows())
        if (TitleMatches(windows.TitleToCompare(w), text, option)) {
          found = true;
          break;
        }
      // With no matching window, or no windows at all, 4 fails and 12 holds. This differs from 11,
      // which needs a title to hold.
      return found == (condition == 4);
    }
    case 5: return anyContains({TopProgramName()});
    case 13: return !anyContains({TopProgramName()});
    case 6: return anyContains(RunningProgramNames());
    case 14: return !anyContains(RunningProgramNames());
    case 7: return clipboard(true, true);
    case 8: return clipboard(false, true);
    case 15: return clipboard(true, false);
    case 16: return clipboard(false, false);
    // An unknown condition number does not hold, so its block goes the same way as a false
    // condition, without a message.
    default: return false;
  }
}

}  // namespace player
