/*
 * Stands in for the user behind every dialog a form can ask for. Forms are really shown and their
 * responders run inside the window service's message pump, while message boxes and common dialogs
 * never appear and are answered directly. A request without a responder adds a test failure and
 * returns a cancelling or empty result, so the program under test carries on. Responders and
 * queued answers must be in place before the code that opens the dialog runs.
 */
#include "tests/support/TestHost.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>

#include "forms/Context.h"

namespace forms {

namespace {

std::vector<ModalResult> ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return {mrOk};
    case MessageButtons::OkCancel: return {mrOk, mrCancel};
    case MessageButtons::YesNo: return {mrYes, mrNo};
  }
  return {mrOk};
}

// The request needs a Title, and the responder must return an optional, since nullopt stands for a
// cancelled dialog.
template <class Responder, class Request>
auto Answer(const Responder& responder, const Request& request, const char* what) -> decltype(responder(request)) {
  if (!responder) {
    ADD_FAILURE() << "TestHost: no responder for the " << what << " dialog \"" << request.Title << "\"";
    return std::nullopt;
  }
  return responder(request);
}

}  // namespace

TestHost::TestHost() {
  if (QApplication::instance()) return;
  // QApplication keeps references to argc and argv, so they must live as long as it does; hence
  // the statics.
  static int argc = 1;
  static char name[] = "keyloom-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the test process
}

void TestHost::OnModal(const std::string& caption, std::function<void(Form&)> responder) {
  byCaption_[caption] = std::move(responder);
}

void TestHost::QueueAnswer(ModalResult answer) { answers_.push_back(answer); }

ModalResult TestHost::ShowModal(Form& form) {
  // A copy, so that a responder may register or clear responders while it runs without destroying
  // itself.
  std::function<void(Form&)> responder;
  // Class comes before caption, and caption before the catch-all. The class must match exactly: a
  // responder for a base class does not take a form derived from it.
  if (auto it = byClass_.find(typeid(form)); it != byClass_.end()) responder = it->second;
  else if (auto it2 = byCaption_.find(form.Caption()); it2 != byCaption_.end()) responder = it2->second;
  else if (anyModal_) responder = anyModal_;
  if (!responder) {
    ADD_FAILURE() << "TestHost: no responder for the modal form \"" << form.Caption() << "\" ("
                  << typeid(form).name() << ")";
    return mrCancel;
  }
  QDialog* dialog = form.Dialog();
  dialog->show();
  dialog->activateWindow();
  // Lets the window become active (focus, accelerators) and finishes a close
  // that FormShow asked for.
  QCoreApplication::processEvents();
  // The modal loop: the program's messages are dispatched while the form is
  // up, and the responder (the user) acts inside that loop, so messages that
  // other programs send or post meanwhile reach the program as they would.
  platform::WindowService& windows = form.Ctx().Platform().Windows();
  windows.ProcessMessages();
  bool answered = false;
  windows.PumpUntil(
      [&] {
        // A form that closed itself while being shown is not answered. The flag keeps the
        // responder to one run even if the pump tests this condition again.
        if (!answered && dialog->isVisible()) responder(form);
        answered = true;
        return true;
      },
      0);
  // Still visible means that no button closed the form. It is cancelled and hidden here, so the
  // caller gets mrCancel and no window stays up for later tests.
  if (dialog->isVisible()) {
    ADD_FAILURE() << "TestHost: the responder left the modal form \"" << form.Caption() << "\" open";
    form.SetModalResult(mrCancel);
    dialog->hide();
  }
  return form.ModalResult();
}

ModalResult TestHost::MessageBox(const MessageBoxRequest& box, Form*) {
  messages_.push_back(box);
  const std::vector<ModalResult> buttons = ButtonsOf(box.Buttons);
  // The index is clamped to the last button: a default of 2 on a Yes/No box gives index 1, mrNo.
  if (answers_.empty()) return buttons[std::min(box.DefaultButton, buttons.size() - 1)];
  const ModalResult answer = answers_.front();
  answers_.pop_front();
  // An answer the box does not offer fails the test but is still returned, and it has already left
  // the queue.
  if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
    ADD_FAILURE() << "TestHost: queued answer " << answer << " is no button of the box \"" << box.Caption
                  << "\": " << box.Text;
  }
  return answer;
}

std::optional<std::string> TestHost::OpenFile(const FileDialog& dialog, Form*) {
  return Answer(openFile_, dialog, "open");
}
std::optional<std::string> TestHost::SaveFile(const FileDialog& dialog, Form*) {
  return Answer(saveFile_, dialog, "save");
}
std::optional<std::string> TestHost::SelectFolder(const FolderDialog& dialog, Form*) {
  return Answer(selectFolder_, dialog, "folder");
}

std::optional<FontSpec> TestHost::ChooseFont(const FontDialog& dialog, Form*) {
  if (!chooseFont_) {
    ADD_FAILURE() << "TestHost: no responder for the font dialog";
    return std::nullopt;
  }
  return chooseFont_(dialog);
}

bool TestHost::PrintDialog(forms::PrintDialog& dialog, Printer& printer, Form*) {
  if (!printDialog_) {
    ADD_FAILURE() << "TestHost: no responder for the print dialog";
    return false;
  }
  return printDialog_(dialog, printer);
}

bool TestHost::PrinterSetup(Printer& printer, Form*) {
  if (!printerSetup_) {
    ADD_FAILURE() << "TestHost: no responder for the printer setup dialog";
    return false;
  }
  return printerSetup_(printer);
}

// The returned pointer refers into the caller's items, so it is valid only as long as they are.
const MenuItem* TestHost::PopupMenu(const std::vector<MenuItem>& items, int, int) {
  ++popupMenusShown_;
  if (!popupMenu_) {
    ADD_FAILURE() << "TestHost: no responder for a pop-up menu";
    return nullptr;
  }
  const std::string path = popupMenu_(items);
  const std::vector<MenuItem>* level = &items;
  const MenuItem* found = nullptr;
  std::size_t from = 0;
  // Each round takes one caption and goes a level down. "&Tools|&Launch Mouse Locator" first gives
  // "&Tools" with the bar at 6, then the rest from 7. After the last caption `from` is one past
  // the size, which ends the loop. An empty path skips it and returns null.
  while (!path.empty() && from <= path.size()) {
    const std::size_t bar = std::min(path.find('|', from), path.size());
    const std::string caption = path.substr(from, bar - from);
    found = nullptr;
    // Captions are compared whole, '&' included; of equal captions on one level the last is taken.
    for (const MenuItem& item : *level)
      if (item.Caption == caption) found = &item;
    if (!found) {
      ADD_FAILURE() << "TestHost: the pop-up menu has no entry " << path;
      return nullptr;
    }
    level = &found->Items;
    from = bar + 1;
  }
  return found;
}

}  // namespace forms
