// Prints the help pages into one PDF document, the tutorial and user guide
// that the editor's Help menu opens. Run at build time on the offscreen
// platform:
//   help_guide OUT.PDF PAGE.html...
// Each page starts a new sheet; the pages' own links to one another and the
// way back to the contents are left out, since paper has no use for them.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <cstdio>

namespace {

constexpr char kStyle[] =
    "body { font-family: sans-serif; font-size: 10pt; }"
    "h1 { font-size: 18pt; } h2 { font-size: 13pt; margin-top: 14pt; }"
    "code { font-family: monospace; } td, th { padding: 3px; } span.ui { font-weight: bold; }";

// What lies between <body> and </body>, or nothing when the page has no body.
QString Body(const QString& page) {
  const int open = page.indexOf(QRegularExpression("<body[^>]*>"));
  const int close = page.lastIndexOf("</body>");
  if (open < 0 || close < open) return {};
  const int start = page.indexOf('>', open) + 1;
  QString body = page.mid(start, close - start);
  body.remove(QRegularExpression(R"(<p><a href="index\.html">Contents</a></p>)"));
  body.replace(QRegularExpression(R"(<a href="[^"]*">([^<]*)</a>)"), R"(\1)");
  return body;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: help_guide OUT.PDF PAGE.html...\n");
    return 2;
  }
  QString html = "<html><body>";
  for (int i = 2; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "help_guide: cannot read %s\n", argv[i]);
      return 1;
    }
    const QString body = Body(QString::fromUtf8(file.readAll()));
    if (body.isEmpty()) {
      std::fprintf(stderr, "help_guide: %s has no body\n", argv[i]);
      return 1;
    }
    html += i == 2 ? body : "<div style=\"page-break-before: always\">" + body + "</div>";
  }
  html += "</body></html>";

  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString part = out + ".part";
  {
    QPdfWriter writer(part);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle("Keyloom Tutorial / User Guide");
    writer.setCreator("Keyloom");
    QTextDocument document;
    document.setDefaultStyleSheet(kStyle);
    document.setHtml(html);
    document.print(&writer);
  }
  // A half-written guide never takes the place of a whole one.
  if (QFileInfo(part).size() == 0 || (QFile::exists(out) && !QFile::remove(out)) || !QFile::rename(part, out)) {
    QFile::remove(part);
    std::fprintf(stderr, "help_guide: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
