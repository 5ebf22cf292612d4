/*
 * Lets the user put a popup or floating menu together from existing macros and writes it into the
 * caller's macro record. Two vectors, `available_` and `menu_`, hold the rows of the two list
 * boxes; a change goes into the vectors first, then `ShowLists` refills the boxes and
 * `EnableDisable` sets the buttons. `FormShow` loads the dialog from `cur_`, and `OkButtonClick`
 * checks the input and writes it back. `EditMenu` runs this for a menu that exists already, stores
 * the record and tells the player. `IsModify`, `IsFloating` and `MenuNumber` must be set before
 * the dialog is shown, because `FormShow` and `FillIt` read them.
 */
#include "editor/activation/BuildMenu.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/Number.h"
#include "base/OsPath.h"
#include "base/Text1252.h"
#include "editor/activation/MacroOpener.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/MainLink.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/ScriptLines.h"
#include "foundation/CommandCodes.h"
#include "foundation/CommandSwitches.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"
#include "platform/Platform.h"

namespace editor::activation {

namespace {

using foundation::TMacroRec;

constexpr std::string_view kIconsFolder = "Icons";
// A size's position here is the digit a menu record stores for it, so the order must stay.
// `FormShow` accepts the digits 0 to 4; a sixth size needs that range widened too.
constexpr std::string_view kIconSizes[] = {"16 x 16", "24 x 24", "32 x 32", "48 x 48", "64 x 64"};

// Scopes a menu never holds: the five system commands, and floating menus,
// which stand on the screen by themselves.
bool NeverInAMenu(foundation::TScopeCode scope) {
  return scope == foundation::scSystem || scope == foundation::scFloatingMenu;
}

// The text cut from its end until it fits `width` pixels.
QString FitText(const QFontMetrics& metrics, QString text, int width) {
  while (!text.isEmpty() && metrics.horizontalAdvance(text) > width) text.chop(1);
  // A width of zero or less ends with an empty text, because the loop also stops when nothing is
  // left to cut.
  return text;
}

// Record texts are Windows-1252 bytes while `fromStdString` reads UTF-8; without the conversion,
// letters beyond ASCII would be drawn wrongly.
QString Q(std::string_view cp1252) { return QString::fromStdString(base::Cp1252ToUtf8(cp1252)); }

}  // namespace

std::string MenuEntryInfo(const TMacroRec& m) {
  std::string activation;
  // Only the special activations have a case; every other code is taken for a hot key and named by
  // `ActivationText`.
  switch (m.Activation) {
    case foundation::acTimedMacro: activation = "Timed Macro"; break;
    case foundation::acMouseClick: activation = "Mouse Click"; break;
    case foundation::acFloatingMenu: activation = "Floating Menu"; break;
    case foundation::acSnipword: activation = "Snipword: " + m.Snipword.Str(); break;
    case foundation::acWindowTitle: activation = "Window Title"; break;
    case foundation::acNone: activation = "None"; break;
    default: activation = "Hot Key: " + ActivationText(m.Activation, {}); break;
  }
  std::string scope;
  // A scope that is none of the three named here is shown as a window scope, with the record's
  // title and whether the window must be topmost or just active.
  switch (m.Scope) {
    case foundation::scGlobal: scope = "Scope: GLOBAL"; break;
    case foundation::scPopupMenu: scope = "Scope: Popup Menu"; break;
    case foundation::scFloatingMenu: scope = "Scope: Floating Menu"; break;
    default:
      scope = "Scope: " + m.Title.Str() + (m.TopmostOnly ? " \"Window\" (Topmost Only)" : " \"Window\" (If Active)");
  }
  std::vector<std::string> parts = {activation, "Name: " + m.Nickname.Str(), scope,
                                    m.Active ? "Active: Yes" : "Active: No"};
  // "Schdedule" is the box's own spelling.
  if (m.Activation == foundation::acTimedMacro) parts.push_back("Schdedule: " + GetSched(m));
  // The script is turned into text as a whole and then cut, so a long macro shows its first 100
  // bytes only.
  parts.push_back("Macro: " + script::ScriptAsText(m.Script).substr(0, 100));
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "\r\n\r\n") + part;
  return text;
}

InfoListBox::InfoListBox(forms::Container& parent, const forms::Bounds& bounds) : ListBox(parent, bounds) {
  // The rows' mouse buttons reach the list's viewport, not the list.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget())) Watch(area->viewport());
}

// Calls `OnRowInfo` when the right button goes down and comes up on the same row: pressed on row 3
// and released on row 4, nothing is shown. Mouse events return false here, so the list still
// handles them itself.
bool InfoListBox::FilterEvent(QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return ListBox::FilterEvent(event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const auto* area = qobject_cast<QAbstractScrollArea*>(Widget());
  if (!area) return false;
  // The event's position counts from the viewport, which can lie inside the list's frame, so it is
  // mapped to the list before `ItemAtPos` is asked for the row.
  const QPoint at = area->viewport()->mapTo(Widget(), mouse->position().toPoint());
  const int row = ItemAtPos(at.x(), at.y());
  if (type == QEvent::MouseButtonPress) {
    // A press of another button stores -1, which also cancels a right click that was begun before.
    downRow_ = mouse->button() == Qt::RightButton ? row : -1;
    return false;
  }
  // The test for `row >= 0` is needed because a press and a release that both miss the rows would
  // otherwise match as -1.
  const bool show = mouse->button() == Qt::RightButton && row >= 0 && row == downRow_;
  // Cleared before the callback, which opens a message box, so that no old press is left while
  // that box is open.
  downRow_ = -1;
  if (show && OnRowInfo) OnRowInfo(row);
  return false;
}

// `curMacro` is kept by reference: OK writes straight into the caller's record, and `EditMenu`
// stores that same record afterwards.
TDoBuildMenu::TDoBuildMenu(forms::Form& owner, MainLink& link, TMacroRec& curMacro, const hook::TGlobData& glob)
    : Form(forms::Owner(owner)), link_(link), cur_(curMacro), glob_(glob) {
  SetCaption("Build Macro Menu");
  SetClientSize(600, 440);
  SetBorderStyle(forms::BorderStyle::Dialog);
  for (std::string_view size : kIconSizes) IconSize.AddItem(size);
  NickName.SetMaxLength(static_cast<int>(decltype(TMacroRec::Nickname)::Capacity));
  // Two digits are enough for the 1 to 20 that `OkButtonClick` accepts.
  NumPerRow.SetMaxLength(2);
  for (forms::ListBox* list : {&OptionBox, &Script}) {
    list->SetOwnerDraw(18);
    list->OnClick = [this] { EnableDisable(); };
  }
  // The index is checked because the vectors change before the boxes are refilled, so a row may be
  // painted while the two differ.
  OptionBox.OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect, bool selected) {
    if (index >= 0 && index < static_cast<int>(available_.size()))
      DrawRow(canvas, available_[static_cast<std::size_t>(index)], rect, selected);
  };
  Script.OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect, bool selected) {
    if (index >= 0 && index < static_cast<int>(menu_.size()))
      DrawRow(canvas, menu_[static_cast<std::size_t>(index)], rect, selected);
  };
  OptionBox.OnDblClick = [this] { AddButtonClick(); };
  OptionBox.OnRowInfo = [this](int row) { DoOBInfo(row); };
  Script.OnRowInfo = [this](int row) { DoSBInfo(row); };
  AddButton.OnClick = [this] { AddButtonClick(); };
  InsertBefore.OnClick = [this] { InsertBeforeClick(); };
  InsertAfter.OnClick = [this] { InsertAfterClick(); };
  RemoveIt.OnClick = [this] { RemoveItClick(); };
  DoUp.OnClick = [this] { DoUpClick(); };
  DoDown.OnClick = [this] { DoDownClick(); };
  for (forms::RadioButton* style : {&ShowText, &ShowIcon, &ShowNick}) style->OnClick = [this] { StyleClick(); };
  MySpeed.OnClick = [this] { MySpeedClick(); };
  MySpeed2.OnClick = [this] { MySpeedClick(); };
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  MenuSave.OnClick = [this] { OkButtonClick(); };
  CancelButton.SetCancel(true);
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Build Macro Menu"); };
  MenuHelp.OnClick = [this] { HelpButton.Click(); };
  Created();
}

// Macro numbers start at 1 and index `macros_` less one: with 12 macros, number 12 gives index 11,
// while 0 and 13 give null. This needs the list to be in number order without gaps.
const MacroListItem* TDoBuildMenu::Item(int macro) const {
  return macro >= 1 && macro <= static_cast<int>(macros_.size()) ? &macros_[static_cast<std::size_t>(macro - 1)]
                                                                 : nullptr;
}

void TDoBuildMenu::FormShow() {
  TrayChanged = 0;
  macros_ = MacroListItems(glob_, link_.Program().Settings);
  if (IsModify) {
    NickName.SetText(cur_.Nickname.View());
    // A menu record keeps its options in `Snipword`: 'Y' for the tray, then the style ('1' text,
    // '2' icon, anything else nickname), then the index of the icon size. "Y23 " means in the
    // tray, shown as icons, 48 x 48.
    const std::string_view options = cur_.Snipword.View();
    // A position past the end reads as a space, so a short or empty text gives no tray, the
    // nickname style and the first size.
    const auto option = [&](std::size_t i) { return i < options.size() ? options[i] : ' '; };
    SysTray.SetChecked(option(0) == 'Y');
    (option(1) == '1' ? ShowText : option(1) == '2' ? ShowIcon : ShowNick).SetChecked(true);
    const char size = option(2);
    IconSize.SetItemIndex(size >= '0' && size <= '4' ? size - '0' : 0);
    NumPerRow.SetText(std::to_string(cur_.MenuPerRow));
    (cur_.MenuVertical != 0 ? Vert : Horz).SetChecked(true);
    IconName = cur_.IconName.Str();
    // `kMenuIconName` stands for the default menu picture and is not looked up in the Icons
    // folder. A picture that does not load falls back to it, and a later save then writes that
    // name.
    if (IconName != kMenuIconName && !LoadInIcon(IconName)) IconName = kMenuIconName;
    if (IconName == kMenuIconName) LoadInMenuIcon();
  } else {
    NickName.SetText("");
    SysTray.SetChecked(false);
    ShowNick.SetChecked(true);
    // `FillIt` reads the count from `cur_`, so a new menu must have it zeroed first. This changes
    // the caller's record at once, before any save.
    cur_.MenuCount = 0;
    IconName = kMenuIconName;
    LoadInMenuIcon();
    IconSize.SetItemIndex(0);
    Horz.SetChecked(true);
    NumPerRow.SetText("9");
  }
  if (IsFloating) {
    // Unchecked as well as hidden, because `OkButtonClick` reads the box whether it is visible or
    // not.
    SysTray.SetChecked(false);
    SysTray.Hide();
    SysTray.SetEnabled(false);
  }
  MenuType.SetCaption(IsFloating ? "Floating Menu" : "Popup Menu");
  StyleClick();
  FillIt();
  // The values to compare with on OK are taken last, after the floating case has cleared the tray
  // box, so that only the user's own changes count.
  OldNickName = NickName.Text();
  OldSysTray = SysTray.Checked() ? 1 : 0;
  EnableDisable();
}

void TDoBuildMenu::StyleClick() {
  IconPanel.SetVisible(ShowIcon.Checked());
  IconPanel.SetEnabled(ShowIcon.Checked());
}

void TDoBuildMenu::FillIt() {
  // An entry the menu may not hold (past the file's end, itself, a system
  // macro or a floating menu) is dropped as the available list drops it, so
  // that Save leaves it out too.
  const auto offered = [this](int n) {
    // `Item` gives null for a number past the end, so that test must come before the scope is
    // read.
    const MacroListItem* item = Item(n);
    return item && n != MenuNumber && !NeverInAMenu(item->Scope);
  };
  menu_.clear();
  // The count comes from the record and is held to the array's size; a larger one would read past
  // `MenuItems`.
  const std::size_t count = std::min<std::size_t>(cur_.MenuCount, cur_.MenuItems.size());
  for (std::size_t i = 0; i < count; ++i) {
    const int n = cur_.MenuItems[i];
    if (offered(n)) menu_.push_back({ActivationText(Item(n)->Activation, Item(n)->Snipword), n});
  }
  available_.clear();
  for (const MacroListItem& item : macros_) {
    const bool inMenu = std::any_of(menu_.begin(), menu_.end(), [&](const Entry& e) { return e.Macro == item.Macro; });
    if (!inMenu && offered(item.Macro))
      available_.push_back({ActivationText(item.Activation, item.Snipword), item.Macro});
  }
  // Sorted by the activation text; the stable sort leaves macros with the same text in the order
  // of `macros_`.
  std::stable_sort(available_.begin(), available_.end(),
                   [](const Entry& a, const Entry& b) { return a.Text < b.Text; });
  ShowLists(available_.empty() ? -1 : 0, -1);
}

// Row i of each box must be entry i of its vector, since the handlers use the selected row as an
// index. Refilling loses the selection, so the caller passes both rows, -1 for none, and calls
// `EnableDisable` afterwards.
void TDoBuildMenu::ShowLists(int available, int inMenu) {
  OptionBox.Clear();
  for (const Entry& e : available_) OptionBox.AddObject(e.Text, e.Macro);
  OptionBox.SetItemIndex(available);
  Script.Clear();
  for (const Entry& e : menu_) Script.AddObject(e.Text, e.Macro);
  Script.SetItemIndex(inMenu);
}

std::vector<int> TDoBuildMenu::Available() const {
  std::vector<int> numbers;
  for (const Entry& e : available_) numbers.push_back(e.Macro);
  return numbers;
}

// The order of these numbers is the order in which `OkButtonClick` writes them to the record.
std::vector<int> TDoBuildMenu::InMenu() const {
  std::vector<int> numbers;
  for (const Entry& e : menu_) numbers.push_back(e.Macro);
  return numbers;
}

void TDoBuildMenu::EnableDisable() {
  const int s = Script.ItemIndex();
  // For an empty menu this is -1, and with one entry it is 0, so that neither Up nor Down is
  // enabled.
  const int last = static_cast<int>(menu_.size()) - 1;
  RemoveIt.SetEnabled(s >= 0);
  DoUp.SetEnabled(s > 0);
  DoDown.SetEnabled(s >= 0 && s < last);
  const bool canAdd = !available_.empty() && OptionBox.ItemIndex() >= 0 && menu_.size() < kMaxMenuEntries;
  AddButton.SetEnabled(canAdd);
  // An insert goes before or after the entry chosen in the menu; with none
  // chosen only Add, at the end, says where the macro goes.
  for (forms::Button* button : {&InsertBefore, &InsertAfter}) button->SetEnabled(canAdd && s >= 0);
}

void TDoBuildMenu::AddButtonClick() {
  // `AddALine` takes the place from `AddMode`, so it is set before each call: 1 the end, 2 before
  // and 3 after the chosen menu entry.
  AddMode = 1;
  AddALine();
}

void TDoBuildMenu::InsertBeforeClick() {
  AddMode = 2;
  AddALine();
}

void TDoBuildMenu::InsertAfterClick() {
  AddMode = 3;
  AddALine();
}

void TDoBuildMenu::AddALine() {
  const int a = OptionBox.ItemIndex();
  if (a < 0 || a >= static_cast<int>(available_.size())) {
    MessageBox(kNoMacroChosenText, "Error");
    return;
  }
  // A double click adds too: the menu's limit holds here, not only on the buttons.
  if (menu_.size() >= kMaxMenuEntries) return;
  // Where the user chose: before or after the chosen menu entry; the end
  // when no entry is chosen.
  const int s = Script.ItemIndex();
  // With four entries and row 1 chosen, mode 1 gives 4, mode 2 gives 1 and mode 3 gives 2.
  int at = static_cast<int>(menu_.size());
  if (s >= 0 && AddMode == 2) at = s;
  if (s >= 0 && AddMode == 3) at = s + 1;
  at = std::min(at, static_cast<int>(menu_.size()));
  // The entry is copied into the menu before it is erased from the available list; the other way
  // round, `a` would name the next entry or none.
  menu_.insert(menu_.begin() + at, available_[static_cast<std::size_t>(a)]);
  available_.erase(available_.begin() + a);
  // The available list stays on the same row, now the next macro, or steps back to the last one.
  // The added entry becomes the chosen one, so repeated Insert After keeps the order of adding and
  // repeated Insert Before reverses it.
  ShowLists(available_.empty() ? -1 : std::min(a, static_cast<int>(available_.size()) - 1), at);
  EnableDisable();
}

void TDoBuildMenu::RemoveItClick() {
  const int s = Script.ItemIndex();
  if (s < 0 || s >= static_cast<int>(menu_.size())) {
    MessageBox(kNoMacroChosenText, "Error");
    return;
  }
  const Entry entry = menu_[static_cast<std::size_t>(s)];
  const auto back =
      std::find_if(available_.begin(), available_.end(), [&](const Entry& e) { return e.Macro > entry.Macro; });
  // The row is worked out before the insert, which may move the vector's storage and make `back`
  // invalid.
  const int at = static_cast<int>(back - available_.begin());
  available_.insert(back, entry);
  menu_.erase(menu_.begin() + s);
  // The entry that followed takes the removed one's row; after removing row 2 of three, row 1 is
  // chosen.
  ShowLists(at, menu_.empty() ? -1 : std::min(s, static_cast<int>(menu_.size()) - 1));
  EnableDisable();
}

void TDoBuildMenu::DoUpClick() { MoveEntry(-1); }

void TDoBuildMenu::DoDownClick() { MoveEntry(1); }

// Swaps the chosen entry with its neighbour and lets the selection follow it, so the same button
// can be pressed again. A move past either end does nothing.
void TDoBuildMenu::MoveEntry(int by) {
  const int s = Script.ItemIndex(), to = s + by;
  const int count = static_cast<int>(menu_.size());
  if (s < 0 || s >= count || to < 0 || to >= count) return;
  std::swap(menu_[static_cast<std::size_t>(s)], menu_[static_cast<std::size_t>(to)]);
  ShowLists(OptionBox.ItemIndex(), to);
  EnableDisable();
}

void TDoBuildMenu::DrawRow(QPainter& canvas, const Entry& entry, const QRect& rect, bool selected) {
  const QPalette palette = OptionBox.Widget()->palette();
  canvas.fillRect(rect, selected ? palette.highlight() : palette.base());
  canvas.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  const MacroListItem* item = Item(entry.Macro);
  // After 16 pixels for the icon, the width is split 2:3:2 among activation, nickname and scope. A
  // row 296 wide gives u = 40, with dividers at 16, 96 and 216 and each text two pixels further
  // right.
  const int u = (rect.width() - 16) / 7;
  const QPixmap& icon =
      link_.DefaultIcon(item && (item->Scope == foundation::scPopupMenu || item->Scope == foundation::scFloatingMenu));
  canvas.drawPixmap(QRect(rect.left(), rect.top(), 16, rect.height()), icon);
  const QFontMetrics metrics(canvas.font());
  const int left = rect.left();
  const auto text = [&](int x, int width, const QString& s) {
    canvas.drawText(QRect(x, rect.top(), width, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, s);
  };
  text(left + 18, 2 * u, FitText(metrics, Q(entry.Text), 2 * u));
  if (item) {
    text(left + 18 + 2 * u, 3 * u, FitText(metrics, Q(item->Nickname), 3 * u));
    text(left + 18 + 5 * u, rect.width(), Q(ScopeText(item->Scope, item->ScopeTitle)));
  }
  canvas.setPen(QPen(Qt::gray, 1));
  for (int x : {left + 16, left + 16 + 2 * u, left + 16 + 5 * u}) canvas.drawLine(x, rect.top(), x, rect.bottom());
  canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

void TDoBuildMenu::DoOBInfo(int row) {
  if (row >= 0 && row < static_cast<int>(available_.size())) ShowInfo(available_[static_cast<std::size_t>(row)].Macro);
}

void TDoBuildMenu::DoSBInfo(int row) {
  if (row >= 0 && row < static_cast<int>(menu_.size())) ShowInfo(menu_[static_cast<std::size_t>(row)].Macro);
}

// The lists hold only a summary of each macro, so the full record is read from the store; if that
// fails, no box appears.
void TDoBuildMenu::ShowInfo(int macro) {
  TMacroRec rec;
  if (!link_.Store().GetMacroRec(macro, rec)) return;
  MessageBox(MenuEntryInfo(rec), "Quick Info");
}

void TDoBuildMenu::SetIcons(const QPixmap& picture) {
  MySpeed.SetGlyph(picture, 16);
  MySpeed2.SetGlyph(picture, 32);
}

void TDoBuildMenu::LoadInMenuIcon() { SetIcons(link_.DefaultIcon(true)); }

// Takes a file name inside the Icons folder. On failure both buttons keep their picture, and the
// caller chooses between the default picture and a message.
bool TDoBuildMenu::LoadInIcon(const std::string& name) {
  // A picture that is missing or unreadable loads as nothing.
  QPixmap picture(QString::fromStdString(base::ToOsPath(link_.Program().InProgDir(kIconsFolder) + "/" + name)));
  if (picture.isNull()) return false;
  SetIcons(picture);
  return true;
}

void TDoBuildMenu::MySpeedClick() {
  forms::FileDialog dialog;
  dialog.Title = "Load in Icon";
  dialog.Filter = "Icons (*.ico)|*.ICO";
  dialog.DefaultExt = "ICO";
  dialog.InitialDir = link_.Program().InProgDir(kIconsFolder);
  dialog.FileMustExist = true;
  const std::optional<std::string> chosen = OpenFile(dialog);
  if (!chosen) return;
  // A name typed into the file dialog can get past its filter, so the ending is checked again, in
  // either case of letters.
  if (!foundation::UpperAscii(*chosen).ends_with(".ICO")) {
    MessageBox("Invalid file type selected.", "Error");
    return;
  }
  // The picture goes into the Icons folder first; what cannot be put there or shown is said.
  const IconChoice choice = link_.ChooseIcon(*chosen);
  std::string failed = choice.Error;
  if (failed.empty() && !LoadInIcon(choice.IconName)) failed = kIconOpenText;
  if (!failed.empty()) return void(MessageBox(failed, "Error"));
  // Reached only once the picture has loaded, so a failed choice leaves the former icon name to be
  // saved.
  IconName = choice.IconName;
  TrayChanged = 1;
}

// All checks come before the record is touched, and the new values are gathered in a copy, so a
// refused OK leaves `cur_` as it was and the dialog open.
void TDoBuildMenu::OkButtonClick() {
  std::int64_t perRow = 0;
  // The number per row is checked and written for the icon style only; with the other styles the
  // record keeps the value it has.
  if (ShowIcon.Checked()) {
    perRow = base::ReadLenientInt(foundation::TrimStr(NumPerRow.Text()).View());
    if (perRow < 1 || perRow > 20) {
      MessageBox(kPerRowText, "Error");
      // The page must be in front first, because a control on a hidden page cannot take the focus.
      MainPage.SetActivePage(PropPage);
      NumPerRow.SetFocus();
      return;
    }
  }
  if (!commands::TextsKept(*this, {{&NickName}}, "The nickname", "a macro", [this](forms::Control&) {
        MainPage.SetActivePage(PropPage);
      }))
    return;
  // A new menu starts from a cleared record: nothing of the macro the buffer
  // held before (its script, schedule or mouse fields) comes along.
  TMacroRec rec = cur_;
  if (!IsModify) {
    rec = foundation::NewMacro();
    // The activation was chosen before this dialog opened, so it is the one value carried over
    // from `cur_`.
    rec.Activation = cur_.Activation;
    rec.LastModified = Ctx().Platform().Clock().Now();
    rec.Active = 1;
    if (SysTray.Checked()) TrayChanged = 1;
  }
  if (ShowIcon.Checked()) {
    rec.MenuPerRow = static_cast<std::uint16_t>(perRow);
    rec.MenuVertical = Vert.Checked() ? 1 : 0;
  }
  rec.Nickname = NickName.Text();
  rec.IconName = IconName;
  rec.Scope = IsFloating ? foundation::scFloatingMenu : foundation::scPopupMenu;
  const char style = ShowText.Checked() ? '1' : ShowIcon.Checked() ? '2' : '3';
  // In the tray, icon style and the third size give "Y22 ", the form `FormShow` reads back. With
  // no size chosen the index is -1, which is raised to 0.
  rec.Snipword = std::string{SysTray.Checked() ? 'Y' : 'N', style,
                             static_cast<char>('0' + std::max(IconSize.ItemIndex(), 0)), ' '};
  rec.Script.clear();
  rec.ScriptLength = 0;
  // Emptied first, so that a menu made shorter leaves no old numbers behind its count.
  rec.MenuItems = {};
  rec.MenuCount = static_cast<std::uint16_t>(menu_.size());
  // The loop has no bound of its own: `kMaxMenuEntries`, which limits adding, must not exceed the
  // size of `MenuItems`.
  for (std::size_t i = 0; i < menu_.size(); ++i) rec.MenuItems[i] = static_cast<std::uint16_t>(menu_[i].Macro);
  if (NickName.Text() != OldNickName || (SysTray.Checked() ? 1 : 0) != OldSysTray) TrayChanged = 1;
  cur_ = rec;
  Saved = 1;
  SetModalResult(forms::mrOk);
}

void EditMenu(MacroOpener& opener, int n) {
  TMacroRec& rec = opener.Current();
  MainLink& link = opener.Link();
  TDoBuildMenu dialog(opener.Owner(), link, rec, opener.Table());
  dialog.IsFloating = rec.Scope == foundation::scFloatingMenu ? 1 : 0;
  dialog.IsModify = 1;
  dialog.Saved = 0;
  dialog.MenuNumber = n;
  dialog.ShowModal();
  // The store is written only after OK; a cancelled dialog and a failed write both end the command
  // with 0, and the player is told nothing.
  if (dialog.Saved != 1 || !link.Store().PutMacroRec(n, rec, true)) return opener.EndCommand(0);
  // A file that had moved was read again: the menu has the number the file gives it.
  if (link.Store().ReadAgain()) {
    // From here on `n` is the number after the reread, so the macro shown and the floating menu
    // refreshed are the one just written.
    n = link.Store().WrittenAt();
    opener.ApplyHotKeys();
  }
  opener.ShowMacro(n);
  opener.EndCommand(1);
  // Posted after the record is stored. The tray menus are rebuilt only for a change that set
  // `TrayChanged`, while a floating menu is refreshed after every save, since its entries may
  // differ.
  if (dialog.TrayChanged) link.PostToPlayer(foundation::TRunCommand::RebuildTrayMenus);
  if (dialog.IsFloating) link.PostToPlayer(foundation::TRunCommand::RefreshFloatingMenus, n);
}

}  // namespace editor::activation
