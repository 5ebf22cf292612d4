// Prints the help pages into one PDF document, the tutorial and user guide
// that the editor's Help menu opens. Run at build time on the offscreen
// platform:
//   help_guide OUT.PDF PAGE.html...
// The guide opens with a title page and the contents (every chapter and its
// sections with their page numbers); each page then starts a chapter. What
// only a screen can follow is made for paper: a link between the pages names
// the page it leads to, a table keeps its header row with its first rows and
// repeats it on the next page, a heading stays with the text after it, a path,
// command or caption is never broken across lines, nor a name or package at
// its hyphen or slash, and the text is set without ligatures, so that what is
// copied or searched in it is the words. What a PDF reader offers on top is
// there too: the outline of chapters and sections, and each contents entry,
// link and page reference leads to its page when clicked (added to what Qt's
// PDF writer gives with qpdf, whose writer has neither).
#include <QDir>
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
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr char kStyle[] =
    "body { font-family: sans-serif; font-size: 10pt; }"
    "h1 { font-size: 18pt; } h2 { font-size: 13pt; margin-top: 14pt; } h3 { font-size: 11pt; margin-top: 10pt; }"
    "code { font-family: monospace; } span.ui { font-weight: bold; } span.msg { font-style: italic; } span.msg var { font-style: normal; }"
    "th { font-weight: bold; text-align: left; background-color: #e8e8e8; }"
    "a { color: black; text-decoration: none; }";

// What a link in the guide points at: the name of a heading's anchor, after
// "ref:" on the page number that is filled in, after "go:" on the words of
// the link itself.
constexpr char kRefScheme[] = "ref:";
constexpr char kGoScheme[] = "go:";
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

// A caption ("Start/Stop Capture", "Upper/Lowercase"), a name ("E-Mail") or a
// package ("xdg-utils") is one word: no line breaks after a hyphen or slash
// that stands between two characters of a word.
QString JoinedWords(const QString& html) {
  QString out;
  bool tag = false;
  for (qsizetype i = 0; i < html.size(); ++i) {
    const QChar c = html[i];
    if (c == '<') tag = true;
    out += c;
    if (tag) {
      tag = c != '>';
      continue;
    }
    const bool inWord = (c == '/' || c == '-') && i > 0 && i + 1 < html.size() && !html[i - 1].isSpace() &&
                        html[i - 1] != '>' && html[i + 1].isLetterOrNumber();
    if (inWord) out += kWordJoiner;
  }
  return out;
}

// The page number of the heading `anchor`: filled in once the pages are laid out.
QString PageRef(const QString& anchor) { return "<a href=\"" + QString(kRefScheme) + anchor + "\">00</a>"; }

// The words of a link to the heading `anchor`, which lead there when clicked.
QString GoTo(const QString& anchor, const QString& words) {
  return "<a href=\"" + QString(kGoScheme) + anchor + "\">" + words + "</a>";
}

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
    return InsideParentheses(written) ? GoTo(target, text) + " on page " + PageRef(target)
                                      : GoTo(target, text) + " (page " + PageRef(target) + ")";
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
    html += "<tr>" + cell + GoTo(h.Anchor, h.Text.toHtmlEscaped()) + "</td>" +
            QString(cell).replace("<td", "<td align=\"right\"") + PageRef(h.Anchor) + "</td></tr>";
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

  // Where a box of the document stands in print: its page and its place on it.
  struct Place {
    int Page = 0;  // from 1
    QRectF Box;    // from the page's top left corner, in the document's units
  };
  Place PlaceOf(QRectF box) const {
    const int page = static_cast<int>(std::floor(box.center().y() / height_)) + 1;
    box.translate(0, -(page - 1) * height_);
    return {page, box};
  }

  // The box of the line `line` of `block`'s layout, from character `from` to `to` of the block.
  QRectF LineBox(const QTextBlock& block, const QTextLine& line, int from, int to) const {
    const QRectF box = document_.documentLayout()->blockBoundingRect(block);
    const double x1 = line.cursorToX(from), x2 = line.cursorToX(to);
    return {box.left() + std::min(x1, x2), box.top() + line.y(), std::abs(x2 - x1), line.height()};
  }

 private:
  QTextDocument& document_;
  double height_;
};

using Place = Pages::Place;

// Where each heading's anchor stands: the first line of its block.
std::map<QString, Place> HeadingPlaces(QTextDocument& document) {
  document.pageCount();
  const Pages pages(document);
  std::map<QString, Place> places;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) continue;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      for (const QString& name : it.fragment().charFormat().anchorNames())
        if (!places.count(name)) {
          const QTextLine line = layout->lineAt(0);
          places[name] = pages.PlaceOf(pages.LineBox(block, line, line.textStart(), line.textStart() + line.textLength()));
        }
  }
  return places;
}

// A place that leads to the heading `Anchor` when clicked.
struct Link {
  Place At;
  QString Anchor;
};

// The words of each link and each page number that refers to a heading: one
// box for each line they stand on.
std::vector<Link> Links(QTextDocument& document) {
  document.pageCount();
  const Pages pages(document);
  std::vector<Link> links;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (!layout) continue;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QString href = fragment.charFormat().anchorHref();
      QString anchor;
      if (href.startsWith(kRefScheme)) anchor = href.mid(QString(kRefScheme).size());
      else if (href.startsWith(kGoScheme)) anchor = href.mid(QString(kGoScheme).size());
      else continue;
      const int from = fragment.position() - block.position(), to = from + fragment.length();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int a = std::max(from, line.textStart()), b = std::min(to, line.textStart() + line.textLength());
        if (a >= b) continue;
        const Place at = pages.PlaceOf(pages.LineBox(block, line, a, b));
        // Words of one link set in several formats ("the <b>Ok</b> button") make one box.
        Link* last = links.empty() ? nullptr : &links.back();
        if (last && last->Anchor == anchor && last->At.Page == at.Page && std::abs(last->At.Box.top() - at.Box.top()) < 1 &&
            std::abs(last->At.Box.right() - at.Box.left()) < 1)
          last->At.Box |= at.Box;
        else
          links.push_back({at, anchor});
      }
    }
  }
  return links;
}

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

// The numbers stay; what marked them and the links' words as references goes,
// so that Qt's writer makes no links of its own (to addresses "ref:…" that no
// reader could follow): the links to the pages are added afterwards.
void UnmarkReferences(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextCharFormat format = fragment.charFormat();
      if (!format.anchorHref().startsWith(kRefScheme) && !format.anchorHref().startsWith(kGoScheme)) continue;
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

// What qpdf says of a place: its page's object and a point of it in points
// from the page's foot, as PDF counts.
struct PdfPage {
  QPDFObjectHandle Page;
  double Top = 0, PointsPerUnit = 0;
  double Y(double units) const { return Top - units * PointsPerUnit; }
  double X(double units) const { return units * PointsPerUnit; }
};

// What the printing leaves for the PDF file: where each heading and link stands.
struct Marks {
  std::map<QString, Place> Headings;
  std::vector<Link> Links;
  double PointsPerUnit = 0;
};

// The outline (each chapter with its sections, each section with its
// subsections; a reader opens the guide with it) and a link for each place of
// `marks`, added to the PDF file `in` and written as `out`.
bool AddOutlineAndLinks(const QString& in, const QString& out, const std::vector<Heading>& outline,
                        const Marks& marks) {
  try {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(in).constData());
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    auto pageOf = [&](const Place& at) -> std::optional<PdfPage> {
      if (at.Page < 1 || at.Page > static_cast<int>(pages.size())) return std::nullopt;
      QPDFPageObjectHelper page = pages[static_cast<std::size_t>(at.Page - 1)];
      return PdfPage{page.getObjectHandle(), page.getMediaBox().getArrayAsRectangle().ury, marks.PointsPerUnit};
    };
    auto destination = [&](const QString& anchor) -> std::optional<QPDFObjectHandle> {
      const auto heading = marks.Headings.find(anchor);
      if (heading == marks.Headings.end()) return std::nullopt;
      const std::optional<PdfPage> page = pageOf(heading->second);
      if (!page) return std::nullopt;
      return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
          page->Page, QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(),
          QPDFObjectHandle::newReal(page->Y(heading->second.Box.top()), 2), QPDFObjectHandle::newNull()});
    };

    for (const Link& link : marks.Links) {
      const std::optional<PdfPage> page = pageOf(link.At);
      const std::optional<QPDFObjectHandle> to = destination(link.Anchor);
      if (!page || !to) return Fail("finds no page for the link to", link.Anchor);
      const QRectF& box = link.At.Box;
      QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
      annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
      annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
      annotation.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                         page->X(box.left()), page->Y(box.bottom()), page->X(box.right()),
                                         page->Y(box.top()))));
      annotation.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
      annotation.replaceKey("/Dest", *to);
      QPDFObjectHandle pageObject = page->Page;
      if (!pageObject.getKey("/Annots").isArray()) pageObject.replaceKey("/Annots", QPDFObjectHandle::newArray());
      pageObject.getKey("/Annots").appendItem(pdf.makeIndirectObject(annotation));
    }

    struct Item {
      QPDFObjectHandle Object;
      int Level = 0;
      int Kids = 0;
    };
    std::vector<Item> items = {{pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()), 0}};
    items[0].Object.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    std::vector<std::size_t> open = {0};  // the item and its ancestors up to the root
    for (const Heading& h : outline) {
      const std::optional<QPDFObjectHandle> to = destination(h.Anchor);
      if (!to) return Fail("finds no page for the heading", h.Anchor);
      while (items[open.back()].Level >= h.Level) open.pop_back();
      Item& parent = items[open.back()];
      QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(
                                    QTextDocumentFragment::fromHtml(h.Text).toPlainText().toStdString()));
      item.replaceKey("/Parent", parent.Object);
      item.replaceKey("/Dest", *to);
      if (parent.Kids == 0) {
        parent.Object.replaceKey("/First", item);
      } else {
        QPDFObjectHandle before = parent.Object.getKey("/Last");
        before.replaceKey("/Next", item);
        item.replaceKey("/Prev", before);
      }
      parent.Object.replaceKey("/Last", item);
      ++parent.Kids;
      items.push_back({item, h.Level});
      open.push_back(items.size() - 1);
    }
    // The chapters show; each opens to its sections when asked (a negative count: closed).
    items[0].Object.replaceKey("/Count", QPDFObjectHandle::newInteger(items[0].Kids));
    for (std::size_t i = 1; i < items.size(); ++i)
      if (items[i].Kids > 0) items[i].Object.replaceKey("/Count", QPDFObjectHandle::newInteger(-items[i].Kids));
    QPDFObjectHandle catalog = pdf.getRoot();
    catalog.replaceKey("/Outlines", items[0].Object);
    catalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));

    QPDFWriter writer(pdf, QFile::encodeName(out).constData());
    // The same pages give the same file.
    writer.setDeterministicID(true);
    writer.write();
  } catch (const std::exception& e) {
    return Fail("cannot add the outline and links:", QString::fromLocal8Bit(e.what()));
  }
  return true;
}

// The guide of `headings` and `chapters` into the PDF file `path`; what it
// leaves for the outline and the links in `marks`.
bool PrintGuide(const QString& path, const std::vector<Heading>& headings, const QString& chapters, Marks& marks) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle("Keyloom Tutorial / User Guide");
  writer.setCreator("Keyloom");
  QTextDocument document;
  document.documentLayout()->setPaintDevice(&writer);
  document.setDefaultStyleSheet(kStyle);
  document.setHtml(JoinedWords("<html><body>" + TitlePage() + "<div style=\"page-break-before: always\">" +
                               Contents(headings) + "</div>" + chapters + "</body></html>"));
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
  marks.Headings = HeadingPlaces(document);
  marks.Links = Links(document);
  marks.PointsPerUnit = 72.0 / writer.resolution();
  UnmarkReferences(document);
  Print(document, writer);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt wants a runtime folder. Where the session gives none (a build over ssh,
  // in a container, under sudo), it would say so and make one in the temporary
  // folder that stays behind: the printer brings its own and removes it.
  std::optional<QTemporaryDir> runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtime.emplace(QDir::tempPath() + "/help_guide-XXXXXX");
    if (runtime->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
  }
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
  const QString printed = out + ".printed", part = out + ".part";
  // The outline: the contents, then every chapter with its sections.
  std::vector<Heading> outline = {{1, "Contents", kContentsAnchor}};
  outline.insert(outline.end(), headings.begin(), headings.end());
  Marks marks;
  // A half-written guide never takes the place of a whole one.
  const bool written = PrintGuide(printed, headings, chapters, marks) && QFileInfo(printed).size() > 0 &&
                       AddOutlineAndLinks(printed, part, outline, marks) && QFileInfo(part).size() > 0 &&
                       (!QFile::exists(out) || QFile::remove(out)) && QFile::rename(part, out);
  QFile::remove(printed);
  if (!written) {
    QFile::remove(part);
    std::fprintf(stderr, "help_guide: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
