// Parameters of a program split into its arguments, with no shell.
#include <gtest/gtest.h>

#include "platform/CommandLine.h"

namespace {

TEST(CommandLine, SplitsLikeTheProgramsCommandLines) {
  using Args = std::vector<std::string>;
  const struct {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"one  two\tthree ", {"one", "two", "three"}},
      {R"("two words" x)", {"two words", "x"}},
      {R"(a"b c"d)", {"ab cd"}},                      // quotes group inside an argument
      {R"("" x "")", {"", "x", ""}},                  // empty arguments survive
      {R"("say ""hi""")", {"say \"hi\""}},            // two quotes inside quotes are one
      {R"(\"a\" b)", {"\"a\"", "b"}},                 // an escaped quote is a character
      {R"(C:\dir\file.txt)", {"C:\\dir\\file.txt"}},  // backslashes elsewhere stay
      {R"("C:\dir\\" x)", {"C:\\dir\\", "x"}},        // 2n backslashes before a quote: n
      {R"(a\\\"b)", {"a\\\"b"}},                      // 2n+1: n and a quote
      {R"("unclosed quote)", {"unclosed quote"}},
      {"$(id);`x`|y>z&~ *", {"$(id);`x`|y>z&~", "*"}},  // nothing here is special
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
