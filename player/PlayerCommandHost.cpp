/*
 * Passes the commands' requests straight to the player, the program's settings and the forms
 * context, reading flags such as the abort at each call, so a running command sees a change at
 * once.
 */
#include "foundation/ProgramContext.h"
#include "player/CommandHost.h"
#include "player/Player.h"

namespace player {

platform::Platform& TPlayerCommandHost::Desktop() { return forms_.Platform(); }
const foundation::TSettingsRec& TPlayerCommandHost::Settings() { return program_.Settings; }
std::string TPlayerCommandHost::ProgDir() { return program_.ProgDir; }
std::string TPlayerCommandHost::Expand(std::string_view text) { return player_.ProcessAnsiStringVar(text); }
bool TPlayerCommandHost::LogErrors() { return player_.State.LogErrors; }
bool TPlayerCommandHost::ShowErrors() { return player_.State.ShowErrors; }
bool TPlayerCommandHost::Aborted() { return player_.State.AbortFlag; }
// Calls must pair, one false for each true: the player nests these windows and returns the
// keyboard only after the last.
void TPlayerCommandHost::ShowApplication(bool show) {
  if (show) player_.BeginWindowOverPlay();
  else player_.EndWindowOverPlay();
}
void TPlayerCommandHost::LogError(std::string_view text) { player_.LogError(text); }
void TPlayerCommandHost::DoAMessage(std::string_view caption, std::string_view text) {
  player_.DoAMessage(caption, text);
}
void TPlayerCommandHost::MyMessage(std::string_view caption, std::string_view text) {
  player_.MyMessage(caption, text);
}
// The player takes seconds; dividing by 1000.0 keeps the fraction, so 250 ms gives 0.25, not 0.
void TPlayerCommandHost::PauseForNoSpeed(std::uint32_t ms) { player_.PauseForNoSpeed(ms / 1000.0); }

}  // namespace player
