#include "platform/x11/X11Clipboard.h"

namespace platform::x11 {

class X11Clipboard::Server {};

X11Clipboard::X11Clipboard() = default;
X11Clipboard::~X11Clipboard() = default;
bool X11Clipboard::HasText() { return false; }
std::string X11Clipboard::GetText() { return {}; }
bool X11Clipboard::SetText(std::string_view) { return false; }
bool X11Clipboard::Clear() { return false; }

}  // namespace platform::x11
