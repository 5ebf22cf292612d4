#pragma once
// The two Quick Wizard kinds that record what the user does instead of
// building a script from answers: capture by example (kind 7), whose new
// macro is appended and then recorded by the main window, and the
// sweepstakes entry (kind 18), whose typing into a web form the wizard
// records itself and wraps in the keys that play it back. What they ask of
// the capture, and the script the entry becomes, come from the answers here
// without widgets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/main/CaptureRequest.h"
#include "editor/wizard/WizAnswers.h"

namespace foundation {
struct TMacroRec;
}

namespace editor::wizard {

// Kind 7: what pages 59 to 62 ask to record, ended by the hot key `stopKey`
// (the system macro that ends captures; -1 for none) or the new macro's own
// key chosen on page 3, started in the window chosen on page 62.
CaptureRequest CapturePlan(const WizAnswers& answers, std::int64_t stopKey);

// Kind 7: the new macro before it is recorded: a global hot key of its own,
// played in whatever window is in front, with no script yet.
void CaptureRecord(foundation::TMacroRec& macro);

// Kind 18: keystrokes only, for no macro and with no stop key (the user
// ends it in ENTRYAID's window).
CaptureRequest SweepRequest();

// Kind 18: the typing inline up to this many characters, so that the
// script with the keys around it stays within 5000; longer typing goes to
// an overflow file the script types.
inline constexpr std::size_t kSweepInlineMax = 4980;

// Kind 18's script: a pause between keys that web forms keep up with, the
// captured text (or its "<TFILE:" token), then a space.
std::string SweepScript(std::string_view captured);

}  // namespace editor::wizard
