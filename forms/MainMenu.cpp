/*
 * Puts a menu bar into a form's client area and ties each menu entry to a Qt action. An entry
 * hangs its action in the bar or in its parent's menu and adds itself to the parent's list, so a
 * parent has to be constructed before its entries. A mouse choice, a shortcut and a call from code
 * all arrive at the action's triggered signal, which runs the handler.
 */
#include "forms/MainMenu.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "forms/Text.h"

namespace forms {

namespace {

// The bar across the whole width of the client area, in the screen's pixels.
void FitBar(QMenuBar* bar) {
  const QWidget* client = bar->parentWidget();
  bar->setGeometry(0, 0, client->width(), bar->sizeHint().height());
}

// Keeps the bar across the client area as the form is sized; goes with the bar.
class FollowWidth : public QObject {
 public:
  explicit FollowWidth(QMenuBar* bar) : QObject(bar), bar_(bar) { bar->parentWidget()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) FitBar(bar_);
    return false;
  }

 private:
  QMenuBar* bar_;
};

}  // namespace

MainMenu::MainMenu(Container& parent) : Control(parent, new QMenuBar(parent.ClientWidget()), {}) {
  // Qt shows '&' accelerators in a menu as Windows does; "&&" is a plain '&'.
  bar()->setNativeMenuBar(false);
  // The bar is the filter's Qt parent and deletes it, so no pointer is kept.
  new FollowWidth(bar());
  Fit();
}

QMenuBar* MainMenu::bar() const { return static_cast<QMenuBar*>(Widget()); }

void MainMenu::Fit() {
  FitBar(bar());
}

// Goes down one level of entries per caption, comparing the text exactly, '&' included. For
// "&File|&Print Script", 19 characters, the first '|' is at 5, so the second caption starts at 6;
// no further '|' is found, the end becomes 19, and from = 20 stops the loop.
bool MainMenu::Pick(std::string_view path) {
  const std::vector<MenuEntry*>* level = &entries_;
  MenuEntry* entry = nullptr;
  std::size_t from = 0;
  while (from <= path.size()) {
    const std::size_t bar = std::min(path.find('|', from), path.size());
    const std::string_view caption = path.substr(from, bar - from);
    entry = nullptr;
    for (MenuEntry* candidate : *level)
      if (candidate->Caption() == caption && candidate->Visible() && candidate->Enabled()) entry = candidate;
    if (!entry) return false;
    level = &entry->entries_;
    from = bar + 1;
  }
  // An entry that opens a sub-menu or has no handler counts as not picked.
  if (!entry || !entry->entries_.empty() || !entry->OnClick) return false;
  entry->Click();
  return true;
}

MenuEntry::MenuEntry(QWidget* owner, QWidget* window, std::string_view caption, std::string_view shortcut)
    : action_(new QAction(owner)), window_(window) {
  if (caption == "-") action_->setSeparator(true);
  else action_->setText(ToQt(caption));
  SetShortCut(shortcut);
  // Qt flips a checkable action before it emits triggered, so the state kept in checked_ has to be
  // put back before the handler runs.
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    // Choosing an entry never ticks or clears it by itself: its handler does.
    if (action_->isCheckable()) action_->setChecked(checked_);
    if (OnClick) OnClick();
  });
}

MenuEntry::MenuEntry(MainMenu& menu, std::string_view caption, std::string_view shortcut)
    : MenuEntry(menu.Widget(), menu.Widget()->window(), caption, shortcut) {
  menu.bar()->addAction(action_);
  menu.entries_.push_back(this);
  // The bar's height comes from its size hint, which a new entry can change.
  menu.Fit();
}

MenuEntry::MenuEntry(MenuEntry& parent, std::string_view caption, std::string_view shortcut)
    : MenuEntry(parent.SubMenu(), parent.window_, caption, shortcut) {
  parent.SubMenu()->addAction(action_);
  parent.entries_.push_back(this);
}

// Qt may already have deleted the action or the menu along with its parent widget; the QPointer is
// then null and delete does nothing.
MenuEntry::~MenuEntry() {
  delete action_.data();
  delete menu_.data();
}

QMenu* MenuEntry::SubMenu() {
  if (!menu_) {
    menu_ = new QMenu(window_);
    action_->setMenu(menu_.data());
  }
  return menu_;
}

std::string MenuEntry::Caption() const { return FromQt(action_->text()); }
void MenuEntry::SetCaption(std::string_view caption) { action_->setText(ToQt(caption)); }

bool MenuEntry::Checked() const { return action_->isChecked(); }
void MenuEntry::SetChecked(bool checked) {
  checked_ = checked;
  // An action that is not checkable reads as unchecked, so this comes before the state is set.
  action_->setCheckable(true);
  action_->setChecked(checked);
}

bool MenuEntry::Enabled() const { return action_->isEnabled(); }
void MenuEntry::SetEnabled(bool enabled) { action_->setEnabled(enabled); }
bool MenuEntry::Visible() const { return action_->isVisible(); }
void MenuEntry::SetVisible(bool visible) { action_->setVisible(visible); }

std::string MenuEntry::ShortCut() const { return FromQt(action_->shortcut().toString(QKeySequence::PortableText)); }

void MenuEntry::SetShortCut(std::string_view shortcut) {
  action_->setShortcut(QKeySequence::fromString(ToQt(shortcut), QKeySequence::PortableText));
  // A shortcut works in the whole form, also while the menu is closed.
  action_->setShortcutContext(Qt::WindowShortcut);
  if (!shortcut.empty() && !window_->actions().contains(action_)) window_->addAction(action_);
}

void MenuEntry::Click() {
  if (action_->isEnabled()) action_->trigger();
}

}  // namespace forms
