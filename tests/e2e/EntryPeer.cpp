// A program of ours that registers a window of its own as the hot-key entry
// window in the hook library's table (as the editor's hot-key pickers do),
// tells LoomRun, and then waits to be killed without taking it out again.
//   e2e_entry_peer <ready file>
#include <QApplication>
#include <fstream>
#include <memory>

#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "platform/x11/X11Desktop.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QApplication app(argc, argv);
  platform::x11::X11Desktop desktop;
  platform::WindowService& windows = desktop.Windows();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(desktop.Kernel());
  const platform::Hwnd player = windows.FindWindow("TLoomRunMain", "Keyloom Player");
  if (!klx || player == platform::kNoWindow) return 1;
  platform::WindowSpec spec;
  spec.Title = "Hot Key Entry";
  spec.ClassName = "TEntryPeer";
  spec.Visible = true;
  spec.Bounds = {50, 50, 250, 150};
  const platform::Hwnd entry = windows.CreateWindow(spec, [](platform::Hwnd, std::uint32_t, platform::WParam,
                                                             platform::LParam) { return platform::LResult{0}; });
  auto image = std::make_unique<hook::TGlobData>();
  klx->KlxGetGlob(*image);
  image->Set(hook::gd::HotKeyEntryWindow, entry);
  image->Set(hook::gd::HotKeyEntrySet, 1);
  klx->KlxUpWindow2(*image);
  constexpr std::uint32_t kCommandMessage = 0x0400 + 11;
  windows.PostMessage(player, kCommandMessage, 6, hook::ggWindows);
  std::ofstream(argv[1]) << "ready";
  return app.exec();
}
