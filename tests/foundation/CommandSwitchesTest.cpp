// Command lines as the tray program gets them: its own arguments, or a line
// handed over by a second start or an outside program (split at blanks).
// Each case gives the switches read, with the values of "/F", "/A", "/QLX".
#include "foundation/CommandSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

std::string Names(const std::vector<TSwitchArg>& parsed) {
  static const char* const kNames[] = {"None", "Browse", "AutoSync", "File", "Nickname", "QlxFile", "NetworkMode",
                                       "SyncMinutes", "NoIni", "TrayOn", "TrayOff", "EditorOff", "EditorOn",
                                       "NoEditor"};
  std::string out;
  for (const TSwitchArg& s : parsed) {
    if (!out.empty()) out += " | ";
    out += kNames[static_cast<int>(s.Switch)];
    if (!s.Value.empty()) out += "=" + s.Value;
  }
  return out;
}

TEST(CommandSwitches, ParametersAreTheFirstSwitchThatFits) {
  const std::pair<const char*, TSwitch> cases[] = {
      {"/b", TSwitch::Browse},       {"/BA", TSwitch::Browse},       {"/BX", TSwitch::None},
      {"/S", TSwitch::AutoSync},     {"/SM5", TSwitch::SyncMinutes}, {"/F/tmp/x.klx", TSwitch::File},
      {"/Anick", TSwitch::Nickname}, {"/qlxfile", TSwitch::QlxFile}, {"/N", TSwitch::NetworkMode},
      {"/NSE", TSwitch::NoEditor},   {"/NOINI", TSwitch::NoIni},     {"/T", TSwitch::TrayOn},
      {"/H", TSwitch::TrayOff},      {"/en", TSwitch::EditorOff},    {"/EY", TSwitch::EditorOn},
      {"", TSwitch::None},           {"hello", TSwitch::None}};
  for (const auto& [param, expected] : cases) EXPECT_EQ(SwitchOf(param), expected) << param;
}

TEST(CommandSwitches, ArgumentsBecomeSwitchesAndValues) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Read;
  };
  const TCase cases[] = {
      {{"/QLX", "/home/ann/My Macros/x.qlx"}, "QlxFile=/home/ann/My Macros/x.qlx"},
      {{"/QLX", "/home/ann/My", "Macros/x.qlx", "/t"}, "QlxFile=/home/ann/My Macros/x.qlx | TrayOn"},
      {{"/F/home/ann/Work Files/a.klx", "/T"}, "File=/home/ann/Work Files/a.klx | TrayOn"},
      {{"/f", "/tmp/A/b.klx", "/hx"}, "File=/tmp/A/b.klx /hx"},
      {{"/a", "Morning Mail", "/SM5"}, "Nickname=Morning Mail | SyncMinutes"},
      {{"/A", "x", "/sm"}, "Nickname=x | SyncMinutes"},
      {{"/B"}, "Browse"},
      {{"/BA", "/S", "/N", "/NOINI", "/EN", "/EY"}, "Browse | AutoSync | NetworkMode | NoIni | EditorOff | EditorOn"},
      {{"/NSE"}, "NoEditor"},  // not network mode
      {{"/T", "/H", "/x"}, "TrayOn | TrayOff | None"},
      {{"/F"}, "File"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Names(ParseSwitches(c.Args)), c.Read) << c.Args.front();
}

TEST(CommandSwitches, HandedOverLinesSplitAtBlanks) {
  EXPECT_EQ(Names(ParseSwitches(SplitAtBlanks("  /A  morning   /QLX /home/ann/My Macros/x.qlx "))),
            "Nickname=morning | QlxFile=/home/ann/My Macros/x.qlx");
}

// Wherever the program lives, its path is no switch: neither in its own
// command line nor in the text a second start hands over ("/apps" would
// read as "/A", "/files" as "/F").
TEST(CommandSwitches, TheProgramsPathIsNeverASwitch) {
  struct TCase {
    std::vector<std::string> CommandLine;
    std::string Read;
  };
  const TCase cases[] = {
      {{"/apps/keyloom/LoomRun", "/A", "Hello"}, "Nickname=Hello"},
      {{"/files/LoomRun", "/F", "x.klx"}, "File=x.klx"},
      {{"/home/ann/My Apps/LoomRun", "/A", "Hello"}, "Nickname=Hello"},
      {{"/files/My \"Tools\" /F/LoomRun", "/QLX/tmp/a.qlx", "/T"}, "QlxFile=/tmp/a.qlx | TrayOn"},
      {{"/apps/LoomRun"}, ""},
      {{""}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.CommandLine.front());
    EXPECT_EQ(Names(CommandLineSwitches(c.CommandLine)), c.Read);
    EXPECT_EQ(Names(HandedOverSwitches(JoinCommandLine(c.CommandLine))), c.Read);
  }
  // A line an outside program wrote by hand: the path quoted, or a plain first word.
  EXPECT_EQ(Names(HandedOverSwitches("\"/opt/Key Loom/LoomRun\" /a Mail")), "Nickname=Mail");
  EXPECT_EQ(Names(HandedOverSwitches("/Apps/LoomRun /F /home/ann/My Macros.klx")), "File=/home/ann/My Macros.klx");
  EXPECT_EQ(Names(HandedOverSwitches("\"/opt/Key Loom /A x")), "");
}

TEST(CommandSwitches, SyncMinutesOnlyFromOneTo98) {
  const std::pair<const char*, int> cases[] = {{"/SM1", 1}, {"/SM5", 5},  {"/SM98", 98}, {"/SM0", 0},  {"/SM99", 0},
                                               {"/SMx", 0}, {"/SM 7", 7}, {"/SM", 0},     {"/SM123", 0}};
  for (const auto& [arg, minutes] : cases) EXPECT_EQ(SyncMinutesOf(arg), minutes) << arg;
}

// A start's UTF-8 parameters as they are read and handed over: in 1252,
// relative paths made absolute in the start's folder, each value one
// argument; a parameter 1252 cannot hold, or a path too long for its field,
// refuses the whole line.
TEST(CommandSwitches, AStartsParametersAreMadeReadyOrRefusedWhole) {
  const std::string folder = "/home/ann/Caf\xC3\xA9";  // UTF-8, as the system gives it
  const std::string inFolder = "/home/ann/Caf\xE9/";
  const std::string longName(255 - inFolder.size(), 'x');
  struct TCase {
    std::vector<std::string> Args;
    std::vector<std::string> Parameters;
    std::string Refusal;
  } cases[] = {
      {{"/A", "Caf\xC3\xA9", "/T"}, {"/A", "Caf\xE9", "/T"}, ""},
      {{"/F", "\xC3\x89t\xC3\xA9.KLX"}, {"/F", inFolder + "\xC9t\xE9.KLX"}, ""},
      {{"/qlx", "My", "Macros/x.qlx", "/A", "Hello"}, {"/qlx", inFolder + "My Macros/x.qlx", "/A", "Hello"}, ""},
      {{"/F/tmp/a.klx", "/QLX", "/tmp/b.qlx"}, {"/F", "/tmp/a.klx", "/QLX", "/tmp/b.qlx"}, ""},
      {{"/A", "Hello", "/F"}, {"/A", "Hello", "/F"}, ""},
      // Exactly as long as the field: taken; one more: refused.
      {{"/F", longName}, {"/F", inFolder + longName}, ""},
      {{"/F", longName + "y"}, {}, "File name too long: " + inFolder + longName + "y"},
      {{"/QLX", "/" + std::string(300, 'q')}, {}, "File name too long: /" + std::string(300, 'q')},
      // A nickname is no path: neither made absolute nor held to a path's length.
      {{"/A", std::string(300, 'n')}, {"/A", std::string(300, 'n')}, ""},
      {{"/A", "\xE6\x97\xA5"},
       {},
       "The folder or file name \"?\" contains characters that this program cannot use. Please use a name with "
       "Western European characters only."},
      {{"/F", "\xE9t\xE9.KLX"},  // not UTF-8
       {},
       "The folder or file name \"?t?.KLX\" contains characters that this program cannot use. Please use a name "
       "with Western European characters only."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Args.front() + " " + (c.Args.size() > 1 ? c.Args[1].substr(0, 20) : ""));
    const TStartLine line = PrepareStartParameters(c.Args, folder);
    EXPECT_EQ(line.Parameters, c.Parameters);
    EXPECT_EQ(line.Refusal, c.Refusal);
  }
  // A folder 1252 cannot name serves no relative path, but absolute ones go on.
  const std::string foreign = "/home/\xE6\x97\xA5";
  EXPECT_EQ(PrepareStartParameters({"/F", "a.klx"}, foreign).Parameters, std::vector<std::string>{});
  EXPECT_EQ(PrepareStartParameters({"/F", "/tmp/a.klx"}, foreign).Parameters,
            (std::vector<std::string>{"/F", "/tmp/a.klx"}));
}

}  // namespace
}  // namespace foundation
