#include "forms/Buttons.h"

#include <QPushButton>
#include <QToolButton>

#include "forms/Scale.h"
#include "forms/Text.h"

namespace forms {

SpinButton::SpinButton(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new QWidget(parent.ClientWidget()), bounds),
      up_(new QToolButton(Widget())),
      down_(new QToolButton(Widget())) {
  // The arrows split the control as placed on the screen.
  const int width = Widget()->width(), height = Widget()->height();
  const int half = height / 2;
  for (QToolButton* arrow : {up_, down_}) {
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setGeometry(0, 0, width, half);
  down_->setGeometry(0, half, width, height - half);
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

void PictureButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  push()->setIcon(QIcon(glyph));
  // Drawn in the form's units, shown at the form's scale like the button.
  push()->setIconSize(glyph.size() * ScaleOf(ParentForm()));
}

void PictureButton::Click() { push()->click(); }

}  // namespace forms
