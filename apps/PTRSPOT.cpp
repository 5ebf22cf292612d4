// PTRSPOT: the mouse locator. A small window that stays on top and shows,
// several times a second, where the pointer is and the title of the window
// under it, for the user who writes mouse commands by hand. LoomRun and the
// editor start it with the argument "KLP"; it needs none.
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>

#include "base/Text1252.h"
#include "platform/x11/ProcessSetup.h"
#include "platform/x11/X11Desktop.h"

namespace {

constexpr int kRefreshMs = 100;
constexpr const char* kCaption = "Mouse Locator";

class Locator : public QWidget {
 public:
  explicit Locator(platform::x11::X11Desktop& desktop) : desktop_(desktop) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Position:"), 0, 0);
    grid->addWidget(position_, 0, 1);
    grid->addWidget(new QLabel("Window:"), 1, 0);
    grid->addWidget(window_, 1, 1);
    auto* closeButton = new QPushButton("&Close");
    grid->addWidget(closeButton, 2, 1, Qt::AlignRight);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { QWidget::close(); });
    window_->setMinimumWidth(260);
    window_->setTextFormat(Qt::PlainText);
    connect(&timer_, &QTimer::timeout, this, [this] { Refresh(); });
    timer_.start(kRefreshMs);
    Refresh();
  }

 private:
  void Refresh() {
    const QPoint p = QCursor::pos();
    if (p == last_ && !first_) return;
    first_ = false;
    last_ = p;
    const QString where = QString("%1, %2").arg(p.x()).arg(p.y());
    position_->setText(where);
    // The title carries the position too, so that it shows on the task bar.
    setWindowTitle(QString("%1 (%2)").arg(kCaption, where));
    const platform::Hwnd under = desktop_.Windows().WindowFromPoint({p.x(), p.y()});
    const std::string title = under == platform::kNoWindow ? std::string() : desktop_.Windows().GetWindowText(under);
    window_->setText(QString::fromStdString(base::Cp1252ToUtf8(title)));
  }

  platform::x11::X11Desktop& desktop_;
  QLabel* position_ = new QLabel;
  QLabel* window_ = new QLabel;
  QTimer timer_;
  QPoint last_;
  bool first_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> exitCode = platform::x11::SetUpProcess("PTRSPOT")) return *exitCode;
  QApplication app(argc, argv);
  platform::x11::X11Desktop desktop;
  Locator locator(desktop);
  locator.show();
  return QApplication::exec();
}
