/*
 * Runs a command dialog from its description, in both directions between controls and token.
 * Describe stores the choices and wires the radios; PresetFromToken finds the choice that fits a
 * token and fills the controls, and FormShow applies defaults or presets and then the layout. On
 * OK the active choice decides which checks run, Build writes its bindings into a blank token, and
 * the text is stored in TokenText before the form closes. The token's field layout supplies
 * further checks on width and splitting characters, so a description need not repeat them.
 * UseDefaults connects the steps: once a token or a choice has been preset, it keeps FormShow from
 * overwriting the controls.
 */
#include "editor/commands/DialogEngine.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/Number.h"
#include "base/OsPath.h"

// The third argument sets the default threshold, so warnings are logged unless the logging rules
// say otherwise.
Q_LOGGING_CATEGORY(lcDialogs, "keyloom.dialogs", QtWarningMsg)

namespace editor::commands {

using foundation::ItemKind;
using foundation::LayoutItem;

namespace {

// Separates two degrees of success: Found means the text starts with a number, Valid that nothing
// follows it. Outer blanks do not count, so " 42 " is valid.
TypedNumber ReadTyped(std::string_view raw, bool decimal) {
  const std::string text = TrimBlanks(raw);
  const base::LeadingNumber lead = base::ReadLeadingNumber(text, decimal);
  TypedNumber n;
  // "1e3" is no 1 and "0x10" no 0: a text that goes on as a number of another
  // form is not read by its leading part.
  if (lead.Length == 0 || lead.Other) return n;
  n.Value = lead.Value;
  n.Valid = lead.Length == text.size();
  n.Found = true;
  return n;
}

// The upper bound is inclusive; lowOpen excludes the lower one, for values that must be greater
// than it. NaN fails the comparisons and is out of range.
bool InRange(double v, double low, double high, bool lowOpen) {
  return (lowOpen ? v > low : v >= low) && v <= high;
}

bool IsNumberField(ItemKind k) {
  return k == ItemKind::Int || k == ItemKind::IntOrVar || k == ItemKind::Real || k == ItemKind::RealOrVar;
}
bool IsFreeText(ItemKind k) { return k == ItemKind::Text || k == ItemKind::Program; }

// The layout item of a field of that token, or null.
const LayoutItem* FieldSpec(TokenId id, std::string_view name) {
  // The token is local but the returned pointer is not tied to it, so Spec has to refer to storage
  // that outlives this token.
  const TokenFields blank = foundation::BlankToken(id);
  const foundation::FieldValue* v = blank.Find(name);
  return v ? v->Spec : nullptr;
}

// Drops trailing zeros after the decimal point: 2.50 becomes "2.5" and 3.00 becomes "3". With no
// decimals the loop is skipped, or 100 would shrink to "1".
std::string NumberText(double v, int decimals) {
  std::string s = base::FormatFixed(v, 0, decimals);
  if (decimals > 0) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

std::string TooLargeText(const NumberLimits& limits) {
  return "Value must be no larger than " + NumberText(limits.High, limits.Decimals) + ".";
}
std::string TooSmallText(const NumberLimits& limits) {
  return "Value must be no smaller than " + NumberText(limits.Low, limits.Decimals) + ".";
}

// How a message names a text that would split a token.
std::string Named(std::string_view piece) {
  // The cast keeps bytes above 127 from turning negative where char is signed, which would make
  // them look like control codes.
  if (piece.size() == 1 && static_cast<unsigned char>(piece[0]) < 32)
    return "the character with code " + std::to_string(static_cast<unsigned char>(piece[0]));
  if (piece.size() == 1) return "the character \"" + std::string(piece) + "\"";
  return "the text \"" + std::string(piece) + "\"";
}

// The sources whose control holds text typed by the user. Constant texts are left out, since there
// is no control to send the user back to.
bool ShowsText(const Binding& b) {
  return b.From == Binding::Source::Text || b.From == Binding::Source::Trimmed ||
         b.From == Binding::Source::CurrentOrTitle;
}

}  // namespace

std::string TrimBlanks(std::string_view s) {
  // Works on the half-open range [b, e), so a text of nothing but blanks gives "". Tabs and line
  // breaks are kept.
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> SplittingTexts(TokenId id, std::string_view field, const std::vector<std::string>& separators) {
  const LayoutItem* spec = FieldSpec(id, field);
  // Numbers and unknown fields have no free text to search, so the list is empty for them.
  if (!spec || !IsFreeText(spec->Kind)) return {};
  std::vector<std::string> pieces = {">", std::string(1, foundation::kSoh), std::string(1, foundation::kStx)};
  // The field's own terminator is added unless it is one of the two already in the list, which
  // would repeat the same check.
  if (spec->Term != '>' && spec->Term != foundation::kSoh) pieces.emplace_back(1, spec->Term);
  for (const std::string& s : separators) pieces.push_back(s);
  return pieces;
}

std::optional<std::string> SplitRefusal(std::string_view text, const std::vector<std::string>& pieces) {
  // The first piece found, in list order, names the problem. A piece must not be empty, because an
  // empty string is found in every text.
  for (const std::string& piece : pieces)
    if (text.find(piece) != std::string_view::npos) return CommandDialog::SplitMessage(piece);
  return std::nullopt;
}

std::optional<NumberLimits> FieldLimits(const LayoutItem& spec) {
  if (!IsNumberField(spec.Kind)) return std::nullopt;
  NumberLimits limits;
  limits.Decimals = spec.Kind == ItemKind::Int || spec.Kind == ItemKind::IntOrVar ? 0 : spec.Decimals;
  // The decimal point takes one place besides the decimals. For width 5 with 2 decimals, point is
  // 3 and the unit 0.01, so High is 100 - 0.01 = 99.99.
  const int point = limits.Decimals > 0 ? limits.Decimals + 1 : 0;
  const double unit = std::pow(10.0, -limits.Decimals);
  limits.High = std::pow(10.0, spec.Width - point) - unit;
  // A minus sign takes the first place.
  const int negative = spec.Width - 1 - point;
  // One place fewer remains beside the sign: in the same field, -(10 - 0.01) = -9.99. If no digit
  // would fit before the point, negative numbers are ruled out and Low is 0.
  limits.Low = negative < 1 ? 0 : -(std::pow(10.0, negative) - unit);
  return limits;
}

std::optional<NumberLimits> FieldLimits(TokenId id, std::string_view field) {
  const LayoutItem* spec = FieldSpec(id, field);
  return spec ? FieldLimits(*spec) : std::nullopt;
}

// Both limits themselves still fit. The value is compared as given, without rounding to the
// field's decimals.
std::optional<std::string> WidthRefusal(double value, const NumberLimits& limits) {
  if (value > limits.High) return TooLargeText(limits);
  if (value < limits.Low) return TooSmallText(limits);
  return std::nullopt;
}

Keeping KeepingOf(TokenId id, const Binding& b) {
  // A setting made by the binding itself wins over whatever the field's name or kind suggests.
  if (b.Keeps) return *b.Keeps;
  if (b.From == Binding::Source::CurrentOrTitle) return Keeping::Title;
  // Count_ stands for a choice without a token, which has no layout to look in.
  const LayoutItem* spec = id == TokenId::Count_ ? nullptr : FieldSpec(id, b.Field);
  if (!spec) return Keeping::Ask;
  const std::string_view f = b.Field;
  // A menu's title is its heading; every other title names a window.
  if (f == "title") return foundation::Token(id).Family == foundation::TokenFamily::Prompt ? Keeping::Ask : Keeping::Title;
  if (spec->Kind == ItemKind::Program || f == "program" || f == "file" || f == "folder" || f == "source" ||
      f == "target")
    return Keeping::Path;
  return Keeping::Ask;
}

// The order is part of the token format, because a Variable binding stores the row plus one. In
// Integer50, N7 is row 6 and is written as 7.
std::vector<std::string> VariableNames(VarList list) {
  std::vector<std::string> out;
  auto run = [&](char letter, int count) {
    for (int i = 1; i <= count; ++i) out.push_back(letter + std::to_string(i));
  };
  switch (list) {
    case VarList::Text99: run('T', 99); break;
    case VarList::Text50: run('T', 50); break;
    case VarList::Integer50: run('N', 50); break;
    case VarList::Decimal50: run('D', 50); break;
    // Four letters for 1 to 50 and then T51 to T99, 249 rows. The groups are interleaved, so row 4
    // is T2, not a fifth kind.
    case VarList::Mixed:
      for (int i = 1; i <= 50; ++i)
        for (char c : {'T', 'N', 'D', 'F'}) out.push_back(c + std::to_string(i));
      for (int i = 51; i <= 99; ++i) out.push_back("T" + std::to_string(i));
      break;
    case VarList::Compared:
      for (int i = 1; i <= 50; ++i)
        for (char c : {'T', 'N', 'D'}) out.push_back(c + std::to_string(i));
      break;
  }
  return out;
}

// Gives "" for a control of another type. A list box therefore cannot be tested with Required;
// Chosen is the check for it.
std::string ControlText(const forms::Control& control) {
  if (auto* e = dynamic_cast<const forms::Edit*>(&control)) return e->Text();
  if (auto* m = dynamic_cast<const forms::Memo*>(&control)) return m->Text();
  if (auto* c = dynamic_cast<const forms::ComboBox*>(&control)) return c->Text();
  return {};
}

void SetControlText(forms::Control& control, std::string_view text) {
  if (auto* e = dynamic_cast<forms::Edit*>(&control)) e->SetText(text);
  else if (auto* m = dynamic_cast<forms::Memo*>(&control)) m->SetText(text);
  else if (auto* c = dynamic_cast<forms::ComboBox*>(&control)) c->SetText(text);
}

// -1 stands both for no selection and for a control that has no rows.
int ControlIndex(const forms::Control& control) {
  if (auto* c = dynamic_cast<const forms::ComboBox*>(&control)) return c->ItemIndex();
  if (auto* l = dynamic_cast<const forms::ListBox*>(&control)) return l->ItemIndex();
  return -1;
}

void SetControlIndex(forms::Control& control, int index) {
  if (auto* c = dynamic_cast<forms::ComboBox*>(&control)) c->SetItemIndex(index);
  else if (auto* l = dynamic_cast<forms::ListBox*>(&control)) l->SetItemIndex(index);
}

TypedNumber ReadInteger(std::string_view text) { return ReadTyped(text, false); }
TypedNumber ReadDecimal(std::string_view text) { return ReadTyped(text, true); }

namespace check {

// Captures the control by reference and reads it when the check runs, not now. The control must
// therefore outlive the check, which holds for members of the dialog; the other checks here work
// alike.
Check Required(forms::Control& control, std::string message) {
  return {&control, std::move(message), [&control] { return !TrimBlanks(ControlText(control)).empty(); }};
}

// The whole text has to be a number, and both bounds are allowed.
Check Integer(forms::Control& control, std::string message, double low, double high) {
  return {&control, std::move(message), [&control, low, high] {
            const TypedNumber n = ReadInteger(ControlText(control));
            return n.Valid && InRange(n.Value, low, high, false);
          }};
}

// Accepts a leading number with other text behind it, where Integer would refuse it.
Check IntegerValue(forms::Control& control, std::string message, double low, double high) {
  return {&control, std::move(message), [&control, low, high] {
            const TypedNumber n = ReadInteger(ControlText(control));
            return n.Found && InRange(n.Value, low, high, false);
          }};
}

Check Decimal(forms::Control& control, std::string message, double low, double high, bool lowOpen) {
  return {&control, std::move(message), [&control, low, high, lowOpen] {
            const TypedNumber n = ReadDecimal(ControlText(control));
            return n.Valid && InRange(n.Value, low, high, lowOpen);
          }};
}

// The lenient counterpart of Decimal: it tests Found instead of Valid, with the same bounds.
Check DecimalValue(forms::Control& control, std::string message, double low, double high, bool lowOpen) {
  return {&control, std::move(message), [&control, low, high, lowOpen] {
            const TypedNumber n = ReadDecimal(ControlText(control));
            return n.Found && InRange(n.Value, low, high, lowOpen);
          }};
}

Check Chosen(forms::Control& list, std::string message) {
  return {&list, std::move(message), [&list] { return ControlIndex(list) >= 0; }};
}

namespace {
Check Exists(forms::Control& control, std::string message, bool folder) {
  return {&control, std::move(message), [&control, folder] {
            const std::string path = TrimBlanks(ControlText(control));
            // A blank path is refused here, before the file system is asked.
            if (path.empty()) return false;
            // With an error code the queries report failure as false, so an unreachable path fails
            // the check instead of throwing.
            std::error_code ec;
            const std::filesystem::path os(base::ToOsPath(path));
            return folder ? std::filesystem::is_directory(os, ec) : std::filesystem::is_regular_file(os, ec);
          }};
}
}  // namespace

Check FileExists(forms::Control& control, std::string message) { return Exists(control, std::move(message), false); }
Check FolderExists(forms::Control& control, std::string message) {
  return Exists(control, std::move(message), true);
}

Check Equal(forms::Control& control, forms::Control& other, std::string message) {
  // Compares the texts exactly as typed, so case and outer blanks count.
  return {&control, std::move(message), [&control, &other] { return ControlText(control) == ControlText(other); }};
}

// The focus control has two uses: it receives the focus on failure, and ChecksOf places the
// layout's checks for that control around this one.
Check Rule(forms::Control& focus, std::string message, std::function<bool()> passes) {
  return {&focus, std::move(message), std::move(passes)};
}

}  // namespace check

namespace bind {

Binding Text(std::string_view field, forms::Control& control) {
  Binding b;
  b.Field = field;
  b.From = Binding::Source::Text;
  b.Control = &control;
  return b;
}
Binding Trimmed(std::string_view field, forms::Control& control) {
  Binding b = Text(field, control);
  b.From = Binding::Source::Trimmed;
  return b;
}
Binding Number(std::string_view field, forms::Control& control) {
  Binding b = Text(field, control);
  b.From = Binding::Source::Number;
  return b;
}
// Shows the places in full when a token is read back, 2.50 rather than "2.5". What is written does
// not change.
Binding FixedNumber(std::string_view field, forms::Control& control) {
  Binding b = Number(field, control);
  b.AllPlaces = true;
  return b;
}
// The list row is zero-based and the stored number one-based. If preset is given, the row is kept
// there too, so FormShow can select it again after refilling the list.
Binding Variable(std::string_view field, forms::Control& list, int* preset) {
  Binding b = Text(field, list);
  b.From = Binding::Source::Variable;
  b.Preset = preset;
  return b;
}
Binding Flag(std::string_view field, forms::CheckControl& box) {
  Binding b = Text(field, box);
  b.From = Binding::Source::Flag;
  return b;
}
// Writes a fixed value and also identifies the choice: PresetFromToken accepts a token just when
// this field holds the same value.
Binding Constant(std::string_view field, double value) {
  Binding b;
  b.Field = field;
  b.From = Binding::Source::Constant;
  b.Value = value;
  return b;
}
Binding ConstantText(std::string_view field, std::string text) {
  Binding b;
  b.Field = field;
  b.From = Binding::Source::ConstantText;
  b.ConstantText = std::move(text);
  return b;
}
// One field for two cases: the marker for the current window while `current` is checked, otherwise
// the trimmed title. Its text checks are passed over while `current` is checked.
Binding CurrentOrTitle(std::string_view field, forms::CheckControl& current, forms::RadioButton& specific,
                       forms::Control& title) {
  Binding b = Trimmed(field, title);
  b.From = Binding::Source::CurrentOrTitle;
  b.Current = &current;
  b.Specific = &specific;
  return b;
}
// Has no field and no control, so the generated checks and the kept texts pass it by. The write
// function must be set, as Build calls it untested, while the read function may be empty.
Binding Hook(std::function<void(TokenFields&)> write, std::function<void(const TokenFields&)> read) {
  Binding b;
  b.From = Binding::Source::Hook;
  b.Write = std::move(write);
  b.Read = std::move(read);
  return b;
}

// Sets how the text is to be kept when KeepingOf's choice by field name would not suit.
Binding Kept(Keeping how, Binding binding) {
  binding.Keeps = how;
  return binding;
}

}  // namespace bind

// Three buttons of 80 with gaps of 10 span 260, centred in the client width. Their top is 33 above
// the bottom, which leaves 8 below a button of 25.
CommandDialog::CommandDialog(forms::Owner owner, std::string_view caption, int clientWidth, int clientHeight)
    : Form(owner),
      OkButton(*this, "&Ok", {clientWidth / 2 - 130, clientHeight - 33, 80, 25}),
      CancelButton(*this, "&Cancel", {clientWidth / 2 - 40, clientHeight - 33, 80, 25}),
      HelpButton(*this, "&Help", {clientWidth / 2 + 50, clientHeight - 33, 80, 25}) {
  SetCaption(caption);
  SetClientSize(clientWidth, clientHeight);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  HelpButton.OnClick = [this] { HelpButtonClick(); };
}

void CommandDialog::HelpButtonClick() { ShowHelp(*this, HelpKeyword); }

void CommandDialog::Describe(DialogDescription description) {
  // The description is stored before the handlers are attached, since EnableDisable reads it from
  // there. The handlers replace earlier OnClick functions of the radios and layout boxes, so a
  // dialog with its own has to set them afterwards.
  description_ = std::move(description);
  for (const Choice& c : description_.Choices)
    if (c.Radio) c.Radio->OnClick = [this] { EnableDisable(); };
  for (forms::CheckBox* box : description_.LayoutBoxes) box->OnClick = [this] { EnableDisable(); };
  for (auto& [list, kind] : description_.Lists)
    if (auto* items = dynamic_cast<forms::ItemList*>(list)) items->SetItems(VariableNames(kind));
  Created();
}

// The first match in description order wins, which lets several choices share a radio. A choice
// without a radio matches at once and hides those behind it, so it belongs last or alone.
const Choice* CommandDialog::ActiveChoice() const {
  for (const Choice& c : description_.Choices)
    if (!c.Radio || c.Radio->Checked()) return &c;
  return nullptr;
}

void CommandDialog::FormShow() {
  // Clears the result of an earlier showing, so closing without OK yields "".
  TokenText.clear();
  HelpButton.SetVisible(!HelpKeyword.empty());
  for (auto& [list, kind] : description_.Lists) {
    auto* items = dynamic_cast<forms::ItemList*>(list);
    if (!items) continue;
    // Refilling a list may lose its selection, so the row is remembered and set again.
    const int keep = ControlIndex(*list);
    items->SetItems(VariableNames(kind));
    SetControlIndex(*list, keep);
  }
  if (UseDefaults) {
    ApplyDefaults();
  } else {
    // Selects the preset rows again from the stored numbers, which a caller may have set directly
    // without a token.
    for (const Choice& c : description_.Choices)
      for (const Binding& b : c.Bindings)
        if (b.From == Binding::Source::Variable && b.Preset) SetControlIndex(*b.Control, *b.Preset);
    if (description_.Presets) description_.Presets();
  }
  // Comes after the defaults or presets, because the visible panels depend on the radio they have
  // just checked.
  EnableDisable();
  const Choice* c = ActiveChoice();
  // The choice's own focus control goes first, then the dialog's, and last the radio of the
  // choice.
  forms::Control* focus = c && c->Focus ? c->Focus : description_.Focus;
  if (!focus && c) focus = c->Radio;
  if (focus) focus->SetFocus();
}

void CommandDialog::EnableDisable() {
  const Choice* active = ActiveChoice();
  for (forms::Control* panel : description_.Panels) {
    // With no active choice the panels listed in the description are hidden and disabled.
    const bool on = active && std::find(active->Shown.begin(), active->Shown.end(), panel) != active->Shown.end();
    panel->SetVisible(on);
    panel->SetEnabled(on);
  }
  // A negative top or height means the choice does not ask for one, and the present value stays.
  if (active && active->ButtonTop >= 0)
    for (forms::Button* b : {&OkButton, &CancelButton, &HelpButton}) b->SetTop(active->ButtonTop);
  if (active && active->ClientHeight >= 0) SetClientHeight(active->ClientHeight);
  // Runs after the panels and sizes are set, so a dialog's callback can adjust them. The height
  // test below still has the last word.
  if (description_.Layout) description_.Layout();
  // The button row stays inside the window, with a margin below it.
  constexpr int kBottomMargin = 2;
  // With the buttons at 300 and 25 high, bottom is 327, and a client height of 320 would grow to
  // that. A taller window is left alone.
  const int bottom = OkButton.Top() + OkButton.Height() + kBottomMargin;
  if (ClientHeight() < bottom) SetClientHeight(bottom);
}

std::string CommandDialog::SplitMessage(std::string_view what) {
  return "Text may not contain " + Named(what) + ".  Please correct.";
}

std::vector<Check> CommandDialog::ChecksOf(const Choice& choice) const {
  // The checks the token's layout asks for, per control.
  struct Generated {
    Check Rule;
    bool Splits;
  };
  std::vector<std::pair<forms::Control*, Generated>> generated;
  // The first id stands for the choice, so the limits come from its layout even if PickId later
  // selects another.
  const TokenId id = choice.Ids.empty() ? TokenId::Count_ : choice.Ids.front();
  for (const Binding& b : choice.Bindings) {
    // A binding whose condition is not checked will not be written by Build, so its control must
    // not block OK.
    if (!b.Control || id == TokenId::Count_ || (b.When && !b.When->Checked())) continue;
    const LayoutItem* spec = FieldSpec(id, b.Field);
    if (!spec) continue;
    forms::Control& control = *b.Control;
    if (ShowsText(b) && IsFreeText(spec->Kind)) {
      // One check per piece, so the message can name the text that was actually found.
      for (const std::string& piece : SplittingTexts(id, b.Field, b.Separators))
        generated.push_back({&control, {check::Rule(control, SplitMessage(piece),
                                                    [&control, piece, current = b.Current] {
                                                      if (current && current->Checked()) return true;
                                                      return ControlText(control).find(piece) == std::string::npos;
                                                    }),
                                        true}});
    } else if (b.From == Binding::Source::Number && IsNumberField(spec->Kind)) {
      // FieldLimits has a value here because the branch has already tested that the field is a
      // number.
      const NumberLimits limits = *FieldLimits(*spec);
      const bool whole = spec->Kind == ItemKind::Int || spec->Kind == ItemKind::IntOrVar;
      // Rounds to the places the field will hold, so the limits see the value as written. With two
      // decimals and a limit of 99.99, 99.994 passes as 99.99 while 99.996 becomes 100 and is
      // refused.
      auto value = [&control, whole, decimals = limits.Decimals] {
        const double v = whole ? ReadInteger(ControlText(control)).Value : ReadDecimal(ControlText(control)).Value;
        const double scale = std::pow(10.0, decimals);
        return std::round(v * scale) / scale;
      };
      // A number the dialog's own rules leave unchecked is still no number
      // when it is none at all ("nan") or of another form ("1e3").
      generated.push_back({&control, {check::Rule(control, "Value must be numeric.",
                                                  [&control, whole] {
                                                    // A blank text passes; whether it may be blank is
                                                    // left to the dialog's own rules. Found rather than
                                                    // Valid is asked for, so a number with text behind
                                                    // it also passes here.
                                                    const std::string text = TrimBlanks(ControlText(control));
                                                    return text.empty() || (whole ? ReadInteger(text) : ReadDecimal(text)).Found;
                                                  }),
                                      false}});
      generated.push_back({&control, {check::Rule(control, TooLargeText(limits),
                                                  [value, high = limits.High] { return value() <= high; }),
                                      false}});
      generated.push_back({&control, {check::Rule(control, TooSmallText(limits),
                                                  [value, low = limits.Low] { return value() >= low; }),
                                      false}});
      if (limits.Decimals > 0) {
        // A value its places would write as zero is none at all ("0.001" as
        // a speed would be "No Speed").
        auto vanishes = [&control, unit = std::pow(10.0, -limits.Decimals)](bool above) {
          // Half a unit is where rounding turns to zero. With two decimals 0.004 is refused, while
          // 0.007 is written as 0.01; a typed 0 passes.
          const double v = ReadDecimal(ControlText(control)).Value;
          return above ? v > 0 && v < unit / 2 : v < 0 && v > -unit / 2;
        };
        const std::string unit = NumberText(std::pow(10.0, -limits.Decimals), limits.Decimals);
        generated.push_back({&control, {check::Rule(control, "Value must be zero or no smaller than " + unit + ".",
                                                    [vanishes] { return !vanishes(true); }),
                                        false}});
        generated.push_back({&control, {check::Rule(control, "Value must be zero or no larger than -" + unit + ".",
                                                    [vanishes] { return !vanishes(false); }),
                                        false}});
      }
    }
  }
  // A text that would split its token is refused before the control's own
  // rules (it could never be used); a number too wide after them.
  std::vector<Check> out;
  // Moves the matching checks of one control to the result and removes them from the waiting list,
  // so none is run twice.
  auto take = [&](forms::Control* focus, bool splits) {
    for (auto it = generated.begin(); it != generated.end();) {
      if (it->first == focus && it->second.Splits == splits) {
        out.push_back(std::move(it->second.Rule));
        it = generated.erase(it);
      } else {
        ++it;
      }
    }
  };
  // For the rules A1, B1, A2 the order becomes A's splitting checks, A1, B's splitting checks, B1,
  // B's number checks, A2, A's number checks.
  for (std::size_t i = 0; i < choice.Checks.size(); ++i) {
    forms::Control* focus = choice.Checks[i].Focus;
    take(focus, true);
    out.push_back(choice.Checks[i]);
    // True when no later rule has this control. Until then the number checks wait, so the dialog's
    // more specific messages come first.
    const bool last = std::none_of(choice.Checks.begin() + static_cast<std::ptrdiff_t>(i) + 1, choice.Checks.end(),
                                   [focus](const Check& c) { return c.Focus == focus; });
    if (last) take(focus, false);
  }
  // What remains belongs to controls without a rule of their own and follows in binding order.
  for (auto& g : generated) out.push_back(std::move(g.second.Rule));
  return out;
}

std::vector<KeptField> CommandDialog::KeptFieldsOf(const Choice& choice) const {
  const TokenId id = choice.Ids.empty() ? TokenId::Count_ : choice.Ids.front();
  std::vector<KeptField> out;
  // A control is reported once, with the keeping of its first binding, even when several bindings
  // read it.
  auto taken = [&out](const forms::Control* c) {
    return std::any_of(out.begin(), out.end(), [c](const KeptField& f) { return f.Control == c; });
  };
  for (const Binding& b : choice.Bindings) {
    // Leaves out text that Build will not use: under an unchecked condition, or a title while the
    // current window is chosen.
    if (!b.Control || !ShowsText(b) || (b.When && !b.When->Checked()) || (b.Current && b.Current->Checked()) ||
        taken(b.Control))
      continue;
    out.push_back({b.Control, KeepingOf(id, b)});
  }
  for (const KeptField& t : choice.Texts) {
    // Extra texts count while the user can reach them. Visibility is asked relative to the window,
    // so a control inside a hidden panel is left out.
    const bool used = t.Control && t.Control->Enabled() && t.Control->Widget()->isVisibleTo(t.Control->Widget()->window());
    if (used && !taken(t.Control)) out.push_back(t);
  }
  return out;
}

// Requires a choice with at least one id, which OkButtonClick makes sure of before calling.
std::optional<TokenFields> CommandDialog::Build(const Choice& choice) {
  std::size_t pick = choice.PickId ? choice.PickId() : 0;
  // An index beyond the ids falls back to the first one.
  if (pick >= choice.Ids.size()) pick = 0;
  TokenFields fields = foundation::BlankToken(choice.Ids[pick]);
  // Bindings are applied in order. A later one may overwrite a field, and a hook sees the values
  // written before it.
  for (const Binding& b : choice.Bindings) {
    using S = Binding::Source;
    if (b.When && !b.When->Checked()) continue;
    switch (b.From) {
      case S::Text: fields.SetText(b.Field, ControlText(*b.Control)); break;
      case S::Trimmed: fields.SetText(b.Field, TrimBlanks(ControlText(*b.Control))); break;
      case S::Number: {
        // The field's kind decides how the text is read, so the binding must name a field of this
        // token.
        const ItemKind k = fields.Field(b.Field).Spec->Kind;
        const bool whole = k == ItemKind::Int || k == ItemKind::IntOrVar;
        const std::string text = ControlText(*b.Control);
        fields.SetNumber(b.Field, whole ? ReadInteger(text).Value : ReadDecimal(text).Value);
        break;
      }
      // No selection is row -1 and would be written as 0; a Chosen check keeps that from getting
      // this far.
      case S::Variable: fields.SetInt(b.Field, ControlIndex(*b.Control) + 1); break;
      case S::Flag: fields.SetFlag(b.Field, static_cast<forms::CheckControl*>(b.Control)->Checked()); break;
      case S::Constant: fields.SetNumber(b.Field, b.Value); break;
      case S::ConstantText: fields.SetText(b.Field, b.ConstantText); break;
      case S::CurrentOrTitle:
        fields.SetText(b.Field, b.Current->Checked() ? std::string(kCurrentWindow) : TrimBlanks(ControlText(*b.Control)));
        break;
      case S::Hook: b.Write(fields); break;
    }
  }
  return fields;
}

// Tests first and changes results last: a refusal leaves TokenText, the kind output and the form's
// modal result untouched, and the dialog stays open.
void CommandDialog::OkButtonClick() {
  const Choice* choice = ActiveChoice();
  if (!choice) {
    // Closes with an empty token, for dialogs where choosing nothing is a valid answer.
    if (description_.NoChoiceCloses) SetModalResult(forms::mrOk);
    return;
  }
  // A title, file or program with a character the code page lacks could
  // never be used: refused before the dialog's rules, as a text that would
  // split its token is. Other text is asked about once everything passed.
  const std::vector<KeptField> texts = KeptFieldsOf(*choice);
  if (TextRefused(*this, texts)) return;
  for (const Check& c : ChecksOf(*choice)) {
    // Stops at the first failure, so the order made by ChecksOf decides which message appears.
    if (c.Passes()) continue;
    // A check may have no message; it then still refuses and moves the focus.
    if (!c.Message.empty()) MessageBox(c.Message, "Error");
    if (c.Focus) c.Focus->SetFocus();
    return;
  }
  if (!TextsKept(*this, texts)) return;
  if (description_.KindOutput) *description_.KindOutput = choice->Kind;
  // A choice without ids makes no token. Its outputs are called with blank fields, so they have to
  // read the controls instead.
  if (choice->Ids.empty()) {
    if (choice->Outputs) choice->Outputs(TokenFields{});
    SetModalResult(forms::mrOk);
    return;
  }
  const std::optional<TokenFields> fields = Build(*choice);
  const std::optional<std::string> token = fields ? foundation::WriteToken(*fields) : std::nullopt;
  if (!token) {
    // Every check passed, so the layout should hold: a fault of the description.
    qCWarning(lcDialogs) << "no token from" << QString::fromStdString(Caption());
    MessageBox("The command could not be built from these values.", "Error");
    return;
  }
  // Stored before the outputs run, so these can already use the token text.
  TokenText = *token;
  if (choice->Outputs) choice->Outputs(*fields);
  SetModalResult(forms::mrOk);
}

void CommandDialog::BrowseFile(forms::Edit& into, std::string title, std::string filter, std::string defaultExt,
                               bool open) {
  forms::FileDialog dialog;
  dialog.Title = std::move(title);
  dialog.Filter = std::move(filter);
  dialog.DefaultExt = std::move(defaultExt);
  dialog.FileMustExist = open;
  // A cancelled file dialog gives no file, and the edit keeps its text.
  if (auto file = open ? OpenFile(dialog) : SaveFile(dialog)) into.SetText(*file);
}

void CommandDialog::CancelButtonClick() {
  TokenText.clear();
  SetModalResult(forms::mrCancel);
}

// Values are strings interpreted by control type: "1" checks a radio or box, a list takes a
// zero-based row, and the rest receive the text. A list's value must be a number, since std::stoi
// throws on other text.
void CommandDialog::ApplyDefaults() {
  for (const Default& d : description_.Defaults) {
    if (auto* radio = dynamic_cast<forms::RadioButton*>(d.Control)) radio->SetChecked(d.Value == "1");
    else if (auto* box = dynamic_cast<forms::CheckBox*>(d.Control)) box->SetChecked(d.Value == "1");
    else if (dynamic_cast<forms::ItemList*>(d.Control)) SetControlIndex(*d.Control, std::stoi(d.Value));
    else SetControlText(*d.Control, d.Value);
  }
}

namespace {

// A choice's radio may also be a check box. The second cast is unchecked, so it must be one of
// these two types.
void CheckRadio(const Choice& c) {
  if (!c.Radio) return;
  if (auto* radio = dynamic_cast<forms::RadioButton*>(c.Radio)) radio->SetChecked(true);
  else static_cast<forms::CheckBox*>(c.Radio)->SetChecked(true);
}

}  // namespace

// Preselects a choice for a new line. With an empty field name the id decides alone; otherwise a
// choice is ruled out when it has a constant for that field with another value.
bool CommandDialog::SelectChoice(TokenId id, std::string_view field, double value) {
  for (const Choice& c : description_.Choices) {
    if (std::find(c.Ids.begin(), c.Ids.end(), id) == c.Ids.end()) continue;
    const bool fits = field.empty() || std::none_of(c.Bindings.begin(), c.Bindings.end(), [&](const Binding& b) {
                        return b.From == Binding::Source::Constant && b.Field == field && b.Value != value;
                      });
    if (!fits) continue;
    CheckRadio(c);
    // Keeps FormShow from applying the defaults, which could check a different radio.
    UseDefaults = false;
    EnableDisable();
    return true;
  }
  return false;
}

bool CommandDialog::PresetFromToken(const TokenFields& fields) {
  const Choice* found = nullptr;
  for (const Choice& c : description_.Choices) {
    if (std::find(c.Ids.begin(), c.Ids.end(), fields.Id) == c.Ids.end()) continue;
    // The constants tell apart choices that share a token id. A choice without constants fits
    // whichever values the token holds, so it has to come after the more specific ones.
    const bool constantsMatch = std::all_of(c.Bindings.begin(), c.Bindings.end(), [&](const Binding& b) {
      if (b.From == Binding::Source::Constant) return fields.Find(b.Field) && fields.Number(b.Field) == b.Value;
      if (b.From == Binding::Source::ConstantText) return fields.Find(b.Field) && fields.Text(b.Field) == b.ConstantText;
      return true;
    });
    if (constantsMatch) {
      found = &c;
      break;
    }
  }
  // Nothing has been touched yet, so the caller may set the dialog up in another way.
  if (!found) return false;
  CheckRadio(*found);
  for (const Binding& b : found->Bindings) {
    using S = Binding::Source;
    // The condition is read from its control at this moment, so the binding that restores that box
    // has to come earlier in the list.
    if ((b.From != S::Hook && !fields.Find(b.Field)) || (b.When && !b.When->Checked())) continue;
    switch (b.From) {
      case S::Text:
      case S::Trimmed: SetControlText(*b.Control, fields.Text(b.Field)); break;
      case S::Number: {
        const foundation::FieldValue& v = fields.Field(b.Field);
        const bool whole = v.Spec->Kind == ItemKind::Int || v.Spec->Kind == ItemKind::IntOrVar;
        const int places = whole ? 0 : v.Spec->Decimals;
        SetControlText(*b.Control, b.AllPlaces ? base::FormatFixed(v.Number, 0, places) : NumberText(v.Number, places));
        break;
      }
      case S::Variable: {
        const int index = static_cast<int>(fields.Int(b.Field)) - 1;
        // FormShow selects this stored row again; without the update it would bring back the old
        // one.
        if (b.Preset) *b.Preset = index;
        SetControlIndex(*b.Control, index);
        break;
      }
      case S::Flag: {
        auto* box = static_cast<forms::CheckControl*>(b.Control);
        if (auto* radio = dynamic_cast<forms::RadioButton*>(box)) radio->SetChecked(fields.Flag(b.Field));
        else static_cast<forms::CheckBox*>(box)->SetChecked(fields.Flag(b.Field));
        break;
      }
      case S::Constant:
      // Already compared when the choice was picked, and there is no control to fill.
      case S::ConstantText: break;
      case S::CurrentOrTitle: {
        const std::string& title = fields.Text(b.Field);
        // The marker for the current window is not shown as a title; the title box is emptied
        // instead.
        const bool current = title == kCurrentWindow;
        if (auto* radio = dynamic_cast<forms::RadioButton*>(b.Current)) radio->SetChecked(current);
        if (!current) b.Specific->SetChecked(true);
        SetControlText(*b.Control, current ? std::string() : title);
        break;
      }
      case S::Hook:
        if (b.Read) b.Read(fields);
        break;
    }
  }
  // Set after a successful match, so that the values just read survive FormShow.
  UseDefaults = false;
  EnableDisable();
  return true;
}

}  // namespace editor::commands
