#pragma once
// The mouse locator and the help pages, as both programs open them from
// their menus. Each gives the message to show when it failed, empty when it
// worked.
#include <string>
#include <string_view>

#include "foundation/ProgramContext.h"
#include "platform/Platform.h"

namespace foundation {

struct HelpFailure {
  std::string Caption;
  std::string Text;
  explicit operator bool() const { return !Text.empty(); }
};

// Starts PTRSPOT of the program folder by its argument vector.
HelpFailure LaunchMouseLocator(const TProgramContext& program, platform::Platform& platform);
// Opens the help's contents page. The pages are among the files the program
// ships (ProgramDataDir); one that is missing is said, not left to the
// browser's own "file not found".
HelpFailure OpenHelpContents(platform::Platform& platform);
// Opens the help page of a dialog's topic keyword at that topic; a keyword
// without a page of its own opens the contents. `progDir` is the folder of the shipped help pages.
HelpFailure OpenHelpTopic(std::string_view progDir, std::string_view keyword, platform::Platform& platform);

}  // namespace foundation
