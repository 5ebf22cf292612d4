#pragma once
// The base of every control wrapper. A form declares its controls as members;
// each wrapper owns its Qt widget, placed in its parent container at the
// bounds the form gives, and forwards Qt's signals to plain handlers
// (`OnClick`, `OnChange`, `OnEnter`, `OnExit` …) that the form assigns.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/Types.h"

class QEvent;

namespace forms {

class Form;

// Something controls can be placed in: a form, a panel, a group box, a tab
// sheet. The radio buttons of one container form one group.
class Container {
 public:
  virtual ~Container() = default;
  virtual QWidget* ClientWidget() const = 0;
  virtual Form& ParentForm() const = 0;
};

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  QWidget* Widget() const { return widget_; }
  Form& ParentForm() const { return form_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  forms::Bounds Bounds() const { return {Left(), Top(), Width(), Height()}; }
  void SetBounds(const forms::Bounds& b);
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // The control's own flag: a control inside a hidden panel stays Visible.
  bool Visible() const;
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Gives the control the focus (at once when its form is active, else when
  // the form next becomes active). A disabled control keeps out of it. The
  // move is one within the form either way: OnExit and OnEnter run at once.
  void SetFocus();
  bool Focused() const;

  FontSpec Font() const;
  void SetFont(const FontSpec& font);

  // Focus moved into or out of the control within its form (not when the
  // whole window is activated or deactivated).
  Event OnEnter;
  Event OnExit;

  // Dropping something dragged from `source` at (x, y), in this control's
  // pixels: OnDragOver says whether the control would take it, OnDragDrop
  // takes it (see forms/Drag.h).
  std::function<bool(Control& source, int x, int y)> OnDragOver;
  std::function<void(Control& source, int x, int y)> OnDragDrop;

  // The control whose widget (or one of its inner widgets) this is; nullptr
  // for a widget of no control.
  static Control* Of(QWidget* widget);

 protected:
  Control(Container& parent, QWidget* widget, const forms::Bounds& bounds);

  // Connects a Qt signal of the widget to a handler that lives only as long
  // as this wrapper.
  template <class Sender, class Signal, class Slot>
  void Connect(Sender* sender, Signal signal, Slot slot) {
    QObject::connect(sender, signal, guard_.get(), std::move(slot));
  }
  // Events of the widget, seen before the widget; true swallows the event.
  virtual bool FilterEvent(QEvent* event);
  void Watch(QObject* object);

 private:
  friend class Form;
  class Guard;
  // Labels, edits, lists and boxes take the window-text colour in SetColors.
  virtual bool TakesWindowTextColor() const { return false; }
  // Text colour for enabled controls; disabled ones keep their greyed text.
  void SetTextColor(const QColor& color);

  Form& form_;
  QPointer<QWidget> widget_;
  std::unique_ptr<QObject> guard_;
  // OnEnter ran for a focus event since SetFocus began.
  bool entered_ = false;
};

}  // namespace forms
