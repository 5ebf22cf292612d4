/*
 * Builds the one dialog behind the mouse commands and the row that opens it. Its choices are a
 * move, twelve button actions and two wheel turns. A move picks one of four tokens from the
 * Movement radio buttons and carries x and y, each a number or a variable, while a wheel turn
 * carries a count. The layout step narrows the form for button actions and enables only the
 * position controls in use. The opener presets the dialog from the script line, or from the kind
 * for a new line, and returns the token text.
 */
#include "editor/commands/MouseDialogs.h"

#include <QLoggingCategory>
#include <iterator>

#include "editor/main/MainLink.h"
#include "foundation/CommandCodes.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"
#include "platform/Platform.h"

Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

namespace editor::commands {

namespace {

// Both widths leave a margin of 8 to the right of the last group: Movement ends at 200 + 185 =
// 385, Commands at 8 + 184 = 192.
constexpr int kWideClient = 393;
constexpr int kNarrowClient = 200;
// The widest typed position the player moves to; a move relative to the last
// position may go back as far as its five-character field holds.
constexpr double kMaxPosition = 30000;
constexpr double kMinRelative = -9999;

constexpr std::size_t kMoves = 4;  // the move tokens, in MoveKind order
// The radio arrays in the constructor repeat this order. Index 2, Mmp, belongs to ToPosition and
// gives MoveKind 3.
constexpr TokenId kMoveIds[kMoves] = {TokenId::Mms, TokenId::Mmw, TokenId::Mmp, TokenId::Mmc};

}  // namespace

// Adds two checks and one binding for an axis to the move choice. The stored functions refer to
// members of the dialog, not to locals, so they stay valid after this returns.
void TDoMouse::DescribeAxis(Choice& move, bool x) {
  forms::Edit& pos = x ? XPos : YPos;
  forms::ComboBox& var = x ? XVar : YVar;
  forms::RadioButton& isVar = x ? Var1 : Var2;
  forms::RadioButton& isValue = x ? Value1 : Value2;
  int& preset = x ? XVarPreset : YVarPreset;
  const std::string_view field = x ? "x" : "y";
  move.Checks.push_back(check::Rule(pos, x ? "Invalid X Position specified.  Please correct."
                                           : "Invalid Y Position specified.  Please correct.",
                                    [this, &pos, &isVar] {
                                      // The typed position counts only when it will be used, so
                                      // stale text cannot block a move to the caret or to a
                                      // variable.
                                      if (ToCaret.Checked() || isVar.Checked()) return true;
                                      const TypedNumber n = ReadInteger(pos.Text());
                                      // Only a move from the last position may be negative: -50
                                      // passes there but is refused relative to the screen or
                                      // window, where the range is 0 to 30000.
                                      return n.Valid && n.Value <= kMaxPosition &&
                                             n.Value >= (ToPosition.Checked() ? kMinRelative : 0);
                                    }));
  move.Checks.push_back(check::Rule(var, "No integer variable has been selected. Please correct.",
                                    [this, &var, &isVar] {
                                      // An index below 0 means nothing is selected in the list,
                                      // which matters only if the axis takes a variable.
                                      return ToCaret.Checked() || !isVar.Checked() || var.ItemIndex() >= 0;
                                    }));
  move.Bindings.push_back(bind::Hook(
      [this, &pos, &var, &isVar, field](TokenFields& f) {
        // Writes no field at all for the caret; the reading half below relies on that absence.
        if (ToCaret.Checked()) return;
        // Variables count from 1 and list entries from 0, so the fifth entry, index 4, is stored
        // as variable 5.
        if (isVar.Checked()) f.SetVariable(field, var.ItemIndex() + 1);
        else f.SetNumber(field, ReadInteger(pos.Text()).Value);
      },
      [&pos, &var, &isVar, &isValue, &preset, field](const TokenFields& f) {
        const foundation::FieldValue* v = f.Find(field);
        if (!v) {
          // A move to the caret holds no position: the line reads as at 0, 0.
          isValue.SetChecked(true);
          pos.SetText("0");
          return;
        }
        if (v->IsVariable) {
          isVar.SetChecked(true);
          // Kept as well as selected, because the Presets step sets both lists from these members
          // and would otherwise clear the selection.
          preset = v->Int32();
          var.SetItemIndex(preset - 1);
        } else {
          isValue.SetChecked(true);
          pos.SetText(std::to_string(v->Int()));
        }
      }));
}

TDoMouse::TDoMouse(forms::Owner owner) : CommandDialog(owner, "Mouse Commands", kWideClient, 385) {
  HelpKeyword = "Mouse Commands";
  // Five characters hold both extremes, 30000 and -9999.
  XPos.SetMaxLength(5);
  YPos.SetMaxLength(5);
  NumClicks.SetMaxLength(3);
  Launch.OnClick = [this] { LaunchClick(); };

  DialogDescription d;
  Choice move{&MouseMove, 1, std::vector<TokenId>(std::begin(kMoveIds), std::end(kMoveIds))};
  // Gives the index into kMoveIds of the checked target, falling back to the screen if none is
  // checked.
  move.PickId = [this] {
    const forms::RadioButton* radios[kMoves] = {&ToScreen, &ToWindows, &ToPosition, &ToCaret};
    for (std::size_t i = 0; i < kMoves; ++i)
      if (radios[i]->Checked()) return i;
    return std::size_t{0};
  };
  move.Shown = {&Movement, &Launch};
  DescribeAxis(move, true);
  DescribeAxis(move, false);
  // The reverse of PickId: the token's id selects the target. Nothing is written here, as the id
  // already carries it.
  move.Bindings.push_back(bind::Hook([](TokenFields&) {}, [this](const TokenFields& f) {
    forms::RadioButton* radios[kMoves] = {&ToScreen, &ToWindows, &ToPosition, &ToCaret};
    for (std::size_t i = 0; i < kMoves; ++i)
      if (f.Id == kMoveIds[i]) radios[i]->SetChecked(true);
  }));
  // Fields missing from a move to the caret come out as the number 0, not as a variable.
  move.Outputs = [this](const TokenFields& f) {
    MoveKind = 1;
    for (std::size_t i = 0; i < kMoves; ++i)
      if (f.Id == kMoveIds[i]) MoveKind = static_cast<int>(i) + 1;
    const foundation::FieldValue* x = f.Find("x");
    const foundation::FieldValue* y = f.Find("y");
    XIsVar = x && x->IsVariable;
    XValue = x ? x->Int32() : 0;
    YIsVar = y && y->IsVariable;
    YValue = y ? y->Int32() : 0;
  };
  d.Choices.push_back(std::move(move));

  // Kinds go on from the move's 1 in the order listed: 2 to 13 for the buttons, 14 and 15 for the
  // wheel. Reordering the lists changes the value that Kind reports.
  int kind = 2;
  for (auto [radio, id] : {std::pair{&LeftClick, TokenId::LClk}, {&LeftDblClick, TokenId::LDClk},
                           {&LeftDown, TokenId::LDn}, {&LeftUp, TokenId::LUp}, {&RightClick, TokenId::RClk},
                           {&RightDblClick, TokenId::RDClk}, {&RightDown, TokenId::RDn}, {&RightUp, TokenId::RUp},
                           {&MiddleClick, TokenId::MClk}, {&MiddleDblClick, TokenId::MDClk},
                           {&MiddleDown, TokenId::MDn}, {&MiddleUp, TokenId::MUp}})
    d.Choices.emplace_back(radio, kind++, std::vector<TokenId>{id});
  for (auto [radio, id] : {std::pair{&WheelForward, TokenId::Wfw}, {&WheelBackward, TokenId::Wbw}}) {
    Choice wheel{radio, kind++, {id}};
    wheel.Shown = {&Wheel};
    // The edit takes three characters, so 999 is the most that can be typed, well under the bound
    // given here.
    wheel.Checks = {check::Integer(NumClicks, "Invalid number of wheel clicks specified.  Please correct.", 1, 1e9)};
    wheel.Bindings = {bind::Number("notches", NumClicks)};
    wheel.Outputs = [this](const TokenFields& f) { WheelClicks = f.Int32("notches"); };
    d.Choices.push_back(std::move(wheel));
  }

  d.Panels = {&Movement, &Wheel, &Launch};
  d.Lists = {{&XVar, VarList::Integer50}, {&YVar, VarList::Integer50}};
  d.KindOutput = &Kind;
  // Value1 and Value2 are both checked because each axis has its pair of radio buttons in a panel
  // of its own.
  d.Defaults = {{&MouseMove, "1"}, {&ToScreen, "1"}, {&Value1, "1"}, {&Value2, "1"},
                {&XPos, "0"},      {&YPos, "0"},     {&NumClicks, "1"}};
  d.Presets = [this] {
    // A preset of 0 becomes -1, no selection, and the variable check then refuses OK until one is
    // picked.
    XVar.SetItemIndex(XVarPreset - 1);
    YVar.SetItemIndex(YVarPreset - 1);
  };
  d.Layout = [this] {
    // With no choice active the form stays wide; only a chosen button action narrows it.
    const bool buttonOnly = !MouseMove.Checked() && !WheelForward.Checked() && !WheelBackward.Checked() &&
                            ActiveChoice() != nullptr;
    const int width = buttonOnly ? kNarrowClient : kWideClient;
    SetClientWidth(width);
    // The narrow form takes the three buttons a little narrower, side by side
    // and flush with the Commands group above them, so they keep the form's margin.
    const int button = buttonOnly ? 56 : 80, gap = buttonOnly ? 8 : 10;
    // The wide row is 3 * 80 + 2 * 10 = 260, so starting 130 left of the middle centres it. The
    // narrow row is 3 * 56 + 2 * 8 = 184, exactly the width of Commands.
    int left = buttonOnly ? Commands.Left() : width / 2 - 130;
    for (forms::Button* b : {&OkButton, &CancelButton, &HelpButton}) {
      b->SetWidth(button);
      b->SetLeft(left);
      left += button + gap;
    }
    // A move to the caret disables every position control; otherwise each axis enables either its
    // edit or its list, never both.
    const bool positions = !ToCaret.Checked();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&XLabel, &YLabel, &XKind, &YKind})
      c->SetEnabled(positions);
    XPos.SetEnabled(positions && !Var1.Checked());
    XVar.SetEnabled(positions && Var1.Checked());
    YPos.SetEnabled(positions && !Var2.Checked());
    YVar.SetEnabled(positions && Var2.Checked());
  };
  d.NoChoiceCloses = true;
  Describe(std::move(d));
  // These buttons are not choices themselves, yet they decide which position controls apply, so
  // each click has to refresh the enabled state.
  for (forms::RadioButton* r : {&ToScreen, &ToWindows, &ToPosition, &ToCaret, &Value1, &Var1, &Value2, &Var2})
    r->OnClick = [this] { EnableDisable(); };
}

void TDoMouse::LaunchClick() {
  platform::ProcessService& processes = Ctx().Platform().Processes();
  platform::LaunchRequest launch;
  // An empty ProgDir falls back to the folder of the running program.
  launch.Program = (ProgDir.empty() ? processes.ExecutableDir() : ProgDir) + "/" +
                   std::string(foundation::kMouseLocatorProgram);
  launch.Args = {std::string(foundation::kMouseLocatorArg)};
  // One message whether the locator is missing or would not start; the dialog stays open.
  if (!foundation::FileExists(launch.Program) || !processes.Launch(launch).Ok()) {
    qCInfo(lcDialogs) << "mouse locator not started:" << QString::fromStdString(launch.Program);
    MessageBox("\"" + launch.Program + "\" failed to launch.", "Launch Error");
  }
}

std::vector<BridgeRow> MouseBridges() {
  return {{{24, 25, 26, 27, 28}, [](const BridgeCall& call) {
             TDoMouse d(call.Owner);
             // Without a link ProgDir stays empty, and LaunchClick then looks in this program's
             // own folder.
             if (call.Link) d.ProgDir = call.Link->Program().ProgDir;
             if (call.Line) {
               d.PresetFromToken(call.Line->Record);
             } else {
               // In the order of the kinds: 24 is the move, 25 to 27 the left, right and middle
               // clicks, 28 the wheel forward. The other actions have no kind of their own and are
               // picked in the dialog.
               forms::RadioButton* chosen[] = {&d.MouseMove, &d.LeftClick, &d.RightClick, &d.MiddleClick,
                                               &d.WheelForward};
               // The range test keeps the subtraction inside the five entries; any other kind
               // leaves no command checked.
               if (call.Kind >= 24 && call.Kind <= 28) chosen[call.Kind - 24]->SetChecked(true);
               for (forms::RadioButton* r : {&d.ToScreen, &d.Value1, &d.Value2}) r->SetChecked(true);
               // A new line starts from the origin and one click, as the palette's defaults do.
               d.XPos.SetText("0");
               d.YPos.SetText("0");
               d.NumClicks.SetText("1");
             }
             d.ShowModal();
             return d.TokenText;
           }}};
}

}  // namespace editor::commands
