// The e-mail pages: the recipient lists of pages 76, 81 and 82 from the
// address book, the attachments of page 77, the dial-up choice of page 78 and
// the message body of page 83.
#include <QPainter>
#include <QRect>

#include <array>
#include <initializer_list>
#include <string>

#include "editor/commands/EmailDialogs.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizLoaders.h"
#include "editor/wizard/WizWiring.h"

namespace editor::wizard {
namespace {

constexpr std::array<int, 3> kRecipientPages = {76, 81, 82};

std::string Named(int page, const char* word) { return "P" + std::to_string(page) + word; }

void SetShown(TQuickWiz& form, bool on, std::initializer_list<const char*> controls) {
  for (const char* name : controls) {
    forms::Control& c = form.Get<forms::Control>(name);
    c.SetVisible(on);
    c.SetEnabled(on);
  }
}

// The page's list refilled from the address book named by the settings now.
void LoadRecipients(TQuickWiz& form, int page) {
  const std::string book = commands::AddressBookOf(form.Link()).File;
  const PageLoad load = page == 76 ? LoadP76(book) : page == 81 ? LoadP81(book) : LoadP82(book);
  for (const auto& [control, list] : load.Lists) form.SetRows(control, list.Items, list.Data);
}

// "&Modify Recipient List": the address book, then this page's list anew
// (the other pages keep what they show and what is selected there).
void GetRecipients(TQuickWiz& form, int page) {
  {
    commands::TMyAddress book(form, commands::AddressBookOf(form.Link()));
    book.ShowModal();
  }
  LoadRecipients(form, page);
}

void P77Layout(TQuickWiz& form) {
  SetShown(form, form.Chosen("P77ChooseAttach"), {"P77AttachBox", "P77AttachLabel", "P77AddAttach", "P77DeleteAttach"});
}

void P77AddAttachClick(TQuickWiz& form) {
  forms::FileDialog dialog = form.FileDialogNamed("P77OpenAttach");
  dialog.FileMustExist = true;
  if (const std::optional<std::string> file = form.OpenFile(dialog))
    form.Get<forms::ListBox>("P77AttachBox").AddItem(*file);
}

// The body's choices show the subject, the file and the text that each uses.
struct BodyChoice {
  const char* Radio;
  bool Subject, File, Text;
};
constexpr BodyChoice kBodyChoices[] = {
    {"P83Now", true, false, true},
    {"P83Prompt", false, false, false},
    {"P83Clip", true, false, false},
    {"P83File", true, true, false},
};

void P83Layout(TQuickWiz& form, const BodyChoice& c) {
  SetShown(form, c.Subject, {"P83Subject", "P83SubjectLabel", "P83Request"});
  SetShown(form, c.File, {"P83FileLabel", "P83FileName", "P83Browse"});
  SetShown(form, c.Text, {"P83TextLabel", "P83Memo"});
}

void P83BrowseClick(TQuickWiz& form) {
  forms::FileDialog dialog = form.FileDialogNamed("P83OpenText");
  dialog.FileMustExist = true;
  if (const std::optional<std::string> file = form.OpenFile(dialog)) form.Get<forms::Edit>("P83FileName").SetText(*file);
}

}  // namespace

void WireMailPages(TQuickWiz& form) {
  for (int page : kRecipientPages) {
    auto& list = form.Get<forms::ListBox>(Named(page, "AddressBox"));
    list.SetOwnerDraw(16);
    list.OnDrawItem = [&list](QPainter& canvas, int index, const QRect& rect, bool selected) {
      commands::DrawAddressRow(list, canvas, index, rect, selected);
    };
    form.Get<forms::Button>(Named(page, "Modify")).OnClick = [&form, page] { GetRecipients(form, page); };
    form.Loaders[page] = [&form, page] { LoadRecipients(form, page); };
  }

  for (const char* radio : {"P77NoAttach", "P77ChooseAttach", "P77PromptAttach"})
    form.Get<forms::RadioButton>(radio).OnClick = [&form] { P77Layout(form); };
  form.Get<forms::Button>("P77AddAttach").OnClick = [&form] { P77AddAttachClick(form); };
  form.Get<forms::Button>("P77DeleteAttach").OnClick = [&form] {
    commands::DeleteItem(form.Get<forms::ListBox>("P77AttachBox"));
  };

  // Dialling before sending needs the desktop's dial-up networking.
  form.Get<forms::RadioButton>("P78RAS").SetEnabled(form.Ctx().Platform().DialUp().Available());

  // The form's start state chooses "Send No Attachment" and "Enter Your Text
  // Now", which runs these.
  for (const BodyChoice& c : kBodyChoices)
    form.Get<forms::RadioButton>(c.Radio).OnClick = [&form, &c] { P83Layout(form, c); };
  form.Get<forms::Button>("P83Browse").OnClick = [&form] { P83BrowseClick(form); };
}

}  // namespace editor::wizard
