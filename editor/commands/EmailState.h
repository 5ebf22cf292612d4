#pragma once
// The e-mail command as the e-mail dialog holds it, without widgets: read from
// an "<EMAIL:" token against the address book, checked, and written back as
// the token's fields. The dialog only moves this state to and from its
// controls; the fuzz target and the benchmark use it as it stands.
//
// A group's list is the address book's lines followed by the group's kept
// entries: recipients of a reopened command that no book line holds (or that
// follow such a one), kept whole so that nobody is dropped and a command
// reopened and confirmed keeps its bytes.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TokenFields.h"

namespace editor::commands {

// Names, addresses, the subject and the file name hold at most this many
// characters (the player cuts a subject there).
inline constexpr std::size_t kEmailTextWidth = 255;

struct EmailGroup {
  std::string Name, Address;      // the typed recipient, trimmed when written
  std::vector<std::string> Kept;  // entries of the list after the book's lines
  std::vector<int> Selected;      // list positions (book lines, then kept entries), ascending
};

struct EmailState {
  bool Receipt = false;
  int RecipientMode = 1;  // 1 chosen now, 2 asked at play time
  std::array<EmailGroup, 3> Groups;  // To, CC, Blind CC
  int TextMode = 1;                  // 1 fixed text, 2 asked, 3 clipboard, 4 file
  std::string Body, Subject, File;
  int AttachMode = 1;  // 1 none, 2 chosen now, 3 asked
  std::vector<std::string> Attachments;
};

// The group codes of the token, in the order the token holds them.
inline constexpr std::array<std::string_view, 3> kEmailGroupCodes = {"TO", "CC", "BL"};

// The entries of a group's text: each up to ";" (the last may go without).
std::vector<std::string> SplitEmailEntries(std::string_view text);

// The state a token reopens as. `fields` are those of an "<EMAIL:" token.
EmailState ReadEmail(const foundation::TokenFields& fields, const std::vector<std::string>& book);

// The token's fields for the state (what OK writes).
foundation::TokenFields EmailFields(const EmailState& state, const std::vector<std::string>& book);

// The first text OK refuses, in the dialog's order: which control holds it,
// and either the character that would end or split the token, or (Piece
// empty) a text wider than kEmailTextWidth.
struct EmailRefusal {
  enum class Place { Name, Address, List, Body, Subject, File, Attachments };
  Place Where = Place::Name;
  int Group = 0;  // Name, Address, List: 0 To, 1 CC, 2 Blind CC
  std::string Piece;
};
std::optional<EmailRefusal> CheckEmail(const EmailState& state, const std::vector<std::string>& book);

// Writes the address book (each line and CR LF) through a sibling file moved
// over it. False when it could not be written; the old book is then as it was.
bool WriteAddressBook(const std::string& file, const std::vector<std::string>& lines);

}  // namespace editor::commands
