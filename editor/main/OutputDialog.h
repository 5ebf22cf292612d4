#pragma once
// "Output Macros To File": which lines the text report of the listed macros
// holds, then the file it goes to.
#include <string_view>
#include <vector>

#include "editor/main/MacroReport.h"
#include "forms/Forms.h"

namespace foundation {
class TMacroStore;
}

namespace editor {

class MacroList;

inline constexpr std::string_view kNothingCheckedText = "Nothing has been checked for printing.  Please Correct.";
inline constexpr std::string_view kReportCreateText = "Unable to create text file.";
inline constexpr std::string_view kReportReadText = "The macro file could not be read.  No report has been written.";

class TDoOutput : public forms::Form {
 public:
  // `macros`: the macros of the list's rows, in list order.
  TDoOutput(forms::Owner owner, foundation::TMacroStore& store, std::vector<int> macros);

  forms::Label Heading{*this, "Macro Information To Output", {12, 8, 220, 16}};
  forms::CheckBox MacroIcon{*this, "&Icon", {24, 32, 100, 20}};
  forms::CheckBox MacroKeys{*this, "&Hot Key", {24, 56, 100, 20}};
  forms::CheckBox MacroName{*this, "&Name", {24, 80, 100, 20}};
  forms::CheckBox MacroWindow{*this, "&Window", {130, 32, 100, 20}};
  forms::CheckBox MacroSched{*this, "&Schedule", {130, 56, 100, 20}};
  forms::CheckBox MacroText{*this, "&Text", {130, 80, 100, 20}};
  forms::Button OkButton{*this, "&Ok", {70, 112, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {151, 112, 75, 25}};

  void OkButtonClick();
  // Asks for the file and writes the report: whole under another name, then
  // moved into place, so a failed write leaves no file.
  void DoIt();

 protected:
  void FormShow() override;

 private:
  foundation::TMacroStore& store_;
  std::vector<int> macros_;
};

// The main window's "O&utput Macro Information".
void OutputHotKeyList1Click(forms::Form& owner, foundation::TMacroStore& store, const MacroList& list);

}  // namespace editor
