#include "foundation/HelpButtons.h"

#include <memory>
#include <utility>

#include "foundation/DesktopHelp.h"

namespace foundation {

void ShowHelp(forms::Form& from, std::string_view keyword) {
  if (from.Ctx().ShowHelp) from.Ctx().ShowHelp(from, keyword);
}

std::function<void(forms::Form&, std::string_view)> HelpPages(std::string progDir) {
  return [progDir = std::move(progDir)](forms::Form& from, std::string_view keyword) {
    // A failure told at once is the dialog's; one that comes later may find
    // the dialog closed, and belongs to the program, which outlives it.
    forms::Context& context = from.Ctx();
    const auto owner = std::make_shared<forms::Form*>(&from);
    OpenHelpTopic(progDir, keyword, context.Platform(), [&context, owner](const HelpFailure& failed) {
      context.MessageBox(failed.Text, failed.Caption, forms::MessageButtons::Ok, forms::MessageIcon::None, *owner);
    });
    *owner = nullptr;
  };
}

}  // namespace foundation
