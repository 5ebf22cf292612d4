/*
 * Builds four dialogs from descriptions instead of separate handlers for each radio button. A
 * constructor makes one Choice per radio button, with its number, its token ids and, where needed,
 * its checks, bindings and outputs, then gathers them in a DialogDescription and hands that to
 * Describe as its last step. Bindings carry values between the controls and named token fields,
 * and outputs copy the results into the dialog's public members. The lambdas hold `this`, so a
 * dialog has to stay at its address while they can be called. FlowBridges ties the dialogs to
 * their numbers and sets what some of them start with when there is no line.
 */
#include "editor/commands/FlowDialogs.h"

#include <limits>

namespace editor::commands {
namespace {

// As a bound, infinity leaves that side of a range open: 1 to kHuge refuses 0 but sets no upper
// limit.
constexpr double kHuge = std::numeric_limits<double>::infinity();
constexpr char kNoVariable[] = "No variable name selected. Please correct.";
// The repeat-until types in the order their numbers give them.
constexpr std::string_view kTypeLetters = "TNDFL";

}  // namespace

// ---------------------------------------------------------------- TDoRepeat

Binding TDoRepeat::CounterBinding() {
  // The field holds the variable's number, one more than its list index: index 2 is written as 3
  // and read back as 2. Reading also keeps the index in VarIndex, from which Presets selects the
  // entry again.
  return bind::Hook(
      [this](TokenFields& f) {
        const bool place = PlaceVar.Checked();
        f.SetInt("placeCounter", place ? 1 : 0);
        // Without the tick the number is 1 whatever the list shows. With it, an empty selection
        // (-1) would give 0, which the counterChosen check refuses.
        f.SetInt("counterVariable", place ? CounterVar.ItemIndex() + 1 : 1);
      },
      [this](const TokenFields& f) {
        PlaceVar.SetChecked(f.Int("placeCounter") == 1);
        VarIndex = static_cast<int>(f.Int("counterVariable")) - 1;
        CounterVar.SetItemIndex(VarIndex);
      });
}

// Takes the results from the token's fields, not from the controls, so they match what the
// bindings wrote. Their meaning therefore follows the choice: for a repeat-until, RepeatStep is a
// type number and RepeatNumber a variable number.
void TDoRepeat::OutputsFrom(const TokenFields& f) {
  RepeatNumber = f.Int32("count");
  RepeatStart = f.Int32("start");
  RepeatStep = f.Int32("step");
  PlaceCounter = f.Int32("placeCounter");
  CounterVarNumber = f.Int32("counterVariable");
  RepeatText = f.Text("text");
}

TDoRepeat::TDoRepeat(forms::Owner owner) : CommandDialog(owner, "Repeat Options", 530, 210) {
  HelpKeyword = "Repeat Options";
  CondValue.SetMaxLength(255);
  FolderName.SetMaxLength(240);
  CounterWidth.SetMaxLength(1);
  Browse.OnClick = [this] { BrowseClick(); };
  auto outputs = [this](const TokenFields& f) { OutputsFrom(f); };
  // Shared by the three choices that show CounterPanel. A missing variable matters only while the
  // counter is to be placed in one.
  const Check counterChosen =
      check::Rule(CounterVar, kNoVariable, [this] { return !PlaceVar.Checked() || CounterVar.ItemIndex() >= 0; });

  Choice start{&StartRepeat, 1, {TokenId::Rep3}};
  start.Shown = {&RepPanel, &CounterPanel};
  start.Focus = &StartRepeat;
  // The count starts at 1, while the counter's start and step may be any integer, zero and
  // negative ones included.
  start.Checks = {check::IntegerValue(Count, "Value must be greater than zero.", 1, kHuge),
                  check::Integer(CStart, "Invalid start counter specified.  Please Correct.", -kHuge, kHuge),
                  check::Integer(CStep, "Invalid step counter specified.  Please Correct.", -kHuge, kHuge),
                  counterChosen};
  start.Bindings = {bind::Constant("kind", 1), bind::Number("start", CStart), bind::Number("step", CStep),
                    bind::Number("count", Count), CounterBinding()};
  start.Outputs = outputs;

  // The count is not known here, so it is written as 0, and the counter runs from 1 in steps of 1.
  Choice prompt{&PromptRepeat, 2, {TokenId::Rep3}};
  prompt.Shown = {&CounterPanel};
  prompt.Checks = {counterChosen};
  prompt.Bindings = {bind::Constant("kind", 2), bind::Constant("start", 1), bind::Constant("step", 1),
                     bind::Constant("count", 0), CounterBinding()};
  prompt.Outputs = outputs;

  Choice end{&EndRepeat, 3, {TokenId::EndRep}};
  // This choice has no bindings that would fill the fields, so its outputs are set by hand to the
  // same values the members start with.
  end.Outputs = [this](const TokenFields&) {
    RepeatNumber = 0, RepeatStart = 1, RepeatStep = 1, PlaceCounter = 0, CounterVarNumber = 1;
    RepeatText.clear();
  };

  // The width is not a field of its own: it decides which of the four ids the token gets.
  Choice counter{&RepeatCounter, 4, {TokenId::I, TokenId::II, TokenId::III, TokenId::IIII}};
  counter.Shown = {&WidthPanel};
  counter.Focus = &CounterWidth;
  // Turns a width into an index into the ids above: 3 gives 2, which is III. A width of 0 would
  // wrap round to a huge index, so this relies on the 1 to 4 check below.
  counter.PickId = [this] { return static_cast<std::size_t>(ReadInteger(CounterWidth.Text()).Value - 1); };
  counter.Checks = {check::IntegerValue(CounterWidth, "Width must be between 1 and 4.", 1, 4)};
  // Nothing is written because the id already says the width. Reading counts from I, so III gives
  // 2 + 1 = 3; this holds only while the four ids stay consecutive and in this order in TokenId.
  counter.Bindings = {bind::Hook([](TokenFields&) {},
                                 [this](const TokenFields& f) {
                                   CounterWidth.SetText(std::to_string(static_cast<int>(f.Id) -
                                                                       static_cast<int>(TokenId::I) + 1));
                                 })};
  counter.Outputs = [this](const TokenFields&) {
    // Here RepeatNumber carries the counter's width, not a count.
    RepeatNumber = static_cast<int>(ReadInteger(CounterWidth.Text()).Value);
    RepeatStart = 1, RepeatStep = 1, PlaceCounter = 0, CounterVarNumber = 1;
    RepeatText.clear();
  };

  Choice withVar{&VarRepeat, 5, {TokenId::Rep3}};
  withVar.Shown = {&RepVarPanel, &CounterPanel};
  withVar.Checks = {check::Chosen(RepVar, kNoVariable), counterChosen};
  // "count" holds the number of the variable to repeat by, not a count. Its index goes to
  // RepVarIndex because CounterBinding already uses VarIndex for the counter's variable in this
  // same choice.
  withVar.Bindings = {bind::Constant("kind", 5), bind::Constant("start", 1), bind::Constant("step", 1),
                      bind::Variable("count", RepVar, &RepVarIndex), CounterBinding()};
  withVar.Outputs = outputs;

  // The compared variable's type letter and number, from its list entry.
  auto compared = [this]() -> std::pair<int, int> {
    // Splits an entry such as "N12" into type 2 (N is second in kTypeLetters) and number 12. An
    // empty entry gives {0, 0}, which matches no type. Other entries must have digits after the
    // first letter, since std::stoi throws without them.
    const std::string name = VarList.Item(VarList.ItemIndex());
    if (name.empty()) return {0, 0};
    return {static_cast<int>(kTypeLetters.find(name[0])) + 1, std::stoi(name.substr(1))};
  };
  // The position in this list, plus one, is the number stored for the comparison, so reordering it
  // would change the meaning of stored tokens.
  std::vector<forms::RadioButton*> comparisons = {&Equal, &NotEqual, &LessThan, &GreaterThan, &GreaterEqual,
                                                  &LessEqual};
  Choice until{&RepeatUntil, 6, {TokenId::Rep3}};
  until.Shown = {&ConditionPanel};
  // The number checks look at the selected variable's type: only N (2) demands an integer and only
  // D (3) a decimal. For the other types any text that is not empty will do.
  until.Checks = {
      check::Chosen(VarList, kNoVariable),
      check::Rule(Equal, "No comparison value has been selected. Please correct.",
                  [comparisons] {
                    for (auto* r : comparisons)
                      if (r->Checked()) return true;
                    return false;
                  }),
      check::Rule(CondValue, "No conditional value has been entered. Please correct.",
                  [this] { return !CondValue.Text().empty(); }),
      check::Rule(CondValue, "Invalid integer comparison value entered. Please correct.",
                  [this, compared] { return compared().first != 2 || ReadInteger(CondValue.Text()).Valid; }),
      check::Rule(CondValue, "Invalid decimal comparison value entered. Please correct.",
                  [this, compared] { return compared().first != 3 || ReadDecimal(CondValue.Text()).Valid; }),
  };
  // A repeat-until reuses the loop's fields: "step" holds the variable's type, "count" its number
  // and "start" the comparison. N5 with >= is stored as step 2, count 5 and start 5. It places no
  // counter, so those two fields are constants.
  until.Bindings = {
      bind::Constant("kind", 6), bind::Constant("placeCounter", 0), bind::Constant("counterVariable", 1),
      bind::Text("text", CondValue),
      bind::Hook(
          [this, compared, comparisons](TokenFields& f) {
            const auto [type, number] = compared();
            f.SetInt("step", type);
            f.SetInt("count", number);
            for (std::size_t i = 0; i < comparisons.size(); ++i)
              if (comparisons[i]->Checked()) f.SetInt("start", static_cast<std::int64_t>(i) + 1);
            // Numbers are compared as numbers: their blanks go.
            if (type == 2 || type == 3) f.SetText("text", TrimBlanks(CondValue.Text()));
          },
          [this, comparisons](const TokenFields& f) {
            // Type and number are only kept here. Presets later joins them into a name and looks
            // that up in VarList.
            RepeatStep = f.Int32("step");
            VarIndex = f.Int32("count");
            const std::int64_t cmp = f.Int("start");
            // A number outside 1 to 6 leaves the comparison buttons as they are instead of
            // indexing past the list.
            if (cmp >= 1 && cmp <= 6) comparisons[static_cast<std::size_t>(cmp - 1)]->SetChecked(true);
            CondValue.SetText(f.Text("text"));
          })};
  until.Outputs = outputs;

  Choice folder{&RepeatFolder, 7, {TokenId::Rep3}};
  folder.Shown = {&FilePanel};
  folder.Checks = {check::Chosen(FileVar, kNoVariable),
                   check::Required(FolderName, "No folder name has been entered. Please correct.")};
  // For a folder, "count" is the number of the variable that takes the file's name, "text" the
  // folder and "start" the form of the name: 2 for the full path, 1 for the name alone.
  folder.Bindings = {bind::Constant("kind", 7), bind::Constant("step", 1), bind::Constant("placeCounter", 0),
                     bind::Constant("counterVariable", 1), bind::Variable("count", FileVar, &VarIndex),
                     bind::Trimmed("text", FolderName),
                     bind::Hook([this](TokenFields& f) { f.SetInt("start", FullPath.Checked() ? 2 : 1); },
                                [this](const TokenFields& f) {
                                  // Only 2 asks for the full path; anything else reads as the name alone.
                                  if (f.Int("start") == 2) FullPath.SetChecked(true);
                                  else FileOnly.SetChecked(true);
                                })};
  folder.Outputs = outputs;

  DialogDescription d;
  d.Choices = {std::move(start), std::move(prompt), std::move(end), std::move(counter), std::move(withVar),
               std::move(until), std::move(folder)};
  d.Panels = {&RepPanel, &CounterPanel, &RepVarPanel, &ConditionPanel, &WidthPanel, &FilePanel};
  // Before `::` only namespaces and types are looked up, so VarList::Compared means the type even
  // though this class has a combo box called VarList.
  d.Lists = {{&VarList, VarList::Compared}, {&CounterVar, VarList::Integer50}, {&RepVar, VarList::Integer50},
             {&FileVar, VarList::Text50}};
  d.Defaults = {{&StartRepeat, "1"}, {&Count, "10"}, {&CStart, "1"}, {&CStep, "1"}, {&FullPath, "1"},
                {&Equal, "1"},       {&VarList, "0"}, {&RepVar, "0"}, {&CounterVar, "0"}};
  d.KindOutput = &RepeatKind;
  d.Presets = [this] {
    // The counter list is shared by these three choices, whose CounterBinding put the index in
    // VarIndex. For a repeat-until or a folder VarIndex means something else, so the list is left
    // alone.
    if (StartRepeat.Checked() || PromptRepeat.Checked() || VarRepeat.Checked()) CounterVar.SetItemIndex(VarIndex);
    // Only 1 to 5 can index kTypeLetters; a RepeatStep outside that leaves the selection as it is.
    if (!RepeatUntil.Checked() || RepeatStep < 1 || RepeatStep > 5) return;
    // Puts the entry's name together the opposite way to `compared`: type 2 and number 12 give
    // "N12". A name that is not in the list leaves the selection unchanged.
    const std::string name = kTypeLetters[static_cast<std::size_t>(RepeatStep - 1)] + std::to_string(VarIndex);
    const std::vector<std::string> items = VarList.Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) VarList.SetItemIndex(static_cast<int>(i));
  };
  // CounterPanel serves three choices and has to clear the panel shown above it. RepPanel ends at
  // 4 + 90 = 94, so it goes to 96; RepVarPanel ends at 38, so it goes to 41; for the prompt it
  // stands alone at 4.
  d.Layout = [this] {
    if (StartRepeat.Checked()) CounterPanel.SetTop(96);
    else if (PromptRepeat.Checked()) CounterPanel.SetTop(4);
    else if (VarRepeat.Checked()) CounterPanel.SetTop(41);
  };
  Describe(std::move(d));
}

void TDoRepeat::BrowseClick() {
  // When no folder comes back, the name already entered stays.
  if (auto folder = SelectFolder({"Please specify a directory", {}})) FolderName.SetText(*folder);
}

// ---------------------------------------------------------------- TDoDelay2

TDoDelay2::TDoDelay2(forms::Owner owner) : CommandDialog(owner, "Set Delay", 320, 120) {
  HelpKeyword = "Set Delays";
  constexpr char kUpTo60[] = "Value must be greater than zero and no larger than 60.";
  // Reads the edit itself because the choices write to differently named fields. DelayValue is
  // thus in the unit of the checked choice: 500 means milliseconds if DelayKind is 2.
  auto outputs = [this](const TokenFields&) { DelayValue = ReadDecimal(Seconds.Text()).Value; };
  // Below half a hundredth the delay would be written as none at all.
  Choice secs{&DelSecs, 1, {TokenId::Delay}};
  secs.Focus = &Seconds;
  secs.Checks = {check::DecimalValue(Seconds, kUpTo60, 0.005, 60)};
  secs.Bindings = {bind::FixedNumber("seconds", Seconds)};
  secs.Outputs = outputs;
  Choice milli{&DelMilli, 2, {TokenId::Msd}};
  milli.Focus = &Seconds;
  // Two checks give each end its own message; together they allow 1 to 9999.
  milli.Checks = {check::IntegerValue(Seconds, "Value must be greater than zero.", 1, kHuge),
                  check::IntegerValue(Seconds, "Value must be less than 10000.", -kHuge, 9999)};
  milli.Bindings = {bind::Number("milliseconds", Seconds)};
  milli.Outputs = outputs;
  Choice timed{&TimedDel, 3, {TokenId::TDelay}};
  timed.Focus = &Seconds;
  // Unlike the plain delay in seconds, this one takes whole seconds only, so 0.5 is refused here.
  timed.Checks = {check::IntegerValue(Seconds, kUpTo60, 1, 60)};
  timed.Bindings = {bind::Number("seconds", Seconds)};
  timed.Outputs = outputs;

  DialogDescription d;
  d.Choices = {std::move(secs), std::move(milli), std::move(timed)};
  d.KindOutput = &DelayKind;
  d.Focus = &Seconds;
  // The lengths fit the largest value of each choice: two characters for 60, four for 9999, and
  // five for a decimal such as 59.99.
  d.Layout = [this] { Seconds.SetMaxLength(TimedDel.Checked() ? 2 : DelMilli.Checked() ? 4 : 5); };
  Describe(std::move(d));
}

// -------------------------------------------------------------- TDoPausePos

TDoPausePos::TDoPausePos(forms::Owner owner) : CommandDialog(owner, "Pause Window", 320, 242) {
  HelpKeyword = "Macro Pause";
  // Three characters limit a typed coordinate to 999, while the checks below refuse anything under
  // 0.
  TopCoord.SetMaxLength(3);
  LeftCoord.SetMaxLength(3);
  PauseMessage.SetMaxLength(180);
  Choice basic{&BasicPause, 1, {TokenId::Pause}};
  // Each choice brings its own button position and height, so the window is short for a basic
  // pause and grows for the two groups. MessageGroup ends at 146 + 60 = 206, just above the
  // buttons at 215.
  basic.ButtonTop = 65;
  basic.ClientHeight = 93;
  Choice complex{&ComplexPause, 2, {TokenId::PauseAt}};
  complex.Shown = {&LocationGroup, &MessageGroup};
  complex.ButtonTop = 215;
  complex.ClientHeight = 242;
  complex.Focus = &TopCoord;
  complex.Checks = {
      check::Integer(TopCoord, "Invalid Top Window Coordinate entered.  Please correct.", 0, kHuge),
      check::Integer(LeftCoord, "Invalid Left Window Coordinate entered.  Please correct.", 0, kHuge)};
  complex.Bindings = {bind::Number("top", TopCoord), bind::Number("left", LeftCoord),
                      bind::Trimmed("message", PauseMessage)};
  // Only this choice sets the position and message. A basic pause has no outputs, so these members
  // keep what they held and PauseKind must be looked at first.
  complex.Outputs = [this](const TokenFields& f) {
    PauseTop = f.Int32("top");
    PauseLeft = f.Int32("left");
    PauseMessage_ = f.Text("message");
  };

  DialogDescription d;
  d.Choices = {std::move(basic), std::move(complex)};
  d.Panels = {&LocationGroup, &MessageGroup};
  d.Defaults = {{&ComplexPause, "1"}, {&TopCoord, "0"}, {&LeftCoord, "0"}};
  d.KindOutput = &PauseKind;
  Describe(std::move(d));
}

// ----------------------------------------------------------------- TDoSpeed

TDoSpeed::TDoSpeed(forms::Owner owner) : CommandDialog(owner, "Speed", 320, 120) {
  HelpKeyword = "Keyboard and Mouse Speed";
  constexpr char kZeroOrMore[] = "Value must be zero or greater.";
  Count.SetMaxLength(4);
  // The two delay choices reset the factor to 1.0, and the macro choice resets the delay to 0, so
  // no result is left over from another choice.
  auto delay = [this](const TokenFields& f) {
    SpeedDelay = f.Int32("milliseconds");
    SpeedFactor = 1.0;
  };
  Choice keys{&KeyboardSpeed, 1, {TokenId::SpKey}};
  keys.Checks = {check::IntegerValue(Count, kZeroOrMore, 0, kHuge)};
  keys.Bindings = {bind::Number("milliseconds", Count)};
  keys.Outputs = delay;
  Choice mouse{&MouseSpeed, 2, {TokenId::SpMse}};
  // Copied from `keys`, so this has to come before `keys` is moved into the description.
  mouse.Checks = keys.Checks;
  mouse.Bindings = keys.Bindings;
  mouse.Outputs = delay;
  Choice macro{&MacroSpeed, 3, {TokenId::Speed}};
  // A factor may have decimals, such as 0.5, while the two delays above must be whole numbers.
  macro.Checks = {check::DecimalValue(Count, kZeroOrMore, 0, kHuge)};
  macro.Bindings = {bind::FixedNumber("factor", Count)};
  macro.Outputs = [this](const TokenFields& f) {
    SpeedDelay = 0;
    SpeedFactor = f.Number("factor");
  };

  DialogDescription d;
  d.Choices = {std::move(keys), std::move(mouse), std::move(macro)};
  d.Defaults = {{&KeyboardSpeed, "1"}};
  d.KindOutput = &SpeedKind;
  // One edit serves all three choices, so its label has to say which unit is meant.
  d.Layout = [this] { CountLabel.SetCaption(MacroSpeed.Checked() ? "Playback Factor" : "Delay in Milliseconds"); };
  Describe(std::move(d));
}

// ------------------------------------------------------------------ bridges

std::vector<BridgeRow> FlowBridges() {
  std::vector<BridgeRow> rows;
  rows.push_back(DialogRow<TDoRepeat>({6, 7, 32, 45, 134, 135, 136}, {}, [](const BridgeCall& call) {
                                        // This row makes its own dialog because RepVarIndex has to
                                        // be set before the dialog is used.
                                        auto d = std::make_unique<TDoRepeat>(call.Owner);
                                        // A repeat over a variable offers N2 until a line says otherwise.
                                        d->RepVarIndex = 1;
                                        return d;
                                      }));
  // Both delay commands start as a delay in seconds.
  rows.push_back(DialogRow<TDoDelay2>({4, 117}, [](TDoDelay2& d, const BridgeCall& call) {
                                        // The description names no default choice, so a new delay
                                        // needs one checked here. With a line, the choice is left
                                        // to that line.
                                        if (!call.Line) d.DelSecs.SetChecked(true);
                                      }));
  rows.push_back(DialogRow<TDoPausePos>({5}));
  // A new speed starts at 1. The condition keeps this from replacing the value of an existing
  // line.
  rows.push_back(DialogRow<TDoSpeed>({8, 9, 50}, [](TDoSpeed& d, const BridgeCall& call) {
                                       if (!call.Line) d.Count.SetText("1");
                                     }));
  return rows;
}

}  // namespace editor::commands
