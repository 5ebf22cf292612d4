#pragma once
// The host for tests: nothing waits for a user. A modal form is answered by
// the responder registered for its class (or else its caption), which sets
// controls and presses a button; message boxes are recorded and answered
// from a queue; the common dialogs are answered by registered responders.
// Whatever has no answer fails the running test instead of hanging it.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "forms/Form.h"
#include "forms/Host.h"
#include "forms/Printing.h"

namespace forms {

class TestHost : public Host {
 public:
  // Creates the process's QApplication when there is none yet.
  TestHost();

  template <class F, class Responder>
  void OnModal(Responder responder) {
    byClass_[typeid(F)] = [responder](Form& form) mutable { responder(static_cast<F&>(form)); };
  }
  void OnModal(const std::string& caption, std::function<void(Form&)> responder);
  // Answers every modal form that no responder by class or caption takes.
  void OnAnyModal(std::function<void(Form&)> responder) { anyModal_ = std::move(responder); }
  // Forgets every responder given so far.
  void ClearModalResponders() {
    byClass_.clear();
    byCaption_.clear();
    anyModal_ = {};
  }

  // Answers the next message box; with none queued a box gets its default button.
  void QueueAnswer(ModalResult answer);
  const std::vector<MessageBoxRequest>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

  using FileResponder = std::function<std::optional<std::string>(const FileDialog&)>;
  void OnOpenFile(FileResponder responder) { openFile_ = std::move(responder); }
  void OnSaveFile(FileResponder responder) { saveFile_ = std::move(responder); }
  void OnSelectFolder(std::function<std::optional<std::string>(const FolderDialog&)> responder) {
    selectFolder_ = std::move(responder);
  }
  void OnChooseFont(std::function<std::optional<FontSpec>(const FontDialog&)> responder) {
    chooseFont_ = std::move(responder);
  }

  // Answers the print dialog (may change the copies, and send the program's
  // printer to a file) and the printer setup; false is the user's Cancel.
  void OnPrintDialog(std::function<bool(forms::PrintDialog&, forms::Printer&)> responder) { printDialog_ = std::move(responder); }
  void OnPrinterSetup(std::function<bool(Printer&)> responder) { printerSetup_ = std::move(responder); }

  // Answers pop-up menus: the responder gets the menu's entries and returns
  // the captions that lead to the entry chosen, sub-menus first, joined by
  // '|' ("&Tools|&Launch Mouse Locator"); empty leaves the menu.
  void OnPopupMenu(std::function<std::string(const std::vector<MenuItem>&)> responder) {
    popupMenu_ = std::move(responder);
  }
  int PopupMenusShown() const { return popupMenusShown_; }

  ModalResult ShowModal(Form& form) override;
  ModalResult MessageBox(const MessageBoxRequest& box, Form* owner) override;
  std::optional<std::string> OpenFile(const FileDialog& dialog, Form* owner) override;
  std::optional<std::string> SaveFile(const FileDialog& dialog, Form* owner) override;
  std::optional<std::string> SelectFolder(const FolderDialog& dialog, Form* owner) override;
  std::optional<FontSpec> ChooseFont(const FontDialog& dialog, Form* owner) override;
  const MenuItem* PopupMenu(const std::vector<MenuItem>& items, int x, int y) override;
  bool PrintDialog(forms::PrintDialog& dialog, Printer& printer, Form* owner) override;
  bool PrinterSetup(Printer& printer, Form* owner) override;

 private:
  std::function<bool(forms::PrintDialog&, forms::Printer&)> printDialog_;
  std::function<bool(Printer&)> printerSetup_;
  std::function<std::string(const std::vector<MenuItem>&)> popupMenu_;
  int popupMenusShown_ = 0;
  std::map<std::type_index, std::function<void(Form&)>> byClass_;
  std::map<std::string, std::function<void(Form&)>> byCaption_;
  std::function<void(Form&)> anyModal_;
  std::deque<ModalResult> answers_;
  std::vector<MessageBoxRequest> messages_;
  FileResponder openFile_, saveFile_;
  std::function<std::optional<std::string>(const FolderDialog&)> selectFolder_;
  std::function<std::optional<FontSpec>(const FontDialog&)> chooseFont_;
};

}  // namespace forms
