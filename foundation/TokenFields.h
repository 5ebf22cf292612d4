#pragma once
// Reading a recognised token's fields into values and writing values back as
// token text, both from the layouts of the grammar table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TokenGrammar.h"

namespace foundation {

struct FieldValue {
  const LayoutItem* Spec = nullptr;
  double Number = 0;        // Int, IntOrVar, Real, RealOrVar
  bool IsVariable = false;  // IntOrVar, RealOrVar: Number is the number of an integer variable
  bool Whole = false;       // all of the field's characters read as one number
  std::string Text;         // Chars, Text, Program

  // Number as a whole number (saturating; fractions cut toward zero).
  std::int64_t Int() const;
  // The same, saturated to 32 bits.
  std::int32_t Int32() const;
};

// A field name that the token's layout does not have, or a field used as
// what it is not (a text read as a number): a fault in the calling code,
// never in a script, so it is thrown where a test sees it.
class TokenFieldError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Whether the layout of `id` has a field of that name, in any of its forms.
bool LayoutHasField(TokenId id, std::string_view name);

struct TokenFields {
  TokenId Id = TokenId::Count_;
  std::uint8_t Format = 0;         // Date and Time tokens: the format number
  std::vector<FieldValue> Values;  // one per field, in layout order

  // The first field of that name, or null when this token goes without it:
  // for code that serves several layouts or the optional parts of the date,
  // time and e-mail tokens. A misspelt name finds nothing here, unseen.
  const FieldValue* Find(std::string_view name) const;
  FieldValue* Find(std::string_view name);

  // The field of that name; throws when the token goes without it, saying
  // whether the layout lacks the name or only this token the field.
  const FieldValue& Field(std::string_view name) const;
  FieldValue& Field(std::string_view name);

  // A number field as a whole number or as it stands; a character, text or
  // program field's text; a flag: "Y" in a one-character field, 1 in a
  // number. Each throws on a field of another kind.
  std::int64_t Int(std::string_view name) const;
  std::int32_t Int32(std::string_view name) const;
  double Number(std::string_view name) const;
  const std::string& Text(std::string_view name) const;
  bool Flag(std::string_view name) const;

  // The same for filling a token by name: SetVariable makes a number field
  // that may name a variable name integer variable `n`; SetFlag writes "Y"
  // or "N" in a character field and 1 or 0 in a number.
  void SetInt(std::string_view name, std::int64_t value);
  void SetNumber(std::string_view name, double value);
  void SetVariable(std::string_view name, std::int64_t n);
  void SetText(std::string_view name, std::string text);
  void SetFlag(std::string_view name, bool on);
};

// The fields of the token that `match` recognised at text[pos]. A field reads
// the characters at its place whatever they are: numbers as the lenient
// reading gives them, the rest as they stand. Fields cut off by the end of the
// text read what is there.
TokenFields ReadToken(std::string_view text, std::size_t pos, const TokenMatch& match);

// The token text of `fields`: numbers zero-padded to their width (a number too
// large for its field is written as the field's largest, a negative one too
// small as its smallest, so the layout always holds), character fields padded
// with blanks. Nothing is returned when the text would not read back as these
// fields: a text holding the character that ends it, a character field longer
// than its width, or values that do not follow the token's layout.
// For every recognised token t, WriteToken(ReadToken(t)) is a token that
// reads back to the same text.
std::optional<std::string> WriteToken(const TokenFields& fields);

// The fields of a token with every number 0 and every text empty; for Date
// and Time the short form of `format`, for "<EMAIL:" the four codes blank.
TokenFields BlankToken(TokenId id, std::uint8_t format = 0);

// The parts of the special layouts, for building their field lists: the date
// token's short form is LeadingZeros; its long form adds Direction and
// DayOffset, then optionally TextVariable; the time token is LeadingZeros and
// optionally TextVariable. The e-mail token is its codes (two characters
// each) with the texts that follow them, as the e-mail command writes them.
namespace layout {
extern const LayoutItem LeadingZeros, Direction, DayOffset, TextVariable;
extern const LayoutItem EmailReceipt, EmailRecipients, EmailGroup, EmailEntries, EmailTextKind, EmailBody,
    EmailSubject, EmailFile, EmailAttachKind, EmailAttachList;
}  // namespace layout

// The program part of the launch tokens: a file, optionally "<PARAM>" and its
// arguments, optionally a run-style digit and byte 1 at the very end.
struct LaunchProgram {
  std::string File;
  bool HasParams = false;
  std::string Params;
  char Style = 0;  // the digit before a final byte 1; 0 without one
};
LaunchProgram SplitLaunchProgram(std::string_view program);
std::string JoinLaunchProgram(const LaunchProgram& parts);

}  // namespace foundation
