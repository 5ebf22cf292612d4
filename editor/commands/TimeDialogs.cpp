/*
 * Two dialogs are described as tables of choices, checks and bindings for their CommandDialog
 * base: one turns a chosen date or time format into a token, the other takes a single number. The
 * opener sets the public fields after construction and before ShowModal, because FormShow and the
 * stored lambdas read them then. The date and time dialog starts from the settings record or from
 * a token, and its output step writes the last choices back to that record. The number dialog
 * makes a token in Alt keypad mode, while in scheduler mode it stores straight into the settings,
 * which are then saved before the player is told.
 */
#include "editor/commands/TimeDialogs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "editor/main/MainLink.h"
#include "editor/script/DisplayTexts.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/DateTimeText.h"
#include "foundation/ProgramContext.h"

namespace editor::commands {

namespace {

namespace layout = foundation::layout;

constexpr int kFormatRowHeight = 16;

// std::all_of is true for an empty range, so the separate empty test is what makes empty text
// fail.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The day offset as typed: an empty edit is no offset; -1 for anything but 0 … 999.
int TypedDays(const forms::Edit& days) {
  const std::string text = TrimBlanks(days.Text());
  if (text.empty()) return 0;
  // The length is tested before std::stoi runs, so the conversion sees at most three digits and
  // cannot overflow. "-5" fails the digit test and gives -1; "007" gives 7.
  if (!AllDigits(text) || text.size() > 3) return -1;
  return std::stoi(text);
}

// The value keeps the address of `spec`, so pass a layout item that outlives the fields, not a
// temporary.
void AddField(TokenFields& fields, const foundation::LayoutItem& spec, double number, std::string text = {}) {
  foundation::FieldValue v;
  v.Spec = &spec;
  v.Number = number;
  v.Text = std::move(text);
  fields.Values.push_back(std::move(v));
}

// Format names and samples are plain ASCII.
QString Latin(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

foundation::TSettingsRec* SettingsOf(const BridgeCall& call) {
  return call.Link ? &call.Link->Program().Settings : nullptr;
}

}  // namespace

TDateOrTime::TDateOrTime(forms::Owner owner) : CommandDialog(owner, "Dates", 316, 330) {
  TheFormat.SetOwnerDraw(kFormatRowHeight);
  TheFormat.OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect, bool selected) {
    DrawFormat(canvas, index, rect, selected);
  };
  Days.SetMaxLength(3);
  VarName.SetItems(VariableNames(VarList::Text99));

  Choice c{nullptr, 0, {TokenId::Date, TokenId::Time}};
  // The result is a position in the Ids list above, 0 for Date and 1 for Time. It is worked out on
  // call because IsTime is not yet set by the opener while the constructor runs.
  c.PickId = [this] { return IsTime ? std::size_t{1} : std::size_t{0}; };
  c.Focus = &TheFormat;
  c.Checks = {
      check::Rule(VarName, "No variable selected.  Please choose one.",
                  [this] { return !UseVar.Checked() || VarName.ItemIndex() >= 0; }),
      // A settings record may name a row the list does not have: no row is highlighted then (the
      // list's focus row alone is no choice), and there is no format to write.
      check::Rule(TheFormat, "No format selected.  Please choose one.",
                  [this] { return TheFormat.ItemIndex() >= 0 && TheFormat.Selected(TheFormat.ItemIndex()); }),
      // The player reads the offset as three digits.
      check::Rule(Days, "Value must be between 0 and 999.", [this] { return IsTime || TypedDays(Days) >= 0; }),
  };
  c.Bindings = {bind::Hook(
      [this](TokenFields& f) {
        // List rows count from 0 and token formats from 1, so row 4 is written as format 5.
        f.Format = static_cast<std::uint8_t>(TheFormat.ItemIndex() + 1);
        f.SetText("leadingZeros", Suppress.Checked() ? "N" : "Y");
        if (!IsTime) {
          AddField(f, layout::Direction, 0, Future.Checked() ? "F" : "P");
          AddField(f, layout::DayOffset, TypedDays(Days));
        }
        // The variable field is added just when the box is ticked; on reading, a missing field
        // counts as 0, which clears the box and gives VarIndex -1.
        if (UseVar.Checked()) AddField(f, layout::TextVariable, VarName.ItemIndex() + 1);
      },
      [this](const TokenFields& f) {
        IsTime = f.Id == TokenId::Time;
        // The format and the variable are kept in fields rather than selected here, since the
        // format list has no rows until FormShow fills it.
        FormatNo = f.Format;
        // The player pads only for "Y": any other character suppresses the zeros.
        Suppress.SetChecked(!f.Flag("leadingZeros"));
        const foundation::FieldValue* direction = f.Find("direction");
        (direction && direction->Text == "P" ? Past : Future).SetChecked(true);
        const foundation::FieldValue* days = f.Find("days");
        Days.SetText(std::to_string(days ? days->Int() : 0));
        const foundation::FieldValue* variable = f.Find("variable");
        const int var = variable ? variable->Int32() : 0;
        UseVar.SetChecked(var > 0);
        VarIndex = var - 1;
      })};
  c.Outputs = [this](const TokenFields& f) {
    FormatNo = f.Format;
    ShowZeros = Suppress.Checked() ? 0 : 1;
    const foundation::FieldValue* days = f.Find("days");
    DayOffset = days ? days->Int32() : 0;
    InFuture = IsTime || Future.Checked() ? 1 : 0;
    const foundation::FieldValue* variable = f.Find("variable");
    VarNo = variable ? variable->Int32() : 0;
    if (!Settings) return;
    (IsTime ? Settings->LastTimeFormat : Settings->LastDateFormat) = FormatNo - 1;
    (IsTime ? Settings->SuppressZerosInTime : Settings->SuppressZerosInDate) = Suppress.Checked();
  };

  DialogDescription d;
  d.Choices.push_back(std::move(c));
  d.LayoutBoxes = {&UseVar};
  d.Layout = [this] {
    VarLabel.SetEnabled(UseVar.Checked());
    VarName.SetEnabled(UseVar.Checked());
  };
  Describe(std::move(d));
}

void TDateOrTime::FormShow() {
  SetCaption(IsTime ? "Times" : "Dates");
  HelpKeyword = IsTime ? "Time Format" : "Date Format";
  TitleLabel.SetCaption(IsTime ? "Select Time Format" : "Select Date Format");
  std::vector<std::string> names;
  if (IsTime) {
    for (std::string_view n : foundation::kTimeFormatNames) names.emplace_back(n);
  } else {
    for (std::string_view n : foundation::kDateFormatNames) names.emplace_back(n);
  }
  // The names depend on IsTime, and the list must be filled before a row is selected below.
  TheFormat.SetItems(names);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&SetDateLabel, &Days, &DaysIntoLabel, &DirectionPanel}) {
    c->SetVisible(!IsTime);
    c->SetEnabled(!IsTime);
  }
  if (UseDefaults) {
    const foundation::TSettingsRec defaults;
    const foundation::TSettingsRec& s = Settings ? *Settings : defaults;
    TheFormat.SetItemIndex(IsTime ? s.LastTimeFormat : s.LastDateFormat);
    Suppress.SetChecked(IsTime ? s.SuppressZerosInTime : s.SuppressZerosInDate);
    if (!IsTime) {
      Future.SetChecked(true);
      Days.SetText("0");
    }
  } else {
    // Suppress, the day offset and the direction are left alone in this branch, so what the
    // token's read hook put there stays.
    TheFormat.SetItemIndex(FormatNo - 1);
    VarName.SetItemIndex(VarIndex);
  }
  CommandDialog::FormShow();
}

void TDateOrTime::DrawFormat(QPainter& canvas, int index, const QRect& rect, bool selected) {
  const int format = index + 1;
  const std::string sample = IsTime ? foundation::TimeText(format, false, script::kSampleMoment)
                                    : foundation::DateText(format, true, script::kSampleMoment);
  const QPalette palette = QGuiApplication::palette();
  canvas.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
  canvas.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
  const QRect name(rect.left() + 2, rect.top(), rect.width() / 2 - 2, rect.height());
  const QRect shown(rect.left() + rect.width() / 2, rect.top(), rect.width() / 2, rect.height());
  canvas.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, Latin(TheFormat.Item(index)));
  canvas.drawText(shown, Qt::AlignLeft | Qt::AlignVCenter, Latin(sample));
}

TDoDelay::TDoDelay(forms::Owner owner) : CommandDialog(owner, "Alt Keypad Sequence", 290, 80) {
  Choice c{nullptr, 0, {TokenId::AltCode, TokenId::AltCode4}};
  // Four characters choose AltCode4, any other length AltCode. Padding stops at three digits, so
  // it cannot change the choice: "65" is written as "065" and stays AltCode, while "0065" is
  // AltCode4.
  c.PickId = [this] { return TrimBlanks(Seconds.Text()).size() == 4 ? std::size_t{1} : std::size_t{0}; };
  c.Focus = &Seconds;
  // Digits only: a sign or a blank inside would be typed as keys of its own.
  c.Checks = {check::Rule(Seconds, "Value must be numeric.", [this] { return AllDigits(TrimBlanks(Seconds.Text())); })};
  c.Bindings = {bind::Hook(
      [this](TokenFields& f) {
        std::string digits = TrimBlanks(Seconds.Text());
        if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        f.SetText("digits", digits);
      },
      [this](const TokenFields& f) { Seconds.SetText(f.Text("digits")); })};
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
  // Mode is tested at the click because the opener sets it after construction. Scheduler mode
  // bypasses the token's digit check and uses its own range.
  OkButton.OnClick = [this] {
    if (Mode == kSchedulerFrequency) SchedulerOk();
    else OkButtonClick();
  };
}

void TDoDelay::FormShow() {
  const bool scheduler = Mode == kSchedulerFrequency;
  SetCaption(scheduler ? "Scheduler Frequency" : "Alt Keypad Sequence");
  Label1.SetCaption(scheduler ? "Check Every" : "Keypad Numbers");
  Seconds.SetMaxLength(scheduler ? 2 : 4);
  SecondsLabel.SetVisible(scheduler);
  if (scheduler) Seconds.SetText(std::to_string(Settings ? Settings->TimerSeconds : foundation::TSettingsRec{}.TimerSeconds));
  CommandDialog::FormShow();
}

void TDoDelay::SchedulerOk() {
  const TypedNumber n = ReadInteger(Seconds.Text());
  // A refused entry sets no modal result, so the dialog stays open with the focus on the edit. The
  // range also lets the value fit the 16-bit setting.
  if (!n.Valid || n.Value < 1 || n.Value > 60) {
    MessageBox("Value must be between 1 and 60.", "Error");
    Seconds.SetFocus();
    return;
  }
  if (Settings) Settings->TimerSeconds = static_cast<std::uint16_t>(n.Value);
  SetModalResult(forms::mrOk);
}

void EditTimerInterval(forms::Owner owner, MainLink& link) {
  TDoDelay d(owner);
  d.Mode = TDoDelay::kSchedulerFrequency;
  d.Settings = &link.Program().Settings;
  d.ShowModal();
  // The result of ShowModal is not looked at: after Cancel the settings are unchanged and simply
  // saved again. Saving comes before the message, so that the player reads the new interval.
  foundation::SaveSchedulerSettings(link.Program());
  link.PostToPlayer(foundation::TRunCommand::ReadSchedulerSettings);
}

std::vector<BridgeRow> DateTimeBridges() {
  return {{{2, 3}, [](const BridgeCall& call) {
             TDateOrTime d(call.Owner);
             d.Settings = SettingsOf(call);
             // Kind 2 is the date line and kind 3 the time line. A new line starts from the
             // remembered settings, an existing one from its own token.
             d.IsTime = call.Kind != 2;
             d.UseDefaults = !call.Line;
             if (call.Line) d.PresetFromToken(call.Line->Record);
             d.ShowModal();
             return d.TokenText;
           }}};
}

}  // namespace editor::commands
