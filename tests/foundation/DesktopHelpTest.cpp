// The help as it ships: every topic a window can ask for has a page of its
// own that sends the browser on to the topic's section (a desktop's opener
// may drop "#section" from an address), and that section explains.
#include "foundation/DesktopHelp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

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

TEST(DesktopHelpTest, EveryTopicPageForwardsToASectionThatExplainsTheWindow) {
  const std::string help = HelpFolder(KEYLOOM_ASSETS);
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
       {"Getting started", "What Keyloom does", "Recording a macro by example", "Typing commands",
        "Window and mouse commands", "Flow and macro commands", "Variables and conditions", "The editor's windows",
        "Troubleshooting"})
    EXPECT_NE(guide.find(heading), std::string::npos) << heading;
  for (const HelpTopic& topic : HelpTopics())
    EXPECT_NE(guide.find(std::string(topic.Keyword)), std::string::npos) << topic.Keyword;
}

TEST(DesktopHelpTest, TopicAnchorsAreTheKeywordsInLowerCaseWithDashes) {
  EXPECT_EQ(HelpAnchor("Size or Position"), "size-or-position");
  EXPECT_EQ(HelpAnchor("SYSTEM Hot Keys"), "system-hot-keys");
  EXPECT_EQ(HelpAnchor("Dial-Up Networking"), "dial-up-networking");
}

}  // namespace
}  // namespace foundation
