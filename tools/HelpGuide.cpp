// Prints the help pages into one PDF document, the tutorial and user guide
// that the editor's Help menu opens. Run at build time on the offscreen
// platform:
//   help_guide OUT.PDF PAGE.html...
// The guide opens with a title page and the contents (every chapter and its
// sections with their page numbers); each page then starts a chapter. What
// only a screen can follow is made for paper: a link between the pages names
// the page it leads to, a table keeps its header row with its first rows and
// repeats it on the next page, a heading stays with the text after it, a path,
// command or caption is never broken across lines, and the text is set
// without ligatures, so that what is copied or searched in it is the words.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr char kStyle[] =
    "body { font-family: sans-serif; font-size: 10pt; }"
    "h1 { font-size: 18pt; } h2 { font-size: 13pt; margin-top: 14pt; } h3 { font-size: 11pt; margin-top: 10pt; }"
    "code { font-family: monospace; } span.ui { font-weight: bold; } span.msg { font-style: italic; } span.msg var { font-style: normal; }"
    "th { font-weight: bold; text-align: left; background-color: #e8e8e8; }"
    "a { color: black; text-decoration: none; }";

// What a link in the guide points at: the name of a heading's anchor.
constexpr char kRefScheme[] = "ref:";
constexpr char kContentsAnchor[] = "contents";
// Lengths of the page, in the document's own units (1/96 inch), which the
// layout scales to the writer's resolution.
constexpr double kUnitsPerCm = 96 / 2.54;

const QString kNoBreakSpace = QString(QChar(0x00A0));
const QString kWordJoiner = QString(QChar(0x2060));

struct Heading {
  int Level = 1;
  QString Text;    // as shown, without tags
  QString Anchor;  // "page.html" for a chapter, "page.html#id" for a section
};

// Says what went wrong; false, for the caller to give up with.
bool Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "help_guide: %s %s\n", what, detail.toLocal8Bit().constData());
  return false;
}

QString PlainText(QString html) {
  html.remove(QRegularExpression("<[^>]*>"));
  return html.simplified();
}

// What lies between <body> and </body>, or nothing when the page has no body.
QString Body(const QString& page) {
  const int open = page.indexOf(QRegularExpression("<body[^>]*>"));
  const int close = page.lastIndexOf("</body>");
  if (open < 0 || close < open) return {};
  const int start = page.indexOf('>', open) + 1;
  QString body = page.mid(start, close - start);
  // The way back to the contents: the printed contents stand at the front.
  body.remove(QRegularExpression(R"(<p><a href="index\.html">Contents</a></p>)"));
  return body;
}

// Replaces each match of `pattern` in `text` by what `with` makes of it.
template <class With>
QString ReplaceEach(const QString& text, const QRegularExpression& pattern, With with) {
  QString out;
  qsizetype done = 0;
  for (auto it = pattern.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(done, m.capturedStart() - done);
    out += with(m, out);
    done = m.capturedEnd();
  }
  return out + text.mid(done);
}

// The text inside <code>: its blanks do not break, nor does a path at its
// slashes or a switch at its hyphens.
QString Unbroken(const QString& html, bool atSigns) {
  QString out;
  bool tag = false;
  for (const QChar c : html) {
    if (c == '<') tag = true;
    if (tag) {
      tag = c != '>';
      out += c;
      continue;
    }
    if (c.isSpace()) {
      if (!out.endsWith(kNoBreakSpace)) out += kNoBreakSpace;
      continue;
    }
    out += c;
    if (atSigns && (c == '/' || c == '-')) out += kWordJoiner;
  }
  return out;
}

// The page number of the heading `anchor`: filled in once the pages are laid out.
QString PageRef(const QString& anchor) { return "<a href=\"" + QString(kRefScheme) + anchor + "\">00</a>"; }

// Whether the text written so far into the current paragraph, list item or
// cell leaves a parenthesis open.
bool InsideParentheses(const QString& written) {
  static const QRegularExpression blockStart("<(p|li|td|th|h[1-6])[ >]");
  qsizetype from = 0;
  for (auto it = blockStart.globalMatch(written); it.hasNext();) from = it.next().capturedStart();
  const QString text = PlainText(written.mid(from));
  return text.count('(') > text.count(')');
}

// One help page as a chapter of the guide: its headings become the anchors
// the contents and the links point at, a link names the page it leads to.
QString Chapter(const QString& page, QString body, std::vector<Heading>& headings) {
  static const QRegularExpression heading(R"re(<h([1-3])(?: id="([^"]*)")?>(.*?)</h\1>)re",
                                          QRegularExpression::DotMatchesEverythingOption);
  body = ReplaceEach(body, heading, [&](const QRegularExpressionMatch& m, const QString&) {
    const int level = m.captured(1).toInt();
    const QString anchor = level == 1 ? page : page + "#" + m.captured(2);
    headings.push_back({level, PlainText(m.captured(3)), anchor});
    return "<h" + m.captured(1) + "><a name=\"" + anchor + "\">" + m.captured(3) + "</a></h" + m.captured(1) + ">";
  });
  static const QRegularExpression link(R"re(<a href="([^"]*)">(.*?)</a>)re", QRegularExpression::DotMatchesEverythingOption);
  body = ReplaceEach(body, link, [&](const QRegularExpressionMatch& m, const QString& written) {
    const QString href = m.captured(1), text = m.captured(2);
    if (href.startsWith("http")) return text;
    const QString target = href == "index.html" ? QString(kContentsAnchor)
                           : href.startsWith('#') ? page + href
                                                  : href;
    // In parentheses already: "(see Set Schedule on page 9)".
    return InsideParentheses(written) ? text + " on page " + PageRef(target)
                                      : text + " (page " + PageRef(target) + ")";
  });
  static const QRegularExpression code("<code>(.*?)</code>", QRegularExpression::DotMatchesEverythingOption);
  body = ReplaceEach(body, code, [](const QRegularExpressionMatch& m, const QString&) {
    return "<code>" + Unbroken(m.captured(1), true) + "</code>";
  });
  static const QRegularExpression caption(R"(<span class="ui">(.*?)</span>)", QRegularExpression::DotMatchesEverythingOption);
  body = ReplaceEach(body, caption, [](const QRegularExpressionMatch& m, const QString&) {
    return "<span class=\"ui\">" + Unbroken(m.captured(1), false) + "</span>";
  });
  // A table's first row of headers is its header: Qt repeats it on each page.
  static const QRegularExpression table(R"(<table>\s*(<tr>\s*<th.*?</tr>))", QRegularExpression::DotMatchesEverythingOption);
  body = ReplaceEach(body, table, [](const QRegularExpressionMatch& m, const QString&) {
    return "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse: collapse; "
           "border-color: #808080;\"><thead>" +
           m.captured(1) + "</thead>";
  });
  return body;
}

QString TitlePage() {
  return "<p align=\"center\" style=\"margin-top: 220px; font-size: 36pt; font-weight: bold;\">Keyloom</p>"
         "<p align=\"center\" style=\"font-size: 20pt;\">Tutorial / User Guide</p>"
         "<p align=\"center\" style=\"margin-top: 24px; font-size: 11pt;\">Keyboard and mouse macros for the X11 "
         "desktop: the help pages of LoomRun and the editor as one document.</p>";
}

QString Contents(const std::vector<Heading>& headings) {
  QString html = "<h1><a name=\"" + QString(kContentsAnchor) + "\">Contents</a></h1><table width=\"100%\">";
  for (const Heading& h : headings) {
    const bool chapter = h.Level == 1;
    const QString cell = QString("<td style=\"padding-left: %1px; %2\">").arg((h.Level - 1) * 18).arg(
        chapter ? "padding-top: 8px; font-weight: bold;" : "");
    html += "<tr>" + cell + h.Text.toHtmlEscaped() + "</td>" + QString(cell).replace("<td", "<td align=\"right\"") +
            PageRef(h.Anchor) + "</td></tr>";
  }
  return html + "</table>";
}

// Lays the document out for pages of the writer's size, with margins.
void SetUpPages(QTextDocument& document, const QPdfWriter& writer) {
  document.setPageSize(QSizeF(writer.width(), writer.height()));
  QTextFrameFormat margins = document.rootFrame()->frameFormat();
  margins.setLeftMargin(2 * kUnitsPerCm);
  margins.setRightMargin(2 * kUnitsPerCm);
  margins.setTopMargin(2 * kUnitsPerCm);
  margins.setBottomMargin(2.5 * kUnitsPerCm);
  document.rootFrame()->setFrameFormat(margins);
  // Ligature glyphs would copy as one character: "file" could not be found.
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  QTextCharFormat plain;
  plain.setFontStyleStrategy(QFont::PreferNoShaping);
  all.mergeCharFormat(plain);
}

class Pages {
 public:
  explicit Pages(QTextDocument& document) : document_(document), height_(document.pageSize().height()) {}

  // The height a page has for text, between its margins.
  double Usable() const {
    const QTextFrameFormat frame = document_.rootFrame()->frameFormat();
    const double scale = document_.documentLayout()->paintDevice()->logicalDpiY() / 96.0;
    return height_ - (frame.topMargin() + frame.bottomMargin()) * scale;
  }

  // The page (from 1) of a block's first or last line.
  int Of(const QTextBlock& block, bool last = false) const {
    const QRectF box = document_.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    double y = box.top();
    if (layout && layout->lineCount() > 0) {
      const QTextLine line = layout->lineAt(last ? layout->lineCount() - 1 : 0);
      y += line.y() + line.height() / 2;
    }
    return static_cast<int>(std::floor(y / height_)) + 1;
  }

 private:
  QTextDocument& document_;
  double height_;
};

bool BreaksBefore(const QTextBlock& block) {
  return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

void SetBreakBefore(const QTextBlock& block, bool on) {
  QTextBlockFormat format;
  format.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
  QTextCursor(block).mergeBlockFormat(format);
}

void SetBreakBefore(QTextTable* table, bool on) {
  QTextTableFormat format = table->format();
  format.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
  table->setFormat(format);
}

// A heading, or a sentence that ends in ":", leads into what follows it.
bool LeadsIn(const QTextBlock& block) {
  return !QTextCursor(block).currentTable() &&
         (block.blockFormat().headingLevel() > 0 || block.text().trimmed().endsWith(':'));
}

// Starts a page with `block` (the first of `table`'s when it is given) and
// the headings and sentences that lead into it; what follows within them
// no longer breaks on its own. False when they start a page already.
bool MoveToNextPage(const QTextBlock& block, QTextTable* table) {
  QTextBlock first = block;
  for (QTextBlock before = block.previous(); before.isValid() && LeadsIn(before); before = before.previous()) {
    if (BreaksBefore(before)) return false;
    first = before;
  }
  if (first == block) {
    if (table) {
      if (table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) return false;
      SetBreakBefore(table, true);
      return true;
    }
    if (BreaksBefore(block)) return false;
  }
  SetBreakBefore(first, true);
  for (QTextBlock b = first.next(); b.isValid() && b.position() <= block.position(); b = b.next())
    if (!QTextCursor(b).currentTable()) SetBreakBefore(b, false);
  if (table) SetBreakBefore(table, false);
  return true;
}

std::vector<QTextTable*> Tables(QTextFrame* frame) {
  std::vector<QTextTable*> tables;
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(child)) tables.push_back(table);
    for (QTextTable* inner : Tables(child)) tables.push_back(inner);
  }
  return tables;
}

// One pass over the laid-out pages: a heading or a sentence that leads into
// what follows, left alone at the foot of a page, or a table split that fits
// on a page (a longer one: its header row apart from its first rows), moves
// to the next page with what leads into it. True when something moved.
bool KeepTogether(QTextDocument& document) {
  document.pageCount();  // lays out what changed
  const Pages pages(document);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextBlock next = block.next();
    if (!LeadsIn(block) || !next.isValid() || pages.Of(block, true) == pages.Of(next)) continue;
    QTextTable* table = QTextCursor(next).currentTable();
    if (MoveToNextPage(table ? next : block, table)) return true;
  }
  for (QTextTable* table : Tables(document.rootFrame())) {
    const int header = table->format().headerRowCount();
    if (header == 0 || table->rows() <= header) continue;
    const bool fits = document.documentLayout()->frameBoundingRect(table).height() < pages.Usable();
    const int together = fits ? table->rows() - 1 : std::min(table->rows() - 1, header + 1);
    const QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
    if (pages.Of(first) < pages.Of(table->cellAt(together, 0).lastCursorPosition().block(), true) &&
        MoveToNextPage(first, table))
      return true;
  }
  return false;
}

// The page of every anchor, and each reference to one filled in. False when
// a reference names no anchor; `changed` says whether a number was new.
bool NumberPages(QTextDocument& document, bool& changed) {
  document.pageCount();
  const Pages pages(document);
  QHash<QString, int> pageOf;
  struct Ref {
    int Position, Length;
    QString Anchor;
    QTextCharFormat Format;
  };
  std::vector<Ref> refs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      for (const QString& name : format.anchorNames())
        if (!pageOf.contains(name)) pageOf.insert(name, pages.Of(block));
      if (format.anchorHref().startsWith(kRefScheme))
        refs.push_back({fragment.position(), fragment.length(), format.anchorHref().mid(4), format});
    }
  changed = false;
  // From the end, so that the positions before a replaced number still hold.
  for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref) {
    if (!pageOf.contains(ref->Anchor)) return Fail("finds no heading for the link to", ref->Anchor);
    const QString number = QString::number(pageOf.value(ref->Anchor));
    QTextCursor cursor(&document);
    cursor.setPosition(ref->Position);
    cursor.setPosition(ref->Position + ref->Length, QTextCursor::KeepAnchor);
    if (cursor.selectedText() == number) continue;
    cursor.insertText(number, ref->Format);
    changed = true;
  }
  return true;
}

// The numbers stay; what marked them as references goes, so that the PDF
// holds no links to pages it does not have.
void UnmarkReferences(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextCharFormat format = fragment.charFormat();
      if (!format.anchorHref().startsWith(kRefScheme)) continue;
      format.setAnchor(false);
      format.clearProperty(QTextFormat::AnchorHref);
      QTextCursor cursor(&document);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
}

// Each page with its number at the foot, the title page without one.
void Print(QTextDocument& document, QPdfWriter& writer) {
  QPainter painter(&writer);
  const QSizeF page = document.pageSize();
  QFont numberFont = document.defaultFont();
  numberFont.setPointSize(9);
  for (int n = 1; n <= document.pageCount(); ++n) {
    if (n > 1) writer.newPage();
    painter.save();
    const QRectF view(0, (n - 1) * page.height(), page.width(), page.height());
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    if (n == 1) continue;
    painter.setFont(numberFont);
    const double foot = page.height() - 1.5 * kUnitsPerCm * writer.resolution() / 96;
    painter.drawText(QRectF(0, foot, page.width(), page.height() - foot), Qt::AlignHCenter | Qt::AlignTop,
                     QString::number(n));
  }
}

// The guide of `headings` and `chapters` into the PDF file `path`.
bool PrintGuide(const QString& path, const std::vector<Heading>& headings, const QString& chapters) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle("Keyloom Tutorial / User Guide");
  writer.setCreator("Keyloom");
  QTextDocument document;
  document.documentLayout()->setPaintDevice(&writer);
  document.setDefaultStyleSheet(kStyle);
  document.setHtml("<html><body>" + TitlePage() + "<div style=\"page-break-before: always\">" + Contents(headings) +
                   "</div>" + chapters + "</body></html>");
  SetUpPages(document, writer);
  // Each move may push what follows to another page: again until nothing moves.
  for (int pass = 0; pass < 200 && KeepTogether(document); ++pass) {
  }
  // A number of another width may move a line, and with it a page: again
  // until every number stands.
  bool changed = true;
  for (int pass = 0; pass < 5 && changed; ++pass)
    if (!NumberPages(document, changed)) return false;
  if (changed) return Fail("cannot settle the page numbers of", path);
  UnmarkReferences(document);
  Print(document, writer);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: help_guide OUT.PDF PAGE.html...\n");
    return 2;
  }
  std::vector<Heading> headings;
  QString chapters;
  for (int i = 2; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      Fail("cannot read", path);
      return 1;
    }
    const QString body = Body(QString::fromUtf8(file.readAll()));
    if (body.isEmpty()) {
      Fail("finds no body in", path);
      return 1;
    }
    chapters += "<div style=\"page-break-before: always\">" + Chapter(QFileInfo(path).fileName(), body, headings) +
                "</div>";
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString part = out + ".part";
  // A half-written guide never takes the place of a whole one.
  if (!PrintGuide(part, headings, chapters) || QFileInfo(part).size() == 0 ||
      (QFile::exists(out) && !QFile::remove(out)) || !QFile::rename(part, out)) {
    QFile::remove(part);
    std::fprintf(stderr, "help_guide: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
