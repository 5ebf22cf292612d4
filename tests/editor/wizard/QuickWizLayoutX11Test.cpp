// Every wizard page as a person sees it, on the real desktop at the desktop's
// font and at a font a quarter larger: each kind walked page by page with
// Next from its first page, with its first answers.
// On each page no two shown controls overlap (unless one holds the other),
// nothing lies outside its page or panel, and every check box, radio button
// and label shows its whole caption.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizFirstUse.h"
#include "editor/wizard/WizFlow.h"
#include "editor/wizard/WizPages.h"
#include "platform/x11/X11Desktop.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::wizard {
namespace {

std::string NameOf(const QWidget* w) {
  std::string text;
  if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text().toStdString();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text().toStdString();
  return std::string(w->metaObject()->className()) + " \"" + text + "\"";
}

// The controls of a page shown now: every widget of a control, seen on screen.
std::vector<QWidget*> Shown(QWidget* page) {
  std::vector<QWidget*> out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (forms::Control::Of(w) == nullptr || forms::Control::Of(w)->Widget() != w) continue;
    if (w->isVisibleTo(page)) out.push_back(w);
  }
  return out;
}

QRect OnPage(const QWidget* w, const QWidget* page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

// What is wrong with the page shown: one line a fault.
std::vector<std::string> Faults(QWidget* page) {
  std::vector<std::string> faults;
  const std::vector<QWidget*> shown = Shown(page);
  for (QWidget* w : shown) {
    const QWidget* parent = w->parentWidget();
    if (!parent->rect().contains(w->geometry()))
      faults.push_back(NameOf(w) + " lies outside its page or panel");
    const QFontMetrics fm(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
      const QRect need = fm.boundingRect(QRect(0, 0, label->wordWrap() ? label->width() : 100000, 100000),
                                         Qt::TextShowMnemonic | (label->wordWrap() ? int(Qt::TextWordWrap) : 0),
                                         label->text());
      if (need.width() > label->width() || need.height() > label->height())
        faults.push_back(NameOf(w) + " cuts its text: needs " + std::to_string(need.width()) + "x" +
                         std::to_string(need.height()) + ", has " + std::to_string(label->width()) + "x" +
                         std::to_string(label->height()));
    } else if (const auto* box = qobject_cast<const QAbstractButton*>(w)) {
      if (box->text().isEmpty() || !(box->inherits("QCheckBox") || box->inherits("QRadioButton"))) continue;
      QStyleOptionButton option;
      option.initFrom(box);
      const bool check = box->inherits("QCheckBox");
      const int indicator = box->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                                      &option, box) +
                            box->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                                            : QStyle::PM_RadioButtonLabelSpacing,
                                                      &option, box);
      const int text = fm.size(Qt::TextShowMnemonic, box->text()).width();
      if (indicator + text > box->width())
        faults.push_back(NameOf(w) + " cuts its caption: needs " + std::to_string(indicator + text) + ", has " +
                         std::to_string(box->width()));
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      QWidget *a = shown[i], *b = shown[j];
      if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      if (OnPage(a, page).intersects(OnPage(b, page))) faults.push_back(NameOf(a) + " overlaps " + NameOf(b));
    }
  return faults;
}

class QuickWizLayoutX11Test : public LinkFixture, public ::testing::WithParamInterface<double> {
 protected:
  QuickWizLayoutX11Test() {
    std::filesystem::create_directories(temp.File("config"));
    QFont font = saved_;
    font.setPointSizeF(saved_.pointSizeF() * GetParam());
    QApplication::setFont(font);
  }
  ~QuickWizLayoutX11Test() override { QApplication::setFont(saved_); }

  void Check(TQuickWiz& wiz, const std::string& where) {
    // The page as it is drawn: texts set on show have been laid out.
    QApplication::processEvents();
    for (const std::string& fault : Faults(wiz.PanelOf(wiz.CurPage).Widget())) ADD_FAILURE() << where << ": " << fault;
    // With KEYLOOM_SCREENSHOT naming a folder, what a user sees goes there.
    if (const char* folder = std::getenv("KEYLOOM_SCREENSHOT")) {
      QApplication::processEvents();
      const QString size = GetParam() > 1.0 ? QStringLiteral("large") : QStringLiteral("default");
      wiz.Dialog()->grab().save(QString::fromLocal8Bit(folder) + "/wizard-" +
                                QString::fromStdString(where).replace(' ', '-') + "-" + size + ".png");
    }
  }

  QFont saved_ = QApplication::font();
  platform::x11::X11Desktop real{{temp.File("config")}};
  forms::Context realContext{real, host};
};

TEST_P(QuickWizLayoutX11Test, EveryPageOfEveryKindShowsItsControlsWhole) {
  for (int kind = 1; kind <= 30; ++kind) {
    if (!KindInfo(kind)) continue;
    TQuickWiz wiz{realContext, *this};
    wiz.WizKind = kind;
    wiz.DoTitle();
    wiz.DoFunctions();
    wiz.DoPanels();
    // The first-use lists are filled before their page shows, as the wizard's run fills them.
    FillFeatureLists(wiz);
    wiz.Show();
    wiz.PagePos = 1;
    wiz.CurPage = wiz.PageList.front();
    wiz.ShowPanel(true, 0);
    for (std::size_t step = 0; step < wiz.PageList.size(); ++step) {
      Check(wiz, "kind " + std::to_string(kind) + " page " + std::to_string(wiz.CurPage));
      if (wiz.PagePos >= static_cast<int>(wiz.PageList.size())) break;
      wiz.NextButtonClick();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, QuickWizLayoutX11Test, ::testing::Values(1.0, 1.25));

}  // namespace
}  // namespace editor::wizard
