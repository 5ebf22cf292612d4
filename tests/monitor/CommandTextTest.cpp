#include "monitor/CommandText.h"

#include <gtest/gtest.h>

#include <string>

namespace monitor {
namespace {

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

}  // namespace
}  // namespace monitor
