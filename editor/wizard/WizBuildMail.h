#pragma once
// The e-mail kind of the wizard: its pages' answers as the e-mail command's
// state (the state the script editor's e-mail dialog writes its token from),
// the refusals of the pages that take free text, and the e-mail token.
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/EmailState.h"
#include "editor/wizard/WizAnswers.h"
#include "foundation/TokenFields.h"

namespace editor::wizard {

// The pages' answers as the e-mail command: the recipients of pages 76, 81
// and 82 (each page's own list stands for its rows; copies only when their
// box on page 75 is ticked), the body of page 83, the attachments of page 77.
commands::EmailState MailState(const WizAnswers& answers);

struct MailRefusal {
  std::string Message;
  std::string Focus;  // the control holding the text
};
// What Next refuses on page 76, 77, 81, 82 or 83: a text of that page that
// would end or split the e-mail token, or one wider than the token takes.
// None for any other page.
std::optional<MailRefusal> MailPageRefusal(int page, const WizAnswers& answers);
// The same over every part of the command the answers use.
std::optional<MailRefusal> MailRefusalOf(const commands::EmailState& state);

// The e-mail token's fields for the answers.
foundation::TokenFields MailFields(const WizAnswers& answers);

}  // namespace editor::wizard
