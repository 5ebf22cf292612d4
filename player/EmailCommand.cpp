#include "player/DeviceCommands.h"

namespace player {
std::optional<CommandResult> RunEmailCommand(CommandHost&, TDeviceState&, std::string_view, std::size_t) {
  return std::nullopt;
}
}  // namespace player
