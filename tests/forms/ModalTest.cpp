// A modal form is a message loop of its own: the program's messages, posted
// before or while it is up, are dispatched as they would be in the main loop.
#include <vector>

#include "FormsFixture.h"

namespace {

class TConfirm : public forms::Form {
 public:
  explicit TConfirm(forms::Owner owner) : Form(owner) {
    SetCaption("Confirm");
    SetClientSize(200, 80);
    OkButton.OnClick = [this] { SetModalResult(forms::mrOk); };
    Created();
  }
  forms::Button OkButton{*this, "&Ok", {60, 40, 75, 25}};
};

using ModalTest = FormsTest;

TEST_F(ModalTest, TheProgramsMessagesKeepComingWhileAModalFormIsUp) {
  constexpr std::uint32_t kOpenForm = platform::WM_USER + 1;
  std::vector<std::uint32_t> got;
  std::unique_ptr<TConfirm> dlg;
  platform::WindowService& windows = program.Windows();
  const platform::Hwnd wnd =
      windows.CreateWindow({}, [&](platform::Hwnd, std::uint32_t msg, platform::WParam, platform::LParam) {
        got.push_back(msg);
        if (msg == kOpenForm) {
          dlg = std::make_unique<TConfirm>(context);
          EXPECT_EQ(dlg->ShowModal(), forms::mrOk);
          got.push_back(0);  // the form has closed
        }
        return platform::LResult{0};
      });

  // The other program posts while the form is up (the user is still looking
  // at it): the editor, inside its modal loop, takes the message at once.
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  host.OnModal<TConfirm>([&](TConfirm& form) {
    run.Windows().PostMessage(wnd, platform::WM_USER + 3, 0, 0);
    desktop.RunFor(0);
    form.OkButton.Click();
  });
  windows.PostMessage(wnd, kOpenForm, 0, 0);
  windows.PostMessage(wnd, platform::WM_USER + 2, 0, 0);  // waiting when the form opens
  desktop.RunFor(0);
  EXPECT_EQ(got, (std::vector<std::uint32_t>{kOpenForm, platform::WM_USER + 2, platform::WM_USER + 3, 0}));
}

}  // namespace
