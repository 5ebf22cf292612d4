#pragma once
// "Export Macros" and "Import Macros": the chosen macros of the open file
// written into a new macro file, and the chosen macros of another macro
// file, keyboard-macro file (.KQ2) or abbreviation file (.SNP) appended to
// the open one. What the files hold and how a record converts is in
// MacroImport.h; here are the lists, the boxes and the writes.
#include <string>
#include <string_view>
#include <vector>

#include "editor/main/MacroImport.h"
#include "editor/main/MainLink.h"
#include "foundation/FileBytes.h"
#include "forms/Forms.h"

class QListWidget;

namespace editor::activation {
class MacroOpener;
}

namespace editor {

inline constexpr std::string_view kNoExportText = "No Hot Key Macros have been selected for exporting.";
inline constexpr std::string_view kExportCreateText = "Unable to create export file.";
inline constexpr std::string_view kExportReadText = "The macro file could not be read.  Nothing has been exported.";
inline constexpr std::string_view kImportTypeText = "Improper file type selected.  Please choose a different file.";
inline constexpr std::string_view kImportOpenText = "Unable to open import file.";
inline constexpr std::string_view kImportReadText =
    "The import file could not be read.  The macros imported before it have been kept.";
inline constexpr std::string_view kNothingFlaggedText =
    "No macros are flagged for import.  Click on the macros you wish to import.";
inline constexpr std::string_view kExcludedText =
    "One or macro were flagged to be excluded from the import.  Continue import anyway?";

// One row of either list: its three columns.
struct ListedMacro {
  std::string Activation, Nickname, Scope;
};

// The list both dialogs show: multi-select, owner-drawn in three columns.
class MacroPickList : public forms::ListBox {
 public:
  MacroPickList(forms::Container& parent, const forms::Bounds& bounds);
  void SetRows(std::vector<ListedMacro> rows);
  void SelectAll(bool on);
  // The rows chosen, in list order.
  std::vector<int> Chosen() const;

 private:
  QListWidget* view() const;
  std::vector<ListedMacro> rows_;
};

class TMyExport : public forms::Form {
 public:
  TMyExport(forms::Owner owner, MainLink& link);

  MacroPickList ListBox1{*this, {8, 8, 440, 300}};
  forms::Button SelectAll{*this, "Select &All", {8, 316, 85, 25}};
  forms::Button Clear{*this, "C&lear", {99, 316, 85, 25}};
  forms::Button SaveFile{*this, "&Save File", {190, 316, 85, 25}};
  forms::Button ExitButton{*this, "&Exit", {281, 316, 80, 25}};
  forms::Button HelpButton{*this, "&Help", {367, 316, 80, 25}};

  void SaveFileClick();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
  std::vector<int> macros_;  // the macro of each row
};

class TMyImport : public forms::Form {
 public:
  TMyImport(forms::Owner owner, MainLink& link);

  MacroPickList ListBox1{*this, {8, 8, 440, 300}};
  forms::Button OpenFile{*this, "O&pen File", {8, 316, 80, 25}};
  forms::Button SelectAll{*this, "Select &All", {94, 316, 80, 25}};
  forms::Button Clear{*this, "C&lear", {180, 316, 70, 25}};
  forms::Button OkButton{*this, "&Ok", {256, 316, 60, 25}};
  forms::Button Button1{*this, "&Cancel", {322, 316, 60, 25}};
  forms::Button HelpButton{*this, "&Help", {388, 316, 60, 25}};

  void OpenFileClick();
  // Opens `file` as the import file: what "O&pen File" does after its dialog.
  void OpenImportFile(const std::string& file);
  void OkClick();

  // An imported menu goes into the system tray / is a floating menu.
  bool TrayMenuImported = false;
  bool FloatMenuImported = false;
  // OK ran the import (also when a read ended it): LoomRun reads the whole
  // file again.
  bool Imported = false;

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
  std::string file_;
  ImportFileType type_ = ImportFileType::Unknown;
  std::vector<ImportEntry> entries_;
  // The file's bytes as listed, and its state then.
  std::string listed_;
  foundation::FileStamp listedStamp_;
  // One "Warning" box per text, each but the last asking whether to show the
  // rest (kImportMoreText); No shows no more of them.
  void ShowItemBoxes(const std::vector<std::string>& texts);
};

// The main window's "&Import Macros" and "E&xport Macros".
void MenuImportClick(activation::MacroOpener& frame);
void MenuExportClick(forms::Form& owner, MainLink& link);

}  // namespace editor
