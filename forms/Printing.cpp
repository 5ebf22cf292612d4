/*
 * Runs print jobs on a QPrinter and shows the Qt dialogs that set it up. A job opens with
 * BeginDoc, is drawn through the canvas page by page and closes with EndDoc; the canvas exists
 * only between those two calls.
 */
#include "forms/Printing.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "forms/Form.h"
#include "forms/QtHost.h"
#include "forms/Text.h"

namespace forms {

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

Printer::~Printer() {
  if (Printing()) EndDoc();
}

void Printer::SetOutputFile(std::string_view path) {
  // An empty path goes back to the real printer; with a path the output is PDF, whatever the
  // file's suffix.
  printer_->setOutputFormat(path.empty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
  printer_->setOutputFileName(ToQt(path));
}

std::string Printer::OutputFile() const { return FromQt(printer_->outputFileName()); }
void Printer::SetTitle(std::string_view title) { printer_->setDocName(ToQt(title)); }

bool Printer::BeginDoc() {
  if (Printing()) return false;
  // Kept local until begin succeeds, so a failed start leaves no job half open.
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer_.get())) return false;
  painter_ = std::move(painter);
  canvas_.emplace(*painter_);
  return true;
}

void Printer::NewPage() {
  if (Printing()) printer_->newPage();
}

void Printer::EndDoc() {
  if (!Printing()) return;
  // The canvas was built on the painter, so it goes first.
  canvas_.reset();
  painter_->end();
  painter_.reset();
}

int Printer::PageWidth() const { return printer_->width(); }
int Printer::PageHeight() const { return printer_->height(); }

forms::Canvas& Printer::Canvas() { return *canvas_; }

bool QtHost::PrintDialog(forms::PrintDialog& dialog, Printer& printer, Form* owner) {
  QPrinter& qt = printer.QtPrinter();
  // Copies of 0 or less open the dialog at 1. If the user then picks 3, the caller gets 3 and the
  // printer is set back to 1, so three passes give three copies, not nine.
  qt.setCopyCount(std::max(1, dialog.Copies));
  QPrintDialog box(&qt, owner ? owner->Dialog() : nullptr);
  if (box.exec() != QDialog::Accepted) return false;
  // The program prints every copy itself; the printer makes one of each page.
  dialog.Copies = qt.copyCount();
  qt.setCopyCount(1);
  return true;
}

bool QtHost::PrinterSetup(Printer& printer, Form* owner) {
  QPageSetupDialog box(&printer.QtPrinter(), owner ? owner->Dialog() : nullptr);
  return box.exec() == QDialog::Accepted;
}

}  // namespace forms
