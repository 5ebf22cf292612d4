#pragma once
// The player's commands for the computer's settings and devices, the network
// and e-mail. Each Run… routine carries out the command whose "<" stands at
// `pos` and says where the play goes on; it answers nothing when the text
// there is not one of its commands.
#include <optional>
#include <string>
#include <string_view>

#include "player/CommandHost.h"

namespace player {

// Display, keyboard, screen saver, border, wallpaper, printer, control panel,
// session, shell functions, sound volume, CD and video.
std::optional<CommandResult> RunSystemCommand(CommandHost& host, TDeviceState& state, std::string_view text,
                                              std::size_t pos);
// Network drives and dial-up.
std::optional<CommandResult> RunNetworkCommand(CommandHost& host, TDeviceState& state, std::string_view text,
                                               std::size_t pos);
// "<EMAIL:".
std::optional<CommandResult> RunEmailCommand(CommandHost& host, TDeviceState& state, std::string_view text,
                                             std::size_t pos);

// The routines behind the commands.
void SetDisplayMode(CommandHost& host, int index);
void SetDefaultPrinter(CommandHost& host, std::string_view name);
void OpenMixer(CommandHost& host, TDeviceState& state);
void SetVolume(CommandHost& host, TDeviceState& state, int action, bool audio);
void SetBalance(CommandHost& host, TDeviceState& state, int action, bool audio);
void SetToneLevel(CommandHost& host, TDeviceState& state, int action, bool treble);
void GetCDDrive(CommandHost& host, TDeviceState& state, std::string& drive);

void MapNetworkDrive(CommandHost& host, std::string_view user, std::string_view password, std::string_view resource,
                     bool showStatus, bool permanent);
void UnmapNetworkDrive(CommandHost& host, std::string_view drive, bool permanent, bool force, bool showStatus);
bool IsDriveConnected(CommandHost& host, char letter);
void ToggleNetworkDrive(CommandHost& host, std::string_view user, std::string_view password,
                        std::string_view resource, bool showStatus, bool permanent);
bool DialUp(CommandHost& host, std::string_view entry, std::string_view user, std::string_view password);
void HangUp(CommandHost& host);

// The parameter of a simple token: from after its name up to ">" (or the end
// of the text), and the position after that ">".
struct TokenParam {
  std::string_view Text;
  std::size_t Next = 0;
};
TokenParam ParamAfter(std::string_view text, std::size_t from);

// `s` with its "%T" references expanded, when it has any.
std::string ExpandIf(CommandHost& host, std::string_view s);

}  // namespace player
