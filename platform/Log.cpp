#include "platform/Log.h"

namespace platform {

// Only critical messages pass by default: what these categories say at
// warning level and below waits for QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(LogX11, "keyloom.x11", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogHook, "keyloom.hook", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogPlayer, "keyloom.player", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogChannel, "keyloom.channel", QtCriticalMsg)

}  // namespace platform
