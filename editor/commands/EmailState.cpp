/*
 * Translates between the state of the e-mail dialog and the fields of its token, checks that
 * state, and writes the address book. Selected positions count the book's lines first and the kept
 * entries after them, so reading, checking and writing must all be given the same book. Entries
 * are joined with ";" and nothing is escaped, so CheckEmail has to accept a state before
 * EmailFields writes it, or it may read back differently.
 */
#include "editor/commands/EmailState.h"

#include <algorithm>

#include "foundation/FileBytes.h"
#include "foundation/AddressBook.h"

namespace editor::commands {
namespace {

using foundation::FieldValue;
using foundation::LayoutItem;
using foundation::TokenFields;
namespace layout = foundation::layout;

// Without leading and trailing blanks, as the dialog's other trimmed texts.
std::string Trim(std::string_view s) {
  // Only spaces are trimmed; tabs stay. For "  Ann " the first other character is at 2 and the
  // last at 4, which gives a length of 3. A text of spaces alone leaves early, so the second
  // search always finds something.
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// A typed recipient writes itself as trimmed name "|" trimmed address; an
// entry of that form (and of widths the edits take) reopens into the typed
// edits.
bool Typed(std::string_view entry) {
  // "Ann|ann@x" passes, but " Ann|ann@x" does not: the edits would write it back trimmed and
  // change the command. An entry without "|" fails too, since it would gain one.
  const foundation::AddressEntry e = foundation::SplitAddressLine(entry);
  return entry.find('|') != std::string_view::npos && !e.Address.empty() && Trim(e.Name) == e.Name &&
         Trim(e.Address) == e.Address && e.Address.find('|') == std::string::npos &&
         e.Name.size() <= kEmailTextWidth && e.Address.size() <= kEmailTextWidth;
}

void ReadGroup(std::string_view text, const std::vector<std::string>& book, EmailGroup& g) {
  // OK writes the typed recipient first, then the selected lines in the
  // book's order, then the kept entries; read in that order, a command the
  // dialog wrote comes back as it was. The first entry out of that order
  // and all after it are kept whole.
  const std::vector<std::string> entries = SplitEmailEntries(text);
  // With the book A|a, B|b, C|c and the text "X|x;A|a;C|c;B|b;", X|x becomes the typed recipient
  // and positions 0 and 2 are selected. B|b lies before the last match, so it is kept and selected
  // as position 3.
  int last = -1;
  bool inOrder = true;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (inOrder) {
      // The search starts after the last match, so a line that stands twice in the book can match
      // twice, each time at its own position. It reaches at most the end of the book, where
      // nothing is found.
      const auto from = book.begin() + (last + 1);
      const auto line = std::find(from, book.end(), e);
      if (line != book.end()) {
        last = static_cast<int>(line - book.begin());
        g.Selected.push_back(last);
        continue;
      }
      // Reached only when the book has no such line, so a first entry equal to a book line becomes
      // a selection instead of typed text.
      if (i == 0 && Typed(e)) {
        const foundation::AddressEntry typed = foundation::SplitAddressLine(e);
        g.Name = typed.Name;
        g.Address = typed.Address;
        continue;
      }
    }
    inOrder = false;
    // The position is worked out before the entry is added, while the count of kept entries is
    // still its index.
    g.Selected.push_back(static_cast<int>(book.size() + g.Kept.size()));
    g.Kept.push_back(e);
  }
}

// Each entry ends with ";", including the last. A typed "Ann" with " a@x " and a selected line
// "Bo|b@x" give "Ann|a@x;Bo|b@x;". A name without an address writes nothing, and positions beyond
// both lists are passed over.
std::string GroupText(const EmailGroup& g, const std::vector<std::string>& book) {
  std::string out;
  const std::string address = Trim(g.Address);
  if (!address.empty()) out += Trim(g.Name) + "|" + address + ";";
  for (int pos : g.Selected) {
    if (pos < 0) continue;
    const auto at = static_cast<std::size_t>(pos);
    if (at < book.size()) out += book[at] + ";";
    else if (at - book.size() < g.Kept.size()) out += g.Kept[at - book.size()] + ";";
  }
  return out;
}

// A name alone does not make a group chosen, and such a group is left out of the token altogether.
bool Chosen(const EmailGroup& g) { return !Trim(g.Address).empty() || !g.Selected.empty(); }

// The text of list position `pos` of a group.
const std::string* ListEntry(const EmailGroup& g, const std::vector<std::string>& book, int pos) {
  const auto at = static_cast<std::size_t>(pos);
  if (pos < 0) return nullptr;
  if (at < book.size()) return &book[at];
  if (at - book.size() < g.Kept.size()) return &g.Kept[at - book.size()];
  return nullptr;
}

}  // namespace

// A closing ";" adds no empty entry, but two in a row do: "a;;b;" gives "a", "" and "b". Text
// after the last ";" is still taken as an entry.
std::vector<std::string> SplitEmailEntries(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    out.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return out;
}

EmailState ReadEmail(const TokenFields& fields, const std::vector<std::string>& book) {
  EmailState s;
  s.Receipt = fields.Text("receipt") == "RY";
  // Anything other than "R1" reads as prompting, whereas unknown text and attachment codes fall
  // back to mode 1.
  s.RecipientMode = fields.Text("recipients") == "R1" ? 1 : 2;
  // The groups are pairs of a code and its entries, in the token's order.
  for (std::size_t i = 0; i + 1 < fields.Values.size(); ++i) {
    // Specs are compared by address, so a group is recognised only if its field points to this
    // very layout item. The loop stops one short of the end because the entries are taken from the
    // value after the code.
    if (fields.Values[i].Spec != &layout::EmailGroup) continue;
    const auto code = std::find(kEmailGroupCodes.begin(), kEmailGroupCodes.end(), fields.Values[i].Text);
    if (code != kEmailGroupCodes.end())
      ReadGroup(fields.Values[i + 1].Text, book, s.Groups[static_cast<std::size_t>(code - kEmailGroupCodes.begin())]);
  }
  const std::string& text = fields.Text("textKind");
  s.TextMode = text == "S2" ? 2 : text == "S3" ? 3 : text == "S4" ? 4 : 1;
  if (const FieldValue* body = fields.Find("body")) s.Body = body->Text;
  if (const FieldValue* file = fields.Find("file")) s.File = file->Text;
  if (const FieldValue* subject = fields.Find("subject")) s.Subject = subject->Text;
  const std::string& attach = fields.Text("attachments");
  s.AttachMode = attach == "A2" ? 2 : attach == "A3" ? 3 : 1;
  if (const FieldValue* list = fields.Find("attachmentList")) s.Attachments = SplitEmailEntries(list->Text);
  return s;
}

// Fields are added in the token's order, and the modes decide which are there. Fixed text brings
// body and subject, the clipboard only a subject, a file its name and a subject, and prompted text
// none of them. The body is the one typed text not trimmed.
TokenFields EmailFields(const EmailState& s, const std::vector<std::string>& book) {
  TokenFields f;
  f.Id = foundation::TokenId::Email;
  auto add = [&f](const LayoutItem& spec, std::string text) {
    FieldValue v;
    v.Spec = &spec;
    v.Text = std::move(text);
    f.Values.push_back(std::move(v));
  };
  add(layout::EmailReceipt, s.Receipt ? "RY" : "RN");
  add(layout::EmailRecipients, s.RecipientMode == 2 ? "R2" : "R1");
  if (s.RecipientMode != 2)
    for (std::size_t g = 0; g < s.Groups.size(); ++g)
      if (Chosen(s.Groups[g])) {
        add(layout::EmailGroup, std::string(kEmailGroupCodes[g]));
        add(layout::EmailEntries, GroupText(s.Groups[g], book));
      }
  // Clamping keeps the code and the fields in step: a mode of 7 writes "S4" and the file name with
  // it.
  const int text = std::clamp(s.TextMode, 1, 4);
  add(layout::EmailTextKind, "S" + std::to_string(text));
  if (text == 1) add(layout::EmailBody, s.Body);
  if (text == 4) add(layout::EmailFile, Trim(s.File));
  if (text != 2) add(layout::EmailSubject, Trim(s.Subject));
  const int attach = std::clamp(s.AttachMode, 1, 3);
  add(layout::EmailAttachKind, "A" + std::to_string(attach));
  if (attach == 2) {
    std::string list;
    for (const std::string& a : s.Attachments) list += a + ";";
    add(layout::EmailAttachList, std::move(list));
  }
  return f;
}

// Returns the first refusal in page order: recipients, text, attachments. Controls the chosen
// modes do not use are not checked. Outside the recipients the group is 0, which keeps it a valid
// index for the dialog.
std::optional<EmailRefusal> CheckEmail(const EmailState& s, const std::vector<std::string>& book) {
  using Place = EmailRefusal::Place;
  static const std::vector<std::string> kEnds = {">", "\x01", "\x02"};
  static const std::vector<std::string> kRecipient = {">", "\x01", "\x02", ";", "|"};
  static const std::vector<std::string> kListed = {">", "\x01", "\x02", ";"};
  // Gives the first piece in the set's order that occurs, which need not be the one standing first
  // in the text.
  auto refused = [](std::string_view text, const std::vector<std::string>& pieces) -> std::optional<std::string> {
    for (const std::string& p : pieces)
      if (text.find(p) != std::string_view::npos) return p;
    return std::nullopt;
  };
  // Splitting characters first, then the width, control by control.
  auto check = [&](Place where, int group, std::string_view text, const std::vector<std::string>& pieces,
                   bool limited) -> std::optional<EmailRefusal> {
    if (auto piece = refused(text, pieces)) return EmailRefusal{where, group, *piece};
    // The width applies to the trimmed text, so blanks around it do not count against the limit.
    if (limited && Trim(text).size() > kEmailTextWidth) return EmailRefusal{where, group, {}};
    return std::nullopt;
  };
  if (s.RecipientMode != 2) {
    for (std::size_t i = 0; i < s.Groups.size(); ++i) {
      const EmailGroup& g = s.Groups[i];
      const int n = static_cast<int>(i);
      if (auto r = check(Place::Name, n, g.Name, kRecipient, true)) return r;
      if (auto r = check(Place::Address, n, g.Address, kRecipient, true)) return r;
      for (int pos : g.Selected) {
        const std::string* entry = ListEntry(g, book, pos);
        if (!entry) continue;
        // A line's name and address are split at its first "|"; a second
        // one would move part of the address into the name when played.
        const foundation::AddressEntry e = foundation::SplitAddressLine(*entry);
        // Name and address are joined without their "|", so the separator itself is not refused.
        // Book lines have no width limit here, unlike typed recipients.
        if (auto r = check(Place::List, n, e.Name + e.Address, kListed, false)) return r;
        if (e.Address.find('|') != std::string::npos) return EmailRefusal{Place::List, n, "|"};
      }
    }
  }
  switch (std::clamp(s.TextMode, 1, 4)) {
    case 1:
      if (auto r = check(Place::Body, 0, s.Body, kEnds, false)) return r;
      break;
    case 4:
      if (auto r = check(Place::File, 0, s.File, kEnds, true)) return r;
      break;
    default: break;
  }
  if (s.TextMode != 2)
    if (auto r = check(Place::Subject, 0, s.Subject, kEnds, true)) return r;
  if (s.AttachMode == 2)
    for (const std::string& a : s.Attachments)
      if (auto r = check(Place::Attachments, 0, a, kListed, false)) return r;
  return std::nullopt;
}

bool WriteAddressBook(const std::string& file, const std::vector<std::string>& lines) {
  std::string bytes;
  // Each line gets its own line end, the last included, so an empty list writes an empty file. The
  // result is handed back for the caller to act on.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return foundation::ReplaceFileBytes(file, bytes);
}

}  // namespace editor::commands
