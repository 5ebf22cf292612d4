#include "forms/QtHost.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <map>
#include <QMessageBox>
#include <algorithm>
#include <QPushButton>
#include <QTimer>

#include "forms/Canvas.h"
#include "forms/Context.h"
#include "forms/Form.h"
#include "forms/Text.h"

namespace forms {

namespace {

constexpr int kModalPumpMs = 10;

QWidget* Parent(Form* owner) { return owner ? owner->Dialog() : nullptr; }

std::optional<std::string> RunFileDialog(const FileDialog& spec, Form* owner, bool save) {
  QFileDialog dialog(Parent(owner), ToQt(spec.Title), ToQt(spec.InitialDir));
  // Qt's own dialog matches the filters without regard to case, as the
  // designed filters ("*.KLX") expect; a native one may not.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && spec.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (save && !spec.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = QtNameFilters(spec.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = spec.FilterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters.at(index));
  }
  if (!spec.DefaultExt.empty()) dialog.setDefaultSuffix(ToQt(spec.DefaultExt));
  if (!spec.FileName.empty()) dialog.selectFile(ToQt(spec.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQt(dialog.selectedFiles().first());
}

void AddEntries(QMenu& menu, const std::vector<MenuItem>& items, std::map<QAction*, const MenuItem*>& actions) {
  for (const MenuItem& item : items) {
    if (item.Caption == "-") {
      menu.addSeparator();
    } else if (!item.Items.empty()) {
      AddEntries(*menu.addMenu(ToQt(item.Caption)), item.Items, actions);
    } else {
      actions[menu.addAction(ToQt(item.Caption))] = &item;
    }
  }
}

}  // namespace

QStringList QtNameFilters(std::string_view filter) {
  QStringList out;
  const QStringList parts = ToQt(filter).split(u'|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts.at(i).trimmed();
    const QString patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts).join(u' ');
    // Qt reads the patterns from the name's last parentheses; a name that
    // already ends with them stays as it is.
    if (name.endsWith(u'(' + patterns + u')', Qt::CaseInsensitive)) out << name;
    else out << name + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}

ModalResult QtHost::ShowModal(Form& form) {
  // The program's messages keep coming while the form is up, as in its own
  // loop: re-entrancy is the same for a modal form as anywhere else. (Where
  // the Qt loop already carries our messages this finds nothing waiting.)
  platform::WindowService& windows = form.Ctx().Platform().Windows();
  QTimer pump;
  QObject::connect(&pump, &QTimer::timeout, [&windows] { windows.ProcessMessages(); });
  pump.start(kModalPumpMs);
  form.Dialog()->exec();
  return form.ModalResult();
}

ModalResult QtHost::MessageBox(const MessageBoxRequest& request, Form* owner) {
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                 QMessageBox::Warning, QMessageBox::Critical,
                                                 QMessageBox::Question};
  QMessageBox box(kIcons[static_cast<int>(request.Icon)], ToQt(request.Caption), ToQt(request.Text),
                  QMessageBox::NoButton, Parent(owner));
  box.setTextFormat(Qt::PlainText);
  // The box is sized before the desktop's font is known to it, which cuts
  // its text: the text gets the width it needs (the box wraps what is wider
  // than half the screen), and at least the room of the caption and the
  // title bar's buttons, which the window manager would cut otherwise.
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    const QFontMetrics metrics(box.font());
    const int widest = owner ? owner->Ctx().ScreenWidth() / 2 : 512;
    const int text = metrics.size(0, ToQt(request.Text)).width();
    const int caption = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    label->setMinimumWidth(std::max(std::min(text, widest), caption));
  }
  struct Choice {
    QMessageBox::StandardButton Button;
    ModalResult Result;
  };
  std::vector<Choice> choices;
  switch (request.Buttons) {
    case MessageButtons::Ok: choices = {{QMessageBox::Ok, mrOk}}; break;
    case MessageButtons::OkCancel: choices = {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}}; break;
    case MessageButtons::YesNo: choices = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}}; break;
  }
  for (const Choice& choice : choices) box.addButton(choice.Button);
  box.setDefaultButton(choices[std::min(request.DefaultButton, choices.size() - 1)].Button);
  box.exec();
  const auto clicked = box.standardButton(box.clickedButton());
  for (const Choice& choice : choices) {
    if (choice.Button == clicked) return choice.Result;
  }
  // Closed without a button (Escape, close box): the box's cancelling answer.
  return request.Buttons == MessageButtons::YesNo ? mrNo : request.Buttons == MessageButtons::OkCancel ? mrCancel : mrOk;
}

std::optional<std::string> QtHost::OpenFile(const FileDialog& dialog, Form* owner) {
  return RunFileDialog(dialog, owner, false);
}

std::optional<std::string> QtHost::SaveFile(const FileDialog& dialog, Form* owner) {
  return RunFileDialog(dialog, owner, true);
}

std::optional<std::string> QtHost::SelectFolder(const FolderDialog& dialog, Form* owner) {
  const QString folder = QFileDialog::getExistingDirectory(Parent(owner), ToQt(dialog.Title),
                                                           ToQt(dialog.InitialDir),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (folder.isEmpty()) return std::nullopt;
  return FromQt(folder);
}

std::optional<FontSpec> QtHost::ChooseFont(const FontDialog& dialog, Form* owner) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ToQFont(dialog.Font), Parent(owner), QString(),
                                            QFontDialog::DontUseNativeDialog);
  if (!ok) return std::nullopt;
  FontSpec result = dialog.Font;
  result.Name = FromQt(chosen.family());
  result.Size = chosen.pointSize() > 0 ? chosen.pointSize() : dialog.Font.Size;
  result.Bold = chosen.bold();
  result.Italic = chosen.italic();
  // Without the effects section the user had no say over them.
  if (dialog.Effects) {
    result.Underline = chosen.underline();
    result.StrikeOut = chosen.strikeOut();
  }
  return result;
}

const MenuItem* QtHost::PopupMenu(const std::vector<MenuItem>& items, int x, int y) {
  QMenu menu;
  std::map<QAction*, const MenuItem*> actions;
  AddEntries(menu, items, actions);
  QAction* chosen = menu.exec(QPoint(x, y));
  const auto it = actions.find(chosen);
  return it == actions.end() ? nullptr : it->second;
}

}  // namespace forms
