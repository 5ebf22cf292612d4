// The editor's first run: the sample file question, then the first-use
// set-up, which walks the user through a wizard for each macro chosen.
#include <array>
#include <string_view>

#include "editor/main/MainWin.h"
#include "editor/wizard/WizFirstUse.h"
#include "editor/wizard/WizFlow.h"
#include "foundation/ProgramContext.h"

namespace editor {

namespace {

// Each macro the set-up offers, in the order of its boxes (kFirstUseBoxes):
// what the box before its wizard says, and the wizard's kind.
struct FirstUseStep {
  std::string_view Text;
  int Kind;
};
constexpr std::array<FirstUseStep, 11> kFirstUseSteps{{
    {"This next wizard will allow you to paste text into a program. Use it to enter your name and address.", 1},
    {"This next wizard will allow you to paste text into a program. Use it to enter your E-Mail tagline.", 1},
    {"This next wizard will allow you to type a date and/or time into a program.", 6},
    {"This next wizard will allow you to automatically dial up a networking connection.  This is most often used "
     "to  connect to the Internet.",
     12},
    {"This next wizard will allow you to automatically send e-mail and attachments to one or more recipients.", 29},
    {"This next wizard will allow you to toggle a network drive so that if it is not connected it will be and if it "
     "is connected, it won't be.",
     8},
    {"This next wizard will allow you to logoff the computer so that you can re-login with a clean start.", 9},
    {"This next wizard will allow you to play a music CD.", 15},
    {"This next wizard will allow you to pause a music CD.", 15},
    {"This next wizard will allow you to toggle between muting the sound off and on.", 17},
    {"This next wizard will allow you to choose a default Windows printer.", 14},
}};
static_assert(kFirstUseSteps.size() == wizard::kFirstUseBoxes.size());

}  // namespace

void TMainWin::FirstRun() {
  if (program_.Settings.FirstTime) AskAboutSample();
  if (program_.Settings.FirstUse) DoFirstTime();
}

void TMainWin::DoFirstTime() {
  FirstUseChoices = {};
  // The set-up writes settings only, the network mode among them, so it runs
  // outside the macro file's lock: a lock taken in one mode and given back
  // in the other would be left held, or another user's would be freed.
  if (RunQuickWiz) FirstUseChoices = RunQuickWiz(*this, wizard::kFirstUseKind).FirstUseChoices;
  for (std::size_t i = 0; i < kFirstUseSteps.size(); ++i) {
    if (!FirstUseChoices[i]) continue;
    MessageBox(kFirstUseSteps[i].Text, "New Macro");
    // A kind whose facility this desktop lacks warns, as its button does.
    QuickWizardClick(kFirstUseSteps[i].Kind);
  }
}

}  // namespace editor
