#include "forms/Buttons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "forms/Scale.h"
#include "forms/Text.h"

namespace forms {

SpinButton::SpinButton(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new QWidget(parent.ClientWidget()), bounds),
      up_(new QToolButton(Widget())),
      down_(new QToolButton(Widget())) {
  // The arrows split the control between them at whatever size it is given,
  // by its form's places or by a layout after it was made.
  auto* arrows = new QVBoxLayout(Widget());
  arrows->setContentsMargins(0, 0, 0, 0);
  arrows->setSpacing(0);
  for (QToolButton* arrow : {up_, down_}) {
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    arrows->addWidget(arrow, 1);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  Connect(up_, &QToolButton::clicked, [this] {
    if (OnUpClick) OnUpClick();
  });
  Connect(down_, &QToolButton::clicked, [this] {
    if (OnDownClick) OnDownClick();
  });
}

void SpinButton::ClickUp() { up_->click(); }
void SpinButton::ClickDown() { down_->click(); }

PictureButton::PictureButton(Container& parent, std::string_view caption, const forms::Bounds& bounds)
    : Control(parent, new QPushButton(parent.ClientWidget()), bounds) {
  push()->setAutoDefault(false);
  SetCaption(caption);
  Connect(push(), &QPushButton::clicked, [this] {
    if (OnClick) OnClick();
  });
}

QPushButton* PictureButton::push() const { return static_cast<QPushButton*>(Widget()); }

std::string PictureButton::Caption() const { return FromQt(push()->text()); }
void PictureButton::SetCaption(std::string_view caption) { push()->setText(ToQt(caption)); }

QPixmap PictureButton::NewGlyph() const {
  QPixmap glyph(std::max(1, Width() - 3), std::max(1, Height() - 3));
  glyph.fill(push()->palette().color(QPalette::Button));
  return glyph;
}

namespace {

// A button's picture as an icon that keeps no copies. Qt's own pixmap icons
// put every picture they draw into the application's pixmap cache, keyed by
// the picture, so each window that made a new one would leave it there after
// it closed.
class GlyphIcon : public QIconEngine {
 public:
  explicit GlyphIcon(QPixmap glyph) : glyph_(std::move(glyph)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const QPixmap fitted = glyph_.size() == size || glyph_.isNull()
                               ? glyph_
                               : glyph_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Normal || mode == QIcon::Active) return fitted;
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, fitted, &option);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const QSize own = glyph_.size();
    return own.width() <= size.width() && own.height() <= size.height() ? own
                                                                         : own.scaled(size, Qt::KeepAspectRatio);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {glyph_.size()}; }
  QIconEngine* clone() const override { return new GlyphIcon(glyph_); }

 private:
  QPixmap glyph_;
};

}  // namespace

void PictureButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  push()->setIcon(QIcon(new GlyphIcon(glyph)));
  // Drawn in the form's units, shown at the form's scale like the button.
  push()->setIconSize(glyph.size() * ScaleOf(ParentForm()));
}

void PictureButton::Click() { push()->click(); }

}  // namespace forms
