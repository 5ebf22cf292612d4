// The report's block of one macro for each kind of macro and choice of
// lines, and passwords kept out of it.
#include "editor/main/MacroReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/main/ScheduleText.h"
#include "foundation/HotKeys.h"

namespace editor {
namespace {

using namespace foundation;

// Fills macro records in memory, passes them to ReportBlock and compares the whole text returned,
// so a change in line order, wording or the closing empty line fails a case. Rec sets what the
// cases share, and a test then changes the fields its kind of macro needs. The password test gives
// bare script strings to WithoutPasswords, with no record around them.
TMacroRec Rec(std::string_view nickname, int activation, TScopeCode scope, std::string_view script = "hi") {
  TMacroRec r;
  r.Nickname = nickname;
  r.Activation = static_cast<TActivationCode>(activation);
  r.Scope = scope;
  r.IconName = "MAIN";
  r.Script = std::string(script);
  return r;
}

TEST(MacroReportTest, BlocksByKindOfMacroAndLinesChosen) {
  const ReportChoice all;
  // Icon and schedule stay on. A schedule line also needs a timed macro, so the window macro gives
  // its icon line alone.
  ReportChoice iconAndSched{};
  iconAndSched.Keys = iconAndSched.Name = iconAndSched.Window = iconAndSched.Text = false;
  TMacroRec window = Rec("win", HotKeyCodeOfName("Ctrl+W"), scWindow, "two\r\nlines");
  window.Title = "Untitled - Notepad";
  TMacroRec program = Rec("prog", acNone, scProgram);
  program.Title = "xterm";
  program.TopmostOnly = 1;
  program.IconName = "PEN.ICO";
  TMacroRec timed = Rec("timer", acTimedMacro, scGlobal);
  timed.SchedKind = skDaily;
  timed.SchedHour = 9;
  TMacroRec menu = Rec("menu", acFloatingMenu, scFloatingMenu, "");
  menu.IconName = "MENU";
  struct Case {
    const char* Name;
    TMacroRec Macro;
    ReportChoice Choice;
    std::string Block;
  };
  // A chosen line can still be missing: the system macro gets no text line although Rec gave it
  // the script hi. Its icon reads (None) although IconName is MAIN.
  const std::vector<Case> cases = {
      {"a window macro, topmost off", window, all,
       "Icon: (Default Icon)\r\nHot Key: Ctrl+W\r\nName: win\r\nWindow: Untitled - Notepad, If Active\r\n"
       "Text: two\r\nlines\r\n\r\n"},
      {"a program macro, topmost on, its own icon", program, all,
       "Icon: PEN.ICO\r\nNone\r\nName: prog\r\nProgram: xterm, Topmost Only\r\nText: hi\r\n\r\n"},
      {"a Snipword", Rec("", acSnipword, scGlobal), all,
       "Icon: (Default Icon)\r\nSnipword: \r\nName: \r\nScope: GLOBAL\r\nText: hi\r\n\r\n"},
      {"a timed macro with icon and schedule only", timed, iconAndSched,
       "Icon: (Default Icon)\r\nSchedule: " + GetSched(timed) + "\r\n\r\n"},
      {"no schedule line for others", window, iconAndSched, "Icon: (Default Icon)\r\n\r\n"},
      {"a menu has no text line", menu, all,
       "Icon: (Default Menu Icon)\r\nFloating Menu\r\nName: menu\r\nScope: Floating Menu\r\n\r\n"},
      {"a system macro", Rec("sys", 262, scSystem), all,
       "Icon: (None)\r\nHot Key: " + HotKeyNames()[262].Str() + "\r\nName: sys\r\nScope: SYSTEM\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportBlock(c.Macro, c.Choice), c.Block) << c.Name;
  TMacroRec snip = Rec("", acSnipword, scGlobal);
  snip.Snipword = "addr";
  // The line breaks around the sought text make it match a whole line.
  EXPECT_NE(ReportBlock(snip, all).find("\r\nSnipword: addr\r\n"), std::string::npos);
}

TEST(MacroReportTest, PasswordsAreNeverWritten) {
  // A password cut off before its closing bracket is hidden up to the script's end, and no bracket
  // is added.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a<PASSP:x9Zq>b", "a<PASSP:(protected)>b"},
      {"<PASSP:one><PASSP:two>", "<PASSP:(protected)><PASSP:(protected)>"},
      {"cut off <PASSP:secret", "cut off <PASSP:(protected)"},
      {"no password", "no password"},
  };
  for (const auto& [script, written] : cases) EXPECT_EQ(WithoutPasswords(script), written) << script;
}

}  // namespace
}  // namespace editor
