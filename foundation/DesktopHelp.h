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
// Opens the help's contents page of the program folder. The pages come with
// the data folder; one the user removed is said, not left to the browser's
// own "file not found".
HelpFailure OpenHelpContents(const TProgramContext& program, platform::Platform& platform);
// Opens the help page of a dialog's topic keyword at that topic; a keyword
// without a page of its own opens the contents. `progDir` is the data folder.
HelpFailure OpenHelpTopic(std::string_view progDir, std::string_view keyword, platform::Platform& platform);

}  // namespace foundation
