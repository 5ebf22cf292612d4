// The help as it ships: every topic a window can ask for has a page of its
// own that sends the browser on to the topic's section (a desktop's opener
// may drop "#section" from an address), and that section explains; every
// caption the pages name is one a window of the programs shows.
#include "foundation/DesktopHelp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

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

std::vector<SourceLiteral> ProgramLiterals() {
  std::vector<SourceLiteral> all;
  for (const char* folder : {"forms", "foundation", "editor", "monitor", "player"})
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
  constexpr std::string_view open = "<span class=\"ui\">", close = "</span>";
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HelpFolder(KEYLOOM_ASSETS))) {
    if (entry.path().extension() != ".html") continue;
    const std::string page = Slurp(entry.path().string());
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1), ++seen) {
      const std::size_t from = at + open.size();
      std::string caption = Words(page.substr(from, page.find(close, from) - from), false);
      for (const auto& [entity, c] : entities)
        for (std::size_t at; (at = caption.find(entity)) != std::string::npos;) caption.replace(at, std::string_view(entity).size(), c);
      EXPECT_TRUE(captions.count(caption)) << entry.path().filename().string() << ": \"" << caption << "\"";
    }
  }
  EXPECT_GT(seen, 0u) << "no page marks a caption";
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
