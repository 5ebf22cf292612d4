/*
 * Gathers the answers of the e-mail pages into one command state, then either checks that state or
 * writes token fields from it. MailState fills every part, and MailFields turns the result into
 * the token's fields. MailPageRefusal starts from an idle state and fills in a single page's part,
 * so that a refusal can only concern that page. Both paths read the controls through the same
 * helpers, so the check and the token see the same answers.
 */
#include "editor/wizard/WizBuildMail.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "editor/commands/DialogEngine.h"
#include "editor/commands/EmailDialogs.h"

namespace editor::wizard {
namespace {

using commands::EmailRefusal;
using commands::EmailState;

// The recipient pages of To, CC and Blind CC, in the token's order.
constexpr std::array<int, 3> kRecipientPages = {76, 81, 82};

std::string Control(int page, std::string_view word) { return "P" + std::to_string(page) + std::string(word); }

commands::EmailGroup GroupOf(const WizAnswers& a, int page) {
  commands::EmailGroup g;
  g.Name = a.Text(Control(page, "Person"));
  g.Address = a.Text(Control(page, "Address"));
  // Rows stand for themselves: a page's list is the book as it was read for
  // that page, which "&Modify Recipient List" may have changed since.
  g.Kept = a.Items(Control(page, "AddressBox"));
  g.Selected = a.Selected(Control(page, "AddressBox"));
  return g;
}

// Nothing of the command in use: each page's check adds its own part.
EmailState Unused() {
  // The modes are those the pages give for prompting for recipients (2), prompting for text (2)
  // and no attachment choice (1).
  EmailState s;
  s.RecipientMode = 2;
  s.TextMode = 2;
  s.AttachMode = 1;
  return s;
}

void SetText(const WizAnswers& a, EmailState& s) {
  // The first chosen button wins, and 1 is left for the typed memo. The texts below are copied
  // whatever the mode.
  s.TextMode = a.Chosen("P83Prompt") ? 2 : a.Chosen("P83Clip") ? 3 : a.Chosen("P83File") ? 4 : 1;
  s.Body = a.Text("P83Memo");
  s.Subject = a.Text("P83Subject");
  s.File = a.Text("P83FileName");
}

void SetAttachments(const WizAnswers& a, EmailState& s) {
  s.AttachMode = a.Chosen("P77ChooseAttach") ? 2 : a.Chosen("P77PromptAttach") ? 3 : 1;
  s.Attachments = a.Items("P77AttachBox");
}

std::string FocusOf(const EmailRefusal& r) {
  using Place = EmailRefusal::Place;
  // Group is looked up before the switch, so it must be 0 to 2 for every refusal, even one about
  // the body. Group 1 with Place::Address gives "P81Address".
  const int page = kRecipientPages[static_cast<std::size_t>(r.Group)];
  switch (r.Where) {
    case Place::Name: return Control(page, "Person");
    case Place::Address: return Control(page, "Address");
    case Place::List: return Control(page, "AddressBox");
    case Place::Body: return "P83Memo";
    case Place::Subject: return "P83Subject";
    case Place::File: return "P83FileName";
    case Place::Attachments: return "P77AttachBox";
  }
  return {};
}

}  // namespace

EmailState MailState(const WizAnswers& a) {
  EmailState s;
  s.Receipt = a.Chosen("P83Request");
  s.RecipientMode = a.Chosen("P75Prompt") ? 2 : 1;
  // The To group is always read. A copy group whose box is not ticked keeps its default value, so
  // rows left selected on its page stay out of the command.
  const std::array<bool, 3> wanted = {true, a.Chosen("P75cc"), a.Chosen("P75Blind")};
  for (std::size_t i = 0; i < kRecipientPages.size(); ++i)
    if (wanted[i]) s.Groups[i] = GroupOf(a, kRecipientPages[i]);
  SetText(a, s);
  // This must follow SetText, which would overwrite it. A subject of blanks alone counts as empty
  // too.
  if (commands::TrimBlanks(s.Subject).empty()) s.Subject = "No Subject";
  SetAttachments(a, s);
  return s;
}

std::optional<MailRefusal> MailRefusalOf(const EmailState& state) {
  const std::optional<EmailRefusal> r = commands::CheckEmail(state, {});
  if (!r) return std::nullopt;
  return MailRefusal{commands::EmailRefusalText(*r), FocusOf(*r)};
}

std::optional<MailRefusal> MailPageRefusal(int page, const WizAnswers& a) {
  EmailState s = Unused();
  if (page == 77) {
    SetAttachments(a, s);
  } else if (page == 83) {
    SetText(a, s);
  } else {
    const auto* at = std::find(kRecipientPages.begin(), kRecipientPages.end(), page);
    if (at == kRecipientPages.end()) return std::nullopt;
    // Mode 1 brings the recipients back into use, as Unused has them prompted for. Page 82 is
    // found at position 2 and fills Groups[2].
    s.RecipientMode = 1;
    s.Groups[static_cast<std::size_t>(at - kRecipientPages.begin())] = GroupOf(a, page);
  }
  return MailRefusalOf(s);
}

foundation::TokenFields MailFields(const WizAnswers& a) { return commands::EmailFields(MailState(a), {}); }

}  // namespace editor::wizard
