#include "forms/Control.h"

#include <QFocusEvent>
#include <algorithm>

#include "forms/Form.h"
#include "forms/Scale.h"
#include "forms/Text.h"

namespace forms {

namespace {
constexpr const char* kControlProperty = "keyloomControl";
}  // namespace

class Control::Guard : public QObject {
 public:
  explicit Guard(Control& control) : control_(control) {}
  bool eventFilter(QObject*, QEvent* event) override { return control_.FilterEvent(event); }

 private:
  Control& control_;
};

Control::Control(Container& parent, QWidget* widget, const forms::Bounds& bounds)
    : form_(parent.ParentForm()), widget_(widget), guard_(std::make_unique<Guard>(*this)) {
  Watch(widget);
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
  SetBounds(bounds);
  widget->show();  // shown with its parent, like every control designed on a form
  form_.controls_.push_back(this);
}

Control* Control::Of(QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    if (void* control = widget->property(kControlProperty).value<void*>()) return static_cast<Control*>(control);
    if (widget->isWindow()) break;
  }
  return nullptr;
}

Control::~Control() {
  auto& list = form_.controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Cut the handlers first: deleting a focused widget moves the focus, and
  // no handler of a control being destroyed may run.
  guard_.reset();
  if (widget_) widget_->setProperty(kControlProperty, QVariant());
  delete widget_.data();
}

void Control::Watch(QObject* object) { object->installEventFilter(guard_.get()); }

bool Control::FilterEvent(QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::FocusIn && type != QEvent::FocusOut) return false;
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  // Switching windows or opening a pop-up does not move the focus within the form.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
    return false;
  const Event& handler = type == QEvent::FocusIn ? OnEnter : OnExit;
  if (type == QEvent::FocusIn) entered_ = true;
  if (handler) handler();
  return false;
}

// The form's units on the outside, the screen's pixels on the widget: each
// edge is scaled on its own, so controls that meet as designed still meet.
int Control::Left() const { return ToDesign(form_, widget_->x()); }
int Control::Top() const { return ToDesign(form_, widget_->y()); }
int Control::Width() const { return ToDesign(form_, widget_->x() + widget_->width()) - Left(); }
int Control::Height() const { return ToDesign(form_, widget_->y() + widget_->height()) - Top(); }
void Control::SetBounds(const forms::Bounds& b) {
  const int left = ToPixels(form_, b.Left), top = ToPixels(form_, b.Top);
  widget_->setGeometry(left, top, ToPixels(form_, b.Left + b.Width) - left, ToPixels(form_, b.Top + b.Height) - top);
}
void Control::SetLeft(int left) { SetBounds({left, Top(), Width(), Height()}); }
void Control::SetTop(int top) { SetBounds({Left(), top, Width(), Height()}); }
void Control::SetWidth(int width) { SetBounds({Left(), Top(), width, Height()}); }
void Control::SetHeight(int height) { SetBounds({Left(), Top(), Width(), height}); }

bool Control::Visible() const { return !widget_->isHidden(); }
void Control::SetVisible(bool visible) { widget_->setVisible(visible); }
bool Control::Enabled() const { return widget_->isEnabled(); }
void Control::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void Control::SetFocus() {
  if (!widget_->isEnabled() || widget_->isHidden()) return;
  QWidget* window = widget_->window();
  Control* before = Of(window->focusWidget());
  entered_ = false;
  widget_->setFocus(Qt::OtherFocusReason);
  // A form whose window is not active (a box over it, or one that has just
  // closed while the window manager has yet to give the form the keyboard
  // back) takes the move without focus events, and its activation later is
  // no move within the form: its controls hear of the move now, as when the
  // user moves (a key field takes the keys only while it is entered).
  if (entered_ || window->isActiveWindow() || before == this || !Focused()) return;
  if (before && before->OnExit) before->OnExit();
  if (OnEnter) OnEnter();
}

bool Control::Focused() const {
  const QWidget* focus = widget_->window()->focusWidget();
  return focus && (focus == widget_ || widget_->isAncestorOf(focus));
}

FontSpec Control::Font() const {
  const QFont f = widget_->font();
  const QColor c = widget_->palette().color(QPalette::Active, QPalette::WindowText);
  FontSpec spec;
  spec.Name = FromQt(f.family());
  spec.Size = f.pointSize();
  spec.Color = static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
               static_cast<std::uint32_t>(c.blue()) << 16;
  spec.Bold = f.bold();
  spec.Italic = f.italic();
  spec.Underline = f.underline();
  spec.StrikeOut = f.strikeOut();
  return spec;
}

void Control::SetFont(const FontSpec& spec) {
  QFont f = widget_->font();
  f.setFamily(ToQt(spec.Name));
  if (spec.Size > 0) f.setPointSize(spec.Size);
  f.setBold(spec.Bold);
  f.setItalic(spec.Italic);
  f.setUnderline(spec.Underline);
  f.setStrikeOut(spec.StrikeOut);
  widget_->setFont(f);
  SetTextColor(QColor(static_cast<int>(spec.Color & 0xFF), static_cast<int>((spec.Color >> 8) & 0xFF),
                      static_cast<int>((spec.Color >> 16) & 0xFF)));
}

void Control::SetTextColor(const QColor& color) {
  QPalette p = widget_->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::WindowText, color);
    p.setColor(group, QPalette::Text, color);
    p.setColor(group, QPalette::ButtonText, color);
  }
  widget_->setPalette(p);
}

}  // namespace forms
