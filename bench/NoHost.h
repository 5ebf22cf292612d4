#pragma once
// A form host for benchmarks, where nothing opens a window: every modal form
// is cancelled, every box answered with OK, every dialog left unanswered.
#include <QApplication>

#include <optional>
#include <string>

#include "forms/Host.h"

namespace bench {

class NoHost final : public forms::Host {
 public:
  forms::ModalResult ShowModal(forms::Form&) override { return forms::mrCancel; }
  forms::ModalResult MessageBox(const forms::MessageBoxRequest&, forms::Form*) override { return forms::mrOk; }
  std::optional<std::string> OpenFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SaveFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SelectFolder(const forms::FolderDialog&, forms::Form*) override { return {}; }
  std::optional<forms::FontSpec> ChooseFont(const forms::FontDialog&, forms::Form*) override { return {}; }
};

// The toolkit of a benchmark's forms, on a platform that shows nothing.
inline QApplication& OffscreenApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

}  // namespace bench
