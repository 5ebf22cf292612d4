#pragma once
// "&Place On Desktop": a shortcut on the user's desktop that plays the
// selected macro through LoomRun, by the macro's nickname.
#include <string_view>

#include "editor/main/MainLink.h"
#include "forms/Forms.h"

namespace editor {

inline constexpr std::string_view kDesktopNoNicknameText =
    "A macro is activated via the desktop based on the \"Nickname\" of the macro. The macro you have chosen has no "
    "nickname assigned.  You will need to give the macro a nickname first.";
inline constexpr std::string_view kDesktopSameNicknameText =
    "A macro is activated via the desktop based on the \"Nickname\" of the macro. The macro you have chosen has the "
    "same nickname as another macro.  You will  need to change the nickname of one of these macros first.";
inline constexpr std::string_view kDesktopAddedText = "DeskTop Icon Added.";

// The selected macro, when it has a nickname of its own, goes on the desktop.
void MenuOnDesktopClick(forms::Owner owner, MainLink& link);
// Places the shortcut for macro n: LoomRun with "/A" and the nickname in one
// argument, so no nickname is ever read as another switch. Tells the user
// whether it is there.
void DoTheLink(forms::Owner owner, MainLink& link, std::string_view nickname, int n);

}  // namespace editor
