// The help as it ships: every topic a window can ask for has a page of its
// own that sends the browser on to the topic's section (a desktop's opener
// may drop "#section" from an address), and that section explains; every
// caption the pages name is one a window of the programs shows, and every
// message they quote is one the programs say.
#include "foundation/DesktopHelp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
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

// The guide as printed: it opens with a title page and the contents, which
// give the right page of every chapter and section; a link names a page the
// guide has; what a page quotes as code is never broken across lines, a table's
// header row stands on the page of its first row, and words are letters, not
// ligatures.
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
  std::size_t headings = 0;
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
