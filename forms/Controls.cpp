#include "forms/Controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "forms/Text.h"

namespace forms {

namespace {

void Fire(const Event& handler) {
  if (handler) handler();
}

// Memo text to the document: every kind of line break becomes one block break.
QString ToDocText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      plain += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      plain += text[i];
    }
  }
  return ToQt(plain);
}

// Document text (blocks split by the paragraph separator) to CR LF lines.
std::string FromDocText(QString raw) {
  raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return FromQt(raw);
}

}  // namespace

// --- Label ---

Label::Label(Container& parent, std::string_view caption, const forms::Bounds& bounds)
    : Control(parent, new QLabel(parent.ClientWidget()), bounds), caption_(caption) {
  // Plain text always: a caption such as "<TBOX:" is no markup.
  label()->setTextFormat(Qt::PlainText);
  label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Render();
}

QLabel* Label::label() const { return static_cast<QLabel*>(Widget()); }

void Label::SetCaption(std::string_view caption) {
  caption_ = caption;
  Render();
}

void Label::Render() {
  // Qt reads '&' as an accelerator only in a label with a buddy; elsewhere it
  // would show it, so the caption is shown the way the accelerator rules say.
  std::string shown;
  if (showAccelChar_) {
    shown = focusControl_ ? caption_ : StripAccel(caption_);
  } else if (focusControl_) {
    for (char c : caption_) shown += c == '&' ? std::string("&&") : std::string(1, c);
  } else {
    shown = caption_;
  }
  // A line break written LF CR (as some captions are built) is one break,
  // not a break and a stray blank at the start of the next line.
  for (std::size_t at = shown.find("\n\r"); at != std::string::npos; at = shown.find("\n\r", at + 1))
    shown.erase(at + 1, 1);
  label()->setText(ToQt(shown));
}

bool Label::WordWrap() const { return label()->wordWrap(); }
void Label::SetWordWrap(bool wrap) { label()->setWordWrap(wrap); }

void Label::SetAlignment(forms::Alignment alignment) {
  const Qt::Alignment h = alignment == Alignment::Left    ? Qt::AlignLeft
                          : alignment == Alignment::Right ? Qt::AlignRight
                                                          : Qt::AlignHCenter;
  label()->setAlignment(h | Qt::AlignTop);
}

void Label::SetFocusControl(Control& control) {
  focusControl_ = &control;
  label()->setBuddy(control.Widget());
  Render();
}

void Label::SetShowAccelChar(bool show) {
  showAccelChar_ = show;
  Render();
}

// --- Edit ---

Edit::Edit(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new QLineEdit(parent.ClientWidget()), bounds) {
  Connect(edit(), &QLineEdit::textChanged, [this](const QString&) { Fire(OnChange); });
}

QLineEdit* Edit::edit() const { return static_cast<QLineEdit*>(Widget()); }

std::string Edit::Text() const { return FromQt(edit()->text()); }
void Edit::SetText(std::string_view text) { edit()->setText(ToQt(text)); }

void Edit::SetMaxLength(int maxLength) {
  maxLength_ = std::max(0, maxLength);
  edit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void Edit::SetPasswordChar(char c) { edit()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal); }
bool Edit::ReadOnly() const { return edit()->isReadOnly(); }
void Edit::SetReadOnly(bool readOnly) { edit()->setReadOnly(readOnly); }

int Edit::SelStart() const {
  return edit()->hasSelectedText() ? edit()->selectionStart() : edit()->cursorPosition();
}
int Edit::SelLength() const { return static_cast<int>(edit()->selectedText().size()); }
void Edit::SetSelStart(int start) { edit()->setCursorPosition(std::max(0, start)); }
void Edit::SetSelLength(int length) { edit()->setSelection(SelStart(), std::max(0, length)); }
std::string Edit::SelText() const { return FromQt(edit()->selectedText()); }
void Edit::SetSelText(std::string_view text) { edit()->insert(ToQt(text)); }
void Edit::SelectAll() { edit()->selectAll(); }

std::u32string Edit::WithoutByte() const { return forms::WithoutByte(edit()->text()); }

bool Edit::SelectFirstWithoutByte() {
  qsizetype units = 1;
  const qsizetype at = FirstWithoutByte(edit()->text(), &units);
  if (at < 0) return false;
  edit()->setSelection(static_cast<int>(at), static_cast<int>(units));
  return true;
}

// --- Memo ---

Memo::Memo(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new QPlainTextEdit(parent.ClientWidget()), bounds) {
  memo()->setTabChangesFocus(true);
  SetScrollBars(ScrollBars::None);
  // The limit is kept after each edit: remember where the edit went in.
  auto lastPosition = std::make_shared<std::pair<int, int>>(0, 0);
  Connect(memo()->document(), &QTextDocument::contentsChange,
          [lastPosition](int position, int, int added) { *lastPosition = {position, added}; });
  Connect(memo(), &QPlainTextEdit::textChanged, [this, lastPosition] {
    if (trimming_) return;
    EnforceMaxLength(lastPosition->first, lastPosition->second);
    Fire(OnChange);
  });
}

QPlainTextEdit* Memo::memo() const { return static_cast<QPlainTextEdit*>(Widget()); }

std::string Memo::Text() const { return FromDocText(memo()->document()->toRawText()); }
void Memo::SetText(std::string_view text) { memo()->setPlainText(ToDocText(text)); }

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  const std::string text = Text();
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2)
    lines.push_back(text.substr(start, pos - start));
  // A final empty line (text ending in a line break) is no line of its own.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void Memo::AddLine(std::string_view line) {
  QTextCursor cursor(memo()->document());
  cursor.movePosition(QTextCursor::End);
  if (!memo()->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(ToDocText(line));
}

void Memo::Clear() { memo()->clear(); }

int Memo::TextLength() const {
  const QTextDocument* doc = memo()->document();
  return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void Memo::SetMaxLength(int maxLength) {
  maxLength_ = std::max(0, maxLength);
  EnforceMaxLength(0, memo()->document()->characterCount());
}

void Memo::EnforceMaxLength(int position, int added) {
  int excess = maxLength_ > 0 ? TextLength() - maxLength_ : 0;
  if (excess <= 0 || added <= 0) return;
  QTextDocument* doc = memo()->document();
  // What went in last is cut from its end; a line break weighs two.
  const int end = std::min(position + added, doc->characterCount() - 1);
  int start = end;
  while (excess > 0 && start > position) {
    --start;
    excess -= doc->characterAt(start) == QChar::ParagraphSeparator ? 2 : 1;
  }
  trimming_ = true;
  QTextCursor cursor(doc);
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  trimming_ = false;
}

bool Memo::ReadOnly() const { return memo()->isReadOnly(); }
void Memo::SetReadOnly(bool readOnly) { memo()->setReadOnly(readOnly); }
void Memo::SetWordWrap(bool wrap) {
  memo()->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Memo::SetScrollBars(forms::ScrollBars bars) {
  const bool h = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
  const bool v = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
  memo()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  memo()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int Memo::ToTextPos(int docPos) const {
  return docPos + memo()->document()->findBlock(docPos).blockNumber();
}

int Memo::ToDocPos(int textPos) const {
  const QTextDocument* doc = memo()->document();
  textPos = std::max(0, textPos);
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const int textStart = block.position() + block.blockNumber();
    const int lineLength = block.length() - 1;
    // A position inside the CR LF pair counts as the end of the line.
    if (textPos < textStart + lineLength + 2) return block.position() + std::min(textPos - textStart, lineLength);
  }
  return doc->characterCount() - 1;
}

int Memo::SelStart() const { return ToTextPos(memo()->textCursor().selectionStart()); }
int Memo::SelLength() const {
  const QTextCursor cursor = memo()->textCursor();
  return ToTextPos(cursor.selectionEnd()) - ToTextPos(cursor.selectionStart());
}

void Memo::SetSelStart(int start) {
  QTextCursor cursor = memo()->textCursor();
  cursor.setPosition(ToDocPos(start));
  memo()->setTextCursor(cursor);
}

void Memo::SetSelLength(int length) {
  QTextCursor cursor = memo()->textCursor();
  const int start = cursor.selectionStart();
  cursor.setPosition(start);
  cursor.setPosition(ToDocPos(ToTextPos(start) + std::max(0, length)), QTextCursor::KeepAnchor);
  memo()->setTextCursor(cursor);
}

std::u32string Memo::WithoutByte() const { return forms::WithoutByte(memo()->toPlainText()); }

bool Memo::SelectFirstWithoutByte() {
  qsizetype units = 1;
  const qsizetype at = FirstWithoutByte(memo()->toPlainText(), &units);
  if (at < 0) return false;
  QTextCursor cursor = memo()->textCursor();
  cursor.setPosition(static_cast<int>(at));
  cursor.setPosition(static_cast<int>(at + units), QTextCursor::KeepAnchor);
  memo()->setTextCursor(cursor);
  return true;
}

std::string Memo::SelText() const { return FromDocText(memo()->textCursor().selectedText()); }

void Memo::SetSelText(std::string_view text) {
  QTextCursor cursor = memo()->textCursor();
  cursor.insertText(ToDocText(text));
  memo()->setTextCursor(cursor);
}

// --- Buttons, check boxes, radio buttons ---

ButtonControl::ButtonControl(Container& parent, QAbstractButton* button, std::string_view caption,
                             const forms::Bounds& bounds)
    : Control(parent, button, bounds) {
  SetCaption(caption);
}

QAbstractButton* ButtonControl::button() const { return static_cast<QAbstractButton*>(Widget()); }
std::string ButtonControl::Caption() const { return FromQt(button()->text()); }
void ButtonControl::SetCaption(std::string_view caption) { button()->setText(ToQt(caption)); }
void ButtonControl::Click() { button()->click(); }

Button::Button(Container& parent, std::string_view caption, const forms::Bounds& bounds)
    : ButtonControl(parent, new QPushButton(parent.ClientWidget()), caption, bounds) {
  // The form decides what Enter presses (see Form), not the focus.
  push()->setAutoDefault(false);
  Connect(push(), &QPushButton::clicked, [this] { Fire(OnClick); });
}

QPushButton* Button::push() const { return static_cast<QPushButton*>(Widget()); }

void Button::SetDefault(bool isDefault) {
  default_ = isDefault;
  push()->setDefault(isDefault);
}

CheckControl::CheckControl(Container& parent, QAbstractButton* button, std::string_view caption,
                           const forms::Bounds& bounds, bool onUncheck)
    : ButtonControl(parent, button, caption, bounds) {
  Connect(button, &QAbstractButton::toggled, [this, onUncheck](bool checked) {
    if (checked || onUncheck) Fire(OnClick);
  });
}

bool CheckControl::Checked() const { return button()->isChecked(); }

CheckBox::CheckBox(Container& parent, std::string_view caption, const forms::Bounds& bounds)
    : CheckControl(parent, new QCheckBox(parent.ClientWidget()), caption, bounds, true) {}

void CheckBox::SetChecked(bool checked) { button()->setChecked(checked); }

RadioButton::RadioButton(Container& parent, std::string_view caption, const forms::Bounds& bounds)
    : CheckControl(parent, new QRadioButton(parent.ClientWidget()), caption, bounds, false) {
  // Qt's automatic grouping takes in the radios of nested panels too; one
  // explicit group per container keeps them apart.
  QWidget* container = parent.ClientWidget();
  auto* group = container->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
  if (!group) group = new QButtonGroup(container);
  group->addButton(button());
}

void RadioButton::SetChecked(bool checked) {
  if (checked == Checked()) return;
  if (checked) {
    button()->setChecked(true);
    return;
  }
  // Qt keeps one button of a group checked; ours may have none.
  QButtonGroup* group = button()->group();
  group->setExclusive(false);
  button()->setChecked(false);
  group->setExclusive(true);
}

// --- Combo and list boxes ---

std::vector<std::string> ItemList::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < Count(); ++i) items.push_back(Item(i));
  return items;
}

void ItemList::SetItems(const std::vector<std::string>& items) {
  Clear();
  for (const auto& item : items) AddItem(item);
}

ComboBox::ComboBox(Container& parent, const forms::Bounds& bounds, ComboStyle style)
    : ItemList(parent, new QComboBox(parent.ClientWidget()), bounds) {
  if (style == ComboStyle::DropDown) {
    combo()->setEditable(true);
    combo()->setInsertPolicy(QComboBox::NoInsert);
    combo()->setCompleter(nullptr);  // the text stays as typed
    Connect(combo()->lineEdit(), &QLineEdit::textEdited, [this](const QString&) { Fire(OnChange); });
  }
  Connect(combo(), &QComboBox::activated, [this](int) {
    Fire(OnClick);
    Fire(OnChange);
  });
}

QComboBox* ComboBox::combo() const { return static_cast<QComboBox*>(Widget()); }

void ComboBox::AddItem(std::string_view item) { AddObject(item, 0); }

void ComboBox::AddObject(std::string_view item, std::int64_t object) {
  // Adding to an empty list must not choose the first item.
  const int index = ItemIndex();
  const QString text = combo()->currentText();
  combo()->addItem(ToQt(item), QVariant::fromValue<qint64>(object));
  if (index < 0) {
    combo()->setCurrentIndex(-1);
    if (combo()->isEditable()) combo()->setEditText(text);
  }
}

void ComboBox::Clear() {
  const QString text = combo()->currentText();
  combo()->clear();
  if (combo()->isEditable()) combo()->setEditText(text);
}

std::int64_t ComboBox::Objects(int index) const { return combo()->itemData(index).value<qint64>(); }

int ComboBox::Count() const { return combo()->count(); }
std::string ComboBox::Item(int index) const { return FromQt(combo()->itemText(index)); }  // "" out of range

int ComboBox::ItemIndex() const {
  const int index = combo()->currentIndex();
  if (index >= 0 && combo()->isEditable() && combo()->currentText() != combo()->itemText(index)) return -1;
  return index;
}

void ComboBox::SetItemIndex(int index) { combo()->setCurrentIndex(index >= 0 && index < Count() ? index : -1); }

std::string ComboBox::Text() const { return FromQt(combo()->currentText()); }

std::u32string ComboBox::WithoutByte() const { return forms::WithoutByte(combo()->currentText()); }

bool ComboBox::SelectFirstWithoutByte() {
  qsizetype units = 1;
  const qsizetype at = FirstWithoutByte(combo()->currentText(), &units);
  if (at < 0 || !combo()->lineEdit()) return false;
  combo()->lineEdit()->setSelection(static_cast<int>(at), static_cast<int>(units));
  return true;
}

void ComboBox::SetText(std::string_view text) {
  if (combo()->isEditable()) {
    combo()->setEditText(ToQt(text));
    return;
  }
  const int index = combo()->findText(ToQt(text), Qt::MatchFixedString);
  if (index >= 0) combo()->setCurrentIndex(index);
}

void ComboBox::SetMaxLength(int maxLength) {
  if (combo()->lineEdit()) combo()->lineEdit()->setMaxLength(maxLength > 0 ? maxLength : 32767);
}

namespace {

// A list of one choice keeps its choice, as a list box does: Qt lets a
// Ctrl+click on the chosen row, or a click below the rows, leave it with none
// highlighted, while the window would still act on the row chosen before.
// The code may still clear it.
class ChoiceList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (selectionMode() == QAbstractItemView::SingleSelection &&
        (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect)))
      return QItemSelectionModel::NoUpdate;
    return command;
  }
};

}  // namespace

ListBox::ListBox(Container& parent, const forms::Bounds& bounds)
    : ItemList(parent, new ChoiceList(parent.ClientWidget()), bounds) {
  // A row is chosen when it is selected, not when it becomes current: a mouse
  // press makes the row current before it selects it (the arrow keys select
  // first), and the focus coming in makes a row current with no selection.
  Connect(list(), &QListWidget::itemSelectionChanged, [this] {
    if (!fromCode_) Fire(OnClick);
  });
  Connect(list(), &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { Fire(OnDblClick); });
}

namespace {

// Rows of one height, painted by the list box's OnDrawItem.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(ListBox& list, int height, QObject* parent)
      : QStyledItemDelegate(parent), list_(list), height_(height) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!list_.OnDrawItem) return QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    list_.OnDrawItem(*painter, index.row(), option.rect, (option.state & QStyle::State_Selected) != 0);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), height_};
  }

 private:
  ListBox& list_;
  int height_;
};

}  // namespace

void ListBox::SetOwnerDraw(int itemHeight) {
  list()->setUniformItemSizes(true);
  list()->setItemDelegate(new OwnerDrawDelegate(*this, itemHeight, list()));
}

QListWidget* ListBox::list() const { return static_cast<QListWidget*>(Widget()); }

void ListBox::AddItem(std::string_view item) { AddObject(item, 0); }

void ListBox::SetItems(const std::vector<std::string>& items) {
  QStringList rows;
  rows.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) rows << ToQt(item);
  fromCode_ = true;
  list()->clear();
  list()->addItems(rows);
  fromCode_ = false;
}

void ListBox::AddObject(std::string_view item, std::int64_t object) {
  fromCode_ = true;
  auto* entry = new QListWidgetItem(ToQt(item));
  entry->setData(Qt::UserRole, QVariant::fromValue<qint64>(object));
  list()->addItem(entry);
  fromCode_ = false;
}

std::int64_t ListBox::Objects(int index) const {
  const QListWidgetItem* item = list()->item(index);
  return item ? item->data(Qt::UserRole).value<qint64>() : 0;
}

int ListBox::ItemAtPos(int x, int y) const {
  const QPoint at = list()->viewport()->mapFrom(list(), QPoint(x, y));
  const QListWidgetItem* item = list()->itemAt(at);
  return item ? list()->row(item) : -1;
}

void ListBox::Clear() {
  fromCode_ = true;
  list()->clear();
  fromCode_ = false;
}

int ListBox::Count() const { return list()->count(); }

std::string ListBox::Item(int index) const {
  const QListWidgetItem* item = list()->item(index);
  return item ? FromQt(item->text()) : std::string();
}

int ListBox::ItemIndex() const {
  const int row = list()->currentRow();
  if (row >= 0 && Selected(row)) return row;
  // In a list of several choices the focus stays on a row the user took out
  // of the choice: that row is no choice.
  if (MultiSelect()) return -1;
  // In a list of one choice the selected row is the choice, wherever the
  // current row is: the focus coming in makes a row current unselected.
  const QModelIndexList selected = list()->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void ListBox::SetItemIndex(int index) {
  fromCode_ = true;
  list()->setCurrentRow(index >= 0 && index < Count() ? index : -1);
  fromCode_ = false;
}

bool ListBox::MultiSelect() const {
  // A list whose clicks toggle their rows holds several selected rows too.
  const auto mode = list()->selectionMode();
  return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection;
}

void ListBox::SetMultiSelect(bool multi) {
  list()->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool ListBox::Selected(int index) const {
  const QListWidgetItem* item = list()->item(index);
  return item && item->isSelected();
}

void ListBox::SetSelected(int index, bool selected) {
  fromCode_ = true;
  if (QListWidgetItem* item = list()->item(index)) item->setSelected(selected);
  fromCode_ = false;
}

int ListBox::SelCount() const { return static_cast<int>(list()->selectedItems().size()); }

// --- SpeedButton ---

SpeedButton::SpeedButton(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new QToolButton(parent.ClientWidget()), bounds) {
  tool()->setAutoRaise(true);
  tool()->setFocusPolicy(Qt::NoFocus);
  Connect(tool(), &QToolButton::clicked, [this] { Fire(OnClick); });
}

QToolButton* SpeedButton::tool() const { return static_cast<QToolButton*>(Widget()); }

void SpeedButton::SetGlyph(const QPixmap& glyph, int size) {
  tool()->setIconSize(QSize(size, size));
  tool()->setIcon(QIcon(glyph.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

std::string SpeedButton::Hint() const { return FromQt(tool()->toolTip()); }
// A button that shows only a picture is known to a screen reader by its hint.
void SpeedButton::SetHint(std::string_view hint) {
  tool()->setToolTip(ToQt(hint));
  tool()->setAccessibleName(ToQt(hint));
}
void SpeedButton::Click() { tool()->click(); }

}  // namespace forms
