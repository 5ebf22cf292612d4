/*
 * Builds the dialogs that set text, integer and decimal variables and those that modify them, as
 * tables in which a radio button carries an operation number, checks, bindings and panels. The
 * constructors assemble a table and hand it to Describe; bindings move values between controls and
 * token fields, and the output step copies the result into public fields and sets Accepted. Lists
 * whose names depend on the chosen operation must be filled before a preset row is selected in
 * them. The operation numbers go into the token, so the order of the tables is part of the stored
 * format. The bridge rows at the end tie command kinds 125 to 130 to the dialogs and give a new
 * line its starting state.
 */
#include "editor/commands/VariableDialogs.h"

#include "editor/commands/DialogBridge.h"

#include <cmath>
#include <limits>

#include "base/Number.h"

namespace editor::commands {
namespace {

// Serves as an open bound: a check from 1 to kHuge sets a lower limit and no upper one.
constexpr double kHuge = std::numeric_limits<double>::infinity();
// The integer variables hold 32 bits: a wider number does not read as one.
constexpr double kIntLow = std::numeric_limits<std::int32_t>::min();
constexpr double kIntHigh = std::numeric_limits<std::int32_t>::max();
constexpr char kNoVariable[] = "No variable name selected. Please correct.";
constexpr char kNoFile[] = "No file name entered.  Please correct.";
constexpr char kSeparator = '\x01';  // between the file, section and key of an INI source

// A decimal operand has twenty characters: six decimals, a point and
// thirteen places before it, one of them taken by a minus sign. The typed
// digits are counted, since a double cannot tell 9999999999999.999999 from
// the 10000000000000 that no longer fits.
constexpr int kDecimalPlaces = 6;
constexpr std::size_t kWholePlaces = 13;

// Counts the digits before the decimal point, leaving out the sign and leading zeros: "-0012.5"
// gives 2 with `negative` set, "0.75" gives 0. It stops at the first character that is no digit
// and does not tell whether the text is a number, so that needs a check of its own.
std::size_t WholeDigits(std::string_view typed, bool* negative) {
  const std::string text = TrimBlanks(typed);
  std::size_t i = 0;
  *negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  std::size_t digits = 0;
  while (i + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[i + digits]))) ++digits;
  return digits;
}

// The value as the token writes it: six decimals.
double AsWritten(double v) { return std::round(v * 1e6) / 1e6; }

// A decimal operand shown as the token holds it; a double next to the
// field's edge reads back as the field's widest value, as the token wrote it.
std::string DecimalText(double v) {
  const std::string s = base::FormatFixed(v, 0, kDecimalPlaces);
  bool negative = false;
  // Near the edge a double steps by about 0.002, so 9999999999999.999999 is held as
  // 10000000000000. That has 14 whole digits, more than the 13 allowed, and the widest value is
  // returned instead. A negative number is allowed 12.
  if (WholeDigits(s, &negative) <= kWholePlaces - (negative ? 1 : 0)) return s;
  return negative ? "-999999999999.999999" : "9999999999999.999999";
}

// Ties a binding to a radio button or check box, which lets two bindings share one token field.
// The control's address is kept, so the control must live as long as the binding.
Binding When(Binding b, forms::CheckControl& on) {
  b.When = &on;
  return b;
}

// Refills a variable list when it does not hold `kind`'s names. `first`
// selects the first entry (an operation chosen anew); otherwise the entry
// stays where it was while the list is long enough.
void FillList(forms::ComboBox& list, VarList kind, bool first) {
  const std::vector<std::string> names = VariableNames(kind);
  // Names that already match are left alone, so frequent calls do not disturb the selection. After
  // a refill, a row past the new end becomes -1: row 60 is dropped when the new list has 50 names.
  if (list.Items() != names) {
    const int keep = list.ItemIndex();
    list.SetItems(names);
    list.SetItemIndex(keep < list.Count() ? keep : -1);
  }
  if (first) list.SetItemIndex(0);
}

}  // namespace

// -------------------------------------------------------- set-variable dialogs

SetVariableDialog::SetVariableDialog(forms::Owner owner, std::string_view caption, int clientHeight)
    : CommandDialog(owner, caption, 530, clientHeight) {}

void SetVariableDialog::FormShow() {
  // Cleared at every showing, so that a dialog reopened after OK and then cancelled does not still
  // report the earlier acceptance.
  Accepted = false;
  CommandDialog::FormShow();
}

Choice SetVariableDialog::Source(forms::RadioButton& radio, int kind, std::vector<Binding> text,
                                 std::vector<forms::Control*> shown, std::string label) {
  // The token id stays empty here because Finish fills it in for all sources. A label is
  // remembered together with its radio button and becomes Label5's caption when that button is
  // checked; a source without one leaves the caption as it was.
  Choice c{&radio, kind, {}};
  c.Bindings = std::move(text);
  c.Shown = std::move(shown);
  if (!label.empty()) labels_.emplace_back(&radio, std::move(label));
  return c;
}

void SetVariableDialog::Finish(TokenId id, VarList list, std::vector<Choice> choices,
                               std::vector<forms::Control*> panels) {
  for (Choice& c : choices) {
    c.Ids = {id};
    // The variable check goes in front of the source's own checks, and the shared bindings in
    // front of its own bindings. A hook that a source placed last therefore stays last, which the
    // INI source depends on.
    c.Checks.insert(c.Checks.begin(), check::Chosen(VarName, kNoVariable));
    c.Bindings.insert(c.Bindings.begin(),
                      {bind::Variable("variable", VarName, &PresetIndex), bind::Constant("source", c.Kind)});
    c.Outputs = [this](const TokenFields& f) {
      VarNumber = f.Int32("variable");
      ValueText = f.Text("text");
      Accepted = true;
    };
  }
  DialogDescription d;
  // The first source is the default, so `choices` must not be empty. Its radio button has to be
  // read here, before the vector is moved from on the next line.
  d.Defaults = {{choices.front().Radio, "1"}, {&VarName, "0"}, {&MyMemo, ""}};
  d.Choices = std::move(choices);
  d.Panels = std::move(panels);
  d.Lists = {{&VarName, list}};
  d.KindOutput = &Kind;
  d.Layout = [this] {
    for (const auto& [radio, label] : labels_)
      if (radio->Checked()) Label5.SetCaption(label);
  };
  Describe(std::move(d));
}

// Opens a file chooser that takes any name, existing or not: the player
// looks for the file when the command runs.
static void BrowseInto(CommandDialog& dialog, forms::Edit& into, std::string title, std::string filter,
                       std::string ext) {
  forms::FileDialog chooser;
  chooser.Title = std::move(title);
  chooser.Filter = std::move(filter);
  chooser.DefaultExt = std::move(ext);
  // When the chooser returns no file, the edit keeps what it held.
  if (auto file = dialog.OpenFile(chooser)) into.SetText(*file);
}

TSetStringVars::TSetStringVars(forms::Owner owner) : SetVariableDialog(owner, "Set Text String Variables", 362) {
  HelpKeyword = "Set String Variables";
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  const Check file = check::Required(FName, kNoFile);
  std::vector<Choice> c;
  // The text is bound untrimmed, since blanks at either end can be part of a string value; the
  // integer and decimal dialogs trim theirs.
  c.push_back(Source(SetNow, 1, {bind::Text("text", InitValue)}, {&InitPanel}, "Initial Value"));
  c.push_back(Source(PromptFor, 2, {bind::Text("text", MyMemo)}, {&PromptPanel}));
  c.push_back(Source(FromClip, 3, {}));
  c.push_back(Source(FromFile, 4, {bind::Kept(Keeping::Path, bind::Trimmed("text", FName))}, {&FilePanel}));
  // This assignment replaces the whole check list, which is harmless at this point because Finish
  // adds the variable check later.
  c.back().Checks = {file};
  c.push_back(Source(FromProg, 5, {}));
  c.push_back(Source(FromTitle, 6, {}));
  c.push_back(Source(CurFolder, 7, {}));
  // The three parts share the token's one text, joined by byte 1; each edit
  // is bound to it so that none of them may hold a character that would
  // split the token, and the hook, last, writes and reads the joined text.
  c.push_back(Source(INIFile, 8,
                     {bind::Kept(Keeping::Path, bind::Trimmed("text", FName)), bind::Trimmed("text", SectionName),
                      bind::Trimmed("text", KeyName),
                      bind::Hook(
                          [this](TokenFields& f) {
                            f.SetText("text", TrimBlanks(FName.Text()) + kSeparator +
                                                  TrimBlanks(SectionName.Text()) + kSeparator +
                                                  TrimBlanks(KeyName.Text()));
                          },
                          [this](const TokenFields& f) {
                            const std::string& text = f.Text("text");
                            const std::size_t one = text.find(kSeparator);
                            // "a.ini", byte 1, "Main", byte 1, "Key" gives one = 5 and two = 10,
                            // so the section is the four characters from 6. With a single
                            // separator `two` is npos, the section runs to the end and the key is
                            // empty; with none, the whole text is the file name.
                            const std::size_t two = one == std::string::npos ? one : text.find(kSeparator, one + 1);
                            FName.SetText(text.substr(0, one));
                            SectionName.SetText(one == std::string::npos ? std::string()
                                                                         : text.substr(one + 1, two - one - 1));
                            KeyName.SetText(two == std::string::npos ? std::string() : text.substr(two + 1));
                          })},
                     {&FilePanel, &INIPanel}));
  c.back().Checks = {file, check::Required(SectionName, "No section name entered.  Please correct."),
                     check::Required(KeyName, "No key name entered.  Please correct.")};
  // The two title bar sources reuse the edit of the initial value; the label passed here is what
  // tells the user which text is wanted.
  c.push_back(Source(FileName, 9, {bind::Text("text", InitValue)}, {&InitPanel}, "Title Bar"));
  c.push_back(Source(FolderName, 10, {bind::Text("text", InitValue)}, {&InitPanel}, "Title Bar"));
  Finish(TokenId::TVar, VarList::Text99, std::move(c), {&PromptPanel, &InitPanel, &FilePanel, &INIPanel});
}

void TSetStringVars::BrowseButtonClick() {
  // Both file sources share one edit and one button, so the checked source decides the filter and
  // the default extension.
  if (INIFile.Checked()) BrowseInto(*this, FName, "INI File", "INI File (*.INI)|*.INI", "INI");
  else BrowseInto(*this, FName, "Set From Text File", "Text File (*.TXT)|*.TXT", "TXT");
}

TSetIntegerVars::TSetIntegerVars(forms::Owner owner) : SetVariableDialog(owner, "Set Integer Variables", 362) {
  HelpKeyword = "Set Integer Variables";
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  // One check serves both the initial value and the random range, as both are typed into
  // InitValue.
  const Check integer = check::Integer(InitValue, "Invalid integer value entered.  Please correct.", kIntLow, kIntHigh);
  std::vector<Choice> c;
  c.push_back(Source(SetNow, 1, {bind::Trimmed("text", InitValue)}, {&InitPanel}, "Initial Value"));
  c.back().Checks = {integer};
  c.push_back(Source(PromptFor, 2, {bind::Text("text", MyMemo)}, {&PromptPanel}));
  c.push_back(Source(MouseX, 3, {}));
  c.push_back(Source(MouseY, 4, {}));
  c.push_back(Source(FromFile, 5, {bind::Kept(Keeping::Path, bind::Trimmed("text", FName))}, {&FilePanel}));
  c.back().Checks = {check::Required(FName, kNoFile)};
  c.push_back(Source(SetRandom, 6, {bind::Trimmed("text", InitValue)}, {&InitPanel}, "Random Range"));
  c.back().Checks = {integer};
  c.push_back(Source(WinTop, 7, {}));
  c.push_back(Source(WinLeft, 8, {}));
  c.push_back(Source(WinWidth, 9, {}));
  c.push_back(Source(WinHeight, 10, {}));
  c.push_back(Source(SetClip, 11, {}));
  Finish(TokenId::IVar, VarList::Integer50, std::move(c), {&PromptPanel, &InitPanel, &FilePanel});
}

void TSetIntegerVars::BrowseButtonClick() { BrowseInto(*this, FName, "Choose File", "Any File (*.*)|*.*", ""); }

TSetdecimalVars::TSetdecimalVars(forms::Owner owner) : SetVariableDialog(owner, "Set Decimal Variables", 362) {
  HelpKeyword = "Set Decimal Variables";
  std::vector<Choice> c;
  c.push_back(Source(SetNow, 1, {bind::Trimmed("text", InitValue)}, {&InitPanel}, "Initial Value"));
  // Open on both sides, so this check asks that the text reads as a decimal and sets no limit on
  // its size.
  c.back().Checks = {check::Decimal(InitValue, "Invalid decimal value entered.  Please correct.", -kHuge, kHuge)};
  c.push_back(Source(PromptFor, 2, {bind::Text("text", MyMemo)}, {&PromptPanel}));
  c.push_back(Source(SetClip, 3, {}));
  Finish(TokenId::DVar, VarList::Decimal50, std::move(c), {&PromptPanel, &InitPanel});
}

// ------------------------------------------------------------ TManStringVars

namespace {
// A row names its radio button by member pointer, so one static table serves every instance of the
// dialog through `this->*op.Radio`.
struct TextOperation {
  forms::RadioButton TManStringVars::*Radio;
  const char* VarLabel;     // null: unchanged
  const char* NewVarLabel;  // null: no second variable
};
}  // namespace

TManStringVars::TManStringVars(forms::Owner owner) : CommandDialog(owner, "Manipulate Text String Variables", 520, 410) {
  HelpKeyword = "Modify String Variables";
  using M = TManStringVars;
  // A row's position plus one is the operation number written to the token. Moving or inserting a
  // row would change what existing tokens mean and break the tests on k below. The table is static
  // because the layout lambda still reads it after the constructor has returned.
  static const TextOperation kOps[] = {
      {&M::TrimAll, "Variable To Trim", nullptr},
      {&M::LeftTrim, "Variable To Trim", nullptr},
      {&M::RightTrim, "Variable To Trim", nullptr},
      {&M::Strip, "Variable To Strip", nullptr},
      {&M::ConInt, "Variable To Convert", "Converted Integer"},
      {&M::ConDec, "Variable To Convert", "Converted Decimal"},
      {&M::AppText, "Variable To Append To", nullptr},
      {&M::AppVar, "Variable To Append To", "Variable To Append From"},
      {&M::CopyWhole, "Variable To Copy To", "Variable To Copy From"},
      {&M::CopyPart, "Variable To Copy To", "Variable To Copy From"},
      {&M::DelPart, "Variable To Delete", nullptr},
      {&M::Upper, "Variable To Uppercase", nullptr},
      {&M::Lower, "Variable To Lowercase", nullptr},
      {&M::PadLeft, nullptr, nullptr},
      {&M::PadRight, nullptr, nullptr},
  };
  const Check start = check::Integer(StartPos, "Starting position must be greater than zero. Please correct.", 1, kHuge);
  // The order gives an empty width its own message before the number check can report it as
  // invalid.
  const Check width[] = {check::Required(PadWidth, "No value entered for the width. Please correct."),
                         check::Integer(PadWidth, "Invalid entry made for the width. Please correct.", 1, kHuge)};

  DialogDescription d;
  for (int k = 1; k <= 15; ++k) {
    const TextOperation& op = kOps[k - 1];
    Choice c{&(this->*op.Radio), k, {TokenId::TMVar}};
    c.Checks = {check::Chosen(VarName, kNoVariable)};
    c.Bindings = {bind::Constant("operation", k), bind::Variable("target", VarName, &PresetIndex)};
    if (op.NewVarLabel) {
      c.Checks.push_back(check::Chosen(NewVar, kNoVariable));
      c.Bindings.push_back(bind::Variable("secondVariable", NewVar, &PresetIndex2));
      c.Shown.push_back(&VarPanel);
    }
    if (k == 7) {
      c.Bindings.push_back(bind::Text("text", InitValue));
      c.Shown.push_back(&InitPanel);
    }
    // Copying and deleting a part share the start and count edits; copying (10) also shows the
    // second variable, because its row has a second label.
    if (k == 10 || k == 11) {
      c.Checks.push_back(start);
      c.Checks.push_back(check::Integer(NumChars,
                                        k == 10 ? "You must copy at least one character. Please correct."
                                                : "You must delete at least one character. Please correct.",
                                        1, kHuge));
      c.Bindings.push_back(bind::Number("start", StartPos));
      c.Bindings.push_back(bind::Number("count", NumChars));
      c.Shown.push_back(&CopyPanel);
    }
    if (k == 14 || k == 15) {
      c.Checks.insert(c.Checks.end(), std::begin(width), std::end(width));
      // The padding width travels in the token's "start" field, so for operations 14 and 15
      // StartNumber holds a width and not a position.
      c.Bindings.push_back(bind::Number("start", PadWidth));
      c.Shown.push_back(&PadPanel);
    }
    c.Outputs = [this](const TokenFields& f) {
      VarNumber = f.Int32("target");
      Var2Number = f.Int32("secondVariable");
      ValueText = f.Text("text");
      StartNumber = f.Int32("start");
      CountNumber = f.Int32("count");
      Accepted = true;
    };
    d.Choices.push_back(std::move(c));
  }
  d.Panels = {&VarPanel, &InitPanel, &CopyPanel, &PadPanel};
  d.Lists = {{&VarName, VarList::Text99}};
  d.Defaults = {{&TrimAll, "1"}, {&VarName, "0"}};
  d.KindOutput = &Kind;
  d.Presets = [this] {
    // The list must hold the names of the preset operation before the row is selected; in the
    // opposite order the refill could drop the selection.
    FillNewVar(false);
    NewVar.SetItemIndex(PresetIndex2);
  };
  d.Layout = [this] {
    for (const TextOperation& op : kOps) {
      if (!(this->*op.Radio).Checked()) continue;
      if (op.VarLabel) VarLabel.SetCaption(op.VarLabel);
      if (op.NewVarLabel) NewVarLabel.SetCaption(op.NewVarLabel);
    }
    CountLabel.SetCaption(DelPart.Checked() ? "Characters to delete" : "Characters to copy");
    // Passing false keeps the user's row when the list already fits, so a layout pass does not
    // reset the choice.
    FillNewVar(false);
  };
  Describe(std::move(d));
  // These operations choose their second variable anew from their own list.
  for (forms::RadioButton* r : {&ConInt, &ConDec, &AppVar, &CopyPart, &CopyWhole})
    r->OnClick = [this] {
      EnableDisable();
      // A click passes true and selects the first entry even when the names stay the same, as
      // between AppVar and CopyWhole, which both list text variables.
      FillNewVar(true);
    };
}

void TManStringVars::FormShow() {
  Accepted = false;
  CommandDialog::FormShow();
}

void TManStringVars::FillNewVar(bool first) {
  // Everything but the two conversions gets the text names, including operations that have no
  // second variable and do not show the panel.
  const VarList kind = ConInt.Checked() ? VarList::Integer50 : ConDec.Checked() ? VarList::Decimal50 : VarList::Text99;
  FillList(NewVar, kind, first);
}

// ------------------------------------------------------ number modify dialogs

template <class Number>
ManNumberDialog<Number>::ManNumberDialog(forms::Owner owner, std::string_view caption)
    : CommandDialog(owner, caption, 580, 250) {}

template <class Number>
void ManNumberDialog<Number>::Build(forms::RadioButton& convert) {
  // The sixth operation is the one whose button differs between the two dialogs: integers convert
  // to decimal, decimals to integer. The derived constructor passes its button in, and the address
  // is kept for the layout and the presets.
  convert_ = &convert;
  const TokenId id = IsDecimal() ? TokenId::DMVar : TokenId::NMVar;
  const VarList own = IsDecimal() ? VarList::Decimal50 : VarList::Integer50;
  const char* invalid = IsDecimal() ? "Invalid decimal entered. Please correct." : "Invalid integer entered. Please correct.";

  // A value operand reads as a number of the dialog's kind; a decimal one
  // also fits its twenty characters (the token's own check of an integer's
  // seven follows the dialog's checks).
  auto valid = [](const forms::Edit& value) {
    if constexpr (IsDecimal()) return ReadDecimal(value.Text()).Valid;
    const TypedNumber n = ReadInteger(value.Text());
    return n.Valid && n.Value >= kIntLow && n.Value <= kIntHigh;
  };
  auto operandChecks = [&](forms::RadioButton& isVar, forms::ComboBox& list, forms::Edit& value) {
    // Each rule passes when its operand is of the other kind, so a leftover in the unused control
    // does not block OK. The controls are captured by reference as members of the dialog, but
    // `valid` by copy, because it is local to this function.
    std::vector<Check> out = {
        check::Rule(list, kNoVariable, [&isVar, &list] { return !isVar.Checked() || list.ItemIndex() >= 0; }),
        check::Rule(value, invalid, [&isVar, &value, valid] { return isVar.Checked() || valid(value); })};
    if constexpr (IsDecimal()) {
      // WholeDigits must stay to the left of `negative`, since that call sets it. The two rules
      // split the cases by sign: 9999999999999 passes with 13 digits, while -9999999999999 is
      // refused by the second rule because the minus sign takes one place.
      out.push_back(check::Rule(value, "Value must be no larger than 9999999999999.999999.", [&isVar, &value] {
        bool negative = false;
        return isVar.Checked() || WholeDigits(value.Text(), &negative) <= kWholePlaces || negative;
      }));
      out.push_back(check::Rule(value, "Value must be no smaller than -999999999999.999999.", [&isVar, &value] {
        bool negative = false;
        return isVar.Checked() || WholeDigits(value.Text(), &negative) < kWholePlaces || !negative;
      }));
    }
    return out;
  };
  // A decimal is rounded as the token will hold it, so that the divisor check below sees the
  // written value: 0.0000001 becomes 0 and is refused.
  auto typed = [](const forms::Edit& value) {
    return IsDecimal() ? AsWritten(ReadDecimal(value.Text()).Value) : ReadInteger(value.Text()).Value;
  };

  // Every choice reads a token back through its preset fields, last, as
  // the script editor presets them.
  auto readBack = [this](const TokenFields& f) {
    // The kind buttons must be set before ApplyPresets, which looks at them to tell a variable
    // number from a value. Operations 5 to 7 have no such buttons to set.
    if (f.Int("operation") <= 4) {
      (f.Int("kind1") == 1 ? AddVar1 : AddValue1).SetChecked(true);
      (f.Int("kind2") == 1 ? AddVar2 : AddValue2).SetChecked(true);
    }
    PresetVar = f.Int32("target");
    PresetOperand1 = static_cast<Number>(IsDecimal() ? f.Number("operand1") : f.Int32("operand1"));
    PresetOperand2 = static_cast<Number>(IsDecimal() ? f.Number("operand2") : f.Int32("operand2"));
    ApplyPresets();
  };
  // Operand1 and Operand2 hold a variable's number when their kind is 1 and a typed value when it
  // is 2. For operations 5 to 7 Operand1 is the other variable's number.
  auto outputs = [this](const TokenFields& f) {
    VarNumber = f.Int32("target");
    Operand1Kind = f.Int32("kind1");
    Operand2Kind = f.Int32("kind2");
    Operand1 = static_cast<Number>(IsDecimal() ? f.Number("operand1") : f.Int32("operand1"));
    Operand2 = static_cast<Number>(IsDecimal() ? f.Number("operand2") : f.Int32("operand2"));
    Accepted = true;
  };

  // The position plus one is the operation number in the token; the first four must remain the
  // arithmetic ones, as the tests against 4 rely on it.
  forms::RadioButton* radios[] = {&Add, &Subtract, &Multiply, &Divide, &ConText, convert_, &CopyValue};
  DialogDescription d;
  for (int k = 1; k <= 7; ++k) {
    Choice c{radios[k - 1], k, {id}};
    c.Checks = {check::Chosen(VarName, kNoVariable)};
    c.Bindings = {bind::Constant("operation", k), bind::Variable("target", VarName)};
    if (k <= 4) {
      for (Check& x : operandChecks(AddVar1, Var1, Value1)) c.Checks.push_back(std::move(x));
      for (Check& x : operandChecks(AddVar2, Var2, Value2)) c.Checks.push_back(std::move(x));
      if (k == 4)
        c.Checks.push_back(check::Rule(Value2, "Cannot divide by zero. Please correct.",
                                       [this, typed] { return AddVar2.Checked() || typed(Value2) != 0; }));
      // Two bindings share each operand field, tied to opposite radio buttons. The hook below
      // writes the kind, without which a stored 3 could be the third variable or the value 3.
      c.Bindings.push_back(When(bind::Variable("operand1", Var1), AddVar1));
      c.Bindings.push_back(When(bind::Number("operand1", Value1), AddValue1));
      c.Bindings.push_back(When(bind::Variable("operand2", Var2), AddVar2));
      c.Bindings.push_back(When(bind::Number("operand2", Value2), AddValue2));
      c.Bindings.push_back(bind::Hook(
          [this](TokenFields& f) {
            f.SetInt("kind1", AddVar1.Checked() ? 1 : 2);
            f.SetInt("kind2", AddVar2.Checked() ? 1 : 2);
          },
          readBack));
      c.Shown = {&CalcPanel};
    } else {
      c.Checks.push_back(check::Chosen(CopyVar, kNoVariable));
      c.Bindings.push_back(bind::Variable("operand1", CopyVar));
      if (IsDecimal() && k == 5) {
        // The first check has no limits and catches text that is no number, the second the range:
        // "x" gets the first message and 7 the second.
        c.Checks.push_back(check::Integer(DecPlaces, "Invalid decimal places entered. Please correct.", -kHuge, kHuge));
        c.Checks.push_back(check::Integer(
            DecPlaces, "Invalid decimal places entered. Please enter a value between 0 and 6.", 0, kDecimalPlaces));
        // The number of decimal places is stored in "operand2", which the other copying operations
        // leave unbound.
        c.Bindings.push_back(bind::Number("operand2", DecPlaces));
      }
      // Writes nothing; the hook is here to run the read back after the other bindings.
      c.Bindings.push_back(bind::Hook([](TokenFields&) {}, readBack));
      c.Shown = {&CopyPanel};
    }
    c.Outputs = outputs;
    d.Choices.push_back(std::move(c));
  }
  d.Panels = {&CalcPanel, &CopyPanel};
  d.Lists = {{&VarName, own}, {&Var1, own}, {&Var2, own}};
  d.Defaults = {{&Add, "1"}, {&VarName, "0"}, {&Var1, "1"}, {&Var2, "2"}, {&AddVar1, "1"}, {&AddVar2, "1"}};
  d.KindOutput = &Kind;
  d.Presets = [this] { ApplyPresets(); };
  d.Layout = [this] {
    if (Add.Checked()) MathSign.SetCaption("+");
    else if (Subtract.Checked()) MathSign.SetCaption("-");
    else if (Multiply.Checked()) MathSign.SetCaption("*");
    else if (Divide.Checked()) MathSign.SetCaption("/");
    if (ConText.Checked()) {
      VarLabel.SetCaption("Variable To Convert");
      CopyLabel.SetCaption("New Text Variable");
    } else if (convert_->Checked()) {
      VarLabel.SetCaption(IsDecimal() ? "Variable To Truncate" : "Variable To Convert");
      CopyLabel.SetCaption(IsDecimal() ? "New Integer Variable" : "New Decimal Variable");
    } else if (CopyValue.Checked()) {
      VarLabel.SetCaption("Variable To Copy");
      CopyLabel.SetCaption("New Variable");
    } else {
      VarLabel.SetCaption("Variable To Receive Result");
    }
    // Decimal places matter just when a decimal is turned into text, so the integer dialog keeps
    // these controls hidden throughout.
    const bool places = IsDecimal() && ConText.Checked();
    for (forms::Control* c : {static_cast<forms::Control*>(&DecLabel), static_cast<forms::Control*>(&DecPlaces)}) {
      c->SetVisible(places);
      c->SetEnabled(places);
    }
    // Each operand shows its list or its edit.
    auto operand = [](forms::RadioButton& isVar, forms::Label& label, forms::ComboBox& list, forms::Edit& value) {
      const bool var = isVar.Checked();
      label.SetCaption(var ? "Variable" : "Value");
      list.SetVisible(var);
      list.SetEnabled(var);
      value.SetVisible(!var);
      value.SetEnabled(!var);
    };
    operand(AddVar1, Operand1Label, Var1, Value1);
    operand(AddVar2, Operand2Label, Var2, Value2);
    FillCopyVar(false);
  };
  Describe(std::move(d));
  for (forms::RadioButton* r : {&ConText, convert_, &CopyValue})
    r->OnClick = [this] {
      EnableDisable();
      // A newly clicked operation starts at the first entry of its list, whereas the layout's own
      // call keeps the current row.
      FillCopyVar(true);
    };
  for (forms::RadioButton* r : {&AddVar1, &AddValue1, &AddVar2, &AddValue2}) r->OnClick = [this] { EnableDisable(); };
}

template <class Number>
void ManNumberDialog<Number>::FormShow() {
  Accepted = false;
  CommandDialog::FormShow();
}

template <class Number>
void ManNumberDialog<Number>::FillCopyVar(bool first) {
  // `kind` has no value for the arithmetic operations, which return before it is used. Conversions
  // list the type converted to, and copying lists the dialog's own type.
  VarList kind;
  if (ConText.Checked()) kind = VarList::Text99;
  else if (convert_->Checked()) kind = IsDecimal() ? VarList::Integer50 : VarList::Decimal50;
  else if (CopyValue.Checked()) kind = IsDecimal() ? VarList::Decimal50 : VarList::Integer50;
  else return;
  FillList(CopyVar, kind, first);
}

template <class Number>
void ManNumberDialog<Number>::ApplyPresets() {
  // Presets count variables from 1 and rows from 0, so PresetVar 0 becomes row -1, no target
  // chosen.
  VarName.SetItemIndex(PresetVar - 1);
  if (Add.Checked() || Subtract.Checked() || Multiply.Checked() || Divide.Checked()) {
    auto operand = [](forms::RadioButton& isVar, forms::ComboBox& list, forms::Edit& value, Number preset) {
      // The same preset is a variable number or a value depending on the radio button: 3 selects
      // row 2 of the list, or shows as a number in the edit.
      if (isVar.Checked()) {
        list.SetItemIndex(static_cast<int>(preset) - 1);
        return;
      }
      // A value shows as the token holds it: a decimal with six places.
      value.SetText(IsDecimal() ? DecimalText(preset)
                                : std::to_string(static_cast<long long>(preset)));
      // The unused list is still given a row, the second, so that switching the operand to a
      // variable finds one selected.
      list.SetItemIndex(1);
    };
    operand(AddVar1, Var1, Value1, PresetOperand1);
    operand(AddVar2, Var2, Value2, PresetOperand2);
  } else if (ConText.Checked() || convert_->Checked() || CopyValue.Checked()) {
    // The list is filled for the checked operation first, since the row selected next refers to
    // those names.
    FillCopyVar(false);
    CopyVar.SetItemIndex(static_cast<int>(PresetOperand1) - 1);
    if (IsDecimal() && ConText.Checked()) DecPlaces.SetText(std::to_string(static_cast<long long>(PresetOperand2)));
  }
}

// The member definitions stand in this source file, so both forms are instantiated here for other
// source files to link against.
template class ManNumberDialog<int>;
template class ManNumberDialog<double>;

TManIntegerVars::TManIntegerVars(forms::Owner owner) : ManNumberDialog(owner, "Manipulate Integer Variables") {
  HelpKeyword = "Modify Integer Variables";
  Build(ConDec);
}
TManDecimalVars::TManDecimalVars(forms::Owner owner) : ManNumberDialog(owner, "Manipulate Decimal Variables") {
  HelpKeyword = "Modify Decimal Variables";
  Build(ConInt);
}

// ------------------------------------------------------------------ bridges

namespace {

// Makes the table row for one command kind. `fresh` is moved into the lambda, so the row owns it
// and can be called long after this function returns.
template <class D>
BridgeRow Row(int kind, std::function<void(D&)> fresh) {
  return {{kind}, [fresh = std::move(fresh)](const BridgeCall& call) { return RunDialogBridge<D>(call, fresh); }};
}

// A new value: set now, into the first variable, with no prompt.
template <class D>
void FreshValue(D& d) {
  d.SetNow.SetChecked(true);
  // PresetIndex is a list row, so 0 is the first variable. PresetVar in the number dialogs counts
  // from 1, and there 0 means none.
  d.PresetIndex = 0;
  d.MyMemo.Clear();
}

// A new number operation: no target chosen, the first two variables as operands.
template <class D>
void FreshOperation(D& d) {
  d.Add.SetChecked(true);
  d.AddVar1.SetChecked(true);
  d.AddVar2.SetChecked(true);
  d.PresetVar = 0;
  // These are variable numbers, not values, because both operands have just been switched to
  // variables; change the buttons and the numbers together.
  d.PresetOperand1 = 1;
  d.PresetOperand2 = 2;
}

}  // namespace

std::vector<BridgeRow> VariableBridges() {
  std::vector<BridgeRow> rows;
  rows.push_back(Row<TSetStringVars>(125, FreshValue<TSetStringVars>));
  // The integer dialog needs a wrapper because FreshValue does not touch InitValue, and a new
  // integer is to start at 10.
  rows.push_back(Row<TSetIntegerVars>(126, [](TSetIntegerVars& d) {
    FreshValue(d);
    d.InitValue.SetText("10");
  }));
  rows.push_back(Row<TSetdecimalVars>(127, FreshValue<TSetdecimalVars>));
  rows.push_back(Row<TManStringVars>(128, [](TManStringVars& d) {
    d.TrimAll.SetChecked(true);
    d.PresetIndex = 0;
  }));
  rows.push_back(Row<TManIntegerVars>(129, FreshOperation<TManIntegerVars>));
  rows.push_back(Row<TManDecimalVars>(130, FreshOperation<TManDecimalVars>));
  return rows;
}

}  // namespace editor::commands
