// An older token form and the current form the editor writes in its place
// play the same: the same input and the same window placement, each played
// on a desktop of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/script/ScriptLines.h"
#include "tests/player/PlayerFixture.h"

namespace editor::script {
namespace {

struct Stage : player::PlayerFixture {
  struct Outcome {
    std::vector<std::string> Input;
    std::string Typed;
    platform::Rect Notepad;
  };
  Outcome Play(std::string_view script) {
    // Integer variable 7 for the variable forms.
    player.State.IntegerVariables[7] = 40;
    desktop.Effects().Clear();
    player.DoMacro(script);
    return {Recorded(), Typed(), desktop.Windows().Find(notepad)->Bounds};
  }
};

TEST(OlderForms, PlayAsTheirCurrentForm) {
  const char* scripts[] = {
      "<REPEAT:0003>a<ENDREP>",
      "<REP:0003:000005:000002><I>-<ENDREP>",
      "<REP:0002:-00002:000001><IIII>,<ENDREP>",
      "<WPOS:0012,0034Untitled - Notepad>",
      "<WPOS:-012,007NUntitled - Notepad>",
  };
  for (const char* script : scripts) {
    ScriptList list;
    BuildTheScript(list, script, true);
    const std::string current = ScriptText(list.Lines);
    ASSERT_NE(current, script) << "written in its current form";
    Stage older, now;
    const Stage::Outcome a = older.Play(script);
    const Stage::Outcome b = now.Play(current);
    EXPECT_EQ(a.Input, b.Input) << script << " / " << current;
    EXPECT_EQ(a.Typed, b.Typed) << script << " / " << current;
    EXPECT_EQ(a.Notepad, b.Notepad) << script << " / " << current;
    const platform::Rect before{100, 50, 600, 450};
    EXPECT_FALSE(a.Input.empty() && a.Notepad == before) << script << " did something";
  }
}

}  // namespace
}  // namespace editor::script
