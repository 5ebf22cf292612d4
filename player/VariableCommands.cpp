// The variable commands that take their values from the desktop, the
// user or a file, the manipulation and arithmetic tokens, and the typing of
// dates and times.
#include <filesystem>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "forms/Context.h"
#include "foundation/DateTimeText.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "foundation/Utils.h"
#include "player/FileOps.h"
#include "player/Player.h"

namespace player {
namespace {

using foundation::DateText;
using foundation::TimeText;
using foundation::TokenId;

constexpr std::string_view kSetVariableCaption = "Set Variable";

// The clipboard's text as the number sources read it: at most 255
// characters without blanks at either end, without line breaks.
std::string ClipboardNumberText(platform::ClipboardService& clipboard) {
  // With no text on the clipboard the result is empty. Otherwise the cut to 255 comes before the
  // trim, so leading blanks use up part of that length.
  if (!clipboard.HasText()) return {};
  std::string text = foundation::TrimStr(std::string_view(clipboard.GetText()).substr(0, 255)).Str();
  // Line breaks inside the text vanish instead of ending the number: "12", a line break and "34"
  // are read as "1234".
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// Empty stands for three cases: the folder cannot be determined, its path cannot be converted, or
// it is the root.
std::string CurrentFolder() {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  if (ec) return {};
  std::string folder = base::FromOsPath(cwd.string()).value_or(std::string());
  // The root is given without its separator, so that "%T1%/name" names a
  // file in it as in any other folder.
  if (folder == "/") folder.clear();
  return folder;
}

}  // namespace

// Reads the fields of the matched token and hands them to the setter or arithmetic routine for its
// kind. The result is the position just past the token, whether or not the variable could be set.
std::size_t TPlayer::VariableCommand(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  switch (match.Id()) {
    case TokenId::TVar:
      // Of the three plain assignments, this one alone passes its text through ExpandedField
      // first; the integer and decimal ones hand over the field as read.
      SetTextVariable(f.Int("variable"), f.Int32("source"), ExpandedField(f.Field("text"), std::string::npos));
      break;
    case TokenId::IVar: SetIntegerVariable(f.Int("variable"), f.Int32("source"), f.Text("text")); break;
    case TokenId::DVar: SetDecimalVariable(f.Int("variable"), f.Int32("source"), f.Text("text")); break;
    case TokenId::TMVar:
      // The outcome goes to VariableFailed without a test here, so that is where success and
      // failure are told apart. The integer and decimal arithmetic below work the same way.
      VariableFailed(TextManipulation(Banks(), f.Int32("operation"), f.Int("target"), f.Int("secondVariable"),
                                      f.Text("text"), f.Int("start"), f.Int("count")),
                     kSetVariableCaption);
      break;
    case TokenId::NMVar:
      VariableFailed(IntegerArithmetic(Banks(), f.Int32("operation"), f.Int("target"), f.Int32("kind1"),
                                       f.Int("operand1"), f.Int32("kind2"), f.Int("operand2")),
                     kSetVariableCaption);
      break;
    case TokenId::DMVar:
      VariableFailed(DecimalArithmetic(Banks(), f.Int32("operation"), f.Int("target"), f.Int32("kind1"),
                                       f.Number("operand1"), f.Int32("kind2"), f.Number("operand2")),
                     kSetVariableCaption);
      break;
    default: break;
  }
  return end;
}

// The slot is checked before the source is looked at, so a bad variable number is reported without
// opening a dialog or reading a file. An unknown source leaves the variable as it was.
void TPlayer::SetTextVariable(std::int64_t variable, int source, std::string_view text) {
  std::string* slot = Banks().TextSlot(variable);
  if (!slot) {
    VariableFailed(InvalidVariableText('T', variable), kSetVariableCaption);
    return;
  }
  auto& windows = platform_.Windows();
  // A cancelled dialog yields no value and leaves the variable unchanged. The slot is looked up
  // again here, so the pointer taken before the dialog ran is not relied on.
  auto chosen = [&](const std::optional<std::string>& choice) {
    if (choice) *Banks().TextSlot(variable) = *choice;
  };
  switch (source) {
    case 1: *slot = std::string(text); break;
    case 2: {
      // The input is complete before the slot is looked up afresh for storing it, as with the file
      // and folder dialogs.
      std::string value = InputValue(1, text.substr(0, 255));
      *Banks().TextSlot(variable) = std::move(value);
      break;
    }
    // The clipboard text is taken whole here, without the 255 limit, trimming and line break
    // removal that the number sources apply.
    case 3:
      *slot = platform_.Clipboard().HasText() ? platform_.Clipboard().GetText() : std::string();
      break;
    case 4: {
      // Files only: a device or pipe named here would never end.
      std::error_code ec;
      // The error_code overload reports a bad path as false instead of throwing. A missing or
      // unreadable file thus empties the variable.
      const bool file = std::filesystem::is_regular_file(base::ToOsPath(text), ec);
      std::string contents = file ? ReadScriptTextFile(text).value_or(std::string()) : std::string();
      // The text ends at the first zero byte, so a binary file yields only what comes before it.
      if (const std::size_t nul = contents.find('\0'); nul != std::string::npos) contents.resize(nul);
      *slot = std::move(contents);
      break;
    }
    case 5: *slot = TopProgramName(); break;
    case 6: {
      // Without a foreground window the variable becomes empty; a longer title is cut to 255
      // characters.
      const platform::Hwnd w = ForegroundWindow();
      *slot = w ? windows.GetWindowText(w).substr(0, 255) : std::string();
      break;
    }
    case 7: *slot = CurrentFolder(); break;
    case 8: {
      // File, section and key, each ended by byte 1.
      const std::size_t a = text.find('\x01');
      // For "x.ini", byte 1, "Main", byte 1, "Color", a is 5 and b is 10, so the section is the 4
      // characters from 6 and the key starts at 11. Without the second separator the section runs
      // to the end of the text and the key is empty; without the first, the whole text is the
      // file.
      const std::size_t b = a == std::string_view::npos ? a : text.find('\x01', a + 1);
      const std::string_view file = text.substr(0, a);
      const std::string_view section = a == std::string_view::npos ? "" : text.substr(a + 1, b - a - 1);
      const std::string_view key = b == std::string_view::npos ? "" : text.substr(b + 1);
      *slot = platform_.Profile().GetString(section, key, "", 255, file);
      break;
    }
    case 9: {
      forms::FileDialog dialog;
      dialog.Title = std::string(text);
      dialog.Filter = "All Files (*.*)|*.*";
      dialog.FileMustExist = true;
      // The guard lives only inside the inner lambda, so it is gone again before the chosen name
      // is stored.
      chosen([&] {
        const WindowOverPlay over(*this);
        return forms_.Host().OpenFile(dialog, nullptr);
      }());
      break;
    }
    case 10: {
      forms::FolderDialog dialog;
      dialog.Title = std::string(text);
      chosen([&] {
        const WindowOverPlay over(*this);
        return forms_.Host().SelectFolder(dialog, nullptr);
      }());
      break;
    }
    default: break;
  }
}

void TPlayer::SetIntegerVariable(std::int64_t variable, int source, std::string_view text) {
  std::int32_t* slot = Banks().IntegerSlot(variable);
  if (!slot) {
    VariableFailed(InvalidVariableText('I', variable), kSetVariableCaption);
    return;
  }
  auto& windows = platform_.Windows();
  // Yields an all-zero rectangle when there is no foreground window or its bounds cannot be read,
  // so sources 7 to 10 then store 0.
  auto foreground = [&] {
    const platform::Hwnd w = ForegroundWindow();
    return w ? windows.GetWindowRect(w).value_or(platform::Rect{}) : platform::Rect{};
  };
  switch (source) {
    case 1: *slot = TextToInteger(text); break;
    case 2: *slot = TextToInteger(InputValue(2, text)); break;
    case 3: *slot = platform_.Input().GetCursorPos().X; break;
    case 4: *slot = platform_.Input().GetCursorPos().Y; break;
    case 5: {
      // A file that cannot be measured counts as 0, and sizes beyond 2147483647 are held at that
      // value because the variable has 32 bits.
      std::error_code ec;
      const auto size = std::filesystem::file_size(base::ToOsPath(text), ec);
      *slot = ec ? 0 : static_cast<std::int32_t>(std::min<std::uintmax_t>(size, INT32_MAX));
      break;
    }
    case 6: {
      // The bound is exclusive: "10" gives 0 to 9. Zero and negative bounds are raised to 1, which
      // always gives 0 and keeps the range of the distribution valid.
      const std::int32_t n = std::max(TextToInteger(text), 1);
      *slot = std::uniform_int_distribution<std::int32_t>(0, n - 1)(random_);
      break;
    }
    case 7: *slot = foreground().Top; break;
    case 8: *slot = foreground().Left; break;
    case 9: *slot = foreground().Width(); break;
    case 10: *slot = foreground().Height(); break;
    case 11: *slot = TextToInteger(ClipboardNumberText(platform_.Clipboard())); break;
    default: break;
  }
}

// The source numbers differ from the integer ones: the clipboard is 3 here but 11 there.
void TPlayer::SetDecimalVariable(std::int64_t variable, int source, std::string_view text) {
  double* slot = Banks().DecimalSlot(variable);
  if (!slot) {
    VariableFailed(InvalidVariableText('D', variable), kSetVariableCaption);
    return;
  }
  switch (source) {
    case 1: *slot = TextToDecimal(text); break;
    case 2: *slot = TextToDecimal(InputValue(3, text)); break;
    case 3: *slot = TextToDecimal(ClipboardNumberText(platform_.Clipboard())); break;
    default: break;
  }
}

std::string TPlayer::TopProgramName() {
  auto& windows = platform_.Windows();
  // A process id of 0 means no program could be found. The result is also empty when the id is not
  // in the process list.
  const std::uint32_t pid = windows.GetWindowProcessId(ForegroundWindow());
  if (!pid) return {};
  for (const platform::ProcessInfo& p : platform_.Processes().ListProcesses())
    if (p.Pid == pid) return base::UpperCase1252(p.ExeName);
  return {};
}

std::vector<std::string> TPlayer::RunningProgramNames() {
  // Keeps the order of the process list and its duplicates, so a program running twice appears
  // twice.
  std::vector<std::string> names;
  for (const platform::ProcessInfo& p : platform_.Processes().ListProcesses())
    names.push_back(base::UpperCase1252(p.ExeName));
  return names;
}

// ---- dates and times --------------------------------------------------------

std::size_t TPlayer::DateTimeCommand(PlayLevel& level, std::string_view text, std::size_t pos,
                                     const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  const bool date = match.Id() == TokenId::Date;
  const auto* direction = f.Find("direction");
  const auto* days = f.Find("days");
  const auto* variable = f.Find("variable");
  double when = platform_.Clock().Now();
  // The time counts in days, so an offset of 7 with direction "P" goes back a week. Other
  // directions, or none, go forward, and time tokens ignore the offset.
  if (date && days) when += static_cast<double>(direction && direction->Text == "P" ? -days->Int() : days->Int());
  const bool pad = f.Flag("leadingZeros");
  const std::string value = date ? DateText(match.Format, pad, when) : TimeText(match.Format, pad, when);
  // With a variable given, the value is stored and nothing is typed, even when the variable number
  // is bad and only the failure is reported.
  if (variable) {
    if (std::string* slot = Banks().TextSlot(variable->Int())) *slot = value;
    else VariableFailed(InvalidVariableText('T', variable->Int()), kSetVariableCaption);
    return end;
  }
  // The input service gets the whole value before the first character is typed.
  platform_.Input().TypeAhead(value);
  // The cast keeps characters above 127 positive: byte 0xE9 passes as 233, not as -23 where char
  // is signed.
  for (char c : value) TypeChar(level, static_cast<unsigned char>(c));
  return end;
}

}  // namespace player
