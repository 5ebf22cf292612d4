/*
 * Shows a log of sent mail as a grid and opens single messages from it. The log viewer's
 * constructor reads the index file into rows_, and FormShow sizes the grid to them. Drawing asks
 * CellText for each cell. A double click or the View button takes the selected row's offset and
 * length, reads that slice from the log file and shows it in a modal, read-only message window.
 */
#include "editor/main/MailLogDialogs.h"

#include <QFontMetrics>
#include <QPainter>

#include <array>
#include <fstream>
#include <utility>

#include "base/OsPath.h"
#include "editor/main/MainWin.h"
#include "forms/Scale.h"
#include "forms/Text.h"
#include "foundation/FileBytes.h"
#include "foundation/MailLog.h"

namespace editor {

namespace {

constexpr std::array<const char*, 6> kHeaders = {"Who", "When", "Subject", "Att", "cc", "bcc"};
// Widths in design units, one per header above; both arrays must keep the same length, since the
// column count comes from this one and CellText's bounds from the other.
constexpr std::array<int, 6> kWidths = {120, 140, 252, 24, 24, 24};

}  // namespace

TMyEMailMess::TMyEMailMess(forms::Owner owner) : Form(owner) {
  SetCaption("E-Mail Message");
  SetClientSize(536, 379);
  MyMemo.SetReadOnly(true);
  MyMemo.SetScrollBars(forms::ScrollBars::Vertical);
  OkButton.SetCancel(true);
  OkButton.OnClick = [this] { SetModalResult(forms::mrOk); };
  Created();
}

void TMyEMailMess::FormShow() { MyMemo.SetFocus(); }

TMyEMailLog::TMyEMailLog(forms::Owner owner, std::string logFile) : Form(owner), logFile_(std::move(logFile)) {
  SetCaption("Sent E-Mail Log (" + logFile_ + ")");
  SetClientSize(616, 349);
  // Only whole records are listed, and never more than the index file holds.
  if (const std::optional<std::string> index = foundation::ReadFileBytes(foundation::MailIndexFileName(logFile_)))
    rows_ = MailLogRows(*index);
  // A missing or empty index leaves one blank row, so the grid still has a row under its header to
  // select; empty_ records that this row is no message.
  if (rows_.empty()) {
    rows_.emplace_back();
    empty_ = true;
  }
  AddList.OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state) {
    canvas.fillRect(rect, state.Fixed ? Qt::lightGray : (state.Selected ? Qt::darkBlue : Qt::white));
    canvas.setPen(state.Selected && !state.Fixed ? Qt::white : Qt::black);
    const QFontMetrics metrics(canvas.font());
    // The text loses characters from its end until it fits the cell, less the 2 pixels by which it
    // is indented when drawn.
    QString text = forms::ToQt(CellText(col, row));
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > rect.width() - 2) text.chop(1);
    canvas.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
  };
  AddList.OnDblClick = [this] { ViewButtonClick(); };
  ViewButton.OnClick = [this] { ViewButtonClick(); };
  OkButton.SetCancel(true);
  OkButton.OnClick = [this] { SetModalResult(forms::mrOk); };
  Created();
}

void TMyEMailLog::FormShow() {
  AddList.SetColCount(static_cast<int>(kWidths.size()));
  AddList.SetFixedCols(0);
  AddList.SetFixedRows(1);
  // A grid's cells are in the screen's pixels: the designed sizes, scaled as the form is.
  AddList.SetDefaultRowHeight(forms::CellToPixels(*this, 18));
  AddList.SetRowSelect(true);
  AddList.SetColSizing(true);
  for (std::size_t c = 0; c < kWidths.size(); ++c)
    AddList.SetColWidths(static_cast<int>(c), forms::CellToPixels(*this, kWidths[c]));
  // One more than the messages, for the header in row 0; row r therefore shows rows_[r - 1].
  AddList.SetRowCount(static_cast<int>(rows_.size()) + 1);
  AddList.SetRow(1);
  AddList.SetFocus();
}

std::string TMyEMailLog::CellText(int col, int row) const {
  if (col < 0 || col >= static_cast<int>(kHeaders.size())) return {};
  if (row == 0) return kHeaders[static_cast<std::size_t>(col)];
  if (row < 1 || row > static_cast<int>(rows_.size())) return {};
  const MailLogRow& r = rows_[static_cast<std::size_t>(row - 1)];
  switch (col) {
    case 0: return r.Who;
    case 1: return r.When;
    case 2: return r.Subject;
    // Columns 3, 4 and 5 (Att, cc, bcc) map to Flags 0, 1 and 2.
    default: return r.Flags[static_cast<std::size_t>(col - 3)] == 'Y' ? "x" : "";
  }
}

void TMyEMailLog::ViewButtonClick() {
  // This must come before the range check, which the blank placeholder row would pass.
  if (empty_) return void(MessageBox(kMailLogEmptyText, ""));
  const int row = AddList.Row();
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  const MailLogRow& r = rows_[static_cast<std::size_t>(row - 1)];
  // Opening at the end lets tellg give the file's size. The log is opened anew for each view,
  // while the index was read once, so the two can disagree by now.
  std::ifstream log(base::ToOsPath(logFile_), std::ios::binary | std::ios::ate);
  if (!log) return void(MessageBox(kMailLogOpenText, "Error"));
  const std::streamoff size = log.tellg();
  // An index record is trusted only as far as the log bears it out: one that
  // points past the log's end (a shortened or replaced log) shows nothing.
  const std::optional<MailSlice> slice = MailSliceOf(r.Offset, r.Length, size < 0 ? 0 : static_cast<std::uint64_t>(size));
  if (!slice) return void(MessageBox(kMailLogTruncatedText, "Error"));
  std::string text(static_cast<std::size_t>(slice->Length), '\0');
  log.seekg(static_cast<std::streamoff>(slice->Offset));
  log.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A read may deliver fewer bytes than asked for; the text is cut to what arrived, so no filler
  // zeros are shown.
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(log.gcount(), 0)));
  TMyEMailMess message(*this);
  message.MyMemo.SetText(text);
  // Blocks until the message window closes; `message` lives on the stack until then.
  message.ShowModal();
}

void TMainWin::ShowMailLog() { ShowMailLogViewer(*this, program_.Settings.EMailLogPath.Str()); }

void ShowMailLogViewer(forms::Form& owner, const std::string& logFile) {
  // Each call builds a new viewer and so reads the index afresh; mail logged while it is open
  // appears the next time.
  TMyEMailLog viewer(owner, logFile);
  viewer.ShowModal();
}

}  // namespace editor
