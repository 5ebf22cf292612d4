#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace testsupport {

namespace {

// Our forms mark each control's widget with this property.
bool IsFormControl(const QWidget* w) { return w->property("keyloomControl").isValid(); }

bool IsQtControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QMenuBar*>(w);
}

// The controls a person sees: our controls, and the widgets of Qt's own boxes
// (never the inner widgets of one of our controls).
std::vector<QWidget*> VisibleControls(const QWidget& window) {
  std::vector<QWidget*> out;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(&window)) continue;
    if (IsFormControl(w)) {
      out.push_back(w);
      continue;
    }
    if (!IsQtControl(w)) continue;
    bool inner = false;
    for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget()) {
      if (IsFormControl(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
          qobject_cast<QTabBar*>(p)) {
        inner = true;
        break;
      }
    }
    if (!inner) out.push_back(w);
  }
  return out;
}

// A control that holds others: a group box or a panel.
bool IsFrame(const QWidget* w) {
  return qobject_cast<const QGroupBox*>(w) || QString(w->metaObject()->className()) == QLatin1String("QFrame") ||
         QString(w->metaObject()->className()) == QLatin1String("QWidget");
}

bool Unseen(const QWidget* w) {
  const auto* frame = qobject_cast<const QFrame*>(w);
  return frame && QString(w->metaObject()->className()) == QLatin1String("QFrame") &&
         frame->frameShape() == QFrame::NoFrame && !frame->autoFillBackground();
}

// A panel with a background of its own: what lies under it is hidden.
bool Opaque(const QWidget* w) { return IsFrame(w) && w->autoFillBackground(); }

// Whether `a` is drawn over `b`: where their lines of parents part, the child
// that came later (or was raised) is drawn last.
bool DrawnOver(const QWidget* a, const QWidget* b) {
  std::vector<const QWidget*> up;
  for (const QWidget* w = a; w; w = w->parentWidget()) up.push_back(w);
  for (const QWidget* under = b; under->parentWidget(); under = under->parentWidget()) {
    const QWidget* parent = under->parentWidget();
    for (std::size_t i = 1; i < up.size(); ++i) {
      if (up[i] != parent) continue;
      const QObjectList& children = parent->children();
      return children.indexOf(up[i - 1]) > children.indexOf(under);
    }
  }
  return false;
}

QString CaptionOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  return w->accessibleName();
}

QRect InWindow(const QWidget* w, const QWidget& window) {
  return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
}

std::string Name(const QWidget* w, const QWidget& window) {
  std::ostringstream out;
  const QRect r = InWindow(w, window);
  out << w->metaObject()->className() << " \"" << CaptionOf(w).left(60).toStdString() << "\" at (" << r.x() << ","
      << r.y() << " " << r.width() << "x" << r.height() << ")";
  return out.str();
}

// The text as drawn: "&&" is one '&', a single '&' marks the accelerator.
QString Shown(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// What a caption leaves to be desired in its control; empty when it fits.
std::string CaptionFault(const QWidget* w) {
  const QFontMetrics fm(w->font());
  std::ostringstream out;
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->text().isEmpty()) return {};
    const QRect room = l->contentsRect();
    if (l->wordWrap()) {
      const int needed = l->heightForWidth(l->width());
      if (needed > l->height() + 1) out << "wrapped caption needs " << needed << " px of height, has " << l->height();
      // A word wider than the label is cut whatever the height.
      const QRect bound = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, Shown(l->text()));
      if (bound.width() > room.width() + 1)
        out << "a word of the caption needs " << bound.width() << " px, has " << room.width();
    } else {
      const QSize needed = l->sizeHint();
      if (needed.width() > l->width() + 1) out << "caption needs " << needed.width() << " px, has " << l->width();
      else if (needed.height() > l->height() + 2)
        out << "caption needs " << needed.height() << " px of height, has " << l->height();
    }
    return out.str();
  }
  if (auto* b = qobject_cast<const QCheckBox*>(w); b || qobject_cast<const QRadioButton*>(w)) {
    const auto* button = static_cast<const QAbstractButton*>(w);
    if (button->text().isEmpty()) return {};
    const QSize needed = button->sizeHint();
    if (needed.width() > w->width()) out << "caption needs " << needed.width() << " px, has " << w->width();
    else if (fm.height() > w->height()) out << "caption needs " << fm.height() << " px of height, has " << w->height();
    return out.str();
  }
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    if (b->text().isEmpty()) return {};
    const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                       2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    int needed = fm.horizontalAdvance(Shown(b->text())) + margin;
    if (!b->icon().isNull()) needed += b->iconSize().width() + 4;
    if (needed > w->width()) out << "caption needs " << needed << " px, has " << w->width();
    else if (fm.height() + 2 > w->height())
      out << "caption needs " << fm.height() + 2 << " px of height, has " << w->height();
    return out.str();
  }
  if (auto* g = qobject_cast<const QGroupBox*>(w)) {
    if (g->title().isEmpty()) return {};
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    const int needed = label.left() + fm.horizontalAdvance(Shown(g->title())) + 2;
    if (needed > g->width()) out << "title needs " << needed << " px, has " << g->width();
    return out.str();
  }
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)) {
    if (fm.height() + 2 > w->height()) out << "text needs " << fm.height() + 2 << " px of height, has " << w->height();
    return out.str();
  }
  return {};
}

// A list's rows against what it shows, and its header's captions.
std::string ListFault(const QAbstractItemView* view, int page) {
  std::ostringstream out;
  const QAbstractItemModel* model = view->model();
  if (!model) return {};
  const int rows = model->rowCount(view->rootIndex());
  const int wanted = std::min(rows, page);
  if (wanted > 0) {
    const int rowHeight = view->sizeHintForRow(0) > 0 ? view->sizeHintForRow(0) : QFontMetrics(view->font()).height();
    const int shown = view->viewport()->height() / rowHeight;
    if (shown < wanted) out << "shows " << shown << " of its " << rows << " rows";
  }
  for (const QHeaderView* header : view->findChildren<const QHeaderView*>()) {
    if (!header->isVisible() || header->orientation() != Qt::Horizontal) continue;
    const QFontMetrics fm(header->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int s = 0; s < header->count(); ++s) {
      if (header->isSectionHidden(s)) continue;
      const QString text = model->headerData(s, Qt::Horizontal).toString();
      const int needed = fm.horizontalAdvance(text) + margin;
      if (!text.isEmpty() && needed > header->sectionSize(s))
        out << (out.tellp() > 0 ? "; " : "") << "header \"" << text.toStdString() << "\" needs " << needed
            << " px, has " << header->sectionSize(s);
    }
  }
  return out.str();
}

// The accelerator a caption takes ('\0' for none).
QChar Accelerator(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return QChar();
}

// The captions of a control that take an accelerator.
std::vector<QString> AcceleratedCaptions(const QWidget* w) {
  std::vector<QString> out;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) out.push_back(b->text());
  else if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy()) out.push_back(l->text());
  else if (auto* g = qobject_cast<const QGroupBox*>(w)) out.push_back(g->title());
  else if (auto* m = qobject_cast<const QMenuBar*>(w)) {
    for (const QAction* a : m->actions())
      if (a->isVisible()) out.push_back(a->text());
  }
  for (const QTabBar* tabs : w->findChildren<const QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!tabs->isVisible()) continue;
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->tabText(i));
  }
  return out;
}

}  // namespace

std::string LayoutFaults(const QWidget& window, const LayoutRules& rules) {
  std::vector<std::string> faults;
  const std::vector<QWidget*> controls = VisibleControls(window);
  const QRect client = window.rect();

  for (const QWidget* w : controls) {
    if (std::string fault = CaptionFault(w); !fault.empty()) faults.push_back(Name(w, window) + ": " + fault);
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
      if (std::string fault = ListFault(view, rules.ListPage); !fault.empty())
        faults.push_back(Name(w, window) + ": " + fault);
    }
    // Inside its container, and inside the window.
    // A pixel over is the rounding of a scaled form, not a cut a person sees.
    const QWidget* parent = w->parentWidget();
    const auto inside = [](const QRect& outer, const QRect& inner) { return outer.adjusted(-1, -1, 1, 1).contains(inner); };
    if (parent && parent != &window && !inside(parent->rect(), w->geometry()))
      faults.push_back(Name(w, window) + ": lies outside its container " + Name(parent, window));
    else if (!inside(client, InWindow(w, window)))
      faults.push_back(Name(w, window) + ": lies outside the window (" + std::to_string(client.width()) + "x" +
                       std::to_string(client.height()) + ")");
  }

  // A control wholly under a panel with a background drawn over it is not
  // seen, so it overlaps nothing a person sees (a chooser over its page).
  const auto hiddenUnder = [&window](const QWidget* sheet, const QWidget* w) {
    return Opaque(sheet) && !sheet->isAncestorOf(w) && !w->isAncestorOf(sheet) && DrawnOver(sheet, w) &&
           InWindow(sheet, window).contains(InWindow(w, window));
  };
  std::set<const QWidget*> covered;
  for (const QWidget* sheet : controls)
    for (const QWidget* w : controls)
      if (hiddenUnder(sheet, w)) covered.insert(w);

  // Overlaps, unless one control holds the other. A pixel or two of touching
  // edges is the designer's slack, not an overlap a person sees.
  constexpr int kSlack = 2;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QWidget* a = controls[i];
      const QWidget* b = controls[j];
      if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      if (covered.count(a) != 0 || covered.count(b) != 0) continue;
      // A group box or panel drawn around a control holds it as well.
      const QRect ra = InWindow(a, window), rb = InWindow(b, window);
      if ((IsFrame(a) && ra.contains(rb)) || (IsFrame(b) && rb.contains(ra))) continue;
      // A panel with neither border nor background is not seen: its controls are.
      if (Unseen(a) || Unseen(b)) continue;
      const QRect both = ra.intersected(rb);
      if (both.width() > kSlack && both.height() > kSlack)
        faults.push_back(Name(a, window) + " overlaps " + Name(b, window));
    }
  }

  // A panel with a background drawn over controls of its container covers
  // them as a sheet (a chooser over its page): a control it reaches only in
  // part is an overlap above, and one it leaves beside it shows through
  // what should be the chooser alone.
  for (const QWidget* sheet : controls) {
    if (std::none_of(controls.begin(), controls.end(), [&](const QWidget* w) { return hiddenUnder(sheet, w); }))
      continue;
    const QRect rs = InWindow(sheet, window);
    for (const QWidget* w : controls) {
      if (w == sheet || w->parentWidget() != sheet->parentWidget()) continue;
      const QRect both = rs.intersected(InWindow(w, window));
      if (both.width() > kSlack && both.height() > kSlack) continue;  // inside it, or an overlap told above
      faults.push_back(Name(w, window) + ": shows beside " + Name(sheet, window) +
                       ", which covers the controls around it");
    }
  }

  // Accelerators: each taken by one control, or by captions the design pairs.
  std::map<QChar, std::vector<std::pair<QString, const QWidget*>>> byKey;
  for (const QWidget* w : controls) {
    for (const QString& caption : AcceleratedCaptions(w)) {
      const QChar key = Accelerator(caption);
      if (!key.isNull()) byKey[key].push_back({caption, w});
    }
  }
  const auto allowed = [&rules](const QString& a, const QString& b) {
    for (const auto& [x, y] : rules.SharedAccelerators) {
      const QString qx = QString::fromStdString(x), qy = QString::fromStdString(y);
      if ((a == qx && b == qy) || (a == qy && b == qx)) return true;
    }
    return false;
  };
  for (const auto& [key, takers] : byKey) {
    for (std::size_t i = 0; i < takers.size(); ++i) {
      for (std::size_t j = i + 1; j < takers.size(); ++j) {
        if (allowed(takers[i].first, takers[j].first)) continue;
        faults.push_back("Alt+" + QString(key).toUpper().toStdString() + " taken by \"" +
                         takers[i].first.toStdString() + "\" (" + Name(takers[i].second, window) + ") and \"" +
                         takers[j].first.toStdString() + "\" (" + Name(takers[j].second, window) + ")");
      }
    }
  }

  // The window's caption in its title bar, beside the bar's buttons.
  const QFontMetrics titleFont(window.font());
  const int titleNeeds = titleFont.horizontalAdvance(window.windowTitle()) + rules.TitleBarButtons * titleFont.height();
  if (!window.windowTitle().isEmpty() && titleNeeds > window.width())
    faults.push_back("the caption needs " + std::to_string(titleNeeds) + " px of title bar, the window is " +
                     std::to_string(window.width()));

  if (faults.empty()) return {};
  std::string out = "window \"" + window.windowTitle().toStdString() + "\" (" + std::to_string(window.width()) + "x" +
                    std::to_string(window.height()) + "):";
  for (const std::string& fault : faults) out += "\n  " + fault;
  return out;
}

}  // namespace testsupport
