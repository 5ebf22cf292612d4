/*
 * Shows a menu macro's entries as one or two owner-drawn lists or as a grid of icon buttons, and
 * turns a double click, an icon click or a key into the entry's macro number. FormShow decodes the
 * menu record, copies the entries' macro numbers into Items, lays out the chosen style and places
 * the window last, because placing needs the final size. All ways of choosing meet in Choose,
 * which ends the modal show for a pop-up menu and calls the opener back for a floating one.
 * Entries, Items and ItemCount must stay in step between shows, as an index checked against
 * ItemCount is used on both vectors.
 */
#include "monitor/TDoAMenu.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "base/OsPath.h"
#include "forms/Text.h"
#include "foundation/HotKeys.h"

namespace monitor {
namespace {

constexpr int kRowHeight = 17;
constexpr int kListWidth = 296;
// Below the lists: the Cancel button and the message of a pop-up menu.
constexpr int kPopupFoot = 42;
// A floating menu has neither Cancel button nor message, so less room is left under its lists.
constexpr int kFloatingFoot = 20;
constexpr int kCancelFoot = 22;

// The default pictures: a macro is a blue square with a "K", a menu a grey
// card with three lines.
QPixmap DefaultPicture(bool menu) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (menu) {
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawRoundedRect(3, 2, 26, 28, 3, 3);
    for (int y : {10, 16, 22}) p.drawLine(8, y, 24, y);
  } else {
    p.setBrush(QColor(0x2b, 0x5c, 0xb8));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 28, 28, 5, 5);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("K"));
  }
  return pixmap;
}

// A picture file that is missing or unreadable gives a null pixmap and falls through to a default
// picture, chosen by the entry's scope because the icon kind then says nothing about it.
QPixmap PictureOf(const TMenuEntry& entry) {
  if (entry.Icon.Kind == foundation::TMacroIcon::File) {
    QPixmap file(QString::fromStdString(base::ToOsPath(entry.Icon.Path)));
    if (!file.isNull()) return file;
  }
  const bool menu = entry.Icon.Kind == foundation::TMacroIcon::DefaultMenu ||
                    (entry.Icon.Kind == foundation::TMacroIcon::File &&
                     (entry.Scope == foundation::scPopupMenu || entry.Scope == foundation::scFloatingMenu));
  return DefaultPicture(menu);
}

}  // namespace

// Reads the options text by position and tolerates a short one: each missing or unknown character
// takes its default. "Y12" gives the tray flag, style 1 and 32-pixel icons; an empty text gives no
// tray flag, style 3 and 16 pixels.
TMenuOptions MenuOptionsOf(const foundation::TMacroRec& menu) {
  const std::string_view text = menu.Snipword.View();
  TMenuOptions o;
  o.InTray = !text.empty() && text[0] == 'Y';
  const char style = text.size() > 1 ? text[1] : ' ';
  o.Style = style == '1' ? 1 : style == '2' ? 2 : 3;
  static constexpr int kSizes[] = {16, 24, 32, 48, 64};
  const char size = text.size() > 2 ? text[2] : ' ';
  o.IconSize = size >= '0' && size <= '4' ? kSizes[size - '0'] : 16;
  o.Vertical = menu.MenuVertical == 1;
  // ShowIcons divides by PerRow, so zero must never get through; it becomes 9, as does anything
  // above 20.
  o.PerRow = menu.MenuPerRow == 0 || menu.MenuPerRow > 20 ? 9 : menu.MenuPerRow;
  return o;
}

// Index 9 gives "9", 10 gives "A" and 35 gives "Z". Later entries have no key and can be chosen
// only with the mouse.
std::string EntryKey(int index) {
  if (index >= 0 && index < 10) return std::string(1, static_cast<char>('0' + index));
  if (index >= 10 && index < 36) return std::string(1, static_cast<char>('A' + index - 10));
  return {};
}

int EntryOfKey(char key) {
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 'a' && key <= 'z') return key - 'a' + 10;
  if (key >= 'A' && key <= 'Z') return key - 'A' + 10;
  return -1;
}

// In style 1 only a pop-up menu shows its nickname; otherwise the script's beginning is shown even
// when empty. In the other styles a nickname wins over the activation.
std::string EntryText(const TMenuEntry& entry, int style, bool secondList) {
  if (style == 1)
    return entry.Scope == foundation::scPopupMenu ? "POPUP MENU: " + entry.Nickname : entry.ScriptStart;
  if (!entry.Nickname.empty()) return entry.Nickname;
  switch (entry.Activation) {
    case foundation::acNone: return "None";
    case foundation::acFloatingMenu: return secondList ? "Floating Menu" : "Floating menu";
    case foundation::acMouseClick: return "Mouse Click";
    case foundation::acWindowTitle: return "Window Title";
    case foundation::acTimedMacro: return "Timed Macro";
    case foundation::acSnipword: return entry.Snipword;
    default: break;
  }
  // Activation codes without a case of their own index the hot-key name table; a code beyond its
  // end gives an empty text instead of reading past it.
  const auto& names = foundation::HotKeyNames();
  return entry.Activation < names.size() ? std::string(names[entry.Activation].View()) : std::string();
}

std::string EntryScope(const TMenuEntry& entry) {
  switch (entry.Scope) {
    case foundation::scGlobal: return "GLOBAL";
    case foundation::scPopupMenu: return "Popup Menu";
    case foundation::scFloatingMenu: return "Floating Menu";
    default: return entry.Title;
  }
}

TDoAMenu::TDoAMenu(forms::Owner owner) : Form(owner) {
  SetCaption("Choose A Macro");
  SetStayOnTop(true);
  SetToolWindow(true);
  SetKeyPreview(true);
  // Both lists share the handlers; `second` is captured by value and shifts a row of the second
  // list by 18, so its row 0 is entry 18.
  for (forms::ListBox* list : {&Script, &Script2}) {
    const bool second = list == &Script2;
    list->SetOwnerDraw(kRowHeight);
    list->OnDrawItem = [this, second](QPainter& canvas, int index, const QRect& rect, bool selected) {
      DrawEntry(canvas, index, rect, selected, second);
    };
    list->OnDblClick = [this, list, second] {
      if (list->ItemIndex() >= 0) Choose(list->ItemIndex() + (second ? kFirstListEntries : 0));
    };
  }
  for (forms::Label* label : {&Name1Lab, &Name2Lab, &Scope1Lab, &Scope2Lab, &MessageLabel})
    label->SetShowAccelChar(false);
  // The hint shares its line with the Cancel button, in the narrow window too.
  forms::FontSpec small = MessageLabel.Font();
  small.Size = 8;
  MessageLabel.SetFont(small);
  AbortButton.SetCancel(true);
  AbortButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

void TDoAMenu::SetFloating(bool floating) {
  // This flag steers FormShow, Choose and FormCloseQuery, so it has to be set before the form is
  // shown.
  IsFloating = floating ? 1 : 0;
  // Floating menus can be minimised out of the way; neither kind maximises.
  SetBorderStyle(floating ? forms::BorderStyle::Single : forms::BorderStyle::Dialog);
}

void TDoAMenu::FormShow() {
  CloseAsked = 0;
  Chosen = -1;
  const TMenuOptions options = MenuOptionsOf(Menu);
  // Items is rebuilt on each show, so a form shown again with other Entries keeps no old numbers.
  // ItemCount must be set before the layout, which loops up to it.
  Items.clear();
  for (const TMenuEntry& e : Entries) Items.push_back(static_cast<std::uint16_t>(e.Macro));
  ItemCount = static_cast<std::int32_t>(Items.size());
  Style = options.Style;
  IconSize = options.IconSize;
  const bool floating = IsFloating != 0;
  if (floating) SetCaption(Menu.Nickname.View());
  if (Style == 2)
    ShowIcons(floating);
  else
    ShowLists(floating);
  AbortButton.SetVisible(!floating);
  // This comes after the layout because ShowLists makes the message visible for both kinds of
  // menu.
  if (floating) MessageLabel.SetVisible(false);
  PlaceIt();
}

void TDoAMenu::ShowLists(bool floating) {
  // Buttons left from an earlier show in icon style would otherwise cover the lists.
  for (auto& b : buttons_) b->SetVisible(false);
  const bool scopes = Style != 1;
  const std::string name = Style == 1 ? "Macro Text" : "Name";
  Name1Lab.SetCaption(name);
  Name2Lab.SetCaption(name);
  std::vector<std::string> first, second;
  for (int i = 0; i < ItemCount; ++i) {
    const bool inSecond = i >= kFirstListEntries;
    (inSecond ? second : first).push_back(EntryText(Entries[static_cast<std::size_t>(i)], Style, inSecond));
  }
  Script.SetItems(first);
  Script2.SetItems(second);
  const bool two = !second.empty();
  // With two lists the first is full, so its height is 18 * 17 + 8 = 314; with five entries the
  // single list is 5 * 17 + 8 = 93 high.
  const int listHeight = two ? kFirstListEntries * kRowHeight + 8 : ItemCount * kRowHeight + 8;
  Script.SetBounds({2, 18, kListWidth, listHeight});
  Script2.SetBounds({302, 18, kListWidth, static_cast<int>(second.size()) * kRowHeight + 8});
  for (forms::Control* c : {static_cast<forms::Control*>(&Script), static_cast<forms::Control*>(&Name1Lab)})
    c->SetVisible(true);
  Script2.SetVisible(two);
  Name2Lab.SetVisible(two);
  Scope1Lab.SetVisible(scopes);
  Scope2Lab.SetVisible(scopes && two);
  const int width = two ? 604 : 300;
  // The column titles sit in the strip above the lists.
  const int height = listHeight + (floating ? kFloatingFoot : kPopupFoot);
  SetClientSize(width, height);
  MessageLabel.SetVisible(true);
  MessageLabel.SetBounds({4, height - 20, width - 87, 16});
  AbortButton.SetBounds({width - 79, height - 21, 75, 19});
}

void TDoAMenu::ShowIcons(bool floating) {
  for (forms::Control* c : {static_cast<forms::Control*>(&Script), static_cast<forms::Control*>(&Script2),
                            static_cast<forms::Control*>(&Name1Lab), static_cast<forms::Control*>(&Name2Lab),
                            static_cast<forms::Control*>(&Scope1Lab), static_cast<forms::Control*>(&Scope2Lab),
                            static_cast<forms::Control*>(&MessageLabel)})
    c->SetVisible(false);
  const TMenuOptions options = MenuOptionsOf(Menu);
  const int cell = IconSize + 4;
  const int perRow = options.PerRow;
  // Destroys the buttons of the previous show before new ones are made; their click handlers hold
  // indexes into the old entries.
  buttons_.clear();
  int columns = 0, rows = 0;
  for (int i = 0; i < ItemCount; ++i) {
    // Horizontal: rows of perRow, left to right; vertical: columns of perRow, top to bottom.
    const int column = options.Vertical ? i / perRow : i % perRow;
    const int row = options.Vertical ? i % perRow : i / perRow;
    // The grid's size is gathered from the cells in use, so a part-filled last row or column still
    // counts. Twelve entries, nine per row, horizontal: entry 10 lands in column 1 of row 1, and
    // the grid is 9 by 2.
    columns = std::max(columns, column + 1);
    rows = std::max(rows, row + 1);
    auto button = std::make_unique<forms::SpeedButton>(*this, forms::Bounds{column * cell, row * cell, cell, cell});
    const TMenuEntry& entry = Entries[static_cast<std::size_t>(i)];
    button->SetGlyph(PictureOf(entry), IconSize);
    button->SetHint(entry.Nickname);
    button->OnClick = [this, i] { Choose(i); };
    buttons_.push_back(std::move(button));
  }
  // Four columns of the smallest cell, 20 pixels, give 80, enough for the 75-pixel Cancel button.
  // A vertical menu may be narrower; its button shrinks to the window's width instead.
  if (!floating && !options.Vertical) columns = std::max(columns, 4);
  const int width = std::max(columns, 1) * cell;
  const int height = rows * cell + (floating ? 0 : kCancelFoot);
  SetClientSize(width, height);
  AbortButton.SetBounds({std::max(0, (width - 75) / 2), height - 21, std::min(75, width), 19});
}

void TDoAMenu::PlaceIt() {
  if (Place == -1) {
    CenterOnScreen();
    return;
  }
  if (Place == -2) {
    PlaceFrameAt(FloatLeft, FloatTop);
    if (FloatMinimised) SetMinimized(true);
    return;
  }
  // Above the tray, at the click; moved left when it would leave the screen.
  const forms::Context& ctx = Ctx();
  // On a screen 1024 wide, a window 300 wide opened at 900 would end at 1200, so it moves to 600.
  // The later max keeps a wide window from starting left of the screen.
  int left = Place;
  if (left + Width() > ctx.ScreenWidth()) left -= Width();
  SetLeft(std::max(left, 0));
  SetTop(ctx.ScreenHeight() - Height());
}

void TDoAMenu::DrawEntry(QPainter& canvas, int index, const QRect& rect, bool selected, bool secondList) {
  const int entry = index + (secondList ? kFirstListEntries : 0);
  // A row may be asked for that has no entry behind it; nothing is drawn then.
  if (entry < 0 || entry >= ItemCount) return;
  const TMenuEntry& e = Entries[static_cast<std::size_t>(entry)];
  // In a row 296 wide the key box takes 21 pixels.
  const int keyWidth = rect.width() / 14;
  const QRect keyBox(rect.left(), rect.top(), keyWidth, rect.height());
  const QRect rest(rect.left() + keyWidth, rect.top(), rect.width() - keyWidth, rect.height());
  canvas.fillRect(rest, selected ? QColor(0x00, 0x00, 0x80) : QColor(Qt::white));
  canvas.fillRect(keyBox, QColor(0xc0, 0xc0, 0xc0));
  canvas.setPen(Qt::black);
  canvas.drawText(keyBox, Qt::AlignCenter, forms::ToQt(EntryKey(entry)));
  canvas.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
  const int textLeft = rest.left() + 3;
  if (Style == 1) {
    canvas.drawText(QRect(textLeft, rect.top(), rest.width() - 3, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    forms::ToQt(EntryText(e, Style, secondList)));
    canvas.setPen(QColor(0x80, 0x80, 0x80));
    canvas.drawLine(keyBox.right(), rect.top(), keyBox.right(), rect.bottom());
    canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    return;
  }
  // The name gets four and a half sevenths of the row, the scope the rest from five sevenths.
  const int nameWidth = rect.width() * 9 / 14 - keyWidth - 3;
  // The clip cuts a long name off before the scope column: at 296 wide the name ends at 190 and
  // the scope starts at 211. It must be restored before the scope is drawn, which lies outside it.
  canvas.save();
  canvas.setClipRect(QRect(textLeft, rect.top(), nameWidth, rect.height()));
  canvas.drawText(QRect(textLeft, rect.top(), nameWidth, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                  forms::ToQt(EntryText(e, Style, secondList)));
  canvas.restore();
  const int scopeLeft = rect.left() + rect.width() * 5 / 7;
  canvas.drawText(QRect(scopeLeft, rect.top(), rect.right() - scopeLeft, rect.height()),
                  Qt::AlignVCenter | Qt::AlignLeft, forms::ToQt(EntryScope(e)));
}

// Chosen receives the macro's number, not the index. A floating menu stays open, so it can hand
// over one choice after another. Before the first show ItemCount is 0 and nothing can be chosen.
void TDoAMenu::Choose(int index) {
  if (index < 0 || index >= ItemCount) return;
  Chosen = Items[static_cast<std::size_t>(index)];
  if (IsFloating) {
    if (OnFloatChoice) OnFloatChoice(Chosen);
    return;
  }
  SetModalResult(forms::mrOk);
}

void TDoAMenu::FormKeyPress(char& key) {
  const int index = EntryOfKey(key);
  if (index < 0 || index >= ItemCount) return;
  // The key is zeroed only when it names an existing entry; any other key passes on unchanged.
  key = 0;
  Choose(index);
}

bool TDoAMenu::FormCloseQuery() {
  // A pop-up menu may close at once, whether by a choice or by Cancel.
  if (!IsFloating) return true;
  // A floating menu goes only when its macro is switched off; the opener asks for that.
  CloseAsked = 1;
  if (OnCloseAsked) OnCloseAsked();
  return false;
}

}  // namespace monitor
