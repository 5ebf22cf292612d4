// A second program for the message tests: one of our programs with its own
// message window, driven by Qt's event loop (or a modal form's), answering
// what the test process posts and sends.
//
//   MessagePeer peer <title> <test window>      answers the message table below
//   MessagePeer instance <test window> <args…>  first instance, or hands its
//                                               command line to the first one
//   MessagePeer modal <test window>             a modal form that must still
//                                               receive our messages
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "forms/Forms.h"
#include "forms/QtHost.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Windows.h"
#include "tests/x11/PeerMessages.h"

using namespace platform;
using namespace peer;

namespace {

int RunPeer(WindowService& windows, const std::string& title, Hwnd test) {
  // A hidden top-level window: an X window that names this program as its owner.
  windows.CreateWindow({title, kPeerTopClass, true, false}, [](Hwnd, std::uint32_t msg, WParam wp, LParam) -> LResult {
    return msg == kDouble ? static_cast<LResult>(wp * 2) : 0;
  });
  windows.CreateWindow({title, kPeerClass, false}, [&](Hwnd self, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
    switch (msg) {
      case kEcho:
        windows.PostMessage(test, kEchoed, self, lp);
        return 0;
      case kDouble:
        return static_cast<LResult>(wp * 2);
      case kAskBack:  // a send inside a send: the test must serve it while it waits
        return windows.SendMessage(test, kAsked, wp, 0) + 1;
      case kSharedId:
        return windows.RegisterWindowMessage(kSharedName);
      case kBlock:  // busy without pumping
        usleep(static_cast<useconds_t>(wp) * 1000);
        return 1;
      case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const CopyData*>(lp);
        return static_cast<LResult>(data->Bytes.size() * 1000 + data->Tag);
      }
      case WM_CLOSE:
        windows.PostQuitMessage(0);
        return 0;
    }
    return 0;
  });
  return QApplication::exec();
}

int RunInstance(Platform& desktop, Hwnd test, int argc, char** argv) {
  WindowService& windows = desktop.Windows();
  std::string commandLine;
  for (int i = 3; i < argc; ++i) commandLine += std::string(i > 3 ? " " : "") + argv[i];
  const auto guard = desktop.Kernel().ClaimInstance("KeyloomPeer");
  if (!guard) {
    Hwnd first = kNoWindow;
    windows.PumpUntil([&] { return (first = windows.FindWindow(kInstanceClass, "")) != kNoWindow; }, 5000);
    LResult r = 0;
    const bool handed = windows.SendCopyData(first, kNoWindow, kCommandLineTag, commandLine, 5000, &r);
    return handed && r == 1 ? kHandedOver : 4;
  }
  const Hwnd self = windows.CreateWindow({"", kInstanceClass, false}, [&](Hwnd self, std::uint32_t msg, WParam, LParam lp) -> LResult {
    if (msg == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const CopyData*>(lp);
      if (data->Tag != kCommandLineTag) return 0;
      // Hand what the second start said on to the test, as a real first
      // instance would act on it.
      windows.SendCopyData(test, self, kCommandLineTag, data->Bytes, 5000, nullptr);
      return 1;
    }
    if (msg == WM_CLOSE) windows.PostQuitMessage(0);
    return 0;
  });
  windows.PostMessage(test, kReady, self, 0);
  return QApplication::exec();
}

class TWaitForm : public forms::Form {
 public:
  explicit TWaitForm(forms::Owner owner) : Form(owner) {
    SetCaption("Waiting");
    SetClientSize(200, 80);
    Created();
  }
  std::function<void()> OnShown;
  void FormShow() override {
    if (OnShown) OnShown();
  }
};

int RunModal(Platform& desktop, Hwnd test) {
  WindowService& windows = desktop.Windows();
  forms::QtHost host;
  forms::Context context(desktop, host);
  TWaitForm form(context);
  bool received = false;
  windows.CreateWindow({"", kModalClass, false}, [&](Hwnd self, std::uint32_t msg, WParam, LParam lp) -> LResult {
    if (msg == kEcho) {
      received = true;
      form.SetModalResult(forms::mrOk);
      windows.PostMessage(test, kEchoed, self, lp);
    }
    return 0;
  });
  form.OnShown = [&] {
    // Tell the test once the modal loop runs.
    QTimer::singleShot(0, [&] { windows.PostMessage(test, kReady, 0, 0); });
  };
  const forms::ModalResult result = form.ShowModal();
  // Let the echo reach the test before this program ends.
  windows.ProcessMessages();
  return result == forms::mrOk && received ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  QApplication app(argc, argv);
  x11::X11Desktop desktop;
  if (!dynamic_cast<x11::X11Windows*>(&desktop.Windows())) return 2;  // no X server or runtime folder
  const std::string mode = argv[1];
  if (mode == "peer" && argc == 4)
    return RunPeer(desktop.Windows(), argv[2], static_cast<Hwnd>(std::strtoul(argv[3], nullptr, 10)));
  const Hwnd test = static_cast<Hwnd>(std::strtoul(argv[2], nullptr, 10));
  if (mode == "instance") return RunInstance(desktop, test, argc, argv);
  if (mode == "modal") return RunModal(desktop, test);
  return 2;
}
