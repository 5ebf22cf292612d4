/*
 * Builds the dialogs that activate or launch a program, control a window, size or place a window,
 * and wait for an event. Each constructor sets up its edits, then fills a DialogDescription with
 * one Choice per option: token ids, checks, bindings, panels to show and a function that copies
 * the result into the dialog's fields. Bindings run both ways, from the controls into the token's
 * fields and, for an existing command, back into the controls. Describe receives the finished
 * description near the end of the constructor, and WindowBridges ties the editor's command kinds
 * to the dialogs.
 */
#include "editor/commands/WindowDialogs.h"

#include "editor/commands/Pickers.h"
#include "editor/main/MainLink.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <limits>

namespace editor::commands {

// ---------------------------------------------------------------- TDoActive

TDoActive::TDoActive(forms::Owner owner) : CommandDialog(owner, "Activate/Launch Program", 440, 393) {
  HelpKeyword = "Activating Windows";
  // Infinity as the upper bound leaves that side of a range check open. The edit's length does the
  // capping instead: two characters allow a typed delay of at most 99.
  constexpr double kHuge = std::numeric_limits<double>::infinity();
  WinTitle.SetMaxLength(100);
  ProgPath.SetMaxLength(240);
  Params.SetMaxLength(240);
  DelaySecs.SetMaxLength(2);
  MaxSecs.SetMaxLength(2);
  RunStyle.SetItems({"Normal", "Minimized", "Maximized"});
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };

  const Check titled = check::Required(WinTitle, "No entry made for Window Title.  Please correct.");
  // Bypass is read when the check runs, not when it is built, so ticking it takes effect at once.
  // The inner FileExists check has an empty message because the outer rule supplies the one shown.
  const Check exists = check::Rule(ProgPath, "Specified Path and Program does not exist.  Please correct.", [this] {
    return Bypass.Checked() || check::FileExists(ProgPath, "").Passes();
  });
  const Check delay = check::Integer(DelaySecs, "Delay must be greater or equal to zero.", 0, kHuge);
  // The program text: the path, "<PARAM>" and the parameters, then the run
  // style's digit and byte 1. The path and the parameters are bound to the
  // field as well, so that what would split it (">", and with it "<PARAM>")
  // is refused in either edit.
  const std::vector<Binding> program = {
      bind::Trimmed("program", ProgPath), bind::Kept(Keeping::Ask, bind::Trimmed("program", Params)),
      bind::Hook(
          [this](TokenFields& f) {
            // This hook comes last in the list because it sets the same field as the two bindings
            // before it, and the joined text is the one that must remain.
            foundation::LaunchProgram p;
            p.File = TrimBlanks(ProgPath.Text());
            p.Params = TrimBlanks(Params.Text());
            p.HasParams = !p.Params.empty();
            // Index 0 (Normal) and -1 (nothing selected) leave Style at its initial value; index 2
            // (Maximized) becomes the digit '2'.
            if (RunStyle.ItemIndex() > 0) p.Style = static_cast<char>('0' + RunStyle.ItemIndex());
            f.SetText("program", foundation::JoinLaunchProgram(p));
          },
          [this](const TokenFields& f) {
            // Reading back, the split parts replace the whole joined text in both edits, which
            // again relies on this hook coming after the plain bindings.
            const foundation::LaunchProgram p = foundation::SplitLaunchProgram(f.Text("program"));
            ProgPath.SetText(p.File);
            Params.SetText(p.Params);
            // A line whose program is not there was made with the check
            // bypassed (or the program has gone since): it reopens so, and
            // Ok takes it as it stands.
            Bypass.SetChecked(!check::FileExists(ProgPath, "").Passes());
            // Only '1' and '2' select a style: '2' - '0' gives index 2, Maximized. Anything else
            // falls back to Normal.
            RunStyle.SetItemIndex(p.Style >= '1' && p.Style <= '2' ? p.Style - '0' : 0);
          })};
  auto outputs = [this](const TokenFields& f) {
    TitleText = TrimBlanks(WinTitle.Text());
    const bool launches = f.Id != TokenId::Activate;
    // The Activate token binds no program or delay, so the launch results are emptied for it and
    // its fields are not asked for.
    ProgramPath = launches ? TrimBlanks(ProgPath.Text()) : std::string();
    Parameters = launches ? TrimBlanks(Params.Text()) : std::string();
    LaunchDelay = launches ? f.Int32("delay") : 0;
    // Only kinds 3 and 4 bind a timeout; for the others Find returns null and the wait is 0.
    MaxWait = f.Find("timeout") ? f.Int32("timeout") : 0;
    RunMode = launches ? std::max(RunStyle.ItemIndex(), 0) : 0;
  };

  DialogDescription d;
  // Activating only takes no run style: the player's activation would keep it in the title.
  Choice activate{&ActiveOnly, 1, {TokenId::Activate}};
  // Neither path nor delay is checked here, so a wrong path left in the hidden program panel
  // cannot keep the user from activating a window.
  activate.Checks = {titled};
  activate.Bindings = {bind::Trimmed("title", WinTitle)};
  activate.Shown = {&TitlePanel};
  activate.ButtonTop = 190;
  activate.ClientHeight = 214;
  activate.Focus = &WinTitle;
  activate.Outputs = outputs;
  d.Choices.push_back(std::move(activate));

  Choice launch{&LaunchOnly, 2, {TokenId::LaunchDel}};
  launch.Checks = {exists, delay};
  launch.Bindings = {bind::Number("delay", DelaySecs)};
  // The program bindings are copied, not moved, because the two choices of the loop below need
  // them again.
  launch.Bindings.insert(launch.Bindings.end(), program.begin(), program.end());
  launch.Shown = {&ProgPanel};
  launch.ButtonTop = 300;
  launch.ClientHeight = 324;
  launch.Focus = &ProgPath;
  launch.Outputs = outputs;
  d.Choices.push_back(std::move(launch));

  // Kinds 3 and 4 differ only in radio and token. Both need title and program, so they carry the
  // checks of the two choices above and the timeout besides.
  for (auto [radio, kind, id] : {std::tuple{&LaunchAct, 3, TokenId::LaunchNo2}, {&ActiveLaunch, 4, TokenId::LaunchYes2}}) {
    Choice c{radio, kind, {id}};
    c.Checks = {titled, exists, delay,
                check::Integer(MaxSecs, "Seconds must be greater or equal to zero.", 0, kHuge)};
    c.Bindings = {bind::Number("delay", DelaySecs), bind::Number("timeout", MaxSecs), bind::Trimmed("title", WinTitle)};
    c.Bindings.insert(c.Bindings.end(), program.begin(), program.end());
    c.Shown = {&TitlePanel, &ProgPanel};
    c.ButtonTop = 368;
    c.ClientHeight = 393;
    c.Focus = &WinTitle;
    c.Outputs = outputs;
    d.Choices.push_back(std::move(c));
  }
  d.Panels = {&TitlePanel, &ProgPanel};
  // A default is given as text whatever the control: "1" checks a radio, "0" selects the first
  // entry of the run style list, "12" is the edit's content.
  d.Defaults = {{&MaxSecs, "12"}, {&ActiveLaunch, "1"}, {&RunStyle, "0"}, {&DelaySecs, "0"}};
  d.KindOutput = &Kind;
  d.Layout = [this] {
    // Launching alone shows the program panel at 120 with the buttons at 300. When the title panel
    // stands above it, the panel moves down 68 to 188, and the buttons move by the same 68 to 368.
    const bool waits = LaunchAct.Checked() || ActiveLaunch.Checked();
    ProgPanel.SetTop(waits ? 188 : 120);
    MaxSecs.SetVisible(waits);
    MaxSecsLabel.SetVisible(waits);
  };
  // The description is moved away here, so choices, defaults and layout have to be complete before
  // this call.
  Describe(std::move(d));
}

void TDoActive::BrowseButtonClick() {
  BrowseFile(ProgPath, "Programs", "Programs|*|Help Files|*.HLP;*.hlp", "", true);
}

// --------------------------------------------------------- TDoSystemCommand

TDoSystemCommand::TDoSystemCommand(forms::Owner owner) : CommandDialog(owner, "Window Controls", 430, 200) {
  HelpKeyword = "System Commands";
  WinTitle.SetMaxLength(240);
  DialogDescription d;
  // The kind follows from the place in the list below: DoMaximize is 1, DoClose 4, DoShutDown 7. A
  // new entry in the middle would renumber those after it, so it belongs at the end.
  int kind = 1;
  // Only the first entry spells out std::pair; it fixes the element type to which the braces after
  // it convert.
  for (auto [radio, id] : {std::pair{&DoMaximize, TokenId::WMax}, {&DoMinimize, TokenId::WMin},
                           {&DoRestore, TokenId::WRes}, {&DoClose, TokenId::WCls}, {&DoHide, TokenId::WHide},
                           {&DoShow, TokenId::WShow}, {&DoShutDown, TokenId::WShut}}) {
    Choice c{radio, kind++, {id}};
    // A title is needed only when the current window is not chosen. It is trimmed first, so a
    // title of blanks is refused.
    c.Checks = {check::Rule(WinTitle, "No Window title specified.  Please correct",
                            [this] { return CurrentWin.Checked() || !TrimBlanks(WinTitle.Text()).empty(); })};
    c.Bindings = {bind::CurrentOrTitle("title", CurrentWin, SpecificWin, WinTitle)};
    c.Outputs = [this](const TokenFields&) {
      // TitleText is filled even when the current window is chosen, so a reader has to look at
      // CurrentWindow first.
      CurrentWindow = CurrentWin.Checked() ? 1 : 0;
      TitleText = TrimBlanks(WinTitle.Text());
    };
    d.Choices.push_back(std::move(c));
  }
  // SpecificWin is the dialog's own default; WindowBridges checks CurrentWin instead when the call
  // brings no line.
  d.Defaults = {{&DoMaximize, "1"}, {&SpecificWin, "1"}};
  d.KindOutput = &Kind;
  d.Focus = &DoMaximize;
  d.NoChoiceCloses = true;
  Describe(std::move(d));
}

// ---------------------------------------------------------------- TDoSizeIt

TDoSizeIt::TDoSizeIt(forms::Owner owner) : CommandDialog(owner, "Size or Position a Window", 516, 440) {
  HelpKeyword = "Size or Position";
  constexpr double kHuge = std::numeric_limits<double>::infinity();
  WinTitle.SetMaxLength(240);
  const Check titled = check::Rule(WinTitle, "No Window title specified.  Please correct",
                                   [this] { return CurrentWin.Checked() || !TrimBlanks(WinTitle.Text()).empty(); });
  // A typed value: a whole integer within [low, high].
  auto typed = [](forms::Edit& edit, forms::RadioButton& value, std::string message, double low, double high) {
    // The controls are captured by reference because they are members of the dialog; the limits
    // are parameters that end with this call, so they are copied.
    return check::Rule(edit, std::move(message), [&edit, &value, low, high] {
      // With a variable chosen the edit is not used, so whatever it holds passes. With a typed
      // value and limits 10 to infinity, 9 is refused and 10 accepted.
      if (!value.Checked()) return true;
      const TypedNumber n = ReadInteger(edit.Text());
      return n.Valid && n.Value >= low && n.Value <= high;
    });
  };
  auto chosen = [](forms::ComboBox& list, forms::RadioButton& value) {
    // The counterpart of `typed`: for one value the two rules are used together, and only the one
    // for the checked radio tests anything. An index of -1, no selection, fails.
    return check::Rule(list, "No integer variable has been selected. Please correct.", [&list, &value] { return value.Checked() || list.ItemIndex() >= 0; });
  };
  // A value typed into its edit, or the number of the variable chosen beside it.
  auto value = [](std::string_view field, forms::Edit& edit, forms::RadioButton& typedRadio,
                  forms::RadioButton& varRadio, forms::ComboBox& list, int& preset) {
    // The field names are string views copied into the closures, so they must refer to text that
    // outlives the dialog's bindings; the callers pass string literals.
    return std::vector<Binding>{
        bind::Number(field, edit),
        bind::Hook(
            [field, &typedRadio, &list](TokenFields& f) {
              // Replaces the number taken from the edit, so this hook has to follow the Number
              // binding. Variables count from 1: the first entry, index 0, is variable 1.
              if (!typedRadio.Checked()) f.SetVariable(field, list.ItemIndex() + 1);
            },
            [field, &typedRadio, &varRadio, &edit, &preset](const TokenFields& f) {
              const foundation::FieldValue& v = f.Field(field);
              if (!v.IsVariable) {
                typedRadio.SetChecked(true);
                return;
              }
              varRadio.SetChecked(true);
              // The number is only kept here, still counted from 1; the Presets function selects
              // it in the list later.
              preset = v.Int32();
              // Clears the edit so that the variable's number is not left standing there as if it
              // were a typed value.
              edit.SetText("");
            })};
  };
  auto outputs = [this](const TokenFields& f) {
    TitleText = TrimBlanks(WinTitle.Text());
    CurrentWindow = CurrentWin.Checked() ? 1 : 0;
    // An absent field gives false and 0. That is the result for the nine fixed positions, which
    // bind a title but no values.
    auto read = [&f](std::string_view field, bool& isVar, int& number) {
      const foundation::FieldValue* v = f.Find(field);
      isVar = v && v->IsVariable;
      number = v ? v->Int32() : 0;
    };
    // The sizing tokens call their fields width and height, the position tokens x and y. Both
    // pairs end up in the same results, so Kind tells whether WidthValue is a width or a left
    // position.
    read(f.Find("width") ? "width" : "x", WidthIsVar, WidthValue);
    read(f.Find("height") ? "height" : "y", HeightIsVar, HeightValue);
  };

  DialogDescription d;
  // One row for each option with two values. The table is local to the constructor, so what the
  // checks need from it is copied into them.
  struct Valued {
    forms::RadioButton* Radio;
    int Kind;
    TokenId Id;
    std::string_view First, Second;
    std::string FirstMessage, SecondMessage;
    double Low1, High1, Low2, High2;
  };
  // Kinds are written out because they do not follow the order of the rows. Limits of minus to
  // plus infinity accept any whole number, so an offset can be negative; percentages stay within
  // -100 to 100.
  const Valued valued[] = {
      {&ResExact, 1, TokenId::WSize, "width", "height",
       "Invalid window width specified.  Width must be 10 or greater.  Please correct.",
       "Invalid window height specified.  Height must be 30 or greater.  Please correct.", 10, kHuge, 30, kHuge},
      {&ResPixels, 14, TokenId::WSizePix, "width", "height", "Invalid width specified. Please correct.",
       "Invalid height specified.  Please correct.", -kHuge, kHuge, -kHuge, kHuge},
      {&ResPerc, 15, TokenId::WSizePer, "width", "height",
       "Invalid window width percentage specified.  Please correct.",
       "Invalid window height percentage specified.  Please correct.", -100, 100, -100, 100},
      {&LocExact, 2, TokenId::WPos2, "x", "y", "Invalid left position specified.  Please correct.",
       "Invalid top position specified.  Please correct.", -kHuge, kHuge, -kHuge, kHuge},
      {&LocPixels, 3, TokenId::WPos2Pix, "x", "y", "Invalid left position specified.  Please correct.",
       "Invalid top position specified.  Please correct.", -kHuge, kHuge, -kHuge, kHuge},
      {&LocPerc, 4, TokenId::WPos2Per, "x", "y", "Invalid left position specified.  Please correct.",
       "Invalid top position specified.  Please correct.", -kHuge, kHuge, -kHuge, kHuge},
  };
  for (const Valued& v : valued) {
    Choice c{v.Radio, v.Kind, {v.Id}};
    c.Checks = {titled,
                typed(TheWidth, Value1, v.FirstMessage, v.Low1, v.High1),
                chosen(WVar, Value1),
                typed(TheHeight, Value2, v.SecondMessage, v.Low2, v.High2),
                chosen(HVar, Value2)};
    c.Bindings = value(v.First, TheWidth, Value1, Var1, WVar, WidthVarPreset);
    // The second value's bindings are appended to the first's. They come from a temporary vector
    // that lives until the loop ends, so they can be moved out of it.
    for (Binding& b : value(v.Second, TheHeight, Value2, Var2, HVar, HeightVarPreset)) c.Bindings.push_back(std::move(b));
    c.Bindings.push_back(bind::CurrentOrTitle("title", CurrentWin, SpecificWin, WinTitle));
    c.Shown = {&ParamPanel};
    c.Outputs = outputs;
    d.Choices.push_back(std::move(c));
  }
  // The fixed positions need nothing but the window: no value checks, no value bindings, and
  // ParamPanel is not among their shown controls.
  for (auto [radio, kind, id] : {std::tuple{&LocCenter, 5, TokenId::WPos2CC}, {&LocTopLeft, 6, TokenId::WPos2TL},
                                 {&LocTopCenter, 7, TokenId::WPos2TC}, {&LocTopRight, 8, TokenId::WPos2TR},
                                 {&LocLeftCenter, 9, TokenId::WPos2LC}, {&LocRightCenter, 10, TokenId::WPos2RC},
                                 {&LocBottomLeft, 11, TokenId::WPos2BL}, {&LocBottomCenter, 12, TokenId::WPos2BC},
                                 {&LocBottomRight, 13, TokenId::WPos2BR}}) {
    Choice c{radio, kind, {id}};
    c.Checks = {titled};
    c.Bindings = {bind::CurrentOrTitle("title", CurrentWin, SpecificWin, WinTitle)};
    c.Outputs = outputs;
    d.Choices.push_back(std::move(c));
  }
  d.Panels = {&ParamPanel};
  d.Lists = {{&WVar, VarList::Integer50}, {&HVar, VarList::Integer50}};
  d.Defaults = {{&ResExact, "1"}, {&SpecificWin, "1"}, {&Value1, "1"}, {&Value2, "1"}};
  d.KindOutput = &Kind;
  d.Focus = &ResExact;
  d.NoChoiceCloses = true;
  // Turns variable numbers back into list indexes: variable 3 selects index 2, and 0 gives -1, no
  // selection, which `chosen` then refuses if the variable option is checked.
  d.Presets = [this] {
    WVar.SetItemIndex(WidthVarPreset - 1);
    HVar.SetItemIndex(HeightVarPreset - 1);
  };
  d.Layout = [this] {
    struct Look {
      forms::RadioButton* Radio;
      const char *First, *Second, *Title;
      int Limit;
    };
    // Four characters hold -999 to 9999. An exact location takes five, so that a negative position
    // with four digits, such as -1200, can be typed.
    const Look looks[] = {{&ResExact, "Width", "Height", "Resize Dimensions", 4},
                          {&LocExact, "Left", "Top", "Location", 5},
                          {&ResPixels, "Width", "Height", "Pixels To Resize", 4},
                          {&LocPixels, "Horizontally", "Vertically", "Pixels To Move", 4},
                          // A percentage takes four characters, so that -100 can be typed.
                          {&ResPerc, "Width", "Height", "Percentage To Resize", 4},
                          {&LocPerc, "Horizontally", "Vertically", "Percentage To Move", 4}};
    for (const Look& l : looks) {
      // For a fixed position no row matches, and captions and limits stay as they were.
      if (!l.Radio->Checked()) continue;
      FirstLabel.SetCaption(l.First);
      SecondLabel.SetCaption(l.Second);
      ParamPanel.SetCaption(l.Title);
      TheWidth.SetMaxLength(l.Limit);
      TheHeight.SetMaxLength(l.Limit);
    }
    // For each value either the edit or the variable list is enabled, which matches what `typed`
    // and `chosen` test.
    TheWidth.SetEnabled(Value1.Checked());
    WVar.SetEnabled(!Value1.Checked());
    TheHeight.SetEnabled(Value2.Checked());
    HVar.SetEnabled(!Value2.Checked());
  };
  Describe(std::move(d));
  // These four radios select how a value is given and belong to no Choice, so their clicks are
  // connected here by hand.
  for (forms::RadioButton* r : {&Value1, &Var1, &Value2, &Var2}) r->OnClick = [this] { EnableDisable(); };
}

// --------------------------------------------------------------- TDoWaitWin

namespace {

// The position in this list is what a key command stores, so the order must not change and new
// keys belong at the end. Letters take 0 to 25, digits 26 to 35, F1 to F12 36 to 47, and the named
// keys 48 to 53.
std::vector<std::string> KeyNames() {
  std::vector<std::string> keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (int f = 1; f <= 12; ++f) keys.push_back("F" + std::to_string(f));
  for (const char* k : {"ESC", "TAB", "ENTER", "CTRL", "ALT", "SHIFT"}) keys.emplace_back(k);
  return keys;
}
// The index of ENTER in KeyNames: 26 letters + 10 digits + 12 function keys = 48 for ESC, then TAB
// 49 and ENTER 50. It has to be kept in step with that list.
constexpr int kEnterKey = 50;

}  // namespace

TDoWaitWin::TDoWaitWin(forms::Owner owner) : CommandDialog(owner, "Wait For", 420, 324) {
  HelpKeyword = "Wait For Window";
  constexpr double kHuge = std::numeric_limits<double>::infinity();
  WinTitle.SetMaxLength(50);
  ProgName.SetMaxLength(240);
  TheText.SetMaxLength(240);
  // Three characters cap a typed limit at 999 minutes. The elapsed time further down has its own
  // edits, with four characters for minutes and two for seconds.
  WaitMin.SetMaxLength(3);
  Minutes.SetMaxLength(4);
  Minutes.SetText("10");
  Seconds.SetMaxLength(2);
  Seconds.SetText("0");
  TheKey.SetItems(KeyNames());

  // The longest wait of kinds 1 … 8: minutes, or 0 for no limit.
  const Binding limit = bind::Hook(
      [this](TokenFields& f) { f.SetNumber("minutes", WaitMax.Checked() ? ReadInteger(WaitMin.Text()).Value : 0); },
      [this](const TokenFields& f) {
        const std::int64_t minutes = f.Int("minutes");
        (minutes > 0 ? WaitMax : WaitIndef).SetChecked(true);
        // For an unlimited wait the edit keeps its text, so the number 0 does not appear there.
        if (minutes > 0) WaitMin.SetText(std::to_string(minutes));
      });
  // Zero has to be refused while WaitMax is checked, because a stored 0 means no limit and the
  // command would wait for ever.
  const Check limitValid = check::Rule(WaitMin, "Value must be greater than zero.",
                                       [this] { return !WaitMax.Checked() || ReadInteger(WaitMin.Text()).Value > 0; });
  // An existing command's subject is a preset: FormShow puts it into the control of its option.
  auto subject = [this](std::string_view field) {
    // The first hook is empty because another binding of the choice writes the field; this one
    // only remembers the text when a command is read.
    return bind::Hook([](TokenFields&) {}, [this, field](const TokenFields& f) { Subject = f.Text(field); });
  };
  // Common part of the results for the kinds with a time limit. The choices with a subject call it
  // first and set Subject afterwards; the other way round it would clear what they had set.
  auto outputs = [this](const TokenFields& f) {
    WaitValue = f.Int32("minutes");
    Subject.clear();
    CaseSensitive = 0;
  };

  DialogDescription d;
  auto add = [&](Choice c) { d.Choices.push_back(std::move(c)); };
  // Window title, lose focus.
  for (auto [radio, id] : {std::pair{&WaitTitle, TokenId::WaitWin}, {&WaitLose, TokenId::WaitWlf}}) {
    Choice c{radio, radio == &WaitTitle ? 1 : 2, {id}};
    c.Checks = {check::Required(WinTitle, "No entry made for Window Title.  Please correct."), limitValid};
    c.Bindings = {bind::Trimmed("title", WinTitle), limit, subject("title")};
    c.Shown = {&TitlePanel, &TimePanel};
    c.ButtonTop = 301;
    // `outputs` is captured by copy, since the local lambda is gone when the constructor returns
    // while this one is still called later.
    c.Outputs = [this, outputs](const TokenFields& f) {
      outputs(f);
      Subject = f.Text("title");
    };
    add(std::move(c));
  }
  Choice prog{&WaitProg, 3, {TokenId::WaitProg}};
  prog.Checks = {check::Required(ProgName, "No entry made for program name.  Please correct."), limitValid};
  prog.Bindings = {bind::Trimmed("program", ProgName), limit, subject("program")};
  prog.Shown = {&ProgPanel, &TimePanel};
  prog.ButtonTop = 301;
  prog.Outputs = [this, outputs](const TokenFields& f) {
    outputs(f);
    Subject = f.Text("program");
  };
  add(std::move(prog));

  Choice key{&WaitKey, 4, {TokenId::WaitKey}};
  key.Checks = {check::Chosen(TheKey, "No key selected.  Please correct."), limitValid};
  key.Bindings = {bind::Hook(
                      [this](TokenFields& f) {
                        // Writes the list index with at least two digits: F (index 5) becomes
                        // "05", ENTER "50". The Chosen check above keeps -1, no selection, from
                        // being accepted.
                        char two[8];
                        std::snprintf(two, sizeof two, "%02d", TheKey.ItemIndex());
                        f.SetText("key", two);
                      },
                      [](const TokenFields&) {}),
                  limit, subject("key")};
  key.Shown = {&KeyPanel, &TimePanel};
  key.ButtonTop = 301;
  key.Outputs = [this, outputs](const TokenFields& f) {
    outputs(f);
    Subject = f.Text("key");
  };
  add(std::move(key));

  Choice text{&WaitText, 5, {TokenId::WaitTxtY, TokenId::WaitTxtN}};
  // Returns an index into the two ids above: 0 picks WaitTxtY when case matters, 1 picks WaitTxtN.
  // Swapping the ids would reverse the meaning.
  text.PickId = [this] { return CaseSense.Checked() ? std::size_t{0} : std::size_t{1}; };
  text.Checks = {check::Required(TheText, "No text entered.  Please correct."), limitValid};
  text.Bindings = {bind::Trimmed("text", TheText), limit,
                   subject("text"), bind::Hook([](TokenFields&) {}, [this](const TokenFields& f) {
                     // The case setting is held in the token id, not in a field; it is kept here
                     // until Presets sets the check box from it.
                     CaseSensitive = f.Id == TokenId::WaitTxtY ? 1 : 0;
                   })};
  text.Shown = {&TextPanel, &TimePanel};
  text.ButtonTop = 301;
  text.Outputs = [this, outputs](const TokenFields& f) {
    outputs(f);
    Subject = f.Text("text");
    CaseSensitive = f.Id == TokenId::WaitTxtY ? 1 : 0;
  };
  add(std::move(text));

  // The mouse buttons get kinds 6, 7 and 8 from their order in the list. They have no subject, so
  // the limit is the only thing to check and bind.
  int kind = 6;
  for (auto [radio, id] : {std::pair{&WaitLeft, TokenId::WaitLM}, {&WaitRight, TokenId::WaitRM},
                           {&WaitMiddle, TokenId::WaitMM}}) {
    Choice c{radio, kind++, {id}};
    c.Checks = {limitValid};
    c.Bindings = {limit};
    c.Shown = {&TimePanel};
    c.ButtonTop = 260;
    c.Outputs = outputs;
    add(std::move(c));
  }
  // Text playback has no limit to check: the time panel is not shown.
  Choice playback{&WaitPlayBack, 9, {TokenId::WaitPB}};
  playback.ButtonTop = 207;
  // The shared `outputs` cannot serve here because it reads the minutes field, which this choice
  // does not bind.
  playback.Outputs = [this](const TokenFields&) {
    WaitValue = 0;
    Subject.clear();
    CaseSensitive = 0;
  };
  add(std::move(playback));

  Choice elapse{&WaitTime, 10, {TokenId::WaitTime}};
  // Seconds stop at 59 so that a time has one way of being written: 90 seconds is entered as 1
  // minute and 30 seconds.
  elapse.Checks = {check::Integer(Minutes, "Invalid Minutes specified.", 0, kHuge),
                   check::Integer(Seconds, "Invalid Seconds specified.", 0, 59)};
  elapse.Bindings = {bind::Hook(
      [this](TokenFields& f) {
        // The token holds seconds only: 10 minutes and 5 seconds become 605. The longest time that
        // can be typed, 9999 minutes and 59 seconds, is 599999.
        f.SetNumber("seconds", ReadInteger(Minutes.Text()).Value * 60 + ReadInteger(Seconds.Text()).Value);
      },
      [this](const TokenFields& f) {
        const std::int64_t total = f.Int("seconds");
        // Splits the total again: 605 gives 605 / 60 = 10 minutes and 605 % 60 = 5 seconds.
        Minutes.SetText(std::to_string(total / 60));
        Seconds.SetText(std::to_string(total % 60));
      })};
  elapse.Shown = {&ElapsePanel};
  elapse.ButtonTop = 248;
  elapse.Outputs = [this](const TokenFields& f) {
    // WaitValue is in seconds for this kind but in minutes for kinds 1 to 8, so a reader needs
    // Kind to interpret it.
    WaitValue = f.Int32("seconds");
    Subject.clear();
    CaseSensitive = 0;
  };
  add(std::move(elapse));

  d.Panels = {&TitlePanel, &ProgPanel, &TextPanel, &KeyPanel, &ElapsePanel, &TimePanel};
  // The key default is a list index written as text, so "50" selects ENTER.
  d.Defaults = {{&WaitMax, "1"}, {&WaitMin, "10"}, {&TheKey, std::to_string(kEnterKey)}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  d.Presets = [this] {
    // The opener gives the subject of an existing command; it goes where the checked option shows it.
    if (WaitTitle.Checked() || WaitLose.Checked()) WinTitle.SetText(Subject);
    else if (WaitProg.Checked()) ProgName.SetText(Subject);
    else if (WaitText.Checked()) {
      TheText.SetText(Subject);
      CaseSense.SetChecked(CaseSensitive == 1);
    } else if (WaitKey.Checked()) {
      // The subject of a key command is the two-digit index from the token, so "05" selects entry
      // 5, the letter F.
      TheKey.SetItemIndex(static_cast<int>(ReadInteger(Subject).Value));
    }
  };
  d.Layout = [this] {
    // Playback and elapsed time are the two options without a limit, so the time panel is hidden
    // and disabled for them.
    const bool timed = !WaitPlayBack.Checked() && !WaitTime.Checked();
    const bool withSubject = WaitTitle.Checked() || WaitLose.Checked() || WaitProg.Checked() || WaitKey.Checked() ||
                             WaitText.Checked();
    TimePanel.SetVisible(timed);
    TimePanel.SetEnabled(timed);
    // Without a subject panel above it the time panel moves up by 41, from 248 to 207. The buttons
    // of the mouse choices move by the same amount, from 301 to 260.
    TimePanel.SetTop(withSubject ? 248 : 207);
    // Link is set by WindowBridges and not by the constructor, so whether the program list can be
    // opened is decided here.
    Button1.SetEnabled(Link != nullptr);
    // With no option checked there is no Choice to supply a ButtonTop, so the buttons are placed
    // here.
    if (!ActiveChoice()) {
      for (forms::Button* b : {&OkButton, &CancelButton, &HelpButton}) b->SetTop(260);
    }
    // Must follow the placing of the buttons, since the form ends 23 below the top of Ok: 301 + 23
    // = 324, the height given to the constructor.
    SetClientHeight(OkButton.Top() + 23);
  };
  Button1.OnClick = [this] { Button1Click(); };
  Describe(std::move(d));
}

// ------------------------------------------------------------------ bridges

std::vector<BridgeRow> WindowBridges() {
  // The numbers in each row are the editor's command kinds, a different numbering from the Kind
  // that a dialog returns.
  std::vector<BridgeRow> rows;
  rows.push_back(DialogRow<TDoActive>({10, 11, 33, 34}));
  // A new window command or size starts on the current window.
  rows.push_back(DialogRow<TDoSystemCommand>({18, 19, 20, 21, 22, 23, 38},
                                             [](TDoSystemCommand& d, const BridgeCall& call) {
                                               // A call with a line is an existing command, whose
                                               // own window setting must not be overwritten here.
                                               if (!call.Line) d.CurrentWin.SetChecked(true);
                                             }));
  rows.push_back(DialogRow<TDoSizeIt>({16, 17}, [](TDoSizeIt& d, const BridgeCall& call) {
                                        if (!call.Line) d.CurrentWin.SetChecked(true);
                                      }));
  // Its program list comes from the main window.
  rows.push_back(DialogRow<TDoWaitWin>({93, 99, 100, 101, 102, 103, 104, 105, 110, 111},
                                       [](TDoWaitWin& d, const BridgeCall& call) { d.Link = call.Link; }));
  return rows;
}

void TDoWaitWin::Button1Click() {
  // Guards the dereference below; Layout also disables the button while Link is null.
  if (!Link) return;
  TDoAllProgs picker(*this, Link->InstalledPrograms());
  picker.ShowModal();
  // A picker closed without accepting leaves the program name as it was.
  if (picker.Accepted) ProgName.SetText(picker.ProgramName);
}

}  // namespace editor::commands
