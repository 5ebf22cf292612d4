// What every command dialog shares: Cancel, Escape and the close box leave no
// token, Enter is OK, defaults against presets, and the script-length cut.
#include <QtTest/QTest>

#include "DialogFixture.h"
#include "editor/commands/FlowDialogs.h"
#include "editor/commands/ScriptLimit.h"

namespace editor::commands::testing {
namespace {

using EngineTest = DialogTest;

TEST_F(EngineTest, CancelEscapeAndTheCloseBoxLeaveNoToken) {
  const std::function<void(TDoSpeed&)> ways[] = {
      [](TDoSpeed& d) { d.CancelButton.Click(); },
      [](TDoSpeed& d) { QTest::keyClick(d.Dialog(), Qt::Key_Escape); },
      [](TDoSpeed& d) { d.Close(); },
  };
  for (const auto& way : ways) {
    TDoSpeed dlg(context);
    dlg.UseDefaults = false;
    dlg.TokenText = "<SPKEY:0001>";  // left from an earlier show
    dlg.MouseSpeed.SetChecked(true);
    dlg.Count.SetText("5");
    host.OnModal<TDoSpeed>([&](TDoSpeed& d) { way(d); });
    EXPECT_EQ(dlg.ShowModal(), forms::mrCancel);
    EXPECT_EQ(dlg.TokenText, "");
  }
}

TEST_F(EngineTest, EnterIsOk) {
  TDoSpeed dlg(context);
  dlg.UseDefaults = true;
  host.OnModal<TDoSpeed>([](TDoSpeed& d) {
    d.Count.SetText("7");
    QTest::keyClick(d.Count.Widget(), Qt::Key_Return);
  });
  EXPECT_EQ(dlg.ShowModal(), forms::mrOk);
  EXPECT_EQ(dlg.TokenText, "<SPKEY:0007>");
}

TEST_F(EngineTest, DefaultsWinOverPresetsOnlyWhenAskedFor) {
  auto preset = [](bool defaults) {
    return [defaults](TDoPausePos& d) {
      d.UseDefaults = defaults;
      d.BasicPause.SetChecked(true);
      d.TopCoord.SetText("9");
    };
  };
  EXPECT_EQ(Run<TDoPausePos>(preset(true), {}).Token, "<PAUSE:000,000>");
  EXPECT_EQ(Run<TDoPausePos>(preset(false), {}).Token, "<PAUSE>");
}

TEST_F(EngineTest, ABridgeRefusesATokenNoChoiceBuilds) {
  TDoSpeed dlg(context);
  EXPECT_FALSE(dlg.PresetFromToken(foundation::BlankToken(TokenId::Delay)));
}

TEST_F(EngineTest, TheFirstFailingCheckSpeaksAndTheTokenIsNotBuilt) {
  // Count and start are both wrong: only the count's message comes.
  const Outcome got = Run<TDoRepeat>(DefaultOpen<TDoRepeat>, [](TDoRepeat& d) {
    d.Count.SetText("0");
    d.CStart.SetText("x");
  });
  EXPECT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(got.Message, "Value must be greater than zero.");
}

TEST(ScriptLimitTest, CutsAtTheLastTokenOrCharacterThatFits) {
  const std::string plain(5003, 'a');
  EXPECT_EQ(CutToLimit(plain), std::string(5000, 'a'));
  EXPECT_EQ(CutToLimit("short<TAB>"), "short<TAB>");
  // A token that would cross the limit goes whole.
  const std::string before(4995, 'b');
  EXPECT_EQ(CutToLimit(before + "<ENTER>xyz"), before);
  EXPECT_EQ(CutToLimit(before + "<TAB>xyz"), before + "<TAB>");
  // A "<" that starts no token is a plain character.
  EXPECT_EQ(CutToLimit(before + "<<<<<<<"), before + "<<<<<");
  EXPECT_EQ(CutToLimit("<DELAY:01.00><ENTER>", 15), "<DELAY:01.00>");
  EXPECT_EQ(CutToLimit("", 0), "");
}

// The kept part plays as the whole played it: a variable reference and a CR
// LF pair (one Enter) go whole or not at all.
TEST(ScriptLimitTest, NeverCutsAReferenceOrALineBreak) {
  struct Row {
    std::string Text;
    std::size_t Limit;
    std::string Kept;
  };
  const Row rows[] = {
      {"ab%T12%cd", 5, "ab"},
      {"ab%T12%cd", 7, "ab%T12%"},
      {"ab%N3%", 4, "ab"},
      {"ab%D3", 4, "ab"},             // a reference the text's end closes
      {"ab%x%T1%", 4, "ab%x"},        // "%" before another letter is a plain character
      {"a\r\nb", 2, "a"},
      {"a\r\nb", 3, "a\r\n"},
      {"a\r\rb", 2, "a\r"},
      {"a\n\rb", 2, "a\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(CutToLimit(row.Text, row.Limit), row.Kept) << row.Text << " " << row.Limit;
}

}  // namespace
}  // namespace editor::commands::testing
