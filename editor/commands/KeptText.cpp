/*
 * Finds characters in typed text that have no byte in the code page, then refuses the text or asks
 * the user about it. TextRefused handles the fields that must not lose a character, and TextsKept
 * runs it first, then gathers the rest into one question. Both end a failure through FocusFirst,
 * which takes the user to the field.
 */
#include "editor/commands/KeptText.h"

#include "forms/Text.h"

namespace editor::commands {

namespace {

// Tries the three controls that hold text; for another kind of control nothing is selected.
void SelectFirst(forms::Control& control) {
  if (auto* e = dynamic_cast<forms::Edit*>(&control)) e->SelectFirstWithoutByte();
  else if (auto* m = dynamic_cast<forms::Memo*>(&control)) m->SelectFirstWithoutByte();
  else if (auto* c = dynamic_cast<forms::ComboBox*>(&control)) c->SelectFirstWithoutByte();
}

void FocusFirst(forms::Control& control, const std::function<void(forms::Control&)>& reveal) {
  // The page has to be in front before its control can take the focus. An empty `reveal` is
  // skipped, since calling it would throw.
  if (reveal) reveal(control);
  control.SetFocus();
  SelectFirst(control);
}

}  // namespace

std::u32string WithoutByte(const forms::Control& control) {
  if (auto* e = dynamic_cast<const forms::Edit*>(&control)) return e->WithoutByte();
  if (auto* m = dynamic_cast<const forms::Memo*>(&control)) return m->WithoutByte();
  if (auto* c = dynamic_cast<const forms::ComboBox*>(&control)) return c->WithoutByte();
  return {};
}

std::string CodePointNames(std::u32string_view chars) {
  std::string names;
  // The separator is chosen while `names` is still without the new name, so the first gets none:
  // "U+03A9", then ", U+4E2D".
  for (char32_t c : chars) names += (names.empty() ? "" : ", ") + forms::CodePointName(c);
  return names;
}

std::string UnkeptQuestion(std::string_view what, std::string_view keeper, std::string_view names) {
  return std::string(what) + " holds characters " + std::string(keeper) + " cannot keep: " + std::string(names) +
         ".  Each would be saved as \"?\".  Save it anyway?";
}

std::string TitleRefusal(std::string_view names) {
  return "This window title holds characters that macros cannot store: " + std::string(names) + ".  Please correct.";
}

std::string PathRefusal(std::string_view names) {
  return "This file or folder name holds characters that macros cannot store: " + std::string(names) +
         ".  Please correct.";
}

bool TextRefused(forms::Form& form, const std::vector<KeptField>& fields,
                 const std::function<void(forms::Control&)>& reveal) {
  for (const KeptField& f : fields) {
    // A field without a control is skipped, and one that asks is left to TextsKept.
    if (!f.Control || f.How == Keeping::Ask) continue;
    const std::u32string unkept = WithoutByte(*f.Control);
    if (unkept.empty()) continue;
    const std::string names = CodePointNames(unkept);
    form.MessageBox(f.How == Keeping::Title  ? TitleRefusal(names)
                    : f.How == Keeping::Path ? PathRefusal(names)
                                             : f.Refusal,
                    "Error");
    FocusFirst(*f.Control, reveal);
    return true;
  }
  return false;
}

bool TextsKept(forms::Form& form, const std::vector<KeptField>& fields, std::string_view what, std::string_view keeper,
               const std::function<void(forms::Control&)>& reveal) {
  // Refusals come first, so nobody is asked about text when another field stops the save anyway.
  if (TextRefused(form, fields, reveal)) return false;
  std::u32string asked;
  forms::Control* firstAsked = nullptr;
  for (const KeptField& f : fields) {
    if (!f.Control || f.How != Keeping::Ask) continue;
    // A character found in several fields is named once in the question.
    for (char32_t c : WithoutByte(*f.Control))
      if (asked.find(c) == std::u32string::npos) asked += c;
    // `asked` was empty until this field added to it, so this is the first field at fault. It is
    // therefore set whenever `asked` is not empty, which the focus call below relies on.
    if (!firstAsked && !asked.empty()) firstAsked = f.Control;
  }
  if (asked.empty()) return true;
  // Only Yes stores the text; another answer counts as No.
  if (form.MessageBox(UnkeptQuestion(what, keeper, CodePointNames(asked)), "Warning", forms::MessageButtons::YesNo) ==
      forms::mrYes)
    return true;
  FocusFirst(*firstAsked, reveal);
  return false;
}

}  // namespace editor::commands
