#pragma once
// The mouse locator and the help pages, as both programs open them from
// their menus. Each gives the message to show when it failed, empty when it
// worked.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ProgramContext.h"
#include "platform/Platform.h"

namespace foundation {

struct HelpFailure {
  std::string Caption;
  std::string Text;
  explicit operator bool() const { return !Text.empty(); }
};

// The help pages, their topic pages (the folder `kTopicFolder`) and the
// tutorial, as Keyloom ships them. HelpFolder is the one place that says
// where the help lies; everything else finds it through it.
std::string HelpFolder(std::string_view progDir);
inline constexpr std::string_view kTopicFolder = "topics";
inline constexpr std::string_view kTutorialFile = "KLTUT.PDF";
std::string TutorialFile(std::string_view progDir);

// A dialog's topic keyword and the page of the help folder whose section it
// names; the section's id (and its topic page's name) is HelpAnchor(keyword).
struct HelpTopic {
  std::string_view Keyword;
  std::string_view Page;
};
std::vector<HelpTopic> HelpTopics();
std::string HelpAnchor(std::string_view keyword);

// Starts PTRSPOT of the program folder by its argument vector.
HelpFailure LaunchMouseLocator(const TProgramContext& program, platform::Platform& platform);
// Shows the message of a failed help page, whenever the failure comes: at
// once (the page is not there, the desktop has no opener) or seconds later,
// on a pump (the opener found no program to show the page). It must stay
// callable until then: it may not lean on a window that may be closed.
using TellHelpFailure = std::function<void(const HelpFailure&)>;

// Opens the help's contents page. The pages are among the files the program
// ships (ProgramDataDir); a failure is told with the page's path and what
// failed.
void OpenHelpContents(platform::Platform& platform, const TellHelpFailure& tell);
// Opens the help page of a dialog's topic keyword at that topic (through the
// topic's page, which forwards to the section); a keyword without a page of
// its own opens the contents. `progDir` is the folder of the shipped files.
// A failure is told with the page, the section and what failed.
void OpenHelpTopic(std::string_view progDir, std::string_view keyword, platform::Platform& platform,
                   const TellHelpFailure& tell);

}  // namespace foundation
