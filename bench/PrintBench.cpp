// Printing a full script (5000 characters of mixed commands) to a PDF file
// through the editor's printing routine, against a plain QPainter drawing
// the same text lines with the same margins and page breaks, in one run: the
// ratio is what the editor's printing (heading, fitting each line to the
// page, the print font) adds to putting the lines on paper.
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "bench/NoHost.h"
#include "bench/OffscreenApp.h"
#include "editor/main/PrintLines.h"
#include "editor/script/ScriptLines.h"
#include "forms/Canvas.h"
#include "foundation/MacroRec.h"
#include "foundation/Settings.h"
#include "platform/sim/SimDesktop.h"

namespace {

// The script's lines as the editor shows them, with their indentation.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    const std::string piece =
        "Dear customer,<ENTER><TAB>thanks<ALT:065><DELAY:00.50><WMAX:\"CURRENT\"><MMS:00100,0002N><LCLK>"
        "<REP3:01:000001:000001:0005:1:03:><IFVAR:2:03:4:10>x<ELSE>y<ENDIF><ENDREP>"
        "<NMVAR:01:02:1:0000003:2:0000010><MM/DD/YY{YF003}><hh:mm{N}><REM:checked>"
        "<LAUNCHNO2:0512Term<LAUNCH:/usr/bin/xterm<PARAM>-e top><TVAR:01:01:hello>";
    std::string script;
    while (script.size() + piece.size() <= foundation::kMaxScriptLength) script += piece;
    editor::script::ScriptList list;
    editor::script::BuildTheScript(list, script, true);
    editor::script::SetIndents(list);
    std::vector<std::string> out;
    for (const auto& line : list.Lines) out.push_back(std::string(static_cast<std::size_t>(line.Indent), ' ') + line.Display);
    return out;
  }();
  return lines;
}

testsupport::TempFolder& Folder() {
  static testsupport::TempFolder folder;
  return folder;
}

void EditorPrint(benchmark::State& state) {
  bench::OffscreenApp();
  platform::sim::Desktop desktop;
  bench::NoHost host;
  host.PrintTo = Folder().File("editor.pdf");
  forms::Context context{desktop.AddProgram("LoomEdit"), host};
  forms::Form owner(context);
  const foundation::TFontData font;
  for (auto _ : state) {
    editor::PrintedText text;
    text.Heading = "Customer letter  (Ctrl+Alt+H)";
    text.HeadingPrefix = "Keyloom Script for ";
    text.FitToWidth = true;
    text.LineHeightSample = "ABCDEZahyjklgwqrstyp";
    for (const std::string& line : Lines()) text.Rows.push_back({line});
    benchmark::DoNotOptimize(editor::PrintLines(owner, font, text));
  }
  state.counters["lines"] = static_cast<double>(Lines().size());
}
BENCHMARK(EditorPrint)->Unit(benchmark::kMillisecond)->Repetitions(9);

void PlainPainter(benchmark::State& state) {
  bench::OffscreenApp();
  const QString file = QString::fromStdString(Folder().File("plain.pdf"));
  const QFont font = forms::ToQFont(forms::FontSpec{});
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    painter.setFont(font);
    const int left = printer.width() / 17, top = printer.height() / 22, bottom = printer.height() - 2 * top;
    const int height = painter.fontMetrics().height() * 11 / 10;
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(left, top + ascent, "Keyloom Script for Customer letter  (Ctrl+Alt+H)");
    int row = 2;
    for (const std::string& line : Lines()) {
      const int y = top + row * height;
      painter.drawText(left, y + ascent, QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
      ++row;
      if (y > bottom) {
        printer.newPage();
        row = 0;
      }
    }
    painter.end();
  }
}
BENCHMARK(PlainPainter)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace
