#pragma once
// The real host: modal forms run Qt's modal loop, boxes and dialogs are Qt's.
#include <QStringList>
#include <string_view>

#include "forms/Host.h"

namespace forms {

class QtHost : public Host {
 public:
  ModalResult ShowModal(Form& form) override;
  ModalResult MessageBox(const MessageBoxRequest& box, Form* owner) override;
  std::optional<std::string> OpenFile(const FileDialog& dialog, Form* owner) override;
  std::optional<std::string> SaveFile(const FileDialog& dialog, Form* owner) override;
  std::optional<std::string> SelectFolder(const FolderDialog& dialog, Form* owner) override;
  std::optional<FontSpec> ChooseFont(const FontDialog& dialog, Form* owner) override;
  // In Printing.cpp, with the rest of the printing.
  bool PrintDialog(forms::PrintDialog& dialog, Printer& printer, Form* owner) override;
  bool PrinterSetup(Printer& printer, Form* owner) override;
  const MenuItem* PopupMenu(const std::vector<MenuItem>& items, int x, int y) override;
};

// "Executable (*.EXE)|*.EXE|All Files|*.*;*.bak" as Qt's name filters:
// "Executable (*.EXE)", "All Files (*.* *.bak)".
QStringList QtNameFilters(std::string_view filter);

}  // namespace forms
