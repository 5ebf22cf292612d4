// The real host on a real X server: a modal form shows as a window centred on
// the program's screen, its message box is a real box, its buttons end both
// modal loops, and the program's messages are dispatched while it is up.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "forms/QtHost.h"
#include "platform/sim/SimDesktop.h"

namespace {

class TAskTitle : public forms::Form {
 public:
  explicit TAskTitle(forms::Owner owner) : Form(owner) {
    SetCaption("Set Title");
    SetClientSize(300, 120);
    OkButton.SetDefault(true);
    OkButton.OnClick = [this] {
      Answer = MessageBox("Use this title?", "Warning", forms::MessageButtons::YesNo, forms::MessageIcon::Question);
      SetModalResult(forms::mrOk);
    };
    Created();
  }
  forms::Label TitleLabel{*this, "Window &Title", {8, 8, 120, 16}};
  forms::Edit WinTitle{*this, {8, 28, 284, 21}};
  forms::Button OkButton{*this, "&Ok", {217, 87, 75, 25}};
  forms::ModalResult Answer = forms::mrNone;
};

// Runs `step` on the event loop every 50 ms until it returns true.
void Poll(std::function<bool()> step) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    if (step()) timer->deleteLater();
  });
  timer->start(50);
}

TEST(QtHostX11, ModalFormAndBoxAreRealWindows) {
  int argc = 1;
  char name[] = "forms-x11";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  platform::sim::Desktop desktop;  // a 1024 x 768 screen, as the X server's
  forms::QtHost host;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  forms::Context context(program, host);
  bool delivered = false;
  const platform::Hwnd wnd = program.Windows().CreateWindow(
      {}, [&](platform::Hwnd, std::uint32_t msg, platform::WParam, platform::LParam) {
        delivered |= msg == platform::WM_USER;
        return platform::LResult{0};
      });
  program.Windows().PostMessage(wnd, platform::WM_USER, 0, 0);

  TAskTitle dlg(context);
  // Centred to the pixel, its frame included (integer halves may round either way).
  auto centred = [](const QRect& r) {
    return std::abs(r.x() - (1024 - r.width()) / 2) <= 1 && std::abs(r.y() - (768 - r.height()) / 2) <= 1;
  };
  QRect frame;
  bool framed = false;
  int waited = 0;
  Poll([&] {
    QWindow* window = dlg.Dialog()->windowHandle();
    frame = dlg.Dialog()->frameGeometry();
    framed = frame != dlg.Dialog()->geometry();
    // The window manager frames the window once it is mapped, and the form
    // then moves it to centre it with its frame; the move takes a round trip
    // through the window manager. Wait for the frame and the move (or give up
    // after 10 s).
    if ((!delivered || !window || !window->isExposed() || !framed || !centred(frame)) &&
        ++waited < 200)
      return false;
    Poll([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return false;
      box->button(QMessageBox::No)->click();
      return true;
    });
    dlg.OkButton.Click();
    return true;
  });
  EXPECT_EQ(dlg.ShowModal(), forms::mrOk);
  EXPECT_EQ(dlg.Answer, forms::mrNo);
  EXPECT_FALSE(dlg.Visible());
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(framed) << "the window manager added no frame";
  EXPECT_NEAR(frame.x(), (1024 - frame.width()) / 2, 1);
  EXPECT_NEAR(frame.y(), (768 - frame.height()) / 2, 1);
}

// A box that asks before something risky has its refusing button as the
// default: Enter answers No.
TEST(QtHostX11, ABoxDefaultsToTheButtonItNames) {
  int argc = 1;
  char name[] = "forms-x11";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  forms::QtHost host;
  for (const std::size_t index : {std::size_t{0}, std::size_t{1}}) {
    Poll([] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return false;
      box->defaultButton()->click();  // Enter
      return true;
    });
    forms::MessageBoxRequest request{"Play it?", "Warning", forms::MessageButtons::YesNo, forms::MessageIcon::Warning};
    request.DefaultButton = index;
    EXPECT_EQ(host.MessageBox(request, nullptr), index == 0 ? forms::mrYes : forms::mrNo);
  }
}

// The form gives its field the focus while a box over it still has the
// keyboard (or before the window manager has made the form active again
// after the box): the field is entered all the same, once, as when the user
// moves to it (a key field then takes the keys).
TEST(QtHostX11, AFieldGivenTheFocusWhileItsFormWaitsIsEntered) {
  int argc = 1;
  char name[] = "forms-x11";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  platform::sim::Desktop desktop;
  forms::QtHost host;
  forms::Context context(desktop.AddProgram("LoomEdit"), host);
  TAskTitle dlg(context);
  std::vector<std::string> log;
  dlg.OkButton.OnClick = [&] { dlg.MessageBox("No title entered.", "Error"); };
  dlg.WinTitle.OnEnter = [&] { log.push_back("enter"); };
  dlg.WinTitle.OnExit = [&] { log.push_back("exit"); };
  int waited = 0;
  Poll([&] {
    QWindow* window = dlg.Dialog()->windowHandle();
    if ((!window || !window->isExposed() || !dlg.Dialog()->isActiveWindow()) && ++waited < 200) return false;
    // The button pressed with the pointer has the focus.
    dlg.OkButton.SetFocus();
    log.clear();
    Poll([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || (dlg.Dialog()->isActiveWindow() && ++waited < 400)) return false;
      EXPECT_FALSE(dlg.Dialog()->isActiveWindow()) << "the box never took the keyboard";
      dlg.WinTitle.SetFocus();
      box->button(QMessageBox::Ok)->click();
      // Once the form is active again with the field focused, it closes.
      Poll([&] {
        if ((!dlg.Dialog()->isActiveWindow() || !dlg.WinTitle.Focused()) && ++waited < 400) return false;
        dlg.SetModalResult(forms::mrCancel);
        return true;
      });
      return true;
    });
    dlg.OkButton.Click();
    return true;
  });
  dlg.ShowModal();
  EXPECT_EQ(log, (std::vector<std::string>{"enter"}));
}

}  // namespace
