#include "monitor/CommandText.h"

#include <gtest/gtest.h>

namespace monitor {
namespace {

TEST(CommandTextTest, ParametersAreTheFirstSwitchThatFits) {
  const std::pair<const char*, TSwitch> cases[] = {
      {"/b", TSwitch::Browse},       {"/BA", TSwitch::Browse},       {"/BX", TSwitch::None},
      {"/S", TSwitch::AutoSync},     {"/SM5", TSwitch::SyncMinutes}, {"/F/tmp/x.klx", TSwitch::File},
      {"/Anick", TSwitch::Nickname}, {"/qlxfile", TSwitch::QlxFile}, {"/N", TSwitch::NetworkMode},
      {"/NSE", TSwitch::NoEditor},   {"/NOINI", TSwitch::NoIni},     {"/T", TSwitch::TrayOn},
      {"/H", TSwitch::TrayOff},      {"/en", TSwitch::EditorOff},    {"/EY", TSwitch::EditorOn},
      {"", TSwitch::None},           {"hello", TSwitch::None}};
  for (const auto& [param, expected] : cases) EXPECT_EQ(SwitchOf(param), expected) << param;
}

TEST(CommandTextTest, SwitchValuesRunToTheNextSwitchWithoutOuterBlanks) {
  struct Case {
    const char* line;
    const char* sw;
    bool found;
    const char* value;
  };
  // A path may start like a switch ("/home" like "/H") and hold blanks. One
  // value is reused in order, so each case also checks the last one's is cleared.
  const Case cases[] = {
      {"LoomRun /QLX /home/ann/My Macros/x.qlx /T", "/QLX", true, "/home/ann/My Macros/x.qlx"},
      {"LoomRun /F /tmp/Work /Files/a.klx /a Mail", "/F", true, "/tmp/Work /Files/a.klx"},
      {"LoomRun /F  /home/me/My Macros.klx /T", "/F", true, "/home/me/My Macros.klx"},
      {"/opt/Apps/LoomRun /QLX/tmp/a.qlx /A x", "/A", true, "x"},
      {"LoomRun /a greeting", "/A", true, "greeting"},
      {"LoomRun /QLX", "/QLX", true, ""},
      {"/opt/Apps/LoomRun /T", "/A", false, nullptr},
  };
  std::string value;
  for (const Case& c : cases) {
    EXPECT_EQ(SwitchValue(c.line, c.sw, value), c.found) << c.line;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

TEST(CommandTextTest, SyncMinutesFromOneToNinetyEight) {
  const std::pair<const char*, int> cases[] = {{"/SM1", 1}, {"/SM98", 98}, {"/SM0", 0},  {"/SM99", 0},
                                               {"/SMx", 0}, {"/SM", 0},    {"/SM123", 0}};
  for (const auto& [param, minutes] : cases) EXPECT_EQ(SyncMinutesOf(param), minutes) << param;
}

}  // namespace
}  // namespace monitor
