/*
 * Lays out the modal windows in which a playing macro asks the user something, and checks what
 * comes back. The player sets a form's public fields, shows it and reads the result fields
 * afterwards, so FormShow, not the constructor, turns those fields into captions and sizes. Each
 * FormShow calls the base one first, because that restores the fixed client size and centres the
 * window. CalcMessageSize counts the lines of a prompt, and the input, menu and question forms
 * stack their controls below that height. A rejected answer shows an error and leaves the form
 * open.
 */
#include "player/Prompts.h"

#include <QFontMetrics>
#include <algorithm>

#include "base/Number.h"
#include "forms/Scale.h"
#include "forms/Text.h"
#include "foundation/Utils.h"

namespace player {
namespace {

constexpr int kLineHeight = 16;

std::string Trimmed(std::string_view s) { return foundation::TrimStr(s).Str(); }

bool IsWholeNumber(std::string_view text) {
  bool whole = false;
  base::ReadLenientInt(text, &whole);
  return whole;
}

bool IsDecimalNumber(std::string_view text) {
  bool whole = false;
  base::ReadLenientFloat(text, &whole);
  return whole;
}

}  // namespace

// Peels the last word off a line that is too wide into `rest` until the line fits, then goes on
// with `rest` as the next line. When "aa bb cc" is too wide but "aa bb " is not, "cc" moves to
// `rest`, becomes line two, and the result is 2. The blank before the cut stays on the upper line
// and counts in its width.
int CalcMessageSize(const forms::Control& measure, std::string_view prompt, int limit, bool atLimitWraps) {
  if (prompt.empty()) return 0;
  const QFontMetrics metrics(measure.Widget()->font());
  auto tooWide = [&](const std::string& s) {
    const int width = metrics.horizontalAdvance(forms::ToQt(s));
    return atLimitWraps ? width >= limit : width > limit;
  };
  std::string line(prompt), rest;
  int n = 1;
  for (;;) {
    if (tooWide(line)) {
      // The blanks at the end, then the last word, go to the next line.
      std::size_t end = line.find_last_not_of(' ');
      if (end == std::string::npos) break;
      const std::size_t wordStart = line.find_last_of(' ', end);
      const std::size_t cut = wordStart == std::string::npos ? 0 : wordStart + 1;
      rest.insert(0, line.substr(cut));
      line.erase(cut);
      // A cut at 0 means that one word fills the line. Going on would hand the same word back as
      // the next line for ever.
      if (line.empty()) break;
    } else if (!rest.empty()) {
      line = std::move(rest);
      rest.clear();
      ++n;
    } else {
      break;
    }
  }
  return n;
}

// Estimates the height from the byte count, not from the font: 29 bytes give 19, 30 give 38 and 65
// give 57. It needs no window, so PromptCommand can work out the place of the pause before the
// form exists.
int PauseMessageHeight(std::string_view message) {
  return message.empty() ? 0 : static_cast<int>(message.size() / 30) * 19 + 19;
}

// PromptCommand clamps the top edge with this height and FormShow sizes the window by it, so both
// must go on using the same sum.
int PauseWindowHeight(std::string_view message) { return PauseMessageHeight(message) + 94; }

// ---- Pause --------------------------------------------------------------

TPauseMacro::TPauseMacro(forms::Owner owner) : TRunTimeWindow(owner, 216, 67) {
  SetCaption("Pause");
  Label1.SetAlignment(forms::Alignment::Center);
  MacroTitleLabel.SetAlignment(forms::Alignment::Center);
  MacroTitleLabel.SetWordWrap(true);
  MacroTitleLabel.SetShowAccelChar(false);
  MessageLabel.SetWordWrap(true);
  MessageLabel.SetShowAccelChar(false);
  MessageLabel.Hide();
  ResumeButton.OnClick = [this] {
    ResumeChosen = true;
    Close();
  };
  // ResumeChosen stays false here, and also when the close box is used, so PauseDialog reports
  // both as an abort.
  AbortButton.OnClick = [this] { Close(); };
  Created();
}

void TPauseMacro::FormShow() {
  TRunTimeWindow::FormShow();
  MacroTitleLabel.SetCaption(MacroTitle);
  SetCaption(HotKeyName.empty() ? "Pause" : "Pause (" + HotKeyName + ")");
  const int height = PauseWindowHeight(Message);
  if (!Message.empty()) {
    MessageLabel.SetCaption(Message);
    MessageLabel.SetHeight(PauseMessageHeight(Message));
    MessageLabel.Show();
  }
  // The outer size is what the screen clamp counted with; the frame takes
  // what it needs of it.
  // The frame in the form's units: the window's outer size is on the screen's
  // pixels, its client size in the form's.
  const int frameW = forms::ToDesign(*this, Width()) - ClientWidth();
  const int frameH = forms::ToDesign(*this, Height()) - ClientHeight();
  SetClientSize(kPauseWindowWidth - frameW, height - frameH);
  // The buttons begin where the message label ends: 65 bytes give a label of 57 and a window of
  // 151, so the buttons stand at 99, which is the label's top of 42 plus 57.
  ResumeButton.SetTop(height - 52);
  AbortButton.SetTop(height - 52);
  SetLeft(WantedLeft);
  SetTop(WantedTop);
}

void TPauseMacro::FormActivate() {
  // The user goes on working in the target window while the pause floats.
  if (FocusBackTo != platform::kNoWindow) Ctx().Platform().Windows().SetForegroundWindow(FocusBackTo);
}

// ---- Repeat count -------------------------------------------------------

TRepeatPrompt::TRepeatPrompt(forms::Owner owner) : TRunTimeWindow(owner, 167, 56) {
  SetCaption("Macro Repeat");
  TheMessage.SetAlignment(forms::Alignment::Right);
  // Four decimal digits reach 9999 at most, well within the 16 bits to which DoRepPrompt narrows
  // the count; FormCloseQuery still checks the whole range.
  NumReps.SetMaxLength(4);
  SetOkButton(OkButton);
  Created();
}

void TRepeatPrompt::FormShow() {
  TRunTimeWindow::FormShow();
  NumReps.SetFocus();
}

bool TRepeatPrompt::FormCloseQuery() {
  const std::string text = Trimmed(NumReps.Text());
  bool whole = false;
  const std::int64_t count = base::ReadLenientInt(text, &whole);
  // A negative count would become a huge one; it is refused like a typo.
  if (!whole || count < 0 || count > 0xFFFF) {
    MessageBox("Invalid numeric value entered.  Please Correct", "Error");
    NumReps.SetFocus();
    return false;
  }
  RepeatCount = static_cast<std::int32_t>(count);
  return true;
}

// ---- Value input --------------------------------------------------------

TInputAValue::TInputAValue(forms::Owner owner) : TRunTimeWindow(owner, 204, 94) {
  TheMessage.SetWordWrap(true);
  TheMessage.SetShowAccelChar(false);
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  Created();
}

void TInputAValue::FormShow() {
  TRunTimeWindow::FormShow();
  EnteredValue.clear();
  static constexpr const char* kCaptions[] = {"Input Text", "Input Integer", "Input Decimal"};
  // A kind outside 1 to 3 must not index the table; it gets no caption and is accepted as plain
  // text, since neither number check applies to it.
  SetCaption(ValueKind >= 1 && ValueKind <= 3 ? kCaptions[ValueKind - 1] : "");
  const int n = CalcMessageSize(TheMessage, PromptText, 196);
  TheMessage.SetHeight(n * kLineHeight);
  TheMessage.SetCaption(PromptText);
  Value.SetTop(n * kLineHeight + 8);
  OkButton.SetTop(Value.Top() + Value.Height() + 4);
  SetClientHeight(OkButton.Top() + OkButton.Height() + 4);
  Value.SetFocus();
}

// The number checks only decide whether the text is accepted; what is kept is the trimmed text,
// not the parsed number, cut to 255 bytes.
void TInputAValue::OkButtonClick() {
  const std::string text = Trimmed(Value.Text());
  if (ValueKind == 2 && !IsWholeNumber(text)) {
    MessageBox("Invalid integer value entered.  Please correct.", "Error");
    Value.SetFocus();
    return;
  }
  if (ValueKind == 3 && !IsDecimalNumber(text)) {
    MessageBox("Invalid decimal value entered.  Please correct.", "Error");
    Value.SetFocus();
    return;
  }
  EnteredValue = text.substr(0, 255);
  SetModalResult(forms::mrOk);
}

// ---- Choice menu --------------------------------------------------------

TShowAMenu::TShowAMenu(forms::Owner owner) : TRunTimeWindow(owner, 299, 347) {
  TheMessage.SetWordWrap(true);
  TheMessage.SetShowAccelChar(false);
  for (int i = 0; i < 10; ++i) {
    radios_.push_back(std::make_unique<forms::RadioButton>(RadioPanel, "", forms::Bounds{4, 8 + 20 * i, 283, 17}));
    checks_.push_back(std::make_unique<forms::CheckBox>(CheckPanel, "", forms::Bounds{4, 8 + 20 * i, 283, 17}));
  }
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  Created();
}

int TShowAMenu::GetMenuItems() {
  MenuItems.clear();
  std::string_view text(MenuItemText);
  auto add = [this](std::string_view item) {
    std::string trimmed = Trimmed(item);
    if (!trimmed.empty() && MenuItems.size() < 10) MenuItems.push_back(std::move(trimmed));
  };
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r')) {
    add(text.substr(0, cr));
    // Skips the carriage return and the character after it, taken to be the line feed. The min
    // covers a carriage return at the very end, where cr + 2 would pass the end.
    text.remove_prefix(std::min(cr + 2, text.size()));
  }
  add(text);
  MenuCount = static_cast<std::int32_t>(MenuItems.size());
  const QFontMetrics metrics(Radio(1).Widget()->font());
  int widest = 0;
  for (const std::string& item : MenuItems) widest = std::max(widest, metrics.horizontalAdvance(forms::ToQt(item)));
  // A widest item of 250 gives 280; FormShow takes off 8 for the panel and 8 more for the buttons,
  // which leaves 14 beside the text for the mark. Short items still get 200.
  return std::max(widest + 30, 200);
}

void TShowAMenu::FormShow() {
  TRunTimeWindow::FormShow();
  // ShowChoiceMenu stores this whichever way the window closes, so a menu left without Ok sets the
  // variable to an empty string.
  MenuChoice.clear();
  SetCaption(MenuTitle);
  const int width = GetMenuItems();
  const int n = CalcMessageSize(TheMessage, PromptText, width, true);
  TheMessage.SetCaption(PromptText);
  TheMessage.SetBounds({4, 4, width - 8, n * kLineHeight});
  const forms::Bounds panel{4, n * kLineHeight + 8, width - 8, MenuCount * 20 + 12};
  RadioPanel.SetBounds(panel);
  CheckPanel.SetBounds(panel);
  SetClientWidth(width);
  OkButton.SetBounds({(width - OkButton.Width()) / 2, panel.Top + panel.Height + 4, OkButton.Width(),
                      OkButton.Height()});
  SetClientHeight(OkButton.Top() + OkButton.Height() + 4);
  const bool single = MenuKind == 1;
  RadioPanel.SetVisible(single);
  RadioPanel.SetEnabled(single);
  CheckPanel.SetVisible(!single);
  CheckPanel.SetEnabled(!single);
  for (int i = 1; i <= 10; ++i) {
    const bool used = i <= MenuCount;
    const std::string caption = used ? MenuItems[static_cast<std::size_t>(i - 1)] : std::string();
    for (forms::ButtonControl* c : {static_cast<forms::ButtonControl*>(&Radio(i)),
                                    static_cast<forms::ButtonControl*>(&Check(i))}) {
      c->SetWidth(panel.Width - 8);
      c->SetVisible(used);
      c->SetEnabled(used);
      c->SetCaption(caption);
    }
  }
}

// Writes one letter for each checked item in list order: items 1 and 3 give AC, and no choice
// gives an empty string.
void TShowAMenu::OkButtonClick() {
  MenuChoice.clear();
  for (int i = 1; i <= 10; ++i) {
    const bool checked = MenuKind == 1 ? Radio(i).Checked() : Check(i).Checked();
    if (!checked) continue;
    MenuChoice += static_cast<char>('A' + i - 1);
    if (MenuKind == 1) break;
  }
  SetModalResult(forms::mrOk);
}

// ---- Question -----------------------------------------------------------

TShowAQuestion::TShowAQuestion(forms::Owner owner) : TRunTimeWindow(owner, 299, 71) {
  TheMessage.SetWordWrap(true);
  TheMessage.SetShowAccelChar(false);
  OkButton.OnClick = [this] {
    QuestionOk = true;
    SetModalResult(forms::mrOk);
  };
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

void TShowAQuestion::FormShow() {
  TRunTimeWindow::FormShow();
  QuestionOk = false;
  const int n = CalcMessageSize(TheMessage, PromptText, 292);
  TheMessage.SetAlignment(n == 1 ? forms::Alignment::Center : forms::Alignment::Left);
  TheMessage.SetHeight(n * kLineHeight);
  TheMessage.SetCaption(PromptText);
  OkButton.SetTop(TheMessage.Top() + n * kLineHeight + 4);
  CancelButton.SetTop(OkButton.Top());
  SetClientHeight(OkButton.Top() + OkButton.Height() + 4);
}

// ---- Password -----------------------------------------------------------

TProcessPassword::TProcessPassword(forms::Owner owner) : TRunTimeWindow(owner, 204, 94) {
  SetCaption("Password Protection");
  TheMessage.SetWordWrap(true);
  Password.SetPasswordChar('*');
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  // PasswordOk stays false, which makes PromptCommand abort the whole play.
  AbortButton.OnClick = [this] { SetModalResult(forms::mrAbort); };
  Created();
}

void TProcessPassword::FormShow() {
  TRunTimeWindow::FormShow();
  PasswordOk = false;
  Password.SetFocus();
}

// The typed text is trimmed and then has to equal the expected one exactly, case included. A wrong
// entry keeps the form open for another try.
void TProcessPassword::OkButtonClick() {
  if (Trimmed(Password.Text()) != ExpectedPassword) {
    MessageBox("Incorrect password entered.", "Error");
    if (OnWrongPassword) OnWrongPassword();
    Password.SetFocus();
    return;
  }
  PasswordOk = true;
  SetModalResult(forms::mrOk);
}

}  // namespace player
