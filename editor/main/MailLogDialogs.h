#pragma once
// "Sent E-Mail Log": the messages LoomRun logged as it sent them, one row
// each, and "E-Mail Message", the full text of the chosen one.
#include <string>
#include <vector>

#include "editor/main/SentMailLog.h"
#include "forms/Forms.h"

namespace editor {

class TMyEMailMess : public forms::Form {
 public:
  explicit TMyEMailMess(forms::Owner owner);

  forms::Memo MyMemo{*this, {8, 8, 520, 330}};
  forms::Button OkButton{*this, "E&xit", {453, 346, 75, 25}};

 protected:
  void FormShow() override;
};

class TMyEMailLog : public forms::Form {
 public:
  // `logFile`: the log's name; its index is beside it (MailIndexFileName).
  TMyEMailLog(forms::Owner owner, std::string logFile);

  forms::DrawGrid AddList{*this, {8, 8, 600, 300}};
  forms::Button ViewButton{*this, "&View", {452, 316, 75, 25}};
  forms::Button OkButton{*this, "E&xit", {533, 316, 75, 25}};

  void ViewButtonClick();
  // The text of a cell: the header row, then one row per logged message.
  std::string CellText(int col, int row) const;
  bool LogEmpty() const { return empty_; }

 protected:
  void FormShow() override;

 private:
  std::string logFile_;
  std::vector<MailLogRow> rows_;
  bool empty_ = false;
};

// Opens the viewer over the log named by the settings.
void ShowMailLogViewer(forms::Form& owner, const std::string& logFile);

}  // namespace editor
