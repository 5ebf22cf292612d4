/*
 * Wraps Qt frames, group boxes and tab widgets as controls that other controls are placed in. A
 * sheet adds its page widget to the tab widget and itself to the page control's list, and takes
 * both out again when destroyed, so it must not outlive the page control. Tab changes reach
 * OnChange through Qt's currentChanged signal, while fromCode_ mutes that signal during changes
 * made by code. Accelerator keys take a separate path from the tab bar to SelectByAccelerator,
 * which runs OnChange itself.
 */
#include "forms/Containers.h"

#include <QFrame>
#include <QGroupBox>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <functional>

#include "forms/Text.h"

namespace forms {

namespace {

// Qt's own tab mnemonics would pick a hidden tab too, and cycle between tabs
// that share a letter; the page control decides instead.
class AccelTabBar : public QTabBar {
 public:
  std::function<void(char32_t)> OnAccelerator;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return QTabBar::event(event);
    const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
    if (OnAccelerator && !keys.isEmpty()) OnAccelerator(static_cast<char32_t>(keys[0].key()));
    // The shortcut counts as handled even when no page matches, so QTabBar does not switch tabs by
    // its own rule.
    return true;
  }
};

class PageWidget : public QTabWidget {
 public:
  explicit PageWidget(QWidget* parent) : QTabWidget(parent), bar_(new AccelTabBar) { setTabBar(bar_); }
  AccelTabBar* Bar() const { return bar_; }

 private:
  AccelTabBar* bar_;
};

}  // namespace

Panel::Panel(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new QFrame(parent.ClientWidget()), bounds) {}

void Panel::SetBevel(forms::Bevel bevel) {
  auto* frame = static_cast<QFrame*>(Widget());
  switch (bevel) {
    case Bevel::None: frame->setFrameStyle(QFrame::NoFrame); break;
    case Bevel::Raised: frame->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case Bevel::Lowered: frame->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
  }
}

GroupBox::GroupBox(Container& parent, std::string_view caption, const forms::Bounds& bounds)
    : Control(parent, new QGroupBox(parent.ClientWidget()), bounds) {
  SetCaption(caption);
}

std::string GroupBox::Caption() const { return FromQt(static_cast<QGroupBox*>(Widget())->title()); }
void GroupBox::SetCaption(std::string_view caption) { static_cast<QGroupBox*>(Widget())->setTitle(ToQt(caption)); }

PageControl::PageControl(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new PageWidget(parent.ClientWidget()), bounds) {
  static_cast<PageWidget*>(tabs())->Bar()->OnAccelerator = [this](char32_t key) { SelectByAccelerator(key); };
  Connect(tabs(), &QTabWidget::currentChanged, [this](int) {
    if (!fromCode_ && OnChange) OnChange();
  });
}

PageControl::~PageControl() {
  // The widget is deleted later, in the base destructor, when this class's members are already
  // gone; clearing the handler keeps the bar from calling into them. Qt may have deleted the
  // widget first, hence the test.
  if (Widget()) static_cast<PageWidget*>(tabs())->Bar()->OnAccelerator = nullptr;
}

QTabWidget* PageControl::tabs() const { return static_cast<QTabWidget*>(Widget()); }

TabSheet* PageControl::ActivePage() const {
  const QWidget* current = tabs()->currentWidget();
  for (TabSheet* page : pages_) {
    if (page->ClientWidget() == current) return page;
  }
  return nullptr;
}

void PageControl::SetActivePage(TabSheet& page) {
  fromCode_ = true;
  tabs()->setCurrentWidget(page.ClientWidget());
  fromCode_ = false;
}

int PageControl::ActivePageIndex() const { return tabs()->currentIndex(); }

void PageControl::SetActivePageIndex(int index) {
  if (index >= 0 && index < PageCount()) SetActivePage(Pages(index));
}

bool PageControl::SelectByAccelerator(char32_t key) {
  if (!Enabled()) return false;
  const QChar pressed = QChar(static_cast<char16_t>(key)).toUpper();
  for (TabSheet* page : pages_) {
    const char accel = AccelChar(page->Caption());
    if (accel == 0 || !page->TabVisible()) continue;
    if (ToQt(std::string(1, accel)).at(0).toUpper() != pressed) continue;
    SetActivePage(*page);
    // SetActivePage muted the signal, so OnChange is run here, even when the page was already
    // active.
    if (OnChange) OnChange();
    return true;
  }
  return false;
}

TabSheet::TabSheet(forms::PageControl& pageControl, std::string_view caption)
    : pageControl_(pageControl), page_(new QWidget) {
  // The first tab added becomes current at once and emits currentChanged, which is no choice of
  // the user.
  pageControl_.fromCode_ = true;
  pageControl_.tabs()->addTab(page_, ToQt(caption));
  pageControl_.fromCode_ = false;
  pageControl_.pages_.push_back(this);
}

TabSheet::~TabSheet() {
  auto& pages = pageControl_.pages_;
  // The sheet leaves the list before its widget goes, since that deletion can make Qt select a
  // neighbouring tab. page_ is null if Qt already deleted the widget, and deleting null does
  // nothing.
  pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
  pageControl_.fromCode_ = true;
  delete page_.data();
  pageControl_.fromCode_ = false;
}

int TabSheet::PageIndex() const { return pageControl_.tabs()->indexOf(page_); }
std::string TabSheet::Caption() const { return FromQt(pageControl_.tabs()->tabText(PageIndex())); }

void TabSheet::SetCaption(std::string_view caption) { pageControl_.tabs()->setTabText(PageIndex(), ToQt(caption)); }

bool TabSheet::TabVisible() const { return pageControl_.tabs()->isTabVisible(PageIndex()); }

void TabSheet::SetTabVisible(bool visible) {
  // Hiding the current tab makes Qt move to another one, which must not look like a user's choice.
  pageControl_.fromCode_ = true;
  pageControl_.tabs()->setTabVisible(PageIndex(), visible);
  pageControl_.fromCode_ = false;
}

}  // namespace forms
