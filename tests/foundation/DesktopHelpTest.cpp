// The help as it ships: every topic a window can ask for has a page of its
// own that sends the browser on to the topic's section (a desktop's opener
// may drop "#section" from an address), and that section explains; every
// caption the pages name is one a window of the programs shows, and every
// message they quote is one the programs say.
#include "foundation/DesktopHelp.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace foundation {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The words of a text, each run of blanks one blank; of an HTML text with
// its tags left out.
std::string Words(std::string_view text, bool html) {
  std::string words;
  bool tag = false;
  for (char c : text) {
    if (html && c == '<') tag = true;
    if (tag) {
      tag = c != '>';
      c = ' ';
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += c;
    }
  }
  return words;
}

// The string literals of the programs' sources (adjacent ones joined), as
// the windows take their captions and help keywords from them. A statement's
// literals are kept with it, so that a call can be found by its start.
struct SourceLiteral {
  std::string Text;
  std::string Statement;  // the source text from the statement's start to the literal
};

std::vector<SourceLiteral> LiteralsOf(const std::string& code) {
  std::vector<SourceLiteral> literals;
  std::size_t statement = 0;
  bool joinable = false;  // only blanks since the last literal
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      i = code.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      i = code.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
      continue;
    }
    if (c == '\'') {  // a character literal, '"' among them
      for (++i; i < code.size() && code[i] != '\''; ++i)
        if (code[i] == '\\') ++i;
      joinable = false;
      continue;
    }
    if (c == ';' || c == '{' || c == '}') statement = i + 1;
    if (c != '"') {
      if (!std::isspace(static_cast<unsigned char>(c))) joinable = false;
      continue;
    }
    std::string text;
    for (++i; i < code.size() && code[i] != '"'; ++i) {
      if (code[i] != '\\') {
        text += code[i];
        continue;
      }
      const char e = code[++i];
      if (e == 'x') {
        std::size_t digits = 0;
        while (digits < 2 && std::isxdigit(static_cast<unsigned char>(code[i + 1 + digits]))) ++digits;
        text += static_cast<char>(std::stoi(code.substr(i + 1, digits), nullptr, 16));
        i += digits;
      } else {
        text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      }
    }
    if (joinable && !literals.empty()) literals.back().Text += text;
    else literals.push_back({text, code.substr(statement, i - statement)});
    joinable = true;
  }
  return literals;
}

// The literals of the folders of the windows' sources, or of `folders`.
std::vector<SourceLiteral> ProgramLiterals(std::initializer_list<const char*> folders = {"forms", "foundation", "editor",
                                                                                        "monitor", "player"}) {
  std::vector<SourceLiteral> all;
  for (const char* folder : folders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KEYLOOM_SOURCE) + "/" + folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (SourceLiteral& l : LiteralsOf(Slurp(entry.path().string()))) all.push_back(std::move(l));
    }
  return all;
}

// Every keyword a window's Help asks for: the literals of each ShowHelp call
// and of each command dialog's HelpKeyword.
std::set<std::string> HelpKeywordsOfTheWindows() {
  std::set<std::string> keywords;
  for (const SourceLiteral& l : ProgramLiterals())
    if (l.Statement.find("ShowHelp(") != std::string::npos || l.Statement.find("HelpKeyword =") != std::string::npos)
      keywords.insert(l.Text);
  return keywords;
}

// A caption as the window shows it: without its accelerator marks ("&&" is
// one "&") and with each run of blanks one blank.
std::string Shown(std::string_view caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return Words(shown, false);
}

TEST(DesktopHelpTest, EveryHelpButtonLeadsToASectionThatExplainsItsWindow) {
  const std::string help = HelpFolder(KEYLOOM_ASSETS);
  // The programs' own Help menus open the contents.
  EXPECT_TRUE(std::filesystem::exists(help + "/index.html"));
  const std::set<std::string> asked = HelpKeywordsOfTheWindows();
  ASSERT_TRUE(asked.count("Capture Macro")) << "no Help button found in the sources";
  std::set<std::string> listed;
  for (const HelpTopic& topic : HelpTopics()) listed.insert(std::string(topic.Keyword));
  // No window asks for a topic the help lacks, and the help keeps no topic
  // that no window asks for.
  for (const std::string& keyword : asked) EXPECT_TRUE(listed.count(keyword)) << keyword;
  for (const std::string& keyword : listed) EXPECT_TRUE(asked.count(keyword)) << keyword;
  for (const HelpTopic& topic : HelpTopics()) {
    SCOPED_TRACE(std::string(topic.Keyword));
    const std::string anchor = HelpAnchor(topic.Keyword);
    const std::string to = "../" + std::string(topic.Page) + "#" + anchor;
    const std::string forward = Slurp(help + "/" + std::string(kTopicFolder) + "/" + anchor + ".html");
    EXPECT_NE(forward.find("<meta http-equiv=\"refresh\" content=\"0; url=" + to + "\">"), std::string::npos);
    EXPECT_NE(forward.find("<a href=\"" + to + "\">"), std::string::npos);

    const std::string page = Slurp(help + "/" + std::string(topic.Page));
    const std::size_t at = page.find("<h2 id=\"" + anchor + "\">" + std::string(topic.Keyword) + "</h2>");
    ASSERT_NE(at, std::string::npos);
    std::size_t end = page.find("<h2", at + 1);
    if (end == std::string::npos) end = page.find("</body>");
    const std::string section = page.substr(at, end - at);
    // What the window does, then what each of its choices means.
    EXPECT_NE(section.find("</h2>\n<p>"), std::string::npos) << Words(section, true);
    EXPECT_NE(section.find("<ul>\n<li><b>"), std::string::npos) << Words(section, true);
  }
}

// The guide the build prints from the pages holds every page and topic.
TEST(DesktopHelpTest, TheGuideHoldsEveryTopicOfThePages) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext reads the guide";
  const std::string text = std::string(::testing::TempDir()) + "/guide.txt";
  ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + std::string(KEYLOOM_GUIDE) + "' '" + text + "'").c_str()), 0);
  const std::string guide = Words(Slurp(text), false);
  for (std::string_view heading :
       {"Getting started", "What Keyloom does", "Recording a macro by example", "Keyloom's windows", "Typing commands",
        "Window and mouse commands", "Flow and macro commands", "Variables and conditions", "The editor's windows",
        "Troubleshooting"})
    EXPECT_NE(guide.find(heading), std::string::npos) << heading;
  for (const HelpTopic& topic : HelpTopics())
    EXPECT_NE(guide.find(std::string(topic.Keyword)), std::string::npos) << topic.Keyword;
}

// What a command writes on its standard output.
std::string OutputOf(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

// The text of an HTML piece as the reader sees it: tags left out, the
// entities the pages use read, blanks run together.
std::string Readable(const std::string& html) {
  std::string text = Words(html, true);
  const std::pair<std::string_view, std::string_view> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
  for (const auto& [entity, c] : entities)
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), c);
  text = Words(text, false);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.substr(text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
}

// Each text between `open` and the next `close` in an HTML page.
std::vector<std::string> Between(const std::string& page, std::string_view open, std::string_view close) {
  std::vector<std::string> found;
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::size_t from = page.find('>', at) + 1;
    found.push_back(page.substr(from, page.find(close, from) - from));
  }
  return found;
}

// The headings of a help page in their order: level (1 to 3) and text.
std::vector<std::pair<int, std::string>> HeadingsOf(const std::string& page) {
  std::vector<std::pair<int, std::string>> headings;
  for (std::size_t at = page.find("<h"); at != std::string::npos; at = page.find("<h", at + 1)) {
    const char level = at + 2 < page.size() ? page[at + 2] : 0;
    if (level < '1' || level > '3') continue;
    const std::size_t from = page.find('>', at) + 1;
    headings.emplace_back(level - '0', Readable(page.substr(from, page.find("</h", from) - from)));
  }
  return headings;
}

// The guide as printed: it opens with a title page and the contents, which
// give the right page of every chapter and section; a link names a page the
// guide has; what a page quotes as code, a caption, and a word joined by a
// hyphen or slash (a name, a package: "E-Mail", "xdg-utils") are never broken
// across lines, a table's header row stands on the page of its first row, and
// words are letters, not ligatures.
TEST(DesktopHelpTest, TheGuideOpensWithItsContentsAndPrintsThePagesWhole) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext reads the guide";
  std::vector<std::string> pages;  // the text of each page, as laid out
  const std::string layout = OutputOf("pdftotext -layout -enc UTF-8 '" + std::string(KEYLOOM_GUIDE) + "' -");
  for (std::size_t from = 0; from < layout.size();) {
    std::size_t end = layout.find('\f', from);
    if (end == std::string::npos) end = layout.size();
    pages.push_back(layout.substr(from, end - from));
    from = end + 1;
  }
  ASSERT_GT(pages.size(), 3u);
  EXPECT_NE(Words(pages[0], false).find("Keyloom Tutorial / User Guide"), std::string::npos) << pages[0];
  EXPECT_EQ(Words(pages[1], false).rfind("Contents", 0), 0u) << pages[1];
  // The contents, up to the first chapter: a line "heading   page" for each chapter and section.
  std::string contents;
  for (std::size_t i = 1; i < pages.size() && Words(pages[i], false).rfind("Getting started", 0) != 0; ++i)
    contents += pages[i];
  std::string guide;
  for (const std::string& page : pages) guide += Words(page, false) + " ";
  // The printed lines, each with its blanks run together.
  std::string lines = "\n";
  for (std::size_t from = 0; from < layout.size();) {
    std::size_t end = layout.find_first_of("\n\f", from);
    if (end == std::string::npos) end = layout.size();
    lines += Words(layout.substr(from, end - from), false) + "\n";
    from = end + 1;
  }
  std::size_t headings = 0;
  std::map<std::string, std::size_t> whole, joinedWords;  // each caption and word, and how often the pages have it
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder(KEYLOOM_ASSETS))) {
    if (entry.path().extension() != ".html" || entry.path().filename() == "index.html") continue;
    const std::string page = Slurp(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    for (std::string_view level : {"<h1", "<h2", "<h3"})
      for (const std::string& html : Between(page, level, "</h")) {
        const std::string heading = Readable(html);
        ++headings;
        int number = 0;
        for (std::size_t at = contents.find(heading); at != std::string::npos && number == 0;
             at = contents.find(heading, at + 1)) {
          const std::size_t start = contents.rfind('\n', at) + 1;
          const std::string row = Words(contents.substr(start, contents.find('\n', at) - start), false);
          const std::string digits = row.rfind(heading + " ", 0) == 0 ? row.substr(heading.size() + 1) : "";
          if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) number = std::stoi(digits);
        }
        if (number == 0 || number > static_cast<int>(pages.size())) {
          ADD_FAILURE() << "the contents give no page of the guide for \"" << heading << "\"";
          continue;
        }
        EXPECT_NE(Words(pages[static_cast<std::size_t>(number - 1)], false).find(heading), std::string::npos)
            << "\"" << heading << "\" is not on page " << number;
      }
    for (const std::string& code : Between(page, "<code", "</code>"))
      EXPECT_NE(guide.find(Readable(code)), std::string::npos) << "broken in print: " << Readable(code);
    for (const std::string& caption : Between(page, "<span class=\"ui\"", "</span>")) ++whole[Readable(caption)];
    // The words joined by a hyphen or slash of the page, and of its headings once more for the contents.
    const std::size_t body = page.find("<body");
    std::string text = Readable(page.substr(body, page.find("</body>") - body));
    for (const auto& [level, heading] : HeadingsOf(page)) text += " " + heading;
    for (std::size_t from = 0; from < text.size();) {
      std::size_t end = text.find(' ', from);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(from, end - from);
      from = end + 1;
      const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
      while (!word.empty() && !letter(word.back())) word.pop_back();
      while (!word.empty() && !letter(word.front())) word.erase(0, 1);
      bool joined = false;
      for (std::size_t i = 1; i + 1 < word.size(); ++i)
        joined = joined || ((word[i] == '-' || word[i] == '/') && letter(word[i - 1]) && letter(word[i + 1]));
      if (joined) ++joinedWords[word];
    }
    for (const std::string& table : Between(page, "<table", "</table>")) {
      const std::vector<std::string> header = Between(table, "<th", "</th>"), cells = Between(table, "<td", "</td>");
      if (header.empty() || cells.empty()) continue;
      // A cell's lines stand between its neighbours' in the text: its first word stands for it.
      const std::string cell = Readable(cells.front()), first = cell.substr(0, cell.find(' '));
      const bool together = std::any_of(pages.begin(), pages.end(), [&](const std::string& p) {
        const std::string words = Words(p, false);
        const std::size_t head = words.find(Readable(header.front()));
        return head != std::string::npos && words.find(first, head) != std::string::npos;
      });
      EXPECT_TRUE(together) << "header \"" << Readable(header.front()) << "\" apart from its first row";
    }
  }
  EXPECT_GT(headings, 20u);
  // Each stands whole in a line as often as the pages have it.
  const auto inLines = [&lines](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) ++n;
    return n;
  };
  for (const auto& [caption, times] : whole) EXPECT_GE(inLines(caption), times) << "broken in print: " << caption;
  for (const auto& [word, times] : joinedWords) EXPECT_GE(inLines(word), times) << "broken in print: " << word;
  // Every page a reference names is one of the guide's.
  for (std::size_t at = guide.find("page "); at != std::string::npos; at = guide.find("page ", at + 1)) {
    const std::size_t digits = at + 5;
    if (digits >= guide.size() || !std::isdigit(static_cast<unsigned char>(guide[digits]))) continue;
    const int number = std::stoi(guide.substr(digits));
    EXPECT_TRUE(number >= 1 && number <= static_cast<int>(pages.size())) << guide.substr(at, 40);
  }
  // Copied or searched, a word is its letters: no ligature glyphs (U+FB00 … U+FB06).
  EXPECT_EQ(layout.find("\xEF\xAC"), std::string::npos);
  EXPECT_NE(guide.find(" file "), std::string::npos);
}

// A word of the printed guide and its box, in points from the page's top left corner.
struct PrintedWord {
  std::string Text;
  double Left, Top, Right, Bottom;
};

// The words of each page of the guide, as pdftotext finds them.
std::vector<std::vector<PrintedWord>> PrintedWords() {
  const std::string html = OutputOf("pdftotext -bbox -enc UTF-8 '" + std::string(KEYLOOM_GUIDE) + "' -");
  std::vector<std::vector<PrintedWord>> pages;
  const auto number = [&](std::size_t word, const char* name) {
    const std::size_t at = html.find(std::string(name) + "=\"", word);
    return std::stod(html.substr(at + std::string(name).size() + 2, 32));
  };
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 6, "<page ") == 0) pages.emplace_back();
    if (html.compare(at, 6, "<word ") != 0 || pages.empty()) continue;
    const std::size_t from = html.find('>', at) + 1;
    pages.back().push_back({Readable(html.substr(from, html.find("</word>", from) - from)), number(at, "xMin"),
                            number(at, "yMin"), number(at, "xMax"), number(at, "yMax")});
  }
  return pages;
}

std::string WordsOf(const std::vector<PrintedWord>& words) {
  std::string text;
  for (const PrintedWord& w : words) text += (text.empty() ? "" : " ") + w.Text;
  return text;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The number a printed word gives, as in "12", "(page 12)." or "on page 12,"; 0 for another word.
int NumberIn(std::string word) {
  while (!word.empty() && std::string_view(").,;:").find(word.back()) != std::string_view::npos) word.pop_back();
  return IsNumber(word) ? std::stoi(word) : 0;
}

// The guide as a PDF reader shows it: it opens with its outline, which holds
// the contents and every chapter with its sections (and theirs), each leading
// to the place of its heading; every entry of the contents, every link's words
// and every page reference lead to the heading they name when clicked, on the
// page they give; no link leads out of the guide.
TEST(DesktopHelpTest, TheGuideOpensWithItsOutlineAndItsEntriesAndReferencesLeadToTheirPages) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext reads the guide";
  const std::vector<std::vector<PrintedWord>> words = PrintedWords();
  QPDF pdf;
  pdf.processFile(KEYLOOM_GUIDE);
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(pages.size(), words.size());
  std::map<QPDFObjGen, int> numberOf;  // from 1
  for (std::size_t i = 0; i < pages.size(); ++i) numberOf[pages[i].getObjectHandle().getObjGen()] = static_cast<int>(i) + 1;
  EXPECT_EQ(pdf.getRoot().getKey("/PageMode").unparse(), "/UseOutlines");

  // A place a click leads to: its page, and the words that stand at its top there.
  struct Destination {
    int Page = 0;
    std::string Words;
  };
  const auto destination = [&](QPDFObjectHandle dest) {
    Destination d;
    if (!dest.isArray() || dest.getArrayNItems() < 4 || dest.getArrayItem(1).unparse() != "/XYZ") return d;
    const auto page = numberOf.find(dest.getArrayItem(0).getObjGen());
    if (page == numberOf.end()) return d;
    d.Page = page->second;
    const double top = pages[static_cast<std::size_t>(d.Page - 1)].getMediaBox().getArrayAsRectangle().ury -
                       dest.getArrayItem(3).getNumericValue();
    for (const PrintedWord& w : words[static_cast<std::size_t>(d.Page - 1)])
      if (w.Top >= top - 2 && w.Top < top + 12) d.Words += (d.Words.empty() ? "" : " ") + w.Text;
    return d;
  };

  // The outline: the contents, then each chapter with its sections.
  std::vector<QPDFOutlineObjectHelper> top = QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines();
  ASSERT_GT(top.size(), 1u);
  EXPECT_EQ(top[0].getTitle(), "Contents");
  const Destination contents = destination(top[0].getDest());
  EXPECT_EQ(contents.Page, 2);
  EXPECT_EQ(contents.Words, "Contents");
  std::map<std::string, QPDFOutlineObjectHelper> chapters;
  for (std::size_t i = 1; i < top.size(); ++i) chapters.emplace(top[i].getTitle(), top[i]);
  std::size_t pagesOfHelp = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder(KEYLOOM_ASSETS))) {
    if (entry.path().extension() != ".html" || entry.path().filename() == "index.html") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++pagesOfHelp;
    const auto headings = HeadingsOf(Slurp(entry.path().string()));
    ASSERT_FALSE(headings.empty());
    ASSERT_EQ(headings[0].first, 1);
    const auto chapter = chapters.find(headings[0].second);
    ASSERT_NE(chapter, chapters.end()) << "no chapter \"" << headings[0].second << "\" in the outline";
    // Walk the outline beside the page's headings: each entry the next heading, at its level.
    std::vector<std::pair<int, QPDFOutlineObjectHelper>> walk;
    const std::function<void(QPDFOutlineObjectHelper, int)> visit = [&](QPDFOutlineObjectHelper item, int level) {
      walk.emplace_back(level, item);
      for (QPDFOutlineObjectHelper kid : item.getKids()) visit(kid, level + 1);
    };
    visit(chapter->second, 1);
    ASSERT_EQ(walk.size(), headings.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
      EXPECT_EQ(walk[i].first, headings[i].first) << headings[i].second;
      EXPECT_EQ(walk[i].second.getTitle(), headings[i].second);
      const Destination d = destination(walk[i].second.getDest());
      EXPECT_EQ(d.Words.rfind(headings[i].second, 0), 0u)
          << "\"" << headings[i].second << "\" leads to page " << d.Page << " at \"" << d.Words << "\"";
    }
  }
  EXPECT_EQ(chapters.size(), pagesOfHelp);

  // The links: each leads to a heading's place; a page number to its page, words to what they name.
  std::size_t contentsEntries = 0, references = 0;
  const std::size_t contentsEnd = [&] {
    std::size_t p = 1;
    while (p < words.size() && WordsOf(words[p]).rfind("Getting started", 0) != 0) ++p;
    return p;
  }();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::pair<QPDFObjectHandle::Rectangle, Destination>> links;
    for (QPDFAnnotationObjectHelper link : pages[p].getAnnotations("/Link")) {
      EXPECT_FALSE(link.getObjectHandle().hasKey("/A")) << "a link that leaves the guide on page " << p + 1;
      links.emplace_back(link.getRect(), destination(link.getObjectHandle().getKey("/Dest")));
    }
    const double height = pages[p].getMediaBox().getArrayAsRectangle().ury;
    // The words a link covers: on its line, and a part of each ("12" of "12).").
    const auto under = [&](const QPDFObjectHandle::Rectangle& r) {
      std::vector<PrintedWord> inside;
      for (const PrintedWord& w : words[p]) {
        const double y = height - (w.Top + w.Bottom) / 2;
        if (std::min(w.Right, r.urx) - std::max(w.Left, r.llx) >= 1 && y > r.lly && y < r.ury) inside.push_back(w);
      }
      return inside;
    };
    for (const auto& [rect, to] : links) {
      const std::string text = WordsOf(under(rect));
      SCOPED_TRACE("page " + std::to_string(p + 1) + ": link \"" + text + "\"");
      EXPECT_FALSE(text.empty());
      ASSERT_GT(to.Page, 0) << "leads nowhere";
      EXPECT_FALSE(to.Words.empty()) << "leads to no heading";
      if (NumberIn(text) > 0) {
        EXPECT_EQ(NumberIn(text), to.Page);
        ++(p < contentsEnd ? contentsEntries : references);
      } else if (p < contentsEnd) {
        EXPECT_EQ(to.Words.rfind(text, 0), 0u) << "leads to \"" << to.Words << "\"";
      }
    }
    // Every page reference of a chapter is a link: "(page 12)", "on page 12".
    if (p < contentsEnd) continue;
    for (std::size_t i = 0; i + 1 < words[p].size(); ++i) {
      const PrintedWord& number = words[p][i + 1];
      if (words[p][i].Text != "page" || NumberIn(number.Text) == 0) continue;
      const bool linked = std::any_of(links.begin(), links.end(), [&](const auto& link) {
        const std::vector<PrintedWord> inside = under(link.first);
        return std::any_of(inside.begin(), inside.end(), [&](const PrintedWord& w) { return w.Top == number.Top && w.Left == number.Left; }) &&
               link.second.Page == NumberIn(number.Text);
      });
      EXPECT_TRUE(linked) << "page " << p + 1 << ": \"page " << number.Text << "\" is no link to its page";
    }
  }
  // One entry for each heading of the contents.
  std::size_t headings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder(KEYLOOM_ASSETS)))
    if (entry.path().extension() == ".html" && entry.path().filename() != "index.html")
      headings += HeadingsOf(Slurp(entry.path().string())).size();
  EXPECT_EQ(contentsEntries, headings);
  EXPECT_GT(references, 20u);
}

// The pages mark what they quote as <span class="ui">…</span> (a caption) or
// <span class="msg">…</span> (a message): each such text as written, with the
// page it stands on.
struct MarkedText {
  std::string Page, Text;
};
std::vector<MarkedText> MarkedTexts(std::string_view kind) {
  const std::string open = "<span class=\"" + std::string(kind) + "\">";
  constexpr std::string_view close = "</span>";
  std::vector<MarkedText> out;
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder(KEYLOOM_ASSETS))) {
    if (entry.path().extension() != ".html") continue;
    const std::string page = Slurp(entry.path().string());
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
      const std::size_t from = at + open.size();
      out.push_back({entry.path().filename().string(), page.substr(from, page.find(close, from) - from)});
    }
  }
  return out;
}

// `text` with each entity of `entities` put back as its character.
template <std::size_t N>
std::string Unescaped(std::string text, const std::pair<const char*, const char*> (&entities)[N]) {
  for (const auto& [entity, c] : entities)
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::string_view(entity).size(), c);
  return text;
}

// The pages mark every caption they name as <span class="ui">…</span>, written
// as the window shows it; a trailing ":" or an opening " (" that the program
// follows with a name of its own may be left out.
TEST(DesktopHelpTest, EveryCaptionThePagesNameIsOneAWindowShows) {
  std::set<std::string> captions;
  for (const SourceLiteral& l : ProgramLiterals()) {
    std::string shown = Shown(l.Text);
    const auto trim = [&shown] {
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    };
    trim();
    captions.insert(shown);
    while (!shown.empty() && (shown.back() == ':' || shown.back() == '(')) {
      shown.pop_back();
      trim();
      captions.insert(shown);
    }
  }
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  const std::vector<MarkedText> marked = MarkedTexts("ui");
  for (const MarkedText& m : marked) {
    const std::string caption = Unescaped(Words(m.Text, false), entities);
    EXPECT_TRUE(captions.count(caption)) << m.Page << ": \"" << caption << "\"";
  }
  EXPECT_GT(marked.size(), 0u) << "no page marks a caption";
}

// What the programs say, from the literals of all their sources, compared
// without blanks (the sources break a text across lines and literals as they
// like): a piece of a message stands in one text, or runs from the end of one
// text through whole texts into the start of another, as a message is put
// together from several.
class ProgramTexts {
 public:
  ProgramTexts() {
    for (const SourceLiteral& l :
         ProgramLiterals({"apps", "editor", "forms", "foundation", "hook", "monitor", "platform", "player"})) {
      std::string text = Unspaced(l.Text);
      if (text.empty()) continue;
      all_ += '\x01' + text;
      whole_.insert(text);
      starts_.push_back(text);
      std::reverse(text.begin(), text.end());
      ends_.push_back(std::move(text));
    }
    std::sort(starts_.begin(), starts_.end());
    std::sort(ends_.begin(), ends_.end());
  }

  static std::string Unspaced(std::string_view text) {
    std::string out;
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
  }

  bool Say(const std::string& piece) const {
    if (all_.find(piece) != std::string::npos) return true;
    // reached[i]: piece[0, i) is the end of a text and whole texts after it.
    std::vector<bool> reached(piece.size(), false);
    for (std::size_t i = 1; i < piece.size(); ++i) {
      std::string end = piece.substr(0, i);
      std::reverse(end.begin(), end.end());
      reached[i] = reached[i] || StartsOne(ends_, end);
      if (!reached[i]) continue;
      if (StartsOne(starts_, piece.substr(i))) return true;
      for (std::size_t j = i + 1; j < piece.size(); ++j)
        if (whole_.count(piece.substr(i, j - i))) reached[j] = true;
    }
    return false;
  }

 private:
  // Whether one of the sorted `texts` starts with `start`.
  static bool StartsOne(const std::vector<std::string>& texts, const std::string& start) {
    const auto it = std::lower_bound(texts.begin(), texts.end(), start);
    return it != texts.end() && it->starts_with(start);
  }

  std::string all_;  // each text after a 0x01
  std::unordered_set<std::string> whole_;
  std::vector<std::string> starts_, ends_;  // the texts, and each one reversed
};

// The pages mark every message they quote as <span class="msg">…</span>, with
// "…" or <var>an example</var> where the program puts in a name or number.
TEST(DesktopHelpTest, EveryMessageThePagesQuoteIsOneTheProgramsSay) {
  const ProgramTexts said;
  constexpr std::string_view ellipsis = "\xE2\x80\xA6";
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
  const std::vector<MarkedText> marked = MarkedTexts("msg");
  for (const MarkedText& m : marked) {
    std::string message = m.Text;
    SCOPED_TRACE(m.Page + ": \"" + Words(message, false) + "\"");
    for (std::size_t var; (var = message.find("<var>")) != std::string::npos;)
      message.replace(var, message.find("</var>", var) + 6 - var, ellipsis);
    EXPECT_EQ(message.find('<'), std::string::npos) << "a tag inside the message";
    message = Unescaped(message, entities);
    for (std::size_t piece = 0; piece <= message.size();) {
      std::size_t end = message.find(ellipsis, piece);
      if (end == std::string::npos) end = message.size();
      const std::string words = ProgramTexts::Unspaced(message.substr(piece, end - piece));
      if (!words.empty()) {
        EXPECT_TRUE(said.Say(words)) << words;
      }
      piece = end + ellipsis.size();
    }
  }
  EXPECT_GT(marked.size(), 0u) << "no page quotes a message";
}

// The pages send each other to sections (the contents to each window's topic,
// the first steps to the windows): every link finds its page and section.
TEST(DesktopHelpTest, EveryLinkOfThePagesFindsItsPageAndSection) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(HelpFolder(KEYLOOM_ASSETS))) {
    if (entry.path().extension() != ".html") continue;
    const std::string page = Slurp(entry.path().string());
    constexpr std::string_view href = "href=\"";
    for (std::size_t at = page.find(href); at != std::string::npos; at = page.find(href, at + 1)) {
      const std::size_t from = at + href.size();
      const std::string link = page.substr(from, page.find('"', from) - from);
      if (link.starts_with("http") || link.ends_with(".css")) continue;
      const std::size_t hash = link.find('#');
      const std::filesystem::path to =
          hash == 0 ? entry.path() : entry.path().parent_path() / link.substr(0, hash);
      SCOPED_TRACE(entry.path().filename().string() + ": " + link);
      ASSERT_TRUE(std::filesystem::exists(to));
      if (hash != std::string::npos) {
        EXPECT_NE(Slurp(to.string()).find("id=\"" + link.substr(hash + 1) + "\""), std::string::npos);
      }
    }
  }
}

TEST(DesktopHelpTest, TopicAnchorsAreTheKeywordsInLowerCaseWithDashes) {
  EXPECT_EQ(HelpAnchor("Size or Position"), "size-or-position");
  EXPECT_EQ(HelpAnchor("SYSTEM Hot Keys"), "system-hot-keys");
  EXPECT_EQ(HelpAnchor("Dial-Up Networking"), "dial-up-networking");
}

}  // namespace
}  // namespace foundation
