/*
 * Writes one macro record as a block of text lines for a report. ReportBlock asks a small helper
 * for each line the choice switches on and skips lines that do not apply to the macro. Script text
 * goes through WithoutPasswords on its way into the block.
 */
#include "editor/main/MacroReport.h"

#include "editor/main/ScheduleText.h"
#include "foundation/HotKeys.h"

namespace editor {

using namespace foundation;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPasswordToken = "<PASSP:";
constexpr std::string_view kProtected = "(protected)";

std::string IconLine(const TMacroRec& m) {
  // The scope is tested first, so a system macro's IconName is never reported.
  if (m.Scope == scSystem) return "Icon: (None)";
  if (m.IconName == "MAIN") return "Icon: (Default Icon)";
  if (m.IconName == "MENU") return "Icon: (Default Menu Icon)";
  return "Icon: " + m.IconName.Str();
}

std::string ActivationLine(const TMacroRec& m) {
  switch (m.Activation) {
    case acTimedMacro: return "Timed Macro";
    case acMouseClick: return "Mouse Click";
    case acFloatingMenu: return "Floating Menu";
    case acSnipword: return "Snipword: " + m.Snipword.Str();
    case acWindowTitle: return "Window Title";
    case acNone: return "None";
    default:
      return m.Activation <= kLastHotKeyCode ? "Hot Key: " + HotKeyNames()[m.Activation].Str() : "Unknown";
  }
}

std::string ScopeLine(const TMacroRec& m) {
  const std::string_view how = m.TopmostOnly ? ", Topmost Only" : ", If Active";
  switch (m.Scope) {
    case scGlobal: return "Scope: GLOBAL";
    case scWindow: return "Window: " + m.Title.Str() + std::string(how);
    case scProgram: return "Program: " + m.Title.Str() + std::string(how);
    case scPopupMenu: return "Scope: Popup Menu";
    case scSystem: return "Scope: SYSTEM";
    case scFloatingMenu: return "Scope: Floating Menu";
    // An empty text tells ReportBlock to leave the scope line out.
    default: return {};
  }
}

}  // namespace

std::string WithoutPasswords(std::string_view script) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = script.find(kPasswordToken); at != std::string_view::npos;
       at = script.find(kPasswordToken, from)) {
    const std::size_t payload = at + kPasswordToken.size();
    // The token's opening is copied along with the text before it; only what follows it is
    // replaced.
    out.append(script.substr(from, payload - from));
    out.append(kProtected);
    // Copying resumes at the ">" itself, so "a<PASSP:xyz>b" becomes "a<PASSP:(protected)>b".
    // Without a ">" the position is the script's end, and the rest is dropped rather than shown.
    from = std::min(script.find('>', payload), script.size());
  }
  out.append(script.substr(from));
  return out;
}

std::string ReportBlock(const TMacroRec& m, const ReportChoice& c) {
  std::string block;
  const auto line = [&](std::string_view text) {
    block.append(text);
    block.append(kLineEnd);
  };
  if (c.Icon) line(IconLine(m));
  if (c.Keys) line(ActivationLine(m));
  if (c.Name) line("Name: " + m.Nickname.Str());
  if (const std::string scope = ScopeLine(m); c.Window && !scope.empty()) line(scope);
  // Other activations get no schedule line, even when the box is checked.
  if (c.Sched && m.Activation == acTimedMacro) line("Schedule: " + GetSched(m));
  // Menu and system macros are reported without their script.
  if (c.Text && m.Scope != scPopupMenu && m.Scope != scSystem && m.Scope != scFloatingMenu)
    line("Text: " + WithoutPasswords(m.Script));
  line("");
  return block;
}

}  // namespace editor
