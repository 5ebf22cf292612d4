/*
 * Writes a text report on the listed macros to a file the user picks. The menu handler collects
 * the macro numbers and shows the dialog, whose boxes decide which parts ReportBlock puts in for
 * each record read from the store. The report is built whole in memory before the file is written.
 */
#include "editor/main/OutputDialog.h"

#include <utility>

#include "editor/main/DialogButtons.h"
#include "editor/main/MacroList.h"
#include "editor/main/MainWin.h"
#include "foundation/FileBytes.h"
#include "foundation/MacroStore.h"

namespace editor {

TDoOutput::TDoOutput(forms::Owner owner, foundation::TMacroStore& store, std::vector<int> macros)
    : Form(owner), store_(store), macros_(std::move(macros)) {
  SetCaption("Output Macros To File");
  SetClientSize(244, 148);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  Created();
}

void TDoOutput::FormShow() {
  for (forms::CheckBox* box : {&MacroIcon, &MacroKeys, &MacroName, &MacroWindow, &MacroSched, &MacroText})
    box->SetChecked(true);
  MacroKeys.SetFocus();
}

void TDoOutput::OkButtonClick() {
  const ReportChoice choice{MacroIcon.Checked(),   MacroKeys.Checked(),  MacroName.Checked(),
                            MacroWindow.Checked(), MacroSched.Checked(), MacroText.Checked()};
  if (!choice.Any()) {
    MessageBox(kNothingCheckedText, "Error");
    MacroKeys.SetFocus();
    return;
  }
  // DoIt gives back no result, so the dialog closes with mrOk even when the file dialog was
  // cancelled.
  DoIt();
  SetModalResult(forms::mrOk);
}

void TDoOutput::DoIt() {
  const ReportChoice choice{MacroIcon.Checked(),   MacroKeys.Checked(),  MacroName.Checked(),
                            MacroWindow.Checked(), MacroSched.Checked(), MacroText.Checked()};
  forms::FileDialog dialog;
  dialog.Title = "Write Hot Key Definitions to File";
  dialog.Filter = "Text File (*.TXT)|*.TXT";
  dialog.DefaultExt = "TXT";
  dialog.OverwritePrompt = true;
  const std::optional<std::string> file = SaveFile(dialog);
  if (!file) return;
  std::string report;
  for (int n : macros_) {
    foundation::TMacroRec rec;
    // One unreadable record ends the whole report. Nothing has been written by then, so an
    // existing file keeps its contents.
    if (!store_.GetMacroRec(n, rec)) return void(MessageBox(kReportReadText, "Error"));
    report += ReportBlock(rec, choice);
  }
  if (!foundation::ReplaceFileBytes(*file, report)) MessageBox(kReportCreateText, "Error");
}

void OutputHotKeyList1Click(forms::Form& owner, foundation::TMacroStore& store, const MacroList& list) {
  if (list.ListEmpty()) return void(owner.MessageBox(kNoMacrosText, "Error"));
  std::vector<int> macros;
  // Rows count from 1 up to and including Rows(), and the report keeps the order of the list.
  for (int row = 1; row <= list.Rows(); ++row) macros.push_back(list.MacroAt(row));
  TDoOutput dialog(owner, store, std::move(macros));
  dialog.ShowModal();
}

}  // namespace editor
