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
  std::string value;
  // A path may start like a switch ("/home" like "/H") and hold blanks.
  EXPECT_TRUE(SwitchValue("LoomRun /QLX /home/ann/My Macros/x.qlx /T", "/QLX", value));
  EXPECT_EQ(value, "/home/ann/My Macros/x.qlx");
  EXPECT_TRUE(SwitchValue("LoomRun /F /tmp/Work /Files/a.klx /a Mail", "/F", value));
  EXPECT_EQ(value, "/tmp/Work /Files/a.klx");
  EXPECT_TRUE(SwitchValue("LoomRun /F  /home/me/My Macros.klx /T", "/F", value));
  EXPECT_EQ(value, "/home/me/My Macros.klx");
  EXPECT_TRUE(SwitchValue("/opt/Apps/LoomRun /QLX/tmp/a.qlx /A x", "/A", value));
  EXPECT_EQ(value, "x");
  EXPECT_TRUE(SwitchValue("LoomRun /a greeting", "/A", value));
  EXPECT_EQ(value, "greeting");
  EXPECT_TRUE(SwitchValue("LoomRun /QLX", "/QLX", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(SwitchValue("/opt/Apps/LoomRun /T", "/A", value));
}

TEST(CommandTextTest, SyncMinutesFromOneToNinetyEight) {
  const std::pair<const char*, int> cases[] = {{"/SM1", 1}, {"/SM98", 98}, {"/SM0", 0},  {"/SM99", 0},
                                               {"/SMx", 0}, {"/SM", 0},    {"/SM123", 0}};
  for (const auto& [param, minutes] : cases) EXPECT_EQ(SyncMinutesOf(param), minutes) << param;
}

}  // namespace
}  // namespace monitor
