#include "platform/x11/X11Shell.h"

namespace platform::x11 {

LaunchResult X11Shell::ShellOpen(const ShellOpenRequest&) { return {}; }

}  // namespace platform::x11
