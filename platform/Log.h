#pragma once
// The developer log: what went wrong below the surface that a user need not
// be told (a trapped X error, a grab another client holds, a message a peer
// could not be given). Off by default; QT_LOGGING_RULES="keyloom.*=true"
// turns it on, or one category at a time ("keyloom.channel=true").
#include <QLoggingCategory>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(LogX11)      // X errors trapped, the X server gone
Q_DECLARE_LOGGING_CATEGORY(LogHook)     // the hook engine: grabs refused or lost, input not made
Q_DECLARE_LOGGING_CATEGORY(LogPlayer)   // the player
Q_DECLARE_LOGGING_CATEGORY(LogChannel)  // messages between our programs dropped or refused

}  // namespace platform
