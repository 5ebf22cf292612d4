#pragma once
// The command dialog engine. A command dialog is a form whose behaviour is a
// description over the token grammar:
//
//   choices   a radio button (or the dialog itself) → the token it builds, the
//             panels it shows, the button row and client height, the focus;
//   bindings  a grammar field, by name, ← a control (text, number, variable
//             list, check box, "CURRENT"-or-title), a constant, or a hook;
//   checks    the dialog's rules in their order, each with its message and the
//             control that gets the focus;
//   outputs   the public result fields, written once the token is built.
//
// The engine runs FormShow (defaults or presets, the layout of the checked
// choice, the focus), OK (checks → fields → WriteToken) and Cancel, and reads a
// token back into the controls for a dialog that reopens a script line.
//
// A dialog class derives from CommandDialog, declares its controls with their
// names as members, and ends its constructor with Describe(...):
//
//   class TDoSwap : public CommandDialog {
//    public:
//     explicit TDoSwap(forms::Owner owner) : CommandDialog(owner, "Load A New Macro File", 380, 110) {
//       Choice c{nullptr, 0, {TokenId::Swap}};
//       c.Focus = &ProgPath;
//       c.Checks = {check::FileExists(ProgPath, "Specified Macro File does not exist.  Please correct.")};
//       c.Bindings = {bind::Trimmed("file", ProgPath)};
//       c.Outputs = [this](const TokenFields& f) { SwapFile = f.Text("file"); };
//       DialogDescription d;
//       d.Choices.push_back(std::move(c));
//       Describe(std::move(d));
//     }
//     forms::Edit ProgPath{*this, {8, 24, 360, 21}};
//     std::string SwapFile;
//   };
//
// Beside the dialog's own checks the engine refuses, with one message, free
// text that would end or split its token (">", the characters with codes 1
// and 2, the field's own terminator and any separator a binding names; before
// the dialog's first check of that control) and a number too wide for its
// field, or one other than zero that its field would write as zero (after the
// dialog's last check of that control). Both come before any token is built,
// so WriteToken never has to clamp or refuse. A character the code page
// lacks in a text the token takes is refused in a window title, file or
// program before every check, and asked about in other text once every check
// has passed (KeptText.h).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/KeptText.h"
#include "forms/Forms.h"
#include "foundation/HelpButtons.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace editor::commands {

using foundation::TokenFields;
using foundation::TokenId;

// The variable lists of the combo and list boxes.
enum class VarList {
  Text99,     // T1 … T99
  Text50,     // T1 … T50
  Integer50,  // N1 … N50
  Decimal50,  // D1 … D50
  Mixed,      // T1, N1, D1, F1, T2 … F50, then T51 … T99 (text typing)
  Compared,   // T1, N1, D1, T2 … D50 (the repeat-until variable)
};
std::vector<std::string> VariableNames(VarList list);

// The text of an edit, memo or combo box; empty for any other control.
std::string ControlText(const forms::Control& control);
void SetControlText(forms::Control& control, std::string_view text);
// The selected entry of a combo or list box; -1 for none or another control.
int ControlIndex(const forms::Control& control);
void SetControlIndex(forms::Control& control, int index);

// The text without leading and trailing blanks (only the blank counts), at any length.
std::string TrimBlanks(std::string_view text);

// A number typed into an edit: the value of its leading part (sign, digits,
// for decimals a point and digits) and whether the trimmed text is that
// number and nothing else.
struct TypedNumber {
  double Value = 0;
  bool Valid = false;
  bool Found = false;  // the trimmed text begins with a number (Value is its value)
};
TypedNumber ReadInteger(std::string_view text);
TypedNumber ReadDecimal(std::string_view text);

// What a field of a token refuses before the token is built, for the
// engine's checks and for other builders of tokens from typed answers (the
// Quick Wizard). The texts that would end or split a free-text field: ">",
// the characters with codes 1 and 2, the field's own terminator and
// `separators`; none for a field that is no free text or no field of `id`.
std::vector<std::string> SplittingTexts(TokenId id, std::string_view field,
                                        const std::vector<std::string>& separators = {});
// The first of `pieces` that `text` holds, named in the engine's message.
std::optional<std::string> SplitRefusal(std::string_view text, const std::vector<std::string>& pieces);
// The values a number field holds: its width bounds them.
struct NumberLimits {
  double Low = 0;
  double High = 0;
  int Decimals = 0;
};
std::optional<NumberLimits> FieldLimits(const foundation::LayoutItem& spec);
std::optional<NumberLimits> FieldLimits(TokenId id, std::string_view field);
// The engine's message for a value outside `limits` ("Value must be no
// larger than 9999."), or none when it fits.
std::optional<std::string> WidthRefusal(double value, const NumberLimits& limits);

// One rule of OK. `Passes` returns false to refuse; the engine then shows
// `Message` in an "Error" box (none when empty: the rule asked its own
// question) and focuses `Focus`.
struct Check {
  forms::Control* Focus = nullptr;
  std::string Message;
  std::function<bool()> Passes;
};

namespace check {
// The trimmed text is not empty.
Check Required(forms::Control& control, std::string message);
// The trimmed text is a whole integer (nothing else typed) within [low, high].
Check Integer(forms::Control& control, std::string message, double low, double high);
// Only the value of the leading number is tested (a text that is no number is 0).
Check IntegerValue(forms::Control& control, std::string message, double low, double high);
// A whole decimal within [low, high]; `lowOpen`: above `low`, not equal to it.
Check Decimal(forms::Control& control, std::string message, double low, double high, bool lowOpen = false);
Check DecimalValue(forms::Control& control, std::string message, double low, double high, bool lowOpen = false);
// An entry of the combo or list box is selected.
Check Chosen(forms::Control& list, std::string message);
// The trimmed text names an existing file (folder).
Check FileExists(forms::Control& control, std::string message);
Check FolderExists(forms::Control& control, std::string message);
// The two controls hold the same text.
Check Equal(forms::Control& control, forms::Control& other, std::string message);
// Anything else the dialog decides.
Check Rule(forms::Control& focus, std::string message, std::function<bool()> passes);
}  // namespace check

// One grammar field and where its value comes from; read backwards it puts a
// token's field into the controls.
struct Binding {
  enum class Source {
    Text,        // the control's text as typed
    Trimmed,     // the control's text without leading and trailing blanks
    Number,      // the number typed into the control (integer or decimal by the field)
    Variable,    // the selected entry of a variable list, plus one
    Flag,        // a check box or radio button: checked or not
    Constant,    // a fixed number
    ConstantText,
    CurrentOrTitle,  // "\"CURRENT\"" when `Current` is checked, else the trimmed title
    Hook,
  };
  std::string_view Field;
  Source From = Source::Text;
  forms::Control* Control = nullptr;
  forms::CheckControl* Current = nullptr;  // CurrentOrTitle: the current-window radio
  forms::RadioButton* Specific = nullptr;  // CurrentOrTitle: the named-window radio
  double Value = 0;                        // Constant
  std::string ConstantText;
  int* Preset = nullptr;  // Variable: the dialog's preset field (list position from 0)
  // The binding counts only while this radio is checked (an operand given as
  // a variable or as a value): otherwise it is not checked, written or read.
  forms::CheckControl* When = nullptr;
  // Texts besides the engine's own that would split this field's token.
  std::vector<std::string> Separators;
  // How a character the code page lacks is met in this text; unset, the
  // field says: a window title refuses it, so does a file, folder or program,
  // and other text asks before it becomes "?".
  std::optional<Keeping> Keeps;
  // Number: a line reopens with every place of the field shown ("12.50"),
  // not only those its value needs ("12.5").
  bool AllPlaces = false;
  std::function<void(TokenFields&)> Write;       // Hook
  std::function<void(const TokenFields&)> Read;  // Hook
};

namespace bind {
Binding Text(std::string_view field, forms::Control& control);
Binding Trimmed(std::string_view field, forms::Control& control);
Binding Number(std::string_view field, forms::Control& control);
// A decimal shown with all its field's places when a line reopens.
Binding FixedNumber(std::string_view field, forms::Control& control);
Binding Variable(std::string_view field, forms::Control& list, int* preset = nullptr);
Binding Flag(std::string_view field, forms::CheckControl& box);
Binding Constant(std::string_view field, double value);
Binding ConstantText(std::string_view field, std::string text);
Binding CurrentOrTitle(std::string_view field, forms::CheckControl& current, forms::RadioButton& specific,
                       forms::Control& title);
Binding Hook(std::function<void(TokenFields&)> write, std::function<void(const TokenFields&)> read);
// The binding with how its text meets a character the code page lacks,
// where its field alone does not say it.
Binding Kept(Keeping how, Binding binding);
}  // namespace bind

// How the field of a text binding meets a character the code page lacks.
Keeping KeepingOf(TokenId id, const Binding& binding);

inline constexpr std::string_view kCurrentWindow = "\"CURRENT\"";

struct Choice {
  Choice() = default;
  Choice(forms::CheckControl* radio, int kind, std::vector<TokenId> ids)
      : Radio(radio), Kind(kind), Ids(std::move(ids)) {}

  forms::CheckControl* Radio = nullptr;  // null: the dialog's only choice
  int Kind = 0;                          // written to the dialog's kind field
  // The token built (the first, or the one PickId names) and every token this
  // choice reopens. Empty: OK builds no token (TokenText stays as Outputs leaves it).
  std::vector<TokenId> Ids;
  std::function<std::size_t()> PickId;
  std::vector<Check> Checks;
  std::vector<Binding> Bindings;
  std::vector<forms::Control*> Shown;  // of the dialog's Panels, those this choice shows
  int ButtonTop = -1;                  // where the button row goes (-1: stays)
  int ClientHeight = -1;
  forms::Control* Focus = nullptr;
  std::function<void(const TokenFields&)> Outputs;
  // Text controls whose text a hook stores, and how each keeps it; one that
  // is disabled or hidden (its panel or its option not chosen) stores nothing.
  std::vector<KeptField> Texts;
};

// A control's value when the opener asks for defaults: the text of an edit or
// memo; "1" or "0" for a check box or radio; the entry's position (from 0) for
// a combo or list box.
struct Default {
  forms::Control* Control;
  std::string Value;
};

struct DialogDescription {
  std::vector<Choice> Choices;
  std::vector<forms::Control*> Panels;  // shown and enabled only by the choices that name them
  std::vector<Default> Defaults;
  std::vector<std::pair<forms::Control*, VarList>> Lists;  // filled on every show
  int* KindOutput = nullptr;
  forms::Control* Focus = nullptr;  // when the choice names none
  // Check boxes whose click changes the layout.
  std::vector<forms::CheckBox*> LayoutBoxes;
  // What the choice's panels do not say: enabling inside a panel, captions.
  std::function<void()> Layout;
  // Presets the bindings do not carry (a list selected by a type letter).
  std::function<void()> Presets;
  // OK with no choice checked closes with an empty token (else it does nothing).
  bool NoChoiceCloses = false;
};

// The windows' Help, shared with LoomRun's.
using foundation::HelpPages;
using foundation::ShowHelp;

class CommandDialog : public forms::Form {
 public:
  // The token built by OK; empty after Cancel, Escape or the close box.
  std::string TokenText;
  // Set by the opener: true = FormShow puts the controls to their defaults;
  // false = the opener preset them (PresetFromToken does).
  bool UseDefaults = false;

  forms::Button OkButton;
  forms::Button CancelButton;
  forms::Button HelpButton;
  // The help topic the Help button opens; a dialog without one shows no Help button.
  std::string HelpKeyword;

  // The checked choice, or null.
  const Choice* ActiveChoice() const;
  // Puts a token's fields into the controls and preset fields, checks the
  // choice that builds it and clears UseDefaults: the dialog reopens a line.
  // False when no choice of the dialog builds that token.
  bool PresetFromToken(const TokenFields& fields);
  // Puts the controls to the dialog's defaults now (FormShow does it only
  // when UseDefaults is set).
  void ApplyDefaults();
  // Checks the choice that builds token `id` (one whose constant for `field`
  // is `value`, when a field is named) and clears UseDefaults: the dialog
  // opens a new line of a chosen command. False when no choice builds it.
  bool SelectChoice(TokenId id, std::string_view field = {}, double value = 0);
  // The description, for tests that walk it.
  const DialogDescription& Description() const { return description_; }

  // Runs the layout of the checked choice.
  void EnableDisable();
  void OkButtonClick();
  void CancelButtonClick();
  void HelpButtonClick();

  // The engine's message for text that would split its token.
  static std::string SplitMessage(std::string_view what);

 protected:
  CommandDialog(forms::Owner owner, std::string_view caption, int clientWidth, int clientHeight);
  // A Browse button: the chosen file (an open dialog whose file must exist,
  // or a save dialog) goes into `into`.
  void BrowseFile(forms::Edit& into, std::string title, std::string filter, std::string defaultExt, bool open);
  // Takes the description, wires the choices' radios, OK and Cancel, and
  // ends construction (Created).
  void Describe(DialogDescription description);
  void FormShow() override;

 private:
  // The dialog's checks of the choice with the generated ones placed after
  // the last check of their control.
  std::vector<Check> ChecksOf(const Choice& choice) const;
  std::optional<TokenFields> Build(const Choice& choice);
  // The texts of the choice that go into its token, for the question about
  // characters the code page lacks.
  std::vector<KeptField> KeptFieldsOf(const Choice& choice) const;
  DialogDescription description_;
};

}  // namespace editor::commands
