// The editor's first run on the simulated desktop beside a stand-in LoomRun:
// the sample question while "First Time" is set, then the first-use set-up
// while "First Use" is (or from Help > First Time Setup), its answers saved
// section by section with LoomRun told each, and for every macro chosen its
// "New Macro" box and its wizard.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/main/MainWin.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizFlow.h"
#include "foundation/SyncRec.h"
#include "tests/editor/main/MainWinFixture.h"

namespace editor {
namespace {

constexpr const char* kDateText = "New Macro: This next wizard will allow you to type a date and/or time into a program.";
constexpr const char* kPlayText = "New Macro: This next wizard will allow you to play a music CD.";
constexpr const char* kPauseText = "New Macro: This next wizard will allow you to pause a music CD.";
constexpr const char* kNoCdText = "Warning: Audio CDs cannot be played on this computer.  Missing: a CD player.";

class FirstRunTest : public EditorMainWinTest {
 protected:
  // Answers the wizards: the first-use set-up gets `answers` on its welcome
  // page ("Name" ticks or chooses, "!Name" clears, "Name=text" types) and is
  // walked to Finish, or cancelled on page `cancelOn`; every other wizard is
  // cancelled. Each wizard's kind is noted.
  void Answer(std::vector<std::string> answers, int cancelOn) {
    host.OnModal<wizard::TQuickWiz>([this, answers, cancelOn](wizard::TQuickWiz& w) {
      kinds.push_back(w.WizKind);
      if (w.WizKind == wizard::kFirstUseKind) {
        features = w.Get<forms::Label>("P70Lab2").Caption();
        for (const std::string& a : answers) Give(w, a);
        for (int guard = 0; guard < 10 && w.ModalResult() == forms::mrNone && w.CurPage != cancelOn; ++guard)
          w.NextButton.Click();
      }
      if (w.ModalResult() == forms::mrNone) w.CancelButton.Click();
    });
  }
  static void Give(wizard::TQuickWiz& w, const std::string& a) {
    if (const auto eq = a.find('='); eq != std::string::npos)
      return w.Get<forms::Edit>(a.substr(0, eq)).SetText(a.substr(eq + 1));
    const bool on = a[0] != '!';
    forms::Control& c = w.Get<forms::Control>(on ? a : a.substr(1));
    if (auto* box = dynamic_cast<forms::CheckBox*>(&c)) box->SetChecked(on);
    else dynamic_cast<forms::RadioButton&>(c).SetChecked(on);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const forms::MessageBoxRequest& m : host.Messages()) out.push_back(m.Caption + ": " + m.Text);
    return out;
  }
  // What LoomRun was told about the file and the settings.
  Told SettingsCodes() {
    static const std::set<platform::WParam> kept{2, 3, 10, 11, 12, 13, 15};
    Told codes;
    for (const auto& told : Heard())
      if (kept.contains(told.first)) codes.push_back(told);
    return codes;
  }
  std::vector<int> kinds;
  std::string features;  // page 70's second list as the set-up showed it
};

TEST_F(FirstRunTest, TheSetUpSavesItsAnswersAndWalksThroughTheWizardsChosen) {
  using foundation::TRunCommand;
  const Told sample{Code(TRunCommand::ReloadAll), Code(TRunCommand::RecomputeTimed), Code(TRunCommand::ReadMiscSettings)};
  const Told settings{Code(TRunCommand::ReadSnipwordSettings), Code(TRunCommand::ReadCaptureSettings),
                      Code(TRunCommand::ReadNetworkSettings), Code(TRunCommand::ReadEMailSettings),
                      Code(TRunCommand::ReadMiscSettings)};
  Told both = sample;
  both.insert(both.end(), settings.begin(), settings.end());
  struct Case {
    const char* Name;
    const char* FirstTime;
    const char* FirstUse;
    bool FromMenu;  // the set-up started from Help > First Time Setup
    bool CdPlayer;
    std::vector<std::string> Answers;
    int CancelOn;  // 0: walked to Finish
    std::vector<int> Kinds;
    std::vector<std::string> Boxes;  // after the sample question
    Told Codes;
    std::map<std::string, std::string> Ini;  // "Section/Key" → value
    const char* File;
  };
  const std::vector<Case> cases{
      {"sample file, then the set-up as it stands, a date macro and two CD macros without a CD player",
       "Yes", "Yes", false, false, {"P69Date", "P69CD", "P69Pause"}, 0, {28, 6},
       {kDateText, kPlayText, kNoCdText, kPauseText, kNoCdText}, both,
       {{"Snipwords/Case Sensative", "3"},
        {"Snipwords/Use Suffix", "No"},
        {"Capture/Keys", "Yes"},
        {"Capture/Relative To Screen", "1"},
        {"Capture/Speed", "1"},
        {"Network/Network Mode", "No"},
        {"EMail/SMTP Port", "25"},
        {"Misc/First Time", "No"},
        {"Misc/First Use", "Yes"}},
       "Samples.Klx"},
      {"set-up answered: exact case, a prefix, mouse off, half speed, a mail server",
       "No", "Yes", false, true,
       {"P66CaseSense", "P66Solitary", "P66PrefixKeys=;;", "!P67DoMouse", "P67HalfSpeed",
        "P74SMTPHost=smtp.example.org", "P74SMTPPort=587", "P74EmailAddress=me@example.org", "P69CD"},
       0, {28, 15}, {kPlayText}, settings,
       {{"Snipwords/Case Sensative", "2"},
        {"Snipwords/Solitary Usage", "Yes"},
        {"Snipwords/Prefix Keys", ";;"},
        {"Capture/Mouse", "No"},
        {"Capture/Speed", "2"},
        {"EMail/SMTP Host", "smtp.example.org"},
        {"EMail/SMTP Port", "587"},
        {"EMail/EMail Address", "me@example.org"}},
       "MY MACROS.KLX"},
      {"cancelled: nothing saved, asked again next time", "No", "Yes", false, true, {"P66CaseSense", "P69CD"}, 66,
       {28}, {}, {}, {{"Snipwords/Case Sensative", "-"}, {"Misc/First Use", "Yes"}}, "MY MACROS.KLX"},
      {"not to be shown again, then cancelled: only that is saved", "No", "Yes", false, true, {"P65Show"}, 70, {28},
       {}, {Code(TRunCommand::ReadMiscSettings)}, {{"Misc/First Use", "No"}, {"Capture/Keys", "-"}}, "MY MACROS.KLX"},
      {"set up already: nothing at the start", "No", "No", false, true, {}, 0, {}, {}, {}, {{"Snipwords/Case Sensative", "-"}},
       "MY MACROS.KLX"},
      {"set up already, run from the Help menu", "No", "No", true, true, {"P69Name", "P69Email"}, 0, {28, 1, 1},
       {"New Macro: This next wizard will allow you to paste text into a program. Use it to enter your name and address.",
        "New Macro: This next wizard will allow you to paste text into a program. Use it to enter your E-Mail tagline."},
       settings, {{"Misc/First Use", "No"}}, "MY MACROS.KLX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    editor.reset();
    host.ClearMessages();
    host.ClearModalResponders();
    kinds.clear();
    folder.Write("KLOOM.INI", "");
    Setting("Misc", "Current File", folder.File("MY MACROS.KLX"));
    Setting("Misc", "First Time", c.FirstTime);
    Setting("Misc", "First Use", c.FirstUse);
    folder.Write("Samples.Klx", testsupport::MacroFileBytes({Macro("Sample", Key("Ctrl+Alt+S"))}));
    desktop.Devices().Cd.Available = c.CdPlayer;
    Answer(c.Answers, c.CancelOn);
    if (std::string_view(c.FirstTime) == "Yes") host.QueueAnswer(forms::mrYes);
    Start();
    if (c.FromMenu) {
      Heard();
      EXPECT_TRUE(editor->MacroMenu.Pick("&Help|&First Time Setup"));
    }
    EXPECT_EQ(kinds, c.Kinds);
    std::vector<std::string> boxes = Boxes();
    if (std::string_view(c.FirstTime) == "Yes") {
      ASSERT_FALSE(boxes.empty());
      EXPECT_TRUE(boxes.front().starts_with(" Sample File: "));
      boxes.erase(boxes.begin());
    }
    EXPECT_EQ(boxes, c.Boxes);
    EXPECT_EQ(SettingsCodes(), c.Codes);
    for (const auto& [where, value] : c.Ini) {
      const auto slash = where.find('/');
      EXPECT_EQ(Ini(where.substr(0, slash), where.substr(slash + 1)), value) << where;
    }
    EXPECT_EQ(Ini("Misc", "Current File"), folder.File(c.File));
  }
}

// The set-up may switch network mode either way. It runs outside the file's
// lock, so the lock is never taken in one mode and given back in the other:
// the sync file is left free, and the editor's lock follows the new mode.
TEST_F(FirstRunTest, NetworkModeChangedInTheSetUpLeavesTheLockFree) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "switched on" : "switched off");
    editor.reset();
    kinds.clear();
    std::filesystem::remove(folder.File("MY MACROS.KLN"));
    Setting("Misc", "First Use", "Yes");
    Setting("Network", "Network Mode", on ? "No" : "Yes");
    Answer({on ? "P68Network" : "!P68Network"}, 0);
    Start();
    EXPECT_EQ(kinds, std::vector<int>{28});
    EXPECT_TRUE(features.starts_with("Reboot, Logoff, Shutdown\n\rActivate Windows\n\r")) << features;
    EXPECT_TRUE(features.ends_with("\n\rPrompt with Questions or Menus")) << features;
    EXPECT_EQ(Ini("Network", "Network Mode"), on ? "Yes" : "No");
    EXPECT_EQ(Ini("Network", "Auto Sync"), on ? "Yes" : "No");
    EXPECT_EQ(Ini("Network", "Sync Minutes"), on ? "10" : "0");
    const std::string bytes = folder.Read("MY MACROS.KLN");
    const auto rec = foundation::TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(rec) << "no sync file beside the macro file";
    EXPECT_EQ(rec->State, foundation::ssFree);
  }
}

}  // namespace
}  // namespace editor
