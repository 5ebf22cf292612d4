#pragma once
// Text typed into a window goes into files as Windows-1252 bytes, where a
// character the code page has no byte for becomes "?". Every window that
// stores typed text asks through here before it does: free text is stored
// with "?" only when the user says so, while a window title (compared at play
// only as the user wrote it), a Snipword (matched against what is typed) and
// a file or folder (a "?" would name another one) are refused.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/Forms.h"

namespace editor::commands {

enum class Keeping {
  Ask,    // free text: stored with "?" when the user says so
  Title,  // a window title: refused
  Path,   // a file or folder: refused
  Own,    // refused with the field's own message (a Snipword's)
};

struct KeptField {
  KeptField(forms::Control* control, Keeping how = Keeping::Ask, std::string refusal = {})
      : Control(control), How(how), Refusal(std::move(refusal)) {}
  forms::Control* Control = nullptr;
  Keeping How = Keeping::Ask;
  std::string Refusal;  // Own: the message
};

// The characters of an edit's, memo's or combo box's text that the code page
// has no byte for, each once in the order they come; none for other controls.
std::u32string WithoutByte(const forms::Control& control);
// "U+03A9, U+4E2D".
std::string CodePointNames(std::u32string_view chars);

// `what` ("The script") holds characters `keeper` ("a macro") cannot keep.
std::string UnkeptQuestion(std::string_view what, std::string_view keeper, std::string_view names);
std::string TitleRefusal(std::string_view names);
std::string PathRefusal(std::string_view names);

// Whether `fields` may be stored as they stand. The first refused field shows
// its "Error" box; otherwise one "Warning" question names the characters of
// every field that asks. After a refusal or No the field at fault has the
// focus with its first such character selected (`reveal` brings its page to
// the front first) and the answer is false.
bool TextsKept(forms::Form& form, const std::vector<KeptField>& fields, std::string_view what = "The text",
               std::string_view keeper = "a macro", const std::function<void(forms::Control&)>& reveal = {});
// The refusals alone, for a window that refuses a text it could never use
// before its other checks and asks about the rest after them: true when one
// was shown.
bool TextRefused(forms::Form& form, const std::vector<KeptField>& fields,
                 const std::function<void(forms::Control&)>& reveal = {});

}  // namespace editor::commands
