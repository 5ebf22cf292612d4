#include "foundation/HelpButtons.h"

#include <utility>

#include "foundation/DesktopHelp.h"

namespace foundation {

void ShowHelp(forms::Form& from, std::string_view keyword) {
  if (from.Ctx().ShowHelp) from.Ctx().ShowHelp(from, keyword);
}

std::function<void(forms::Form&, std::string_view)> HelpPages(std::string progDir) {
  return [progDir = std::move(progDir)](forms::Form& from, std::string_view keyword) {
    if (const auto failed = OpenHelpTopic(progDir, keyword, from.Ctx().Platform()))
      from.MessageBox(failed.Text, failed.Caption);
  };
}

}  // namespace foundation
