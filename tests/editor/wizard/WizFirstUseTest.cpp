// The first-use set-up: what its pages show of the settings, what Finish
// saves of the answers (sections and LoomRun's codes in order), the welcome
// page's box saved at once, and the capture page's dependent choices.
#include "editor/wizard/WizFirstUse.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizLoaders.h"
#include "foundation/Settings.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::wizard {
namespace {

// Checks the first-use set-up in both directions: LoadP66 turns a settings record into the ticks
// and texts of the pages, and SaveFirstUse turns an answer table into entries of the settings
// file. Those two work on plain data, while the welcome box and the capture choices are tried on a
// TQuickWiz. The fixture passes itself as the link, so Posts, Applied and Calls record what the
// code under test sends out. Saved values are read back from the file through Ini, so a change
// made only in memory does not pass.
class FirstUseTest : public LinkFixture {
 protected:
  std::string Ini(std::string_view section, std::string_view key) {
    // The default "-" stands for a missing key, so a key saved with an empty value can be told
    // from one that was not saved.
    return profile.GetString(section, key, "-", 255, foundation::kSettingsFile);
  }
  // "Name" ticks a box or chooses a radio, "Name=text" types a text.
  static AnswerTable Answers(const std::vector<std::string>& given) {
    AnswerTable a;
    for (const std::string& g : given) {
      // The split is at the first "=", so the text may hold more of them, and its spaces are kept:
      // "P74SMTPHost= smtp.example.org " types a text with a space at both ends.
      if (const auto eq = g.find('='); eq != std::string::npos) a.SetText(g.substr(0, eq), g.substr(eq + 1));
      else a.Choose(g);
    }
    return a;
  }
};

TEST_F(FirstUseTest, ThePagesShowTheSettingsAsTheyStand) {
  struct Case {
    const char* name;
    std::function<void(foundation::TSettingsRec&)> set;
    std::set<std::string, std::less<>> ticked;
    std::map<std::string, std::string, std::less<>> texts;
  };
  const std::map<std::string, std::string, std::less<>> defaultTexts{
      {"P66PrefixKeys", ""}, {"P74SMTPHost", ""}, {"P74SMTPPort", "25"}, {"P74EmailName", ""}, {"P74EmailAddress", ""}};
  const std::vector<Case> cases{
      {"a new account", [](foundation::TSettingsRec&) {},
       {"P66UsePrefix", "P67DoKey", "P67DoMouse", "P67DoTime", "P67ClicksOnly", "P67ToScreen", "P67ActualSpeed"},
       defaultTexts},
      {"exact case, suffix, window, quadruple speed, network",
       [](foundation::TSettingsRec& s) {
         s = {};
         s.CaseSensative = 2;
         // The setting and the box are opposites: with UseSuffix true, P66UsePrefix is absent from
         // the expected ticks.
         s.UseSuffix = true;
         s.SolitaryUsage = true;
         s.PrefixKeys = ";;";
         s.CaptureKeys = s.CaptureMouse = s.CaptureTime = s.CaptureClicksOnly = false;
         // 1 stands for the screen, 2 for the window and 3 for the last position; each value ticks
         // its own radio.
         s.CaptureRelativeToScreen = 2;
         // Speeds are codes and not factors: 1 is actual, 2 is half, 3 is double and 4 is
         // quadruple.
         s.CaptureSpeed = 4;
         s.NetworkMode = true;
         s.SMTPHost = "mail.example.org";
         s.SMTPPort = 587;
         s.EMailName = "Ann";
         s.EMailAddress = "ann@example.org";
       },
       {"P66CaseSense", "P66Solitary", "P67ToWindow", "P67QuadSpeed", "P68Network"},
       {{"P66PrefixKeys", ";;"},
        {"P74SMTPHost", "mail.example.org"},
        {"P74SMTPPort", "587"},
        {"P74EmailName", "Ann"},
        {"P74EmailAddress", "ann@example.org"}}},
      // Case 1 follows the case of the first letter: not an exact match.
      {"first-letter case, position, half speed",
       [](foundation::TSettingsRec& s) {
         s.CaseSensative = 1;
         s.CaptureRelativeToScreen = 3;
         s.CaptureSpeed = 2;
       },
       {"P66UsePrefix", "P67DoKey", "P67DoMouse", "P67DoTime", "P67ClicksOnly", "P67ToPosition", "P67HalfSpeed"},
       defaultTexts},
      {"numbers a file may hold that name no choice",
       [](foundation::TSettingsRec& s) {
         // Neither 0 here nor 9 below is moved to a neighbouring value; the expected ticks hold no
         // radio from either group.
         s.CaptureRelativeToScreen = 0;
         s.CaptureSpeed = 9;
       },
       {"P66UsePrefix", "P67DoKey", "P67DoMouse", "P67DoTime", "P67ClicksOnly"},
       defaultTexts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    foundation::TSettingsRec s;
    c.set(s);
    // One load serves several pages at once, which is why the results hold names from pages 66,
    // 67, 68 and 74.
    const PageLoad load = LoadP66(s);
    // The whole set is compared, so a tick too many fails as surely as one that is missing.
    EXPECT_EQ(load.Choose, c.ticked);
    EXPECT_EQ(load.Texts, c.texts);
    EXPECT_TRUE(load.Lists.empty());
  }
}

TEST_F(FirstUseTest, FinishSavesEachSectionAndTellsLoomRunInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    // Only the keys listed are checked, so a case can name just the few it is about.
    std::map<std::string, std::string> ini;  // "Section/Key" → value
    // Entries left out of the braces are false: {} means no choice, and the five values of the
    // last case leave the other six false.
    std::array<bool, 11> choices;
    const char* applied;
  };
  // Texts are tidied before they are saved: " ;;x " becomes ";;", losing the letter and the
  // spaces, and the host name loses its outer spaces. With no position or speed chosen the saved
  // codes are 3 and 1. Network mode brings its companions along: Yes gives Auto Sync Yes and 10
  // minutes, No gives No and 0.
  const std::vector<Case> cases{
      {"nothing ticked",
       {"P74SMTPPort=25"},
       {{"Snipwords/Solitary Usage", "No"},
        {"Snipwords/Case Sensative", "3"},
        {"Snipwords/Use Suffix", "Yes"},
        {"Snipwords/Prefix Keys", ""},
        {"Capture/Keys", "No"},
        {"Capture/Mouse", "No"},
        {"Capture/Time", "No"},
        {"Capture/Clicks Only", "No"},
        {"Capture/Relative To Screen", "3"},
        {"Capture/Speed", "1"},
        {"Network/Network Mode", "No"},
        {"Network/Auto Sync", "No"},
        {"Network/Sync Minutes", "0"},
        {"EMail/SMTP Host", ""},
        {"EMail/SMTP Port", "25"},
        {"Misc/First Use", "Yes"}},
       {},
       "sync-net"},
      {"everything ticked",
       {"P66Solitary", "P66CaseSense", "P66UsePrefix", "P66PrefixKeys= ;;x ", "P67DoKey", "P67DoMouse", "P67DoTime",
        "P67ClicksOnly", "P67ToWindow", "P67DoubleSpeed", "P68Network", "P74SMTPHost= smtp.example.org ",
        "P74SMTPPort=587", "P74EmailName=Ann Lee", "P74EmailAddress=ann@example.org", "P69CD", "P69Pause",
        "P69Print"},
       {{"Snipwords/Solitary Usage", "Yes"},
        {"Snipwords/Case Sensative", "2"},
        {"Snipwords/Use Suffix", "No"},
        {"Snipwords/Prefix Keys", ";;"},
        {"Capture/Keys", "Yes"},
        {"Capture/Mouse", "Yes"},
        {"Capture/Time", "Yes"},
        {"Capture/Clicks Only", "Yes"},
        {"Capture/Relative To Screen", "2"},
        {"Capture/Speed", "3"},
        {"Network/Network Mode", "Yes"},
        {"Network/Auto Sync", "Yes"},
        {"Network/Sync Minutes", "10"},
        {"EMail/SMTP Host", "smtp.example.org"},
        {"EMail/SMTP Port", "587"},
        {"EMail/EMail Name", "Ann Lee"},
        {"EMail/EMail Address", "ann@example.org"}},
       {false, false, false, false, false, false, false, true, true, false, true},
       "sync-net"},
      {"screen, half and quadruple: the fastest chosen wins",
       {"P67ToScreen", "P67HalfSpeed", "P67QuadSpeed", "P74SMTPPort=25", "P69Name", "P69SendEMail"},
       {{"Capture/Relative To Screen", "1"}, {"Capture/Speed", "4"}},
       {true, false, false, false, true},
       "sync-net"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file, the settings and the records are all reset, so a value left by the case before
    // cannot satisfy this one.
    temp.Write("KLOOM.INI", "");
    ctx.Settings = {};
    Posts.clear();
    Applied.clear();
    const std::array<bool, 11> choices = SaveFirstUse(Answers(c.answers), *this);
    EXPECT_EQ(choices, c.choices);
    for (const auto& [where, value] : c.ini) {
      // Only the first slash parts section from key, so "Capture/Clicks Only" reads the key
      // "Clicks Only" in the section Capture.
      const auto slash = where.find('/');
      EXPECT_EQ(Ini(where.substr(0, slash), where.substr(slash + 1)), value) << where;
    }
    // The same five posts come in the same order whatever was answered. 15/0 is also what the
    // welcome box sends after it saves First Use in Misc.
    EXPECT_EQ(Posts, (std::vector<std::string>{"10/0", "11/0", "12/0", "13/0", "15/0"}));
    EXPECT_EQ(Applied, std::vector<std::string>{c.applied});
  }
}

TEST_F(FirstUseTest, ASectionThatCannotBeWrittenIsReportedAndNotAnnounced) {
  // The settings file cannot be replaced: a folder stands in its place.
  std::filesystem::create_directories(temp.File("KLOOM.INI"));
  SaveFirstUse(Answers({"P74SMTPPort=25"}), *this);
  // A section is announced only once it has been written, so with the file blocked no post may go
  // out.
  EXPECT_TRUE(Posts.empty());
  // front() on an empty vector is undefined, so the test stops here if nothing was recorded.
  ASSERT_FALSE(Calls.empty());
  EXPECT_TRUE(Calls.front().starts_with("report The settings could not be saved")) << Calls.front();
}

TEST_F(FirstUseTest, TheWelcomeBoxSavesFirstUseAtOnce) {
  for (const bool firstUse : {true, false}) {
    SCOPED_TRACE(firstUse ? "offered at start" : "no longer offered");
    temp.Write("KLOOM.INI", "");
    // The setting is in place before the wizard is built because the box is filled from it during
    // construction.
    ctx.Settings.FirstUse = firstUse;
    Posts.clear();
    TQuickWiz wiz(context, *this);
    // The box means the opposite of the setting: it is ticked when the set-up is no longer offered
    // at the start.
    auto& box = wiz.Get<forms::CheckBox>("P65Show");
    // The box shows the setting; showing it saves nothing.
    EXPECT_EQ(box.Checked(), !firstUse);
    EXPECT_TRUE(Posts.empty());
    EXPECT_EQ(Ini("Misc", "First Use"), "-");
    // The box stood at !firstUse, so this value always flips it. With firstUse true the box
    // becomes ticked, the setting turns false and the file gets "No".
    box.SetChecked(firstUse);
    EXPECT_EQ(ctx.Settings.FirstUse, !firstUse);
    EXPECT_EQ(Ini("Misc", "First Use"), firstUse ? "No" : "Yes");
    // A single post shows that only this one section is saved, not the five that Finish writes.
    EXPECT_EQ(Posts, std::vector<std::string>{"15/0"});
  }
}

TEST_F(FirstUseTest, TheCaptureChoicesFollowTheirBoxes) {
  TQuickWiz wiz(context, *this);
  wiz.PanelOf(67).SetEnabled(true);  // as the page shows
  // Gives the states in the order of the names, so a failed comparison shows which control is
  // wrong.
  const auto enabled = [&wiz](std::initializer_list<const char*> names) {
    std::vector<bool> on;
    for (const char* n : names) on.push_back(wiz.Get<forms::Control>(n).Enabled());
    return on;
  };
  const auto mouseChoices = [&] { return enabled({"P67ToScreen", "P67ToWindow", "P67ToPosition", "P67ClicksOnly"}); };
  const auto speeds = [&] { return enabled({"P67ActualSpeed", "P67HalfSpeed", "P67DoubleSpeed", "P67QuadSpeed"}); };
  const std::vector<bool> all(4, true), none(4, false);
  // As the page loads: both boxes cleared, so neither group is offered.
  P67EnableDisable(wiz);
  EXPECT_EQ(mouseChoices(), none);
  EXPECT_EQ(speeds(), none);
  // SetChecked runs the box's own handler, so from here on the routine is not called by hand.
  wiz.Get<forms::CheckBox>("P67DoMouse").SetChecked(true);
  EXPECT_EQ(mouseChoices(), all);
  EXPECT_EQ(speeds(), none);
  wiz.Get<forms::CheckBox>("P67DoTime").SetChecked(true);
  // With time ticked and mouse cleared the two groups stand opposite to each other, which shows
  // that each follows its own box.
  wiz.Get<forms::CheckBox>("P67DoMouse").SetChecked(false);
  EXPECT_EQ(mouseChoices(), none);
  EXPECT_EQ(speeds(), all);
  // The keystroke box runs the same routine and changes neither.
  wiz.Get<forms::CheckBox>("P67DoKey").SetChecked(true);
  EXPECT_EQ(mouseChoices(), none);
  EXPECT_EQ(speeds(), all);
}

}  // namespace
}  // namespace editor::wizard
