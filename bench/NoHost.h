#pragma once
// A form host for benchmarks, where nothing opens a window: every modal form
// is cancelled, every box answered with OK, every dialog left unanswered but
// the print dialog, which sends one copy to the PDF file `PrintTo` when set.
#include <optional>
#include <string>

#include "forms/Host.h"
#include "forms/Printing.h"

namespace bench {

class NoHost final : public forms::Host {
 public:
  forms::ModalResult ShowModal(forms::Form&) override { return forms::mrCancel; }
  forms::ModalResult MessageBox(const forms::MessageBoxRequest&, forms::Form*) override { return forms::mrOk; }
  std::optional<std::string> OpenFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SaveFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SelectFolder(const forms::FolderDialog&, forms::Form*) override { return {}; }
  std::optional<forms::FontSpec> ChooseFont(const forms::FontDialog&, forms::Form*) override { return {}; }
  bool PrintDialog(forms::PrintDialog& dialog, forms::Printer& printer, forms::Form*) override {
    if (PrintTo.empty()) return false;
    printer.SetOutputFile(PrintTo);
    dialog.Copies = 1;
    return true;
  }
  std::string PrintTo;
};

}  // namespace bench
