// The prompt forms: what the user may type, what they give back, how they
// lay themselves out.
#include <gtest/gtest.h>

#include "forms/Forms.h"
#include "platform/sim/SimDesktop.h"
#include "forms/Scale.h"
#include "player/Prompts.h"
#include "tests/support/TestHost.h"

namespace {

// Gives the tests a simulated desktop and a host that plays the user: a handler set with OnModal
// works the form while ShowModal runs. Members are built in the order written, so program and host
// must stay above context, which takes both.
class PromptsTest : public ::testing::Test {
 protected:
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomRun");
  forms::TestHost host;
  forms::Context context{program, host};
};

// Negative counts are refused like typing errors, so "-1" can never become
// 65535 passes; the prompt asks until a count fits.
TEST_F(PromptsTest, RepeatCountAsksUntilACountFits) {
  struct Case {
    std::vector<const char*> Typed;
    std::int32_t Count;
    std::size_t Refusals;
  };
  // A refused text leaves the form open for the next one. In the second case "-1" is refused and "
  // 0 " is taken as 0, so blanks around a number do not matter and zero passes are allowed.
  const Case cases[] = {{{"12a", "12"}, 12, 1}, {{"-1", " 0 "}, 0, 1}, {{"", "9999"}, 9999, 1}, {{"3"}, 3, 0}};
  for (const Case& c : cases) {
    // Messages pile up in the host; without this the second case would count two refusals instead
    // of one.
    host.ClearMessages();
    host.OnModal<player::TRepeatPrompt>([&](player::TRepeatPrompt& form) {
      for (const char* typed : c.Typed) {
        form.NumReps.SetText(typed);
        form.OkButton.Click();
      }
    });
    player::TRepeatPrompt prompt(context);
    EXPECT_EQ(prompt.ShowModal(), forms::mrOk);
    EXPECT_EQ(prompt.RepeatCount, c.Count);
    ASSERT_EQ(host.Messages().size(), c.Refusals);
    if (c.Refusals) {
      EXPECT_EQ(host.Messages()[0].Text, "Invalid numeric value entered.  Please Correct");
      EXPECT_EQ(host.Messages()[0].Caption, "Error");
    }
  }
}

TEST_F(PromptsTest, ValueInputChecksItsKind) {
  struct Case {
    int Kind;
    std::vector<const char*> Typed;
    const char* Value;
    const char* Refusal;
  };
  // Kind 1 gives any text back without the blanks around it. Kind 2 refuses "1.5", then takes "
  // -12 " as "-12"; kind 3 refuses "x" and takes "2.5".
  const Case cases[] = {
      {1, {"  any text  "}, "any text", nullptr},
      {2, {"1.5", " -12 "}, "-12", "Invalid integer value entered.  Please correct."},
      {3, {"x", "2.5"}, "2.5", "Invalid decimal value entered.  Please correct."},
  };
  for (const Case& c : cases) {
    host.ClearMessages();
    std::string caption;
    host.OnModal<player::TInputAValue>([&](player::TInputAValue& form) {
      caption = form.Caption();
      for (const char* typed : c.Typed) {
        form.Value.SetText(typed);
        form.OkButton.Click();
      }
    });
    player::TInputAValue input(context);
    input.ValueKind = c.Kind;
    input.PromptText = "How much?";
    input.ShowModal();
    EXPECT_EQ(input.EnteredValue, c.Value);
    EXPECT_EQ(caption, (std::array<const char*, 3>{"Input Text", "Input Integer", "Input Decimal"}[c.Kind - 1]));
    if (c.Refusal) {
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].Text, c.Refusal);
    }
  }
  // Closed without OK: nothing entered.
  host.OnModal<player::TInputAValue>([](player::TInputAValue& form) {
    // The text is a valid integer, so the empty result below comes from closing the form and not
    // from a refused value.
    form.Value.SetText("12");
    form.Close();
  });
  player::TInputAValue input(context);
  input.ValueKind = 2;
  input.ShowModal();
  EXPECT_EQ(input.EnteredValue, "");
}

TEST_F(PromptsTest, MenuItemsAndChoices) {
  struct Case {
    int Kind;
    const char* Items;
    std::vector<int> Checked;
    int Shown;
    const char* Choice;
  };
  // A choice is given in letters by position, 1 as A up to 10 as J, so boxes 1, 3 and 4 give
  // "ACD". A blank line takes no place: "Two" in the first case is item 2, "B". Of twelve items
  // ten are kept, and with nothing checked the choice is empty.
  const Case cases[] = {
      {1, "One\r\n\r\nTwo", {2}, 2, "B"},
      {1, "One\r\nTwo", {}, 2, ""},
      {2, "a\r\nb\r\nc\r\nd\r\n", {1, 3, 4}, 4, "ACD"},
      {2, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12", {10}, 10, "J"},
  };
  for (const Case& c : cases) {
    int shown = 0;
    host.OnModal<player::TShowAMenu>([&](player::TShowAMenu& form) {
      for (int i = 1; i <= 10; ++i) shown += (c.Kind == 1 ? form.Radio(i).Visible() : form.Check(i).Visible()) ? 1 : 0;
      for (int i : c.Checked) {
        if (c.Kind == 1) form.Radio(i).SetChecked(true);
        else form.Check(i).SetChecked(true);
      }
      form.OkButton.Click();
    });
    player::TShowAMenu menu(context);
    menu.MenuKind = c.Kind;
    menu.MenuTitle = "Pick";
    menu.PromptText = "Which one?";
    menu.MenuItemText = c.Items;
    menu.ShowModal();
    EXPECT_EQ(shown, c.Shown) << c.Items;
    EXPECT_EQ(menu.MenuCount, c.Shown);
    EXPECT_EQ(menu.MenuChoice, c.Choice) << c.Items;
    EXPECT_EQ(menu.Caption(), "Pick");
  }
}

TEST_F(PromptsTest, QuestionWrapsLongPrompts) {
  int oneLine = 0, long1 = 0;
  // Both forms share this handler and are told apart by prompt length: "Go on?" has 6 characters,
  // the other prompt far more than 20. The height is read while the form is up.
  host.OnModal<player::TShowAQuestion>([&](player::TShowAQuestion& form) {
    (form.PromptText.size() < 20 ? oneLine : long1) = form.ClientHeight();
    form.CancelButton.Click();
  });
  player::TShowAQuestion shortQ(context);
  shortQ.PromptText = "Go on?";
  shortQ.ShowModal();
  EXPECT_FALSE(shortQ.QuestionOk);
  player::TShowAQuestion longQ(context);
  longQ.PromptText = std::string(12, ' ');
  for (int i = 0; i < 30; ++i) longQ.PromptText += "word ";
  // The line count is measured with the form's own label, not fixed here. A count of 4 would have
  // to make the long form 48 taller than the short one.
  const int lines = player::CalcMessageSize(longQ.TheMessage, longQ.PromptText, 292);
  ASSERT_GT(lines, 1);
  longQ.ShowModal();
  EXPECT_EQ(long1 - oneLine, (lines - 1) * 16);
}

TEST_F(PromptsTest, PasswordMustMatchExactly) {
  int wrong = 0;
  // "Secret" fails by its capital letter while " secret " passes: case counts, blanks around the
  // password do not.
  host.OnModal<player::TProcessPassword>([](player::TProcessPassword& form) {
    form.Password.SetText("Secret");
    form.OkButton.Click();
    form.Password.SetText(" secret ");
    form.OkButton.Click();
  });
  player::TProcessPassword ask(context);
  ask.ExpectedPassword = "secret";
  ask.OnWrongPassword = [&] { ++wrong; };
  ask.ShowModal();
  EXPECT_TRUE(ask.PasswordOk);
  EXPECT_EQ(wrong, 1);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Incorrect password entered.");
}

TEST_F(PromptsTest, PauseWindowSizeFollowsItsMessage) {
  EXPECT_EQ(player::PauseWindowHeight(""), 94);
  EXPECT_EQ(player::PauseWindowHeight("12345"), 113);
  EXPECT_EQ(player::PauseMessageHeight(std::string(60, 'x')), 57);
  // The 94 of an empty message plus this message's 57, which is three times the 19 that "12345"
  // adds (113 - 94).
  EXPECT_EQ(player::PauseWindowHeight(std::string(60, 'x')), 151);
  int height = 0, width = 0, left = 0, top = 0;
  double scale = 0;
  std::string caption;
  host.OnModal<player::TPauseMacro>([&](player::TPauseMacro& form) {
    scale = forms::ScaleOf(form);
    height = form.Height();
    width = form.Width();
    left = form.Left();
    top = form.Top();
    caption = form.Caption();
    form.ResumeButton.Click();
  });
  player::TPauseMacro pause(context);
  pause.Message = std::string(60, 'x');
  pause.HotKeyName = "Ctrl+F5";
  pause.WantedLeft = 576;
  pause.WantedTop = 487;
  pause.ShowModal();
  EXPECT_TRUE(pause.ResumeChosen);
  // The outer size the message asks for, at the form's scale.
  EXPECT_NEAR(height, 151 * scale, 1.5);
  // The size follows the form's scale, with 1.5 left for rounding; the position is taken as given,
  // unscaled.
  EXPECT_NEAR(width, 224 * scale, 1.5);
  EXPECT_EQ(left, 576);
  EXPECT_EQ(top, 487);
  EXPECT_EQ(caption, "Pause (Ctrl+F5)");
}

}  // namespace
