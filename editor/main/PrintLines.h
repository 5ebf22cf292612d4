#pragma once
// Printing of the editor: the macro list of the main window and the script of
// the script editor go through one routine. A document is a heading and rows
// of columns; every copy starts on a new page with its heading, and a page
// is full once a line starts below the page height less twice the top
// margin. The font is the "Print List Font" of the settings.
#include <string>
#include <vector>

#include "forms/Forms.h"

namespace foundation {
struct TFontData;
}

namespace editor {

class MainLink;
class MacroList;

struct PrintedText {
  // Printed at the margins on the first page of each copy.
  std::string Heading;
  // Put in front of the heading once the heading has been fitted.
  std::string HeadingPrefix;
  // The heading and every line are cut from the end until they fit the print width.
  bool FitToWidth = false;
  // The line height is 1.1 times this text's height; when empty, 1.1 times
  // the tallest of the rows' columns but the last.
  std::string LineHeightSample;
  // Each row's columns; a column starts where the widest text of the column
  // before it ends (times 1.1).
  std::vector<std::vector<std::string>> Rows;
};

// Asks the print dialog and prints `text` that many copies under the title
// "Keyloom"; nothing after Cancel. False (after an "Error" box) when the
// printer could not be opened.
bool PrintLines(forms::Form& owner, const foundation::TFontData& font, const PrintedText& text);

// The printed macro list: "Macro File: " + the file, then each row's
// activation, nickname and scope.
PrintedText MacroListText(MainLink& link, const MacroList& list);
// The main window's "&Print Macro List".
void PrintMacroList(forms::Form& owner, MainLink& link, const MacroList& list);

// "Printer S&etup": the printer-setup dialog of the program's printer.
void PrinterSetup(forms::Form& owner);
// "Printer &Font": the font dialog on the print font; the chosen font without
// underline and strike-out becomes the print font, its section is saved and
// LoomRun is told to read it again.
void PrinterFont(forms::Form& owner, MainLink& link);

}  // namespace editor
