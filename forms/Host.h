#pragma once
// Everything that waits for the user goes through the program's host: modal
// forms, message boxes and the common dialogs. QtHost shows real windows;
// TestHost answers from what the test registered, so no test ever waits.
#include <optional>
#include <string>
#include <vector>

#include "forms/Types.h"

namespace forms {

class Form;
class Printer;
struct PrintDialog;

class Host {
 public:
  virtual ~Host() = default;
  // Shows the form until it sets its modal result; returns that result.
  virtual ModalResult ShowModal(Form& form) = 0;
  // Returns the button chosen (mrOk, mrCancel, mrYes or mrNo).
  virtual ModalResult MessageBox(const MessageBoxRequest& box, Form* owner) = 0;
  // The chosen file or folder; nothing when the user cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialog& dialog, Form* owner) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialog& dialog, Form* owner) = 0;
  virtual std::optional<std::string> SelectFolder(const FolderDialog& dialog, Form* owner) = 0;
  virtual std::optional<FontSpec> ChooseFont(const FontDialog& dialog, Form* owner) = 0;
  // The print dialog (copies, and which printer) and the printer-setup
  // dialog for the program's printer; false when the user cancelled. A host
  // that shows no dialogs cancels them.
  virtual bool PrintDialog(forms::PrintDialog& dialog, Printer& printer, Form* owner) {
    (void)dialog, (void)printer, (void)owner;
    return false;
  }
  virtual bool PrinterSetup(Printer& printer, Form* owner) {
    (void)printer, (void)owner;
    return false;
  }
  // Pops up a menu at the screen point (x, y) until the user chooses an entry
  // or leaves it; the chosen entry (one without a sub-menu), or nullptr. A
  // host that shows no menus chooses nothing.
  virtual const MenuItem* PopupMenu(const std::vector<MenuItem>& items, int x, int y) {
    (void)items, (void)x, (void)y;
    return nullptr;
  }
};

}  // namespace forms
