/*
 * Turns a heading and rows of columns into a print job, and supplies the macro list as one such
 * text. PrintLines asks the print dialog first, then opens the document, sets the font and only
 * then measures, since line height, column starts and cut lines all depend on the printer's canvas
 * with that font. MacroListText builds its rows from the store, and PrintMacroList prints them in
 * the saved print font, which PrinterFont changes.
 */
#include "editor/main/PrintLines.h"

#include <QGuiApplication>

#include <algorithm>

#include "editor/main/FontData.h"
#include "editor/main/MacroList.h"
#include "editor/main/MainLink.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"

namespace editor {

namespace {

// The longest beginning of `text` that prints within `width` (widths grow
// with every character, so the cut found by halving is the one dropping
// characters from the end one by one would find).
std::string Fitted(const forms::Canvas& canvas, const std::string& text, int width) {
  if (canvas.TextWidth(text) <= width) return text;
  // The first low characters fit, and the answer is never above high. Rounding mid up lets low
  // advance even when the two are one apart; otherwise the loop would not end. With five
  // characters of which three fit, mid is 3, then 4, and both bounds meet at 3.
  std::size_t low = 0, high = text.size();
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (canvas.TextWidth(std::string_view(text).substr(0, mid)) <= width) low = mid;
    else high = mid - 1;
  }
  return text.substr(0, low);
}

// Whole-number arithmetic, rounded down: 15 gives 165 / 10 = 16. Zero and below give 0.
int Times11(int value) { return value > 0 ? value * 11 / 10 : 0; }

// Qt stacks override cursors, so each one set must be restored exactly once. The destructor sees
// to that on every return, including the one after a failed BeginDoc; a copy would restore twice.
class BusyCursor {
 public:
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

bool PrintLines(forms::Form& owner, const foundation::TFontData& font, const PrintedText& text) {
  // One printer serves the program: a document on it is finished first.
  if (owner.Ctx().Printer().Printing()) {
    owner.MessageBox("Other print job currently in progress.", "Error");
    return false;
  }
  forms::PrintDialog dialog;
  // Cancel returns true, because false stands for a failure the user has already been told of.
  if (!owner.PrintDialog(dialog)) return true;
  BusyCursor busy;
  forms::Printer& printer = owner.Ctx().Printer();
  const int w = printer.PageWidth();
  const int h = printer.PageHeight();
  // Margins are shares of the page, so they follow its size in printer units: 1700 by 2200 gives
  // left 100, top 100, printWidth 1500 and bottom 2000.
  const int left = w / 17;
  const int top = h / 22;
  const int printWidth = w - 2 * left;
  const int bottom = h - 2 * top;
  printer.SetTitle("Keyloom");
  if (!printer.BeginDoc()) {
    owner.MessageBox("The printer could not be opened.", "Error");
    return false;
  }
  forms::Canvas& canvas = printer.Canvas();
  canvas.SetFont(SpecOf(font));

  int lineHeight = 0;
  std::vector<int> columnLeft(1, left);
  if (!text.LineHeightSample.empty()) {
    lineHeight = Times11(canvas.TextHeight(text.LineHeightSample));
  } else {
    std::vector<int> widest;
    for (const auto& row : text.Rows)
      for (std::size_t c = 0; c + 1 < row.size(); ++c) {
        lineHeight = std::max(lineHeight, canvas.TextHeight(row[c]));
        if (widest.size() <= c) widest.resize(c + 1, 0);
        widest[c] = std::max(widest[c], canvas.TextWidth(row[c]));
      }
    lineHeight = Times11(lineHeight);
    // With left 100 and widest texts of 200 and 50, the columns start at 100, 320 and 375.
    for (int width : widest) columnLeft.push_back(columnLeft.back() + Times11(width));
  }

  const std::string heading = text.FitToWidth ? Fitted(canvas, text.Heading, printWidth) : text.Heading;
  for (int copy = 0; copy < dialog.Copies; ++copy) {
    if (copy > 0) printer.NewPage();
    canvas.TextOut(left, top, text.HeadingPrefix + heading);
    // Row 1 stays blank beneath the heading.
    int row = 2;
    for (const auto& columns : text.Rows) {
      const int y = top + row * lineHeight;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const int x = c < columnLeft.size() ? columnLeft[c] : columnLeft.back();
        canvas.TextOut(x, y, text.FitToWidth ? Fitted(canvas, columns[c], printWidth) : columns[c]);
      }
      ++row;
      // Tested after drawing, so the line that crosses the limit still stands on this page. With
      // top 100, lineHeight 50 and bottom 2000, that is row 39 at 2050; the next page starts at
      // the top margin without a heading.
      if (y > bottom) {
        printer.NewPage();
        row = 0;
      }
    }
  }
  printer.EndDoc();
  return true;
}

PrintedText MacroListText(MainLink& link, const MacroList& list) {
  PrintedText text;
  text.Heading = "Macro File: " + link.Program().Settings.CurrentFile.Str();
  for (int r = 1; r <= list.Rows(); ++r) {
    foundation::TMacroRec rec;
    const int macro = list.MacroAt(r);
    // A row without a macro, or whose record cannot be read, is left out.
    if (macro <= 0 || !link.Store().GetMacroRec(macro, rec)) continue;
    std::string activation = rec.Activation == foundation::acSnipword ? "Snipword: " + rec.Snipword.Str()
                                                                      : ActivationText(rec.Activation, rec.Snipword.View());
    std::string scope;
    const std::string onTop = rec.TopmostOnly ? " (Topmost Only)" : " (If Running)";
    switch (rec.Scope) {
      case foundation::scWindow: scope = "Window: " + rec.Title.Str() + onTop; break;
      case foundation::scProgram:
        scope = "Program: " + (rec.HoldsProgramName() ? rec.ProgramName() : rec.Title.Str()) + onTop;
        break;
      default: scope = ScopeText(rec.Scope, rec.Title.View());
    }
    text.Rows.push_back({std::move(activation), rec.Nickname.Str(), std::move(scope)});
  }
  return text;
}

void PrintMacroList(forms::Form& owner, MainLink& link, const MacroList& list) {
  PrintLines(owner, link.Program().Settings.PrintListFont, MacroListText(link, list));
}

void PrinterSetup(forms::Form& owner) { owner.PrinterSetup(); }

void PrinterFont(forms::Form& owner, MainLink& link) {
  foundation::TProgramContext& program = link.Program();
  forms::FontDialog dialog;
  dialog.Font = SpecOf(program.Settings.PrintListFont);
  dialog.Effects = true;
  std::optional<forms::FontSpec> chosen = owner.ChooseFont(dialog);
  if (!chosen) return;
  chosen->Underline = chosen->StrikeOut = false;
  program.Settings.PrintListFont = DataOf(*chosen);
  // Saved before the message is posted, so LoomRun finds the new font when it reads the settings
  // again.
  foundation::SavePrintListFontSettings(program);
  link.PostToPlayer(foundation::TRunCommand::ReadPrintListFont, 0);
}

}  // namespace editor
