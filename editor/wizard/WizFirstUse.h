#pragma once
// The first-use set-up (wizard kind 28): the program's settings asked on its
// pages, saved and announced to LoomRun on Finish, and the macros the user
// chose on page 69, which the main window then walks through wizard by wizard.
// No macro is built.
#include <array>
#include <string_view>

#include "editor/wizard/WizAnswers.h"

namespace foundation {
struct TSettingsRec;
}
namespace editor {
class MainLink;
}

namespace editor::wizard {

class TQuickWiz;

// Page 69's boxes in the order the main window runs their wizards: name and
// address, e-mail tagline, date and time, dial-up, e-mail, network drive, log
// off, play a CD, pause a CD, mute, default printer. WizResult's
// FirstUseChoices follows the same order.
inline constexpr std::array<std::string_view, 11> kFirstUseBoxes{
    "P69Name", "P69Email", "P69Date", "P69Dial", "P69SendEMail", "P69Net",
    "P69Logoff", "P69CD", "P69Pause", "P69Mute", "P69Print"};

// The Snipword (page 66), capture (67), network (68) and e-mail (74) answers
// put into the settings record.
void TakeFirstUseSettings(const WizAnswers& answers, foundation::TSettingsRec& settings);

// Finish: the answers taken into the editor's settings, the sections saved
// in the order [Snipwords], [Capture], [Network], [EMail], [Misc], and LoomRun
// told to re-read each section written (codes 10, 11, 12, 13, 15, in that
// order; a section that could not be written has been reported by its saver).
// The editor's own network lock follows the network answer. Gives page 69's
// choices in the order of kFirstUseBoxes.
std::array<bool, 11> SaveFirstUse(const WizAnswers& answers, MainLink& link);

// The form's Finish on the first-use kind: SaveFirstUse, the choices into
// the form's result. The wizard then closes; it never reports a macro saved.
bool FinishFirstUse(TQuickWiz& form, MainLink& link);

// Page 70: the two lists of what the program does.
void FillFeatureLists(TQuickWiz& form);

// Page 67: the mouse choices follow "Capture Mouse", the speeds "Capture At".
void P67EnableDisable(TQuickWiz& form);

}  // namespace editor::wizard
