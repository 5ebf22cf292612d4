#pragma once
// A form: one top-level window of a program. A form class derives from Form,
// declares its controls as members (`OkButton`, `ProgPath`, `ActiveOnly` …),
// wires handlers named after control and event in its constructor, and ends
// its constructor with `Created()`:
//
//   class TDoSomething : public forms::Form {
//    public:
//     explicit TDoSomething(forms::Owner owner) : Form(owner) {
//       SetCaption("Something");
//       SetClientSize(240, 120);
//       OkButton.SetDefault(true);
//       OkButton.OnClick = [this] { OkButtonClick(); };
//       Created();
//     }
//     forms::Edit WinTitle{*this, {8, 8, 200, 21}};
//     forms::Button OkButton{*this, "&Ok", {8, 40, 75, 25}};
//     ...
//   };
//
// On every show the form gives its labels the window-text colour
// (`SetColors`), centres itself on the program's screen (or goes to the place
// given with `ShowAt`) and then runs `FormShow`, which may move or resize it
// further.
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Context.h"
#include "forms/Control.h"
#include "forms/Types.h"

namespace forms {

class Button;
class FormWindow;

enum class BorderStyle {
  Dialog,    // fixed size, no minimize or maximize box
  Single,    // fixed size, minimize box
  Sizeable,  // resizable, minimize and maximize boxes
};

class Form : public Container {
 public:
  explicit Form(Owner owner);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  forms::Context& Ctx() const { return context_; }
  // The form that owns this one, if any. An owned form closes when its owner
  // is destroyed and stays safe to use and to destroy after that.
  Form* OwnerForm() const { return owner_; }
  // The Qt window, for hosts and for the rare need of something no wrapper has.
  QDialog* Dialog() const;
  QWidget* ClientWidget() const override;
  Form& ParentForm() const override { return const_cast<Form&>(*this); }

  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // Window position and outer size on the screen.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientSize(int width, int height);
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  void SetBorderStyle(forms::BorderStyle style);
  // Floats above every other window.
  void SetStayOnTop(bool stayOnTop);
  bool StayOnTop() const { return stayOnTop_; }
  // No taskbar button.
  void SetToolWindow(bool toolWindow);
  bool ToolWindow() const { return toolWindow_; }

  // Minimised to the task bar (or the desktop's equivalent).
  bool Minimized() const;
  void SetMinimized(bool minimized);
  // Steps aside for a while (the player types into the window the user was
  // in before): the form and every form it was opened over are minimised,
  // and the form takes no keys or clicks. Stepping back restores them, gives
  // the focus back to the control that had it and brings the form to the
  // front.
  void StepAside(bool aside);
  bool SteppedAside() const { return steppedAside_; }
  // The first part of stepping aside: the form takes no keys or clicks but
  // stays where it is (a click that comes meanwhile lands on it, not on
  // what lies behind). StepAside(false) ends it too.
  void HoldStill();
  bool HeldStill() const { return held_; }
  // Whether this form or one it was opened over is the active window.
  bool ActiveWithOwners() const;
  // The form hears each character typed in it before the focused control
  // does (FormKeyPress).
  void SetKeyPreview(bool preview);

  // Left := (ScreenWidth - Width) div 2, Top := (ScreenHeight - Height) div 2.
  void CenterOnScreen();
  // Left := left, Top := top, before the show too: the corner of the frame
  // the window manager gives the window after it is shown, which Left and
  // Top read, is put there.
  void PlaceFrameAt(int left, int top);
  // A place kept from an earlier run: at each show the corner of the frame
  // goes to left, top (as Left and Top read it) instead of the window being
  // centred. A place where the screen shows too little of the window's top
  // edge to take it by its title bar is moved as little as it takes for the
  // whole window to be on the screen.
  void ShowAt(int left, int top);
  // Labels, edits, memos, lists, check and radio boxes take the system's
  // window-text colour.
  virtual void SetColors();
  // Scales every control's bounds and font and the client size by m / d.
  void ScaleBy(int m, int d);

  // Shows the form through the program's host and returns its modal result.
  forms::ModalResult ShowModal();
  void Show();
  bool Visible() const;
  // Asks the form to close (FormCloseQuery may refuse); a modal form ends
  // with mrCancel.
  void Close();
  forms::ModalResult ModalResult() const { return modalResult_; }
  // A result other than mrNone ends a modal show (FormCloseQuery may refuse).
  void SetModalResult(forms::ModalResult result);
  bool Modal() const { return modal_; }

  // The control that has (or will get, once the form is active) the focus.
  Control* ActiveControl() const;

  // Makes the form's window one of the program's windows on the desktop
  // (WindowService::RegisterWindow) with the window class given: our other
  // programs find it by its caption, post and send to it, and `handler` gets
  // what they send; the desktop's caption follows the form's. It stays
  // registered while the form lives, also when its toolkit window is made
  // anew (new window flags make a new one).
  platform::Hwnd RegisterWindow(std::string_view className, platform::MessageHandler handler);
  // The registered window; kNoWindow before RegisterWindow.
  platform::Hwnd Handle() const { return handle_; }

  // Boxes and dialogs owned by this form, through the program's host.
  forms::ModalResult MessageBox(std::string_view text, std::string_view caption,
                                MessageButtons buttons = MessageButtons::Ok,
                                MessageIcon icon = MessageIcon::None);
  std::optional<std::string> OpenFile(const FileDialog& dialog);
  std::optional<std::string> SaveFile(const FileDialog& dialog);
  std::optional<std::string> SelectFolder(const FolderDialog& dialog);
  std::optional<FontSpec> ChooseFont(const FontDialog& dialog);
  bool PrintDialog(forms::PrintDialog& dialog);
  bool PrinterSetup();

 protected:
  // Runs FormCreate once. Derived constructors end with it, so that the
  // controls are filled before the opener presets them; a form that never
  // called it runs FormCreate before its first show.
  void Created();
  virtual void FormCreate() {}
  virtual void FormShow() {}
  // The window became the active one.
  virtual void FormActivate() {}
  virtual void FormClose() {}
  virtual bool FormCloseQuery() { return true; }
  // A character typed while the form has key preview, as a Windows-1252
  // byte; setting it to 0 keeps it from the focused control.
  virtual void FormKeyPress(char& key) { (void)key; }

 private:
  friend class Control;
  friend class FormWindow;
  class KeyPreview;
  void HandleShow();
  void RequestClose(forms::ModalResult result);
  void FinishClose();
  void ApplyWindowFlags();
  void FrameChanged();
  void WatchFrame();
  // The registration on the desktop, made and ended as the toolkit window comes and goes.
  void Register();
  void Unregister();
  void NativeWindowChanged();
  // The owner is being destroyed: close and keep the window for this object.
  void OwnerGone();
  // The first visible, enabled button with the flag (default, cancel).
  Button* FindButton(bool (Button::*flag)() const) const;

  forms::Context& context_;
  Form* owner_;
  QPointer<FormWindow> window_;
  std::vector<Control*> controls_;
  std::vector<Form*> owned_;  // forms whose owner this one is
  // Where CenterOnScreen (or PlaceFrameAt) put the window and with which
  // frame, so that a frame the window manager adds later can be taken into
  // the centring (or the place).
  struct Centring {
    QPoint At;
    QSize Client;
    QSize Margins;
    bool Centre = true;
    // The place asked for, which the frame that comes may push back onto the screen.
    std::optional<QPoint> Wanted = std::nullopt;
  };
  // The place of ShowAt, where the frame's corner goes at each show.
  std::optional<QPoint> showAt_;
  // Where the frame's corner goes for `wanted` (see ShowAt); when moved, its
  // top left corner comes first for a window larger than the screen.
  QPoint OnScreen(QPoint wanted, QSize outer) const;
  std::optional<Centring> centring_;
  // Looks at the frame again for a while after centring (see FrameChanged).
  QTimer* frameWatch_ = nullptr;
  int frameLooks_ = 0;
  std::unique_ptr<QObject> keyPreview_;
  platform::Hwnd handle_ = platform::kNoWindow;
  std::string windowClass_;
  platform::MessageHandler handler_;  // set once the form asked to be registered
  forms::ModalResult modalResult_ = mrNone;
  forms::BorderStyle borderStyle_ = BorderStyle::Dialog;
  bool stayOnTop_ = false;
  bool toolWindow_ = false;
  bool created_ = false;
  bool modal_ = false;
  bool inShow_ = false;
  bool closePending_ = false;
  bool reflagging_ = false;  // new window flags hide and show the window
  bool steppedAside_ = false;
  bool held_ = false;  // held still or stepped aside
  QPointer<QWidget> asideFocus_;  // the focused control when the form stepped aside
};

// The desktop's double-click time in ms: a second press that comes within it
// belongs to the first.
std::uint32_t DoubleClickTime();

}  // namespace forms
