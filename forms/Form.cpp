#include "forms/Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QStyleHints>

#include "forms/Controls.h"
#include "forms/Scale.h"
#include "forms/Text.h"

namespace forms {

// The Qt window behind a form: turns Qt's show, close and key handling into
// the form's hooks.
class FormWindow : public QDialog {
 public:
  // The form's scale (forms/Scale.h) lives with its window.
  const double Scale = FontScale(QApplication::font());

  FormWindow(Form* form, QWidget* parent) : QDialog(parent), form_(form) {
    // How long a program runs is its own decision (its quit message), never
    // a side effect of closing its last window.
    setAttribute(Qt::WA_QuitOnClose, false);
  }

  void Detach() { form_ = nullptr; }
  void Finish(int result) { QDialog::done(result); }

  void accept() override {
    if (form_) form_->SetModalResult(mrOk);
    else QDialog::accept();
  }
  // The close box (and anything else Qt routes through reject) closes the
  // form the way its Close does.
  void reject() override {
    if (form_) form_->Close();
    else QDialog::reject();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    if (!form_ || event->spontaneous() || form_->reflagging_) return;
    form_->HandleShow();
    if (form_->closePending_) {
      // Closing from FormShow: finish once the show is complete, or the
      // modal loop would start on a hidden window and never end.
      form_->closePending_ = false;
      const int result = form_->modalResult_;
      QMetaObject::invokeMethod(this, [this, result] { Finish(result); }, Qt::QueuedConnection);
    }
  }

  void hideEvent(QHideEvent* event) override {
    QDialog::hideEvent(event);
    if (form_ && !form_->reflagging_) form_->centring_.reset();
  }

  bool event(QEvent* event) override {
    const bool result = QDialog::event(event);
    // The window manager's frame arrives without a move event of its own;
    // it is known by the time the window is painted or activated.
    const auto type = event->type();
    if (form_ && (type == QEvent::Move || type == QEvent::UpdateRequest || type == QEvent::WindowActivate))
      form_->FrameChanged();
    if (form_ && type == QEvent::WindowActivate) form_->FormActivate();
    if (form_ && type == QEvent::WinIdChange) form_->NativeWindowChanged();
    return result;
  }
  void keyPressEvent(QKeyEvent* event) override {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (form_ && mods == Qt::NoModifier) {
      switch (event->key()) {
        case Qt::Key_Escape:
          // Escape presses the Cancel button; without one it does nothing.
          if (Button* cancel = form_->FindButton(&Button::Cancel)) cancel->Click();
          return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          // Enter presses the focused button, else the default button.
          if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
          }
          if (Button* def = form_->FindButton(&Button::Default)) def->Click();
          return;
        default:
          break;
      }
    }
    QWidget::keyPressEvent(event);
  }

 private:
  Form* form_;
};

// Key preview: the key events of the whole program pass by here; those that
// go to the form's focused control (or to the form itself when no control
// has the focus) reach FormKeyPress first. Events passed on to a parent
// after a control ignored them are not seen twice.
class Form::KeyPreview : public QObject {
 public:
  explicit KeyPreview(Form& form) : form_(form) { QApplication::instance()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    QWidget* window = form_.window_;
    if (!window) return false;
    QWidget* focused = window->focusWidget();
    if (watched != (focused ? focused : window)) return false;
    const std::string text = FromQt(static_cast<QKeyEvent*>(event)->text());
    if (text.size() != 1) return false;
    char key = text[0];
    form_.FormKeyPress(key);
    return key == 0;
  }

 private:
  Form& form_;
};

Form::Form(Owner owner)
    : context_(owner.Ctx()),
      owner_(owner.OwnerForm()),
      window_(new FormWindow(this, owner_ ? owner_->Dialog() : nullptr)) {
  if (owner_) owner_->owned_.push_back(this);
  ApplyWindowFlags();
  SetClientSize(300, 200);
}

Form::~Form() {
  keyPreview_.reset();
  Unregister();
  if (owner_) std::erase(owner_->owned_, this);
  // Owned forms close with their owner, but their objects may live on: their
  // windows are taken out of this one before Qt would delete them with it.
  for (Form* owned : owned_) owned->OwnerGone();
  if (window_) {
    window_->Detach();
    delete window_.data();
  }
}

void Form::OwnerGone() {
  owner_ = nullptr;
  window_->hide();
  window_->setParent(nullptr, window_->windowFlags());
}

QDialog* Form::Dialog() const { return window_; }
QWidget* Form::ClientWidget() const { return window_; }

std::string Form::Caption() const { return FromQt(window_->windowTitle()); }
void Form::SetCaption(std::string_view caption) {
  window_->setWindowTitle(ToQt(caption));
  if (handle_ != platform::kNoWindow) context_.Platform().Windows().SetWindowText(handle_, caption);
}

namespace {
// Qt's windows are the desktop's own only on X11; elsewhere (offscreen) the
// desktop stands in with a window of its own.
bool QtWindowsOnDesktop() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
}  // namespace

platform::Hwnd Form::RegisterWindow(std::string_view className, platform::MessageHandler handler) {
  Unregister();
  windowClass_ = className;
  handler_ = std::move(handler);
  Register();
  return handle_;
}

void Form::Register() {
  const std::uintptr_t native = QtWindowsOnDesktop() ? window_->winId() : 0;
  // Making the toolkit window (winId) has registered it already.
  if (handle_ != platform::kNoWindow) return;
  platform::WindowSpec spec;
  spec.Title = Caption();
  spec.ClassName = windowClass_;
  spec.Visible = Visible();
  spec.ToolWindow = toolWindow_;
  spec.Bounds = {Left(), Top(), Left() + Width(), Top() + Height()};
  handle_ = context_.Platform().Windows().RegisterWindow(native, spec, handler_);
}

void Form::Unregister() {
  if (handle_ == platform::kNoWindow) return;
  platform::WindowService& windows = context_.Platform().Windows();
  // The form goes on: its handler hears of no window's end.
  windows.SetHandler(handle_, {});
  windows.DestroyWindow(handle_);
  handle_ = platform::kNoWindow;
}

void Form::NativeWindowChanged() {
  if (!handler_ || !QtWindowsOnDesktop()) return;
  const WId now = window_->internalWinId();
  if (now == handle_) return;
  Unregister();
  if (now != 0) Register();
}

int Form::Left() const { return window_->frameGeometry().x(); }
int Form::Top() const { return window_->frameGeometry().y(); }
int Form::Width() const { return window_->frameGeometry().width(); }
int Form::Height() const { return window_->frameGeometry().height(); }
void Form::SetLeft(int left) {
  centring_.reset();
  window_->move(left, Top());
}
void Form::SetTop(int top) {
  centring_.reset();
  window_->move(Left(), top);
}
int Form::ClientWidth() const { return ToDesign(*this, window_->width()); }
int Form::ClientHeight() const { return ToDesign(*this, window_->height()); }

void Form::SetClientSize(int width, int height) {
  width = ToPixels(*this, width);
  height = ToPixels(*this, height);
  if (borderStyle_ == BorderStyle::Sizeable) window_->resize(width, height);
  else window_->setFixedSize(width, height);
}
void Form::SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
void Form::SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

void Form::SetBorderStyle(forms::BorderStyle style) {
  borderStyle_ = style;
  const int width = ClientWidth(), height = ClientHeight();
  if (style == BorderStyle::Sizeable) {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  SetClientSize(width, height);
  ApplyWindowFlags();
}

void Form::SetStayOnTop(bool stayOnTop) {
  stayOnTop_ = stayOnTop;
  ApplyWindowFlags();
}

void Form::SetToolWindow(bool toolWindow) {
  toolWindow_ = toolWindow;
  ApplyWindowFlags();
}

void Form::ApplyWindowFlags() {
  Qt::WindowFlags flags = toolWindow_ ? Qt::Tool : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (borderStyle_ != BorderStyle::Dialog) flags |= Qt::WindowMinimizeButtonHint;
  if (borderStyle_ == BorderStyle::Sizeable) flags |= Qt::WindowMaximizeButtonHint;
  if (stayOnTop_) flags |= Qt::WindowStaysOnTopHint;
  if (flags == window_->windowFlags()) return;
  // New flags hide a shown window; put it back where it was, without the
  // show hooks: for the form it never went away.
  const bool visible = window_->isVisible();
  const QPoint at = window_->pos();
  reflagging_ = true;
  window_->setWindowFlags(flags);
  if (visible) {
    window_->move(at);
    window_->show();
  }
  reflagging_ = false;
}

bool Form::Minimized() const { return window_->isMinimized(); }

void Form::SetMinimized(bool minimized) {
  const Qt::WindowStates state = window_->windowState();
  window_->setWindowState(minimized ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
}

void Form::HoldStill() {
  if (held_) return;
  held_ = true;
  asideFocus_ = window_->focusWidget();
  // A disabled window takes neither keys nor clicks, also when something
  // brings it back before its time.
  window_->setEnabled(false);
}

void Form::StepAside(bool aside) {
  if (aside == steppedAside_ && aside == held_) return;
  std::vector<Form*> chain;  // this form first, the outermost owner last
  for (Form* f = this; f; f = f->owner_) chain.push_back(f);
  if (aside) {
    HoldStill();
    steppedAside_ = true;
    // A hidden window stays hidden (minimising it would show it so later).
    for (Form* f : chain)
      if (f->Visible()) f->SetMinimized(true);
    return;
  }
  const bool wasAway = std::exchange(steppedAside_, false);
  held_ = false;
  // Owners first, so that this form ends on top of them.
  if (wasAway)
    for (auto f = chain.rbegin(); f != chain.rend(); ++f)
      if ((*f)->Visible()) (*f)->SetMinimized(false);
  window_->setEnabled(true);
  if (asideFocus_ && asideFocus_->isEnabled() && asideFocus_->isVisible()) asideFocus_->setFocus();
  asideFocus_ = nullptr;
  window_->raise();
  window_->activateWindow();
  // Qt asks as an application, which a window manager may refuse to a window
  // that was not clicked; the desktop asks as a pager, once Qt has sent the
  // window back to the screen.
  if (!QtWindowsOnDesktop()) return;
  QMetaObject::invokeMethod(
      window_,
      [this] {
        if (!held_ && window_->isVisible())
          context_.Platform().Windows().SetForegroundWindow(static_cast<platform::Hwnd>(window_->winId()));
      },
      Qt::QueuedConnection);
}

std::uint32_t DoubleClickTime() {
  // Without a desktop's settings, a common value.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 500;
  return static_cast<std::uint32_t>(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}

bool Form::ActiveWithOwners() const {
  for (const Form* f = this; f; f = f->owner_)
    if (f->window_->isActiveWindow()) return true;
  return false;
}

void Form::SetKeyPreview(bool preview) {
  if (!preview) keyPreview_.reset();
  else if (!keyPreview_) keyPreview_ = std::make_unique<KeyPreview>(*this);
}

void Form::CenterOnScreen() {
  // Integer division rounds toward zero, also for a form wider than the screen.
  const QPoint at((context_.ScreenWidth() - Width()) / 2, (context_.ScreenHeight() - Height()) / 2);
  window_->move(at);
  centring_ = Centring{at, window_->size(), window_->frameGeometry().size() - window_->size()};
  WatchFrame();
}

void Form::PlaceFrameAt(int left, int top) {
  const QPoint at(left, top);
  window_->move(at);
  centring_ = Centring{at, window_->size(), window_->frameGeometry().size() - window_->size(), false};
  WatchFrame();
}

void Form::ShowAt(int left, int top) { showAt_ = QPoint(left, top); }

QPoint Form::OnScreen(QPoint wanted, QSize outer) const {
  // The user may leave a window hanging over the screen's edges; it stays so
  // while its title bar is there to be taken. One left where this screen
  // shows no such strip of it (a larger screen, a screen gone) is moved.
  constexpr int kReach = 32;
  const int width = context_.ScreenWidth(), height = context_.ScreenHeight();
  if (wanted.y() >= 0 && wanted.y() <= height - kReach && wanted.x() <= width - kReach &&
      wanted.x() + outer.width() >= kReach)
    return wanted;
  const int right = std::max(0, width - outer.width());
  const int bottom = std::max(0, height - outer.height());
  return {std::clamp(wanted.x(), 0, right), std::clamp(wanted.y(), 0, bottom)};
}

void Form::WatchFrame() {
  // On a busy desktop the window manager's frame may come after the last
  // move, paint or activation of the window, and nothing tells the window
  // when it does: look at it again now and then for a while.
  if (!frameWatch_) {
    frameWatch_ = new QTimer(window_);
    frameWatch_->setInterval(100);
    QObject::connect(frameWatch_, &QTimer::timeout, window_, [this] {
      if (!centring_ || ++frameLooks_ > 100) frameWatch_->stop();
      else FrameChanged();
    });
  }
  frameLooks_ = 0;
  frameWatch_->start();
}

void Form::FrameChanged() {
  if (!centring_) return;
  const QRect frame = window_->frameGeometry();
  const QSize margins = frame.size() - window_->size();
  if (margins == centring_->Margins) return;
  // Framed where it was put (around the window or at its place), or else
  // moved since: the user's place stands. A window manager may keep a
  // dialog wholly on the screen as it maps it, which is no move of the
  // user's: a kept place is asked for once more when the first frame comes,
  // and a window over the screen's edge is then left there.
  const bool firstFrame = centring_->Margins == QSize(0, 0);
  if (frame.topLeft() != centring_->At && window_->geometry().topLeft() != centring_->At &&
      !(firstFrame && centring_->Wanted)) {
    centring_.reset();
    return;
  }
  // An X window gets its frame only once it is mapped, after it was placed
  // by its bare size: the frame goes where the window was put.
  if (!centring_->Centre) {
    centring_->Margins = margins;
    // A kept place is taken again with the frame the window now has, which
    // may no longer fit where the bare window did.
    if (centring_->Wanted) centring_->At = OnScreen(*centring_->Wanted, frame.size());
    window_->move(centring_->At);
    return;
  }
  // Centre the window as it now is, with the size it was centred with.
  const QSize outer = centring_->Client + margins;
  const QPoint at((context_.ScreenWidth() - outer.width()) / 2, (context_.ScreenHeight() - outer.height()) / 2);
  centring_ = Centring{at, centring_->Client, margins};
  window_->move(at);
}

void Form::SetColors() {
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  for (Control* control : controls_) {
    if (control->TakesWindowTextColor()) control->SetTextColor(text);
  }
}

namespace {
int MulDiv(int value, int m, int d) {
  const long long product = static_cast<long long>(value) * m;
  const long long half = d / 2;
  return static_cast<int>(product >= 0 ? (product + half) / d : (product - half) / d);
}
}  // namespace

void Form::ScaleBy(int m, int d) {
  if (d == 0 || m == d) return;
  for (Control* control : controls_) {
    const forms::Bounds b = control->Bounds();
    control->SetBounds({MulDiv(b.Left, m, d), MulDiv(b.Top, m, d), MulDiv(b.Width, m, d), MulDiv(b.Height, m, d)});
    FontSpec font = control->Font();
    font.Size = MulDiv(font.Size, m, d);
    control->SetFont(font);
  }
  SetClientSize(MulDiv(ClientWidth(), m, d), MulDiv(ClientHeight(), m, d));
}

namespace {
// Widens each control whose caption the font in use cuts, into the free room
// beside it within its container.
void WidenCutCaptions(const std::vector<Control*>& controls);
}  // namespace

double FontScale(const QFont& font) {
  // The forms were drawn for a font whose lines are 13 px high and whose
  // letters are 6 px wide on the average of the alphabet.
  constexpr double kDesignHeight = 13, kDesignLetter = 6;
  static const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const QFontMetricsF metrics(font);
  const double letter = metrics.horizontalAdvance(kAlphabet) / kAlphabet.size();
  return std::max({1.0, metrics.height() / kDesignHeight, letter / kDesignLetter});
}

double ScaleOf(const Form& form) { return static_cast<const FormWindow*>(form.Dialog())->Scale; }
int ToPixels(const Form& form, int designed) { return static_cast<int>(std::lround(designed * ScaleOf(form))); }
int ToDesign(const Form& form, int pixels) { return static_cast<int>(std::lround(pixels / ScaleOf(form))); }
int CellToPixels(const Form& form, int designed) { return static_cast<int>(std::floor(designed * ScaleOf(form))); }

namespace {
void WidenCutCaptions(const std::vector<Control*>& controls) {
  constexpr int kGap = 4;  // kept free between a widened control and its neighbour
  for (Control* control : controls) {
    QWidget* w = control->Widget();
    if (!w || w->isHidden()) continue;
    int needed = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->wordWrap() || label->text().isEmpty() || !(label->alignment() & Qt::AlignLeft)) continue;
      needed = label->sizeHint().width();
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      if (static_cast<QAbstractButton*>(w)->text().isEmpty()) continue;
      needed = w->sizeHint().width();
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      if (button->text().isEmpty()) continue;
      const QStyle* style = button->style();
      needed = QFontMetrics(button->font()).horizontalAdvance(ToQt(StripAccel(FromQt(button->text())))) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    } else {
      continue;
    }
    const QRect at = w->geometry();
    if (needed <= at.width()) continue;
    // The room: up to the container's edge or the next control to the right
    // on the same lines (one that overlaps already is no neighbour to keep).
    QWidget* parent = w->parentWidget();
    int right = parent->width() - kGap;
    for (QWidget* other : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other == w || other->isHidden() || !Control::Of(other)) continue;
      const QRect o = other->geometry();
      if (o.bottom() < at.top() || o.top() > at.bottom() || o.left() < at.right() - 1) continue;
      right = std::min(right, o.left() - kGap);
    }
    const int width = std::min(needed, right - at.left());
    if (width > at.width()) w->resize(width, at.height());
  }
}
}  // namespace

void Form::Created() {
  if (created_) return;
  created_ = true;
  FormCreate();
}

void Form::HandleShow() {
  inShow_ = true;
  Created();
  SetColors();
  if (showAt_) {
    const QPoint at = OnScreen(*showAt_, window_->frameGeometry().size());
    PlaceFrameAt(at.x(), at.y());
    centring_->Wanted = showAt_;
  } else {
    CenterOnScreen();
  }
  FormShow();
  WidenCutCaptions(controls_);
  inShow_ = false;
}

forms::ModalResult Form::ShowModal() {
  modalResult_ = mrNone;
  modal_ = true;
  const forms::ModalResult result = context_.Host().ShowModal(*this);
  modal_ = false;
  return result;
}

void Form::Show() { window_->show(); }
bool Form::Visible() const { return window_->isVisible(); }

void Form::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!FormCloseQuery()) return;
  FormClose();
  FinishClose();
}

void Form::SetModalResult(forms::ModalResult result) {
  modalResult_ = result;
  if (!modal_ || result == mrNone || !window_->isVisible()) return;
  if (!FormCloseQuery()) {
    modalResult_ = mrNone;
    return;
  }
  FormClose();
  FinishClose();
}

void Form::FinishClose() {
  if (inShow_) {
    closePending_ = true;
    return;
  }
  window_->Finish(modalResult_);
}

Button* Form::FindButton(bool (Button::*flag)() const) const {
  for (Control* control : controls_) {
    auto* button = dynamic_cast<Button*>(control);
    if (button && (button->*flag)() && button->Visible() && button->Enabled()) return button;
  }
  return nullptr;
}

Control* Form::ActiveControl() const {
  for (QWidget* w = window_->focusWidget(); w && w != window_; w = w->parentWidget()) {
    for (Control* control : controls_) {
      if (control->Widget() == w) return control;
    }
  }
  return nullptr;
}

forms::ModalResult Form::MessageBox(std::string_view text, std::string_view caption, MessageButtons buttons,
                                    MessageIcon icon) {
  return context_.MessageBox(text, caption, buttons, icon, this);
}
std::optional<std::string> Form::OpenFile(const FileDialog& dialog) { return context_.Host().OpenFile(dialog, this); }
std::optional<std::string> Form::SaveFile(const FileDialog& dialog) { return context_.Host().SaveFile(dialog, this); }
std::optional<std::string> Form::SelectFolder(const FolderDialog& dialog) {
  return context_.Host().SelectFolder(dialog, this);
}
std::optional<FontSpec> Form::ChooseFont(const FontDialog& dialog) { return context_.Host().ChooseFont(dialog, this); }
bool Form::PrintDialog(forms::PrintDialog& dialog) { return context_.Host().PrintDialog(dialog, context_.Printer(), this); }
bool Form::PrinterSetup() { return context_.Host().PrinterSetup(context_.Printer(), this); }

}  // namespace forms
