#pragma once
// The program's printer: the print and printer-setup dialogs choose it, and a
// document is drawn on it page by page through a canvas. One per program
// (Context::Printer), so that a setup chosen once holds for every print.
//
//   forms::Printer& printer = Ctx().Printer();
//   if (printer.Printing()) { MessageBox("Other print job ...", "Error"); return; }
//   forms::PrintDialog dialog;
//   if (!PrintDialog(dialog)) return;
//   printer.SetTitle("Keyloom");
//   if (!printer.BeginDoc()) return;
//   printer.Canvas().SetFont(font);
//   printer.Canvas().TextOut(printer.PageWidth() / 17, printer.PageHeight() / 22, "…");
//   printer.NewPage();
//   printer.EndDoc();
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "forms/Canvas.h"

class QPrinter;

namespace forms {

// What the print dialog asks: how many copies the program should print (it
// prints each copy itself; 0 or less prints none).
struct PrintDialog {
  int Copies = 1;
};

class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Sends the pages to a PDF file instead of the chosen printer; empty goes
  // back to the printer.
  void SetOutputFile(std::string_view path);
  std::string OutputFile() const;
  // The title of the job in the printer's queue.
  void SetTitle(std::string_view title);

  // Between BeginDoc and EndDoc.
  bool Printing() const { return painter_ != nullptr; }
  // Starts the document on its first page; false when the printer cannot be
  // opened.
  bool BeginDoc();
  void NewPage();
  void EndDoc();

  // The printable page in the printer's pixels.
  int PageWidth() const;
  int PageHeight() const;
  // Draws on the current page; valid while Printing().
  forms::Canvas& Canvas();

  QPrinter& QtPrinter() const { return *printer_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::optional<forms::Canvas> canvas_;
};

}  // namespace forms
