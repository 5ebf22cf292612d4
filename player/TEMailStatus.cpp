/*
 * Sets up the status window as a topmost dialog whose label shows ampersands as typed, not as
 * shortcut marks.
 */
#include "player/TEMailStatus.h"

namespace player {

TEMailStatus::TEMailStatus(forms::Owner owner) : Form(owner) {
  SetCaption("Keyloom E-Mail Send");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(367, 34);
  SetStayOnTop(true);
  MyStatus.SetShowAccelChar(false);
  Created();
}

}  // namespace player
