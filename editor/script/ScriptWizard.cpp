/*
 * Shows a modal palette of command buttons through which the user adds lines to the script editor.
 * Two static tables drive it: the constructor turns each button row into a picture button and
 * label on its page, and pop-up menus are built from the second table when asked for. A mouse
 * click and an Alt letter, caught by an application-wide event filter, both end in ButtonClick,
 * which opens a pop-up or passes the command kind on to the editor. The insert method is kept in
 * the editor; the radio buttons mirror it on show and write changes straight back.
 */
#include "editor/script/ScriptWizard.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

#include <cctype>
#include <cmath>
#include <numbers>

#include "editor/commands/DialogEngine.h"
#include "editor/script/CommandsMenu.h"
#include "editor/script/Scripting.h"

namespace editor::script {

namespace {

// These page strings double as keys. RowFor compares them with the caption of the shown tab sheet,
// '&' included, so changing one here without the sheet's caption leaves that page without Alt
// letters.
constexpr std::string_view kText = "&Text / Mouse";
constexpr std::string_view kSystem = "&System / Windows";
constexpr std::string_view kPrograms = "&Programs / Files";
constexpr std::string_view kMacro = "&Macro Control";

// Where each pop-up menu shows, from the palette's left and top edges.
struct PopupPlace {
  std::string_view Popup;
  int X, Y;
};
// PopupClick shows a menu only when its name stands here, spelled exactly as in the button and
// item tables ("VarPopUp" has a capital U, the others do not). A new pop-up needs an entry in all
// three.
constexpr PopupPlace kPopupPlaces[] = {
    {"KeyPopup", 300, 116}, {"VarPopUp", 50, 146}, {"IfPopup", 300, 196}, {"MiscPopup", 300, 228}, {"FilePopup", 50, 266},
};

// The letter after the caption's '&', upper case; 0 when it has none.
char AccelOf(std::string_view caption) {
  // "M&ouse Clicks" gives 'O'. A '&' that ends the caption counts as none. The cast to unsigned
  // char below is needed because toupper is undefined for negative values.
  const std::size_t amp = caption.find('&');
  if (amp == std::string_view::npos || amp + 1 >= caption.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[amp + 1])));
}

// The picture of a palette button: a tile in its page's colour with the row's symbol.
QPixmap SpeedPicture(forms::PictureButton& button, std::string_view page, std::string_view symbol) {
  QPixmap picture = button.NewGlyph();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // A page that matches none of the first three takes the last colour, so a further page would
  // share the purple of the macro page until it gets a case of its own.
  const QColor tile = page == kText      ? QColor(70, 120, 200)
                      : page == kSystem   ? QColor(60, 150, 90)
                      : page == kPrograms ? QColor(200, 120, 40)
                                          : QColor(140, 80, 170);
  const QRectF r = QRectF(picture.rect()).adjusted(1, 1, -1, -1);
  p.setPen(tile.darker(140));
  p.setBrush(tile);
  p.drawRoundedRect(r, 4, 4);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(symbol.size() > 2 ? 8 : 11);
  const QString text = QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size()));
  // The symbol stays inside the tile, clear of its rounded edge: a smaller
  // size first, then narrower letters if it is still too wide.
  const qreal room = r.width() - 4;
  while (font.pixelSize() > 7 && QFontMetricsF(font).horizontalAdvance(text) > room) font.setPixelSize(font.pixelSize() - 1);
  const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
  p.setFont(font);
  p.setPen(Qt::white);
  if (wide > room && room > 0) {
    // Scaling alone would pull the text towards the left edge, so the shift puts the centre back.
    // With the centre at 13 and a squeeze of 0.8, the shift is 2.6 and 13 * 0.8 + 2.6 is 13 again.
    // The translation has to come before the scale, or it would be scaled too.
    const qreal squeeze = room / wide;
    p.translate(r.center().x() * (1 - squeeze), 0);
    p.scale(squeeze, 1);
  }
  p.drawText(r, Qt::AlignCenter, text);
  return picture;
}

}  // namespace

// The order must match the list of sheets in the constructor, which uses a page's index here to
// pick the sheet its buttons go on.
const std::vector<std::string_view>& WizardPages() {
  static const std::vector<std::string_view> pages = {kText, kSystem, kPrograms, kMacro};
  return pages;
}

// A row with a kind adds that command; a row with kind 0 opens the pop-up it names. Row order
// within a page is the order of its buttons, and each Alt letter may occur once per page, since
// RowFor takes the first match. The table is static, so pointers to its rows stay good for the
// whole run.
const std::vector<WizardButtonRow>& WizardButtons() {
  static const std::vector<WizardButtonRow> rows = {
      {kText, "TextSpeed", "&Enter Text, Symbols, Keystrokes", 1, {}, "Abc"},
      {kText, "MouseSpeed", "M&ouse Clicks, Movements, Wheel", 24, {}, "+"},
      {kText, "DateSpeed", "Insert &Date (current, past or future)", 2, {}, "31"},
      {kText, "TimeSpeed", "I&nsert Time", 3, {}, "Hr"},
      {kText, "ClipSpeed", "&Clipboard Functions (copy, paste)", 37, {}, "Clip"},
      {kText, "RemarkSpeed", "Enter a Comment or &Remark", 29, {}, "//"},
      {kText, "AltSpeed", "&Alt, Ctrl, Shift, Win, Caps, Num, Scroll", 0, "KeyPopup", "Alt"},
      {kText, "TFileSpeed", "&Insert a Text File", 15, {}, "TXT"},
      {kText, "EncryptSpeed", "Encr&ypted Text", 113, {}, "***"},
      {kSystem, "CDRomSpeed", "&Audio CD Functions", 56, {}, "CD"},
      {kSystem, "NetworkSpeed", "&Network Connections", 52, {}, "Net"},
      {kSystem, "SizeSpeed", "Set a Window Si&ze or Position", 16, {}, "<>"},
      {kSystem, "MaxSpeed", "Maximize, Minimize, etc &Windows", 19, {}, "[ ]"},
      {kSystem, "DialSpeed", "&Dial-Up Networking", kDialUpKind, {}, "Dial"},
      {kSystem, "SpeakerSpeed", "Spea&ker Controls", 87, {}, "Vol"},
      {kSystem, "PrinterSpeed", "Set De&fault Printer", 72, {}, "Prn"},
      {kSystem, "ScreenSpeed", "Set S&creen Resolution", 73, {}, "Res"},
      {kSystem, "DesktopSpeed", "T&ile, Cascade, Minimize Desktop", 67, {}, "Tile"},
      {kSystem, "RebootSpeed", "&Reboot, Logoff, Shutdown", 75, {}, "Off"},
      {kSystem, "SaverSpeed", "Screen Sa&ver Settings, Wallpaper", 81, {}, "Wall"},
      {kSystem, "ControlSpeed", "&Open or Run Control Panel", 118, {}, "Set"},
      {kPrograms, "LaunchSpeed", "&Activate / Launch Programs", 33, {}, "Run"},
      {kPrograms, "WebSpeed", "&Launch a Web Site", 43, {}, "www"},
      {kPrograms, "DOSFileSpeed", "&Delete, Copy, Rename Files, etc", 46, {}, "File"},
      {kPrograms, "FTPSpeed", "&FTP Download", 44, {}, "FTP"},
      {kPrograms, "SoundSpeed", "Pla&y a Sound", 13, {}, "Snd"},
      {kPrograms, "FolderSpeed", "&Open Folder In Explorer", 66, {}, "Dir"},
      {kPrograms, "VideoSpeed", "Play a &Video Clip", 55, {}, "Vid"},
      {kPrograms, "EMailSpeed", "Send &E-Mail", 112, {}, "@"},
      {kMacro, "SpeedSpeed", "Set &Keyboard or Mouse Speed", 8, {}, ">>"},
      {kMacro, "DelaySpeed", "Insert a &Delay", 4, {}, "Wait"},
      {kMacro, "RepeatSpeed", "&Repeat Loop", 6, {}, "Loop"},
      {kMacro, "WaitSpeed", "&Wait For Window", 93, {}, "Win?"},
      {kMacro, "BuildSpeed", "Play, Delete, &Activate Macros", 51, {}, "Mac"},
      {kMacro, "PauseSpeed", "Ma&cro Pause", 5, {}, "||"},
      {kMacro, "NewSpeed", "&Load New Macro File", 14, {}, "New"},
      {kMacro, "TBoxSpeed", "Display a Text &Box", 54, {}, "Box"},
      {kMacro, "VarSpeed", "Define and Manipulate &Variables", 0, "VarPopUp", "Var"},
      {kMacro, "IfThenSpeed", "If - The&n - Else Logic", 0, "IfPopup", "If"},
      {kMacro, "PassSpeed", "Password Prot&ection", 124, {}, "Key"},
      {kMacro, "MiscSpeed", "Miscellane&ous: Endif, Else, Abort", 0, "MiscPopup", "End"},
      {kMacro, "FileSpeed", "Process Text &File", 0, "FilePopup", "Rows"},
      {kMacro, "MenuSpeed", "Prompt With Men&u", 133, {}, "Menu"},
      {kMacro, "LogSpeed", "Log Message To F&ile", 131, {}, "Log"},
  };
  return rows;
}

// Items appear in their menu in the order of this table. Their kinds go straight to
// AddCommandClick, so a 0 here would not open a further menu as it does in the button table.
const std::vector<WizardPopupRow>& WizardPopupItems() {
  static const std::vector<WizardPopupRow> rows = {
      {"VarPopUp", "SetStrings", "Set &Text String Variables", 125},
      {"VarPopUp", "SetInteger", "Set &Integer Variables", 126},
      {"VarPopUp", "SetDecimal", "Set &Decimal Variables", 127},
      {"VarPopUp", "ManStrings", "&Manipulate Text String Variables", 128},
      {"VarPopUp", "ManInteger", "M&anipulate Integer Variables", 129},
      {"VarPopUp", "ManDecimal", "Ma&nipulate Decimal Variables", 130},
      {"IfPopup", "PopVars", "If &Variables", 140},
      {"IfPopup", "PopOther", "If &Other", 141},
      {"IfPopup", "PopMess", "If &Message", 146},
      {"MiscPopup", "EndIfPop", "&Endif", 137},
      {"MiscPopup", "ElsePop", "E&lse", 138},
      {"MiscPopup", "StopPop", "&Macro Stop", 139},
      {"MiscPopup", "TerminateKeyloom1", "&Terminate Keyloom", 151},
      {"FilePopup", "AsciiPop", "&ASCII Delimited Text File", 120},
      {"FilePopup", "TextPop", "&Text File", 122},
      {"KeyPopup", "AltMenu", "&Alt, Win, Ctrl, Shift Keys Up or Down", 40},
      {"KeyPopup", "CapsMenu", "&Caps Lock, Num Lock, Scroll Lock On or Off", 152},
  };
  return rows;
}

// A button of the table with the label beside it, on its page.
struct TDoWizard::Speed {
  // Points into the static table of WizardButtons, so it is not owned and outlives the form.
  const WizardButtonRow* Row;
  std::unique_ptr<forms::PictureButton> Button;
  std::unique_ptr<forms::Label> Caption;
};

// Alt plus a letter of the shown page runs its button before any other
// control sees the key.
class TDoWizard::Keys : public QObject {
 public:
  // Installed on the application, the filter sees the events of every window, which is why
  // eventFilter has to check whose key it is. Qt drops the filter by itself when this object is
  // destroyed.
  explicit Keys(TDoWizard& form) : form_(form) { QApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The modifiers must be Alt and nothing else, so Alt+Shift+A, for one, passes through
    // untouched.
    if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows are left alone, and so are events sent to objects that are not
    // widgets.
    if (!widget || widget->window() != form_.Dialog()) return false;
    const char letter = static_cast<char>('A' + (key->key() - Qt::Key_A));
    if (!form_.RowFor(letter)) return false;
    // The override is taken so that the press reaches us, not a tab or
    // button whose accelerator shares the letter.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    return form_.FormKeyDown(letter);
  }

 private:
  TDoWizard& form_;
};

TDoWizard::TDoWizard(TDoScripting& editor) : Form(forms::Owner(static_cast<forms::Form&>(editor))), editor_(editor) {
  SetCaption("Scripting Wizard");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(542, 350);
  ExitButton.SetCancel(true);
  InsertPanel.SetBevel(forms::Bevel::None);
  const std::vector<forms::TabSheet*> sheets = {&TextSheet, &SystemSheet, &ProgramSheet, &MacroSheet};
  // Two columns of buttons on each page, down the first column first.
  constexpr int kRows = 8, kStep = 30, kSize = 26, kColumn = 256, kLabel = 224;
  // Buttons placed so far on each sheet, by the same index as the sheets.
  std::vector<int> placed(sheets.size(), 0);
  for (const WizardButtonRow& row : WizardButtons()) {
    // The search below has no end check: it relies on every row's page being one of WizardPages.
    std::size_t page = 0;
    while (WizardPages()[page] != row.Page) ++page;
    // The ninth button of a page has at = 8, so it starts the second column at x = 6 + 256 = 262,
    // y = 6. Two columns hold 16 buttons; a seventeenth would start at x = 518, and its 26 pixels
    // would run past the 542 of the client width.
    const int at = placed[page]++;
    const int x = 6 + (at / kRows) * kColumn, y = 6 + (at % kRows) * kStep;
    Speed s{&row, std::make_unique<forms::PictureButton>(*sheets[page], "", forms::Bounds{x, y, kSize, kSize}),
            std::make_unique<forms::Label>(*sheets[page], row.Caption, forms::Bounds{x + kSize + 4, y + 5, kLabel, 16})};
    // The label shows its Alt letter; the palette's own key handling runs the button.
    s.Caption->SetFocusControl(*s.Button);
    s.Button->SetGlyph(SpeedPicture(*s.Button, row.Page, row.Symbol));
    // The handler keeps a pointer to the table row, not a reference to the loop's variable or to
    // the Speed, which moves when the vector grows.
    s.Button->OnClick = [this, r = &row] { ButtonClick(*r); };
    speeds_.push_back(std::move(s));
  }
  DoBefore.OnClick = [this] { DoBeforeClick(); };
  DoAfter.OnClick = [this] { DoAfterClick(); };
  DoAtEnd.OnClick = [this] { DoAtEndClick(); };
  ExitButton.OnClick = [this] { ExitButtonClick(); };
  n.OnClick = [this] { nClick(); };
  keys_ = std::make_unique<Keys>(*this);
  Created();
}

TDoWizard::~TDoWizard() {
  // The filter goes first, so no key can reach the form once its buttons are gone. The buttons and
  // labels are then destroyed while the sheets they were made on still exist.
  keys_.reset();
  speeds_.clear();
}

forms::PictureButton* TDoWizard::SpeedButton(std::string_view name) const {
  for (const Speed& s : speeds_)
    if (s.Row->Name == name) return s.Button.get();
  return nullptr;
}

// Buttons that open a pop-up have kind 0 and stay enabled whatever the editor supports; the items
// behind them are checked in AddCommandClick when chosen.
void TDoWizard::FormShow() {
  SetColors();
  CenterOnScreen();
  // A command whose dialog has not come yet is not offered.
  for (const Speed& s : speeds_) s.Button->SetEnabled(s.Row->Kind == 0 || editor_.HasBridge(s.Row->Kind));
  // The editor's Insertion items are ticked by "Insert Method" (none for a
  // value outside 1 … 3). Checking a radio runs its click, which writes the
  // same value back.
  DoBefore.SetChecked(editor_.MenuInsBefore.Checked());
  DoAfter.SetChecked(editor_.MenuInsAfter.Checked());
  DoAtEnd.SetChecked(editor_.MenuInsAtEnd.Checked());
}

// The page is compared first because pages reuse letters: 'A' is the Alt key button on the text
// page and the audio CD button on the system page. Null when no page is shown or no caption on it
// has the letter.
const WizardButtonRow* TDoWizard::RowFor(char letter) const {
  const forms::TabSheet* shown = MyPage.ActivePage();
  if (!shown) return nullptr;
  for (const WizardButtonRow& row : WizardButtons())
    if (row.Page == shown->Caption() && AccelOf(row.Caption) == letter) return &row;
  return nullptr;
}

bool TDoWizard::FormKeyDown(char letter) {
  const WizardButtonRow* row = RowFor(letter);
  if (!row) return false;
  forms::PictureButton* button = SpeedButton(row->Name);
  // A disabled button still uses up its key, so the letter does not go on to another control with
  // the same accelerator.
  if (!button || !button->Enabled()) return true;
  ButtonClick(*row);
  return true;
}

void TDoWizard::ButtonClick(const WizardButtonRow& row) {
  if (row.Kind == 0) return PopupClick(row.Popup);
  AddCommandClick(row.Kind);
}

// The menu is built anew on each call. Its place is relative to the form, so with the form at 400,
// 200 "IfPopup" opens at 700, 396.
void TDoWizard::PopupClick(std::string_view popup) {
  std::vector<forms::MenuItem> items;
  for (const WizardPopupRow& row : WizardPopupItems()) {
    if (row.Popup != popup) continue;
    forms::MenuItem item;
    item.Caption = std::string(row.Caption);
    item.OnClick = [this, kind = row.Kind] { AddCommandClick(kind); };
    items.push_back(std::move(item));
  }
  for (const PopupPlace& place : kPopupPlaces)
    if (place.Popup == popup) Ctx().PopupMenu(items, Left() + place.X, Top() + place.Y);
}

void TDoWizard::AddCommandClick(int kind) {
  // Pop-up items are not greyed out, so this is where a kind the editor cannot take is dropped,
  // without a message.
  if (!editor_.HasBridge(kind) || !editor_.KindOffered(kind)) return;
  // Read again for each command, as the user may have picked another insert method while the
  // wizard stayed open.
  editor_.AddStyle = editor_.GetAddStyle();
  // When no line was added the question is skipped and the wizard stays open for another choice.
  if (!editor_.AddLine(kind)) return;
  if (MessageBox(kWizardAddedText, "Added", forms::MessageButtons::YesNo) == forms::mrNo) Close();
}

// Takes 1 for before, 2 for after and 3 for at end. The form stores no copy, so the choice
// outlasts the wizard.
void TDoWizard::SetMethod(int method) {
  editor_.SetInsertMethod(method);
}

void TDoWizard::DoBeforeClick() { SetMethod(1); }
void TDoWizard::DoAfterClick() { SetMethod(2); }
void TDoWizard::DoAtEndClick() { SetMethod(3); }

void TDoWizard::nClick() { commands::ShowHelp(*this, "Command Wizard"); }

void DrawWizardButton(forms::PictureButton& button) {
  QPixmap picture = button.NewGlyph();
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = button.Widget()->font();
  font.setPointSize(8);
  p.setFont(font);
  p.setPen(button.Widget()->palette().color(QPalette::WindowText));
  const int w = picture.width();
  p.drawText(QRect(0, 2, w, 14), Qt::AlignHCenter | Qt::AlignTop, "Command");
  // TextShowMnemonic draws the '&' as an underline below the z; being part of a picture, it sets
  // up no shortcut.
  p.drawText(QRect(0, 16, w, 14), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextShowMnemonic,
             "Wi&zard");
  // The wizard's picture: a wand with a star at its tip, 43 pixels wide.
  const int left = (w - 43) / 2, top = picture.height() - 18;
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.drawLine(left + 4, top + 15, left + 30, top + 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 180, 30));
  QPainterPath star;
  const QPointF c(left + 35, top + 5);
  // Ten points 36 degrees apart, alternating between the outer radius 5.5 and the inner 2.2, make
  // a five-pointed star. It starts at -90 degrees, which is straight up because y grows downwards:
  // the first point is 5.5 above the centre.
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 5.5 : 2.2;
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) star.moveTo(pt);
    else star.lineTo(pt);
  }
  star.closeSubpath();
  p.drawPath(star);
  // The painter must let go of the pixmap before it is handed on as the glyph.
  p.end();
  button.SetGlyph(picture);
}

void RunWizard(TDoScripting& editor) {
  // The form lives on the stack for just the modal run, so its key filter is gone once this
  // returns.
  TDoWizard wizard(editor);
  wizard.ShowModal();
}

}  // namespace editor::script
