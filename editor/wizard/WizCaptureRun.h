#pragma once
// The parts of the two capture kinds that need the wizard's form and the
// main window: the sweepstakes capture the wizard runs in its own window
// between page 72 and Finish, and the Finish of each kind.
#include "editor/wizard/WizBuild.h"

namespace editor {
class MainLink;
}

namespace editor::wizard {

class TQuickWiz;

// Leaving page 72 of kind 18: the wizard becomes the capture window of a
// keystroke capture, ENTRYAID tells the user what to do and ends it, and
// the editor steps aside meanwhile. False when it could not start (LoomRun
// not recording, no capture file, ENTRYAID not started): the user was told,
// nothing stays switched on and the wizard stays on the page.
bool DoTheSweep(TQuickWiz& form, MainLink& link);

// Finish of kind 18: the captured typing into the script of the macro
// built. False (told) while the capture runs, or when its text could not be
// read back or moved to an overflow file; the capture file then stays.
bool FinishSweep(TQuickWiz& form, WizBuild& build);

// Finish of kind 7: the new macro's record and what its capture records; the
// main window appends it and starts the capture once the wizard has closed.
// False (told) when LoomRun would record nothing: the wizard stays open.
bool FinishCapture(TQuickWiz& form, MainLink& link, WizBuild& build);

}  // namespace editor::wizard
