/*
 * Describes three dialogs as data and maps command kinds to them. A constructor fills a
 * DialogDescription with choices, checks, bindings, defaults and a layout callback, then passes it
 * to Describe. From there the base class does the work: it reads a token back into the controls,
 * tests the checks on OK and builds the new token through the bindings. Bindings run in list
 * order, and several hooks here rely on an earlier binding having set the field they read. The
 * bridge rows at the end create a dialog, set it up from a line or as new, show it modally and
 * return its token text.
 */
#include "editor/commands/ConditionDialogs.h"

#include <array>
#include <limits>
#include <optional>

#include "editor/commands/Pickers.h"

namespace editor::commands {

namespace {

// ------------------------------------------------------------ TIfOtherCondition

enum class Topic { File, Folder, Window, Program, Clipboard };

// What a topic contributes to the shared text row: the caption of the label and the message shown
// when the row is left blank.
struct SubjectText {
  const char* Label;
  const char* Empty;  // the refusal of an empty subject; null: it may be empty
};

SubjectText TextOf(Topic s) {
  switch (s) {
    case Topic::File: return {"File Name", "No file name has been entered.  Please correct."};
    case Topic::Folder: return {"Folder Name", "No folder name has been entered.  Please correct."};
    case Topic::Window: return {"Window Title", "No window title has been entered.  Please correct."};
    case Topic::Program: return {"Program Name", "No program name has been entered.  Please correct."};
    case Topic::Clipboard: break;
  }
  // Reached for the clipboard, whose text may be blank; the null message makes the constructor
  // leave out the required check.
  return {"Text To Compare", nullptr};
}

// Conditions 1 … 14 by their number; 15 and 16 are 7 and 8 matching case.
Topic TopicOf(int condition) {
  static constexpr std::array<Topic, 14> kSubjects = {
      Topic::File,    Topic::Folder,    Topic::Window,    Topic::Window, Topic::Program,
      Topic::Program, Topic::Clipboard, Topic::Clipboard, Topic::File,   Topic::Folder,
      Topic::Window,  Topic::Window,    Topic::Program,   Topic::Program};
  // Tested before the table, which ends at 14. Both case-matching numbers concern the clipboard.
  if (condition >= 15) return Topic::Clipboard;
  // A number below 1 is clamped, so 0 reads entry 0 and counts as a file condition instead of
  // indexing outside the table.
  return kSubjects[static_cast<std::size_t>(std::clamp(condition, 1, 14) - 1)];
}

}  // namespace

TIfOtherCondition::TIfOtherCondition(forms::Owner owner) : CommandDialog(owner, "If Commands", 440, 305) {
  HelpKeyword = "If Other";
  Browse.OnClick = [this] { BrowseClick(); };
  // The position in this array plus one is the condition number stored in the token, and it must
  // agree with kSubjects. IfNoFile stands ninth, so it writes 9, and TopicOf(9) reads entry 8, a
  // file.
  const std::array<forms::RadioButton*, 14> radios = {&IfFile,     &IfFolder,   &WindowTop,  &WindowRun, &ProgramTop,
                                                      &ProgramRun, &IfClip,     &IfClipCon,  &IfNoFile,  &IfNoFolder,
                                                      &IfWinNoTop, &IfWinNoRun, &IfProgNoTop, &IfProgNoRun};
  // The match field: exact or partial for windows, whether to search the
  // path for files, 1 for the rest.
  const Binding option = bind::Hook(
      [this](TokenFields& f) {
        // The topic comes from the condition already in the fields, so this hook must follow the
        // constant binding that sets it. The 8 added for matching case does no harm, since 15 and
        // 16 still map to the clipboard.
        const Topic s = TopicOf(static_cast<int>(f.Int("condition")));
        int value = 1;
        if (s == Topic::Window) value = Exact.Checked() ? 1 : 2;
        if (s == Topic::File) value = SearchPath.Checked() ? 1 : 2;
        f.SetInt("option", value);
      },
      [this](const TokenFields& f) {
        const Topic s = TopicOf(static_cast<int>(f.Int("condition")));
        const bool one = f.Int("option") == 1;
        // Exact is set first as the resting state, then Partial replaces it for a window token
        // whose option is not 1. A file token with option 2 reopens with the search box cleared.
        Exact.SetChecked(true);
        if (s == Topic::Window && !one) Partial.SetChecked(true);
        SearchPath.SetChecked(s == Topic::File && one);
      });
  // A clipboard condition that matches case is numbered 8 higher.
  const Binding matchCase = bind::Hook(
      [this](TokenFields& f) {
        // Turns 7 into 15 and 8 into 16. It adds to the value left by the constant binding, so it
        // has to run after it, and once per build.
        if (UpperMatch.Checked()) f.SetInt("condition", f.Int("condition") + 8);
      },
      [this](const TokenFields& f) { UpperMatch.SetChecked(f.Int("condition") >= 15); });
  // Reads the finished fields rather than the controls, so Kind receives 15 or 16 when case is
  // matched, not the number of the radio.
  auto outputs = [this](const TokenFields& f) {
    Kind = f.Int32("condition");
    MatchKind = f.Int32("option");
    Subject = f.Text("text");
  };

  DialogDescription d;
  // Adds one condition to the description. A read-only entry exists so that PresetFromToken can
  // match its constant; on OK, ActiveChoice stops at the earlier entry with the same radio, so the
  // read-only entry is not the one that builds.
  auto choice = [&](forms::RadioButton* radio, int condition, bool readOnly) {
    Choice c{radio, condition, {TokenId::IfOth}};
    const Topic s = TopicOf(condition);
    if (const char* empty = TextOf(s).Empty) c.Checks = {check::Required(FolderName, empty)};
    // The constant stays first because the hooks added below read the condition, and the text
    // binding stays second because the next statement reaches it by index.
    c.Bindings = {bind::Constant("condition", condition), bind::Trimmed("text", FolderName)};
    // The text is a window title, a program, a file or a folder looked for
    // at play as written, or text the clipboard is compared with.
    c.Bindings[1].Keeps = s == Topic::Window      ? Keeping::Title
                          : s == Topic::Clipboard ? Keeping::Ask
                                                  : Keeping::Path;
    if (s == Topic::Clipboard && !readOnly) c.Bindings.push_back(matchCase);
    // The radio is already set by the matched choice, so reading back has just the box left to
    // tick. The write half does nothing.
    if (readOnly) c.Bindings.push_back(bind::Hook([](TokenFields&) {}, [this](const TokenFields&) { UpperMatch.SetChecked(true); }));
    c.Bindings.push_back(option);
    // These topics show an extra control at top 244, so the buttons move down to 272 and the
    // client height becomes 305. Folders and programs have no such row and use 248 and 281.
    const bool optionRow = s == Topic::File || s == Topic::Window || s == Topic::Clipboard;
    c.ButtonTop = optionRow ? 272 : 248;
    c.ClientHeight = c.ButtonTop + 33;
    c.Focus = &FolderName;
    c.Outputs = outputs;
    d.Choices.push_back(std::move(c));
  };
  for (int condition = 1; condition <= 14; ++condition)
    choice(radios[static_cast<std::size_t>(condition - 1)], condition, false);
  // Only read back: a token of 15 or 16 reopens as its clipboard radio with the box ticked.
  choice(&IfClip, 15, true);
  // Both read-only entries must stay behind 1 to 14. If 15 came before 7, ActiveChoice would pick
  // it for the IfClip radio and the case box would no longer decide the number.
  choice(&IfClipCon, 16, true);
  d.Defaults = {{&IfFile, "1"}, {&Exact, "1"}};
  d.Focus = &FolderName;
  // Runs from EnableDisable after a radio is clicked and when the form is shown. SearchPath,
  // MatchPanel and UpperMatch occupy the same place, so the three visibility tests must exclude
  // one another.
  d.Layout = [this] {
    const Choice* active = ActiveChoice();
    // With no radio checked the layout falls back to condition 1, the file topic.
    const Topic s = TopicOf(active ? active->Kind : 1);
    Label6.SetCaption(TextOf(s).Label);
    Browse.SetCaption(s == Topic::File || s == Topic::Folder ? "&Browse" : "&Select");
    Browse.SetVisible(s != Topic::Clipboard);
    SearchPath.SetVisible(s == Topic::File);
    MatchPanel.SetVisible(s == Topic::Window);
    UpperMatch.SetVisible(s == Topic::Clipboard);
  };
  Describe(std::move(d));
}

// Uses the same fallback as the layout, so the picker matches the caption on the button. A
// cancelled folder or program pick leaves the typed text as it was.
void TIfOtherCondition::BrowseClick() {
  const Choice* active = ActiveChoice();
  switch (TopicOf(active ? active->Kind : 1)) {
    case Topic::File: BrowseFile(FolderName, "All Files", "All Files (*.*)|*", "", true); break;
    case Topic::Folder:
      if (std::optional<std::string> folder = SelectFolder({"Please specify a directory", ""})) FolderName.SetText(*folder);
      break;
    case Topic::Window:
    case Topic::Program: {
      // The fallback for a null choice is the file topic, so active is non-null in this branch.
      // The flag tells the picker whether a window or a program is wanted.
      const std::string name = PickRunning(*this, TopicOf(active->Kind) == Topic::Window, Link);
      if (!name.empty()) FolderName.SetText(name);
      break;
    }
    case Topic::Clipboard: break;
  }
}

// ------------------------------------------------------------------ TIfVariable

namespace {

// The position of a letter gives the kind: T is 1, N is 2, D is 3. LetterOf and KindOf both depend
// on this order.
constexpr std::string_view kVarLetters = "TND";

// T1, N1, D1 … T50, N50, D50, then T51 … T99.
std::vector<std::string> ComparedNames() {
  // 150 names in groups of three, followed by 49 further text variables, 199 in total.
  std::vector<std::string> names = VariableNames(VarList::Compared);
  for (int i = 51; i <= 99; ++i) names.push_back("T" + std::to_string(i));
  return names;
}

// The letter of a variable's kind 1 … 6; 0 for none.
char LetterOf(int kind) { return kind >= 1 && kind <= 6 ? kVarLetters[static_cast<std::size_t>((kind - 1) % 3)] : 0; }

// The kind 1 … 3 of a variable's name; 0 for none.
int KindOf(std::string_view name) {
  const std::size_t at = name.empty() ? std::string_view::npos : kVarLetters.find(name.front());
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Skips the kind letter and reads the rest, so "N12" gives 12. An empty name gives 0, which goes
// with kind 0.
int NumberOf(std::string_view name) { return name.empty() ? 0 : static_cast<int>(ReadInteger(name.substr(1)).Value); }

// Selects the row with exactly this name. When none matches, found stays -1 and the selection is
// cleared instead of keeping an old one.
void SelectName(forms::ListBox& list, const std::string& name) {
  int found = -1;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Item(i) == name) found = i;
  list.SetItemIndex(found);
}

}  // namespace

// The position plus one is the comparison number in the token, so "=" is 1 and "Contains" is 7.
// Reordering the list would change the meaning of saved lines.
std::vector<forms::RadioButton*> TIfVariable::Comparisons() {
  return {&Equal, &NotEqual, &LessThan, &GreaterThan, &GreaterEqual, &LessEqual, &ItContains};
}

TIfVariable::TIfVariable(forms::Owner owner) : CommandDialog(owner, "If Variable", 432, 237) {
  HelpKeyword = "If Variable";
  VarList.SetItems(ComparedNames());
  Var2List.SetItems(ComparedNames());
  auto selected = [](forms::ListBox& list) { return list.Item(list.ItemIndex()); };
  // Gives 0 when no radio is checked, which the second comparison rule below refuses.
  auto compareNumber = [this] {
    for (std::size_t i = 0; i < Comparisons().size(); ++i)
      if (Comparisons()[i]->Checked()) return static_cast<int>(i) + 1;
    return 0;
  };
  // Goes first in both choices, so the rules that look up the selected name run after a row is
  // known to be selected.
  const Check variable = check::Chosen(VarList, "No variable name selected. Please correct.");
  // Shared by both choices. The first rule is still needed although the layout disables "Contains"
  // for numbers, because disabling does not uncheck it when the user moves from a text variable to
  // a number.
  const std::vector<Check> comparison = {
      check::Rule(Equal,
                  "The \"contains\" condition is only available for text string type variables. Please correct.",
                  [this, selected] { return !ItContains.Checked() || KindOf(selected(VarList)) == 1; }),
      check::Rule(Equal, "No comparison value has been selected. Please correct.",
                  [compareNumber] { return compareNumber() > 0; })};
  // The variable, the comparison and the value; the value binding before it
  // (a text variable's value as typed) is replaced for the other cases.
  const Binding fields = bind::Hook(
      [this, selected, compareNumber](TokenFields& f) {
        const std::string first = selected(VarList);
        // Kinds 1 to 3 compare with a typed value and 4 to 6 with another variable. N5 against a
        // variable is 2 + 3 = 5, and LetterOf(5) takes (5 - 1) % 3 = 1, which is N again.
        int kind = KindOf(first);
        if (DoVariable.Checked()) {
          kind += 3;
          f.SetText("value", selected(Var2List));
        } else if (kind != 1) {
          // Numbers are stored without surrounding blanks. For a text variable this branch is
          // skipped and the blanks typed by the user remain part of the comparison.
          f.SetText("value", TrimBlanks(CondValue.Text()));
        }
        f.SetInt("kind", kind);
        f.SetInt("variable", NumberOf(first));
        f.SetInt("comparison", compareNumber());
      },
      [this](const TokenFields& f) {
        // The fields go into members first, since ApplyPresets works from those and runs a second
        // time when the form is shown.
        VarKind = f.Int32("kind");
        PresetVar = f.Int32("variable");
        Comparison = f.Int32("comparison");
        CompareText = f.Text("value");
        ApplyPresets();
      });
  // With a typed value the second name is empty, which makes Var2Kind and Var2Number 0.
  auto outputs = [this, selected](const TokenFields& f) {
    VarKind = f.Int32("kind");
    VarNumber = f.Int32("variable");
    Comparison = f.Int32("comparison");
    CompareText = f.Text("value");
    const std::string second = DoVariable.Checked() ? selected(Var2List) : std::string();
    Var2Kind = KindOf(second);
    Var2Number = NumberOf(second);
  };

  DialogDescription d;
  // Neither choice has a constant binding, so an IfVar token matches this first one even if it
  // compares two variables. The hook's ApplyPresets then moves the selection to DoVariable for
  // kinds 4 to 6.
  Choice value{&DoValue, 1, {TokenId::IfVar}};
  value.Checks = {variable};
  value.Checks.insert(value.Checks.end(), comparison.begin(), comparison.end());
  value.Checks.push_back(check::Rule(CondValue, "No conditional value has been entered. Please correct.", [this, selected] {
    return KindOf(selected(VarList)) == 1 || !TrimBlanks(CondValue.Text()).empty();
  }));
  // Integer values as the variables hold them (32 bits); decimals as wide as a decimal operand.
  value.Checks.push_back(check::Rule(CondValue, "Invalid integer comparison value entered. Please correct.", [this, selected] {
    if (KindOf(selected(VarList)) != 2) return true;
    // The whole text must be a number, and the bounds are inclusive: 2147483647 passes and
    // 2147483648 is refused.
    const TypedNumber n = ReadInteger(CondValue.Text());
    return n.Valid && n.Value >= std::numeric_limits<std::int32_t>::min() &&
           n.Value <= std::numeric_limits<std::int32_t>::max();
  }));
  value.Checks.push_back(check::Rule(CondValue, "Invalid decimal comparison value entered. Please correct.", [this, selected] {
    if (KindOf(selected(VarList)) != 3) return true;
    const std::string text = TrimBlanks(CondValue.Text());
    // The length is measured after trimming, in characters, so a sign and the decimal point count
    // towards the 20.
    return ReadDecimal(text).Valid && text.size() <= 20;
  }));
  // The order matters: the raw text is written first and the hook overwrites it for numbers. In
  // reading back, the hook likewise has the last word on CondValue.
  value.Bindings = {bind::Text("value", CondValue), fields};
  value.Outputs = outputs;
  d.Choices.push_back(std::move(value));

  Choice other{&DoVariable, 2, {TokenId::IfVar}};
  other.Checks = {variable, check::Chosen(Var2List, "No variable name selected. Please correct."),
                  check::Rule(Var2List, "Comparisons must be made between the same type of variable. Please correct.",
                              [this, selected] { return KindOf(selected(VarList)) == KindOf(selected(Var2List)); })};
  other.Checks.insert(other.Checks.end(), comparison.begin(), comparison.end());
  other.Bindings = {fields};
  other.Outputs = outputs;
  d.Choices.push_back(std::move(other));

  d.Defaults = {{&Equal, "1"}, {&VarList, "0"}, {&DoValue, "1"}};
  d.Presets = [this] { ApplyPresets(); };
  d.Focus = &VarList;
  d.Layout = [this, selected] {
    // The index test avoids looking up a name while no row is selected.
    if (VarList.ItemIndex() >= 0) ItContains.SetEnabled(KindOf(selected(VarList)) == 1);
    CondValue.SetEnabled(DoValue.Checked());
    Var2List.SetEnabled(DoVariable.Checked());
  };
  Describe(std::move(d));
  // Describe attaches handlers to the radios but not to this list, and the availability of
  // "Contains" depends on the selected variable.
  VarList.OnClick = [this] { EnableDisable(); };
}

// Puts the preset members into the controls. It runs from the token hook and again from FormShow,
// so it must give the same result when repeated.
void TIfVariable::ApplyPresets() {
  const char letter = LetterOf(VarKind);
  if (letter) SelectName(VarList, letter + std::to_string(PresetVar));
  else VarList.SetItemIndex(-1);
  if (VarKind < 4) {
    DoValue.SetChecked(true);
    CondValue.SetText(CompareText);
  } else {
    DoVariable.SetChecked(true);
    CondValue.SetText("");
    // The value of a variable comparison is a name such as "N12". The text after its letter gives
    // 12, and the first variable's letter is put before it, as both sides must be of the same
    // type.
    const std::string rest = CompareText.empty() ? std::string() : CompareText.substr(1, 5);
    SelectName(Var2List, letter + std::to_string(static_cast<int>(ReadInteger(rest).Value)));
  }
  // A number outside 1 to 7 leaves the radios as they are instead of indexing past the list.
  if (Comparison >= 1 && Comparison <= 7) Comparisons()[static_cast<std::size_t>(Comparison - 1)]->SetChecked(true);
}

// ------------------------------------------------------------------- TIfMessage

TIfMessage::TIfMessage(forms::Owner owner) : CommandDialog(owner, "If Message", 416, 289) {
  HelpKeyword = "If Message";
  CapTitle.SetMaxLength(80);
  MyMemo.SetMaxLength(255);
  TrueButton.SetMaxLength(25);
  FalseButton.SetMaxLength(25);
  DialogDescription d;
  int kind = 1;
  // The order fixes the stored kind, 1 for yes and no up to 4 for the user's own names.
  for (forms::RadioButton* radio : {&YesNo, &OkCan, &TrueFalse, &UserDef}) {
    const bool named = radio == &UserDef;
    Choice c{radio, kind, {TokenId::IfMess}};
    // The caption loses its outer blanks, while the question is stored as typed.
    c.Bindings = {bind::Constant("kind", kind), bind::Trimmed("caption", CapTitle), bind::Text("question", MyMemo)};
    if (named) {
      c.Checks = {check::Required(TrueButton, "No name entered for the \"true\" button."),
                  check::Required(FalseButton, "No name entered for the \"false\" button.")};
      c.Bindings.push_back(bind::Trimmed("firstButton", TrueButton));
      c.Bindings.push_back(bind::Trimmed("secondButton", FalseButton));
      // The panel is also listed in Panels below, so EnableDisable shows it for this choice and
      // hides it for the other three.
      c.Shown = {&ButtonPanel};
    }
    // The name panel ends at 252 + 44 = 296, so the buttons go to 306 and the client height to
    // 339. Without it they sit at 256, which gives the constructed height of 289.
    c.ButtonTop = named ? 306 : 256;
    c.ClientHeight = c.ButtonTop + 33;
    c.Outputs = [this](const TokenFields& f) {
      Kind = f.Int32("kind");
      CaptionText = f.Text("caption");
      MessageText = f.Text("question");
      TrueName = f.Text("firstButton");
      FalseName = f.Text("secondButton");
    };
    d.Choices.push_back(std::move(c));
    ++kind;
  }
  d.Panels = {&ButtonPanel};
  d.Defaults = {{&MyMemo, ""}, {&YesNo, "1"}};
  d.Focus = &CapTitle;
  Describe(std::move(d));
}

// ---------------------------------------------------------------------- bridges

namespace {

// Opens D for the call: reopened from the line's fields, or for a new line
// set by `fresh`; the token it built, "" when cancelled.
template <class D>
std::string Open(const BridgeCall& call, const std::function<void(D&)>& fresh,
                 const std::function<void(D&)>& both = {}) {
  D dialog(call.Owner);
  // FormShow would otherwise apply the defaults over whatever `fresh` or the token has set.
  dialog.UseDefaults = false;
  if (both) both(dialog);
  // A line whose token fits no choice is treated like a new one, so `fresh` runs in that case too.
  if (!call.Line || !dialog.PresetFromToken(call.Line->Record)) fresh(dialog);
  dialog.ShowModal();
  return dialog.TokenText;
}

}  // namespace

std::vector<BridgeRow> ConditionBridges() {
  std::vector<BridgeRow> rows;
  rows.push_back({{140}, [](const BridgeCall& call) {
                    return Open<TIfVariable>(call, [](TIfVariable& d) {
                      // Sets members, not controls: FormShow calls the Presets callback, which
                      // shows T1, "=" and an empty value.
                      d.VarKind = 1;
                      d.PresetVar = 1;
                      d.Comparison = 1;
                      d.CompareText.clear();
                    });
                  }});
  rows.push_back({{141, 142, 143, 144, 145, 147, 148, 149, 150}, [](const BridgeCall& call) {
                    return Open<TIfOtherCondition>(
                        call,
                        [&call](TIfOtherCondition& d) {
                          forms::RadioButton* radio = nullptr;
                          // The kind picks the starting radio; the user may still change it, and
                          // the token follows the radio that is checked on OK. The default case
                          // covers 150, the one listed kind without a label of its own.
                          switch (call.Kind) {
                            case 141: radio = &d.IfFile; break;
                            case 142: radio = &d.IfFolder; break;
                            case 143: radio = &d.WindowTop; break;
                            case 144: radio = &d.ProgramTop; break;
                            case 145: radio = &d.IfClip; break;
                            case 147: radio = &d.IfNoFile; break;
                            case 148: radio = &d.IfNoFolder; break;
                            case 149: radio = &d.IfWinNoTop; break;
                            default: radio = &d.IfProgNoTop; break;
                          }
                          radio->SetChecked(true);
                          // Needed because the dialog's defaults are switched off here; without it
                          // a window condition would start with neither match radio set by this
                          // code.
                          d.Exact.SetChecked(true);
                        },
                        [&call](TIfOtherCondition& d) { d.Link = call.Link; });
                  }});
  rows.push_back({{146}, [](const BridgeCall& call) {
                    return Open<TIfMessage>(call, [](TIfMessage& d) {
                      d.MyMemo.SetText("");
                      d.YesNo.SetChecked(true);
                    });
                  }});
  return rows;
}

}  // namespace editor::commands
