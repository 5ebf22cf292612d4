// The printed macro list: the file's name, then each macro's activation,
// nickname and scope in three columns, as the PDF printer lays them out.
#include "editor/main/PrintLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/main/MacroList.h"
#include "foundation/HotKeys.h"
#include "foundation/Settings.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

// Turns a printed PDF back into text by running pdftotext, whose "-" argument sends the result to
// the pipe. The path stands in single quotes for the shell, so it may hold blanks but no
// apostrophe. If the tool cannot run, the text comes back empty and the searches in the test fail.
std::string PdfText(const std::string& pdf) {
  std::string text;
  FILE* pipe = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  // The count is passed to append because a block has no terminating zero and the last one is
  // usually short: 5000 bytes arrive as 4096 and then 904.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

class PrintLinesTest : public LinkFixture {};

TEST_F(PrintLinesTest, TheMacroListPrintsActivationNicknameAndScopeOfEveryRow) {
  foundation::TMacroRec hot = foundation::NewMacro();
  hot.Nickname = "Greeting";
  hot.Activation = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H"));
  hot.Scope = foundation::scGlobal;
  // The other two macros are copies of the first, so a field not set again, such as the hot key's
  // script, is the same in all three.
  foundation::TMacroRec snip = hot;
  snip.Nickname = "Signature";
  snip.Activation = foundation::acSnipword;
  snip.Snipword = "sig";
  snip.Scope = foundation::scWindow;
  snip.Title = "Notes";
  // For a window scope, 1 prints "(Topmost Only)". For the program scope below, 0 prints "(If
  // Running)".
  snip.TopmostOnly = 1;
  foundation::TMacroRec title = hot;
  title.Nickname = "On a title";
  title.Activation = foundation::acWindowTitle;
  title.Title = "Untitled";
  title.Scope = foundation::scProgram;
  title.TopmostOnly = 0;
  // Nineteen characters, expected in print without being cut.
  title.SetProgramName("abcdefghijKLMNOPQRS");
  UseMacros({hot, snip, title});
  MacroList list;
  list.Fill(MacroListItems(*glob, ctx.Settings), MacroListSortOf(ctx.Settings), -1);
  ASSERT_GE(list.Rows(), 3);

  const std::string pdf = temp.File("list.pdf");
  // Stands in for the user: it sends the output to a file and returns true to accept the dialog.
  host.OnPrintDialog([&](forms::PrintDialog&, forms::Printer& printer) {
    printer.SetOutputFile(pdf);
    return true;
  });
  forms::Form owner(context);
  PrintMacroList(owner, *this, list);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Macro File: " + ctx.Settings.CurrentFile.Str()), std::string::npos) << text;
  // Cells are looked up one by one, so column widths and row order may change freely.
  for (const char* cell : {"Ctrl+Alt+H", "Greeting", "GLOBAL", "Snipword: sig", "Signature", "Window: Notes (Topmost Only)",
                           "On a title", "Program: abcdefghijKLMNOPQRS (If Running)"})
    EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
}

TEST_F(PrintLinesTest, APrintWhileTheProgramsPrinterIsBusyIsRefused) {
  forms::Printer& printer = context.Printer();
  printer.SetOutputFile(temp.File("busy.pdf"));
  // Starting a job on the context's own printer makes it busy, which is the state PrintMacroList
  // has to notice before it asks anything.
  ASSERT_TRUE(printer.BeginDoc());
  bool asked = false;
  // The assignment is also the return value, so the dialog would be accepted and its showing
  // recorded.
  host.OnPrintDialog([&](forms::PrintDialog&, forms::Printer&) { return asked = true; });
  forms::Form owner(context);
  MacroList list;
  PrintMacroList(owner, *this, list);
  printer.EndDoc();
  EXPECT_FALSE(asked);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Error");
  EXPECT_EQ(host.Messages()[0].Text, "Other print job currently in progress.");
}

}  // namespace
}  // namespace editor
