/*
 * Turns the text of a matched token into a list of named field values and back. ReadToken lets
 * WalkToken find the fields' spans and converts each by its layout kind. Callers then read and
 * change values by name through typed accessors, which throw TokenFieldError for a missing field
 * or an unsuitable kind. WriteToken writes the values in list order and returns the text only if
 * matching and walking it again finds the same fields. BlankToken starts such a list without a
 * text, and the last two functions split and join a launch command.
 */
#include "foundation/TokenFields.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "base/Number.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/TokenWalk.h"

namespace foundation {
namespace {

using K = ItemKind;

// The value keeps a pointer to its layout item, so that item must outlive it. ReadsBack also
// compares these pointers, so a copy of a layout item would not count as the same field.
FieldValue ReadField(const LayoutItem& spec, std::string_view chars) {
  FieldValue v;
  v.Spec = &spec;
  switch (spec.Kind) {
    case K::Int:
      v.Number = static_cast<double>(base::ReadLenientInt(chars, &v.Whole));
      break;
    case K::Real:
      v.Number = base::ReadLenientFloat(chars, &v.Whole);
      break;
    case K::IntOrVar:
    case K::RealOrVar:
      // The variable form needs the field whole, with "N" in its last place.
      if (chars.size() == spec.Width && chars.back() == 'N') {
        // In a field of width 4, "012N" gives variable 12. A cut-off "12N" fails the width test
        // and is read as a plain number.
        v.IsVariable = true;
        v.Number = static_cast<double>(base::ReadLenientInt(chars.substr(0, chars.size() - 1), &v.Whole));
      } else if (spec.Kind == K::IntOrVar) {
        v.Number = static_cast<double>(base::ReadLenientInt(chars, &v.Whole));
      } else {
        v.Number = base::ReadLenientFloat(chars, &v.Whole);
      }
      break;
    case K::Chars:
    case K::Text:
    case K::Program:
      v.Text = std::string(chars);
      break;
    case K::Literal:
    case K::OptLiteral:
      break;
  }
  return v;
}

// The largest and smallest texts a field of that width and decimals holds.
std::string Nines(int width, int decimals) {
  // Width 3 without decimals gives "999"; width 5 with two decimals gives "99.99", as the point
  // takes a place too.
  if (decimals <= 0) return std::string(static_cast<std::size_t>(width), '9');
  return std::string(static_cast<std::size_t>(width - decimals - 1), '9') + "." +
         std::string(static_cast<std::size_t>(decimals), '9');
}
std::string SmallestText(int width, int decimals) {
  // Digits left before the point once the sign, the point and the decimals have their places.
  // Width 5 with two decimals leaves 5 - 1 - 3 = 1, hence "-9.99".
  const int digits = width - 1 - (decimals > 0 ? decimals + 1 : 0);
  if (digits < 1) return base::ZeroPad(0, width, decimals);  // no room for a minus sign
  return "-" + Nines(width - 1, decimals);
}

// A number in exactly `width` characters, whatever the value.
std::string FieldNumber(double value, int width, int decimals) {
  // NaN would pass through the clamp below unchanged, so it becomes zero first.
  if (std::isnan(value)) value = 0;
  constexpr double kBeyondAnyField = 1e30;  // wider than every field; keeps the formatting short
  value = std::clamp(value, -kBeyondAnyField, kBeyondAnyField);
  std::string s = base::ZeroPad(value, width, decimals);
  // A value too wide is replaced by the nearest one that fits, so the fields after it keep their
  // places: in width 3, 1234 becomes "999" and -1234 becomes "-99".
  if (s.size() > static_cast<std::size_t>(width)) s = value < 0 ? SmallestText(width, decimals) : Nines(width, decimals);
  return s;
}

// Spec must not be null here; WriteToken checks this for every value before it writes any.
void WriteField(const FieldValue& v, std::string& out) {
  const LayoutItem& spec = *v.Spec;
  const int width = spec.Width;
  switch (spec.Kind) {
    case K::Int:
      out += FieldNumber(v.Number, width, 0);
      break;
    case K::Real:
      out += FieldNumber(v.Number, width, spec.Decimals);
      break;
    case K::IntOrVar:
    case K::RealOrVar:
      // The "N" takes the last place and the variable's number has no decimals, even in a real
      // field: variable 12 in width 4 becomes "012N".
      if (v.IsVariable) out += FieldNumber(v.Number, width - 1, 0) + "N";
      else out += FieldNumber(v.Number, width, spec.Kind == K::IntOrVar ? 0 : spec.Decimals);
      break;
    case K::Chars:
      out += v.Text;
      // Only short texts need care here, since WriteToken has already refused those longer than
      // the field.
      if (v.Text.size() < spec.Width) out.append(spec.Width - v.Text.size(), ' ');
      break;
    case K::Text:
    case K::Program:
      out += v.Text;
      break;
    case K::Literal:
    case K::OptLiteral:
      out += spec.Name;
      break;
  }
}

// Whether the written text reads back as the values: the same token, the
// same layout of fields and the same characters in every text.
bool ReadsBack(const TokenFields& fields, const std::string& written) {
  // The match must cover the whole text. A text value containing characters that end the token
  // early would otherwise leave a remainder behind it.
  const TokenMatch m = MatchToken(written, 0);
  if (!m || m.Id() != fields.Id || m.Format != fields.Format || m.Length != written.size()) return false;
  detail::FieldSpans spans;
  detail::WalkToken(*m.Def, m.Format, written, 0, &spans);
  if (spans.Count != fields.Values.size()) return false;
  for (std::size_t i = 0; i < spans.Count; ++i) {
    const FieldValue& v = fields.Values[i];
    const detail::FieldSpan& s = spans.Items[i];
    if (s.Spec != v.Spec) return false;
    // Numbers are not compared, so one that FieldNumber limited to the field's width still passes.
    if (v.Spec->Kind == K::Chars || v.Spec->Kind == K::Text || v.Spec->Kind == K::Program) {
      const std::string_view got = std::string_view(written).substr(s.Begin, s.Length);
      std::string want = v.Text;
      // WriteField pads short texts with blanks and the span includes them, so the wanted text
      // needs the same padding.
      if (v.Spec->Kind == K::Chars && want.size() < v.Spec->Width) want.append(v.Spec->Width - want.size(), ' ');
      if (got != want) return false;
    }
  }
  return true;
}

void WriteDateTime(const TokenFields& fields, std::string& out) {
  const bool date = fields.Id == TokenId::Date;
  out += '<';
  out += date ? DateFormatName(fields.Format) : TimeFormatName(fields.Format);
  out += '{';
  // The number of values tells the two date forms apart: with a single value the options close
  // right after it, otherwise after the third.
  const std::size_t n = fields.Values.size();
  for (std::size_t i = 0; i < n; ++i) {
    WriteField(fields.Values[i], out);
    // "}" closes the options: after Z in the short date and in the time
    // token, after the day offset in the long date.
    if ((i == 0 && (!date || n == 1)) || (date && i == 2)) out += '}';
  }
  out += '>';
}

void WriteEmail(const TokenFields& fields, std::string& out) {
  out += Token(TokenId::Email).Name;
  for (const FieldValue& v : fields.Values) {
    WriteField(v, out);
    // These texts have no fixed width, so each needs a closing kSoh to show where the next field
    // starts.
    if (v.Spec->Kind == K::Text) out += kSoh;
  }
  out += '>';
}

}  // namespace

// Converting a double outside the integer's range is undefined in C++, so NaN and very large
// values are handled before the cast. A fraction is cut toward zero: -2.7 gives -2.
std::int64_t FieldValue::Int() const {
  constexpr double kLimit = 9.2e18;  // inside the 64-bit range
  if (std::isnan(Number)) return 0;
  if (Number >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (Number <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(Number);
}

// Values beyond 32 bits stop at the limit instead of wrapping: 3000000000 gives 2147483647.
std::int32_t FieldValue::Int32() const {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(Int(), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

namespace {

// The token as a message names it.
std::string TokenLabel(TokenId id) {
  // This test comes first so that an id outside the table is not looked up when the message is
  // built.
  if (id >= TokenId::Count_) return "a token of no kind";
  if (id == TokenId::Date) return "the date token";
  if (id == TokenId::Time) return "the time token";
  return "the token " + std::string(Token(id).Name);
}

[[noreturn]] void Fail(TokenId id, std::string_view name, std::string_view what) {
  throw TokenFieldError(TokenLabel(id) + ", field \"" + std::string(name) + "\": " + std::string(what));
}

bool IsNumber(ItemKind kind) {
  return kind == K::Int || kind == K::IntOrVar || kind == K::Real || kind == K::RealOrVar;
}

// Accepts plain numbers and the kinds that may hold a variable; anything else throws. Field has
// already thrown when the name is absent.
const FieldValue& NumberField(const TokenFields& f, std::string_view name) {
  const FieldValue& v = f.Field(name);
  if (!IsNumber(v.Spec->Kind)) Fail(f.Id, name, "not a number");
  return v;
}

FieldValue& NumberField(TokenFields& f, std::string_view name) {
  // Casting const away is valid because the caller passed a list it may change; both overloads
  // thus share one check.
  return const_cast<FieldValue&>(NumberField(static_cast<const TokenFields&>(f), name));
}

// Accepts every kind that is not a number, so fixed-width characters, free text and programs are
// all read and set the same way.
const FieldValue& TextField(const TokenFields& f, std::string_view name) {
  const FieldValue& v = f.Field(name);
  if (IsNumber(v.Spec->Kind)) Fail(f.Id, name, "a number, not a text");
  return v;
}

FieldValue& TextField(TokenFields& f, std::string_view name) {
  return const_cast<FieldValue&>(TextField(static_cast<const TokenFields&>(f), name));
}

}  // namespace

// Tells whether a token of this kind can have the field, not whether a given one does. The e-mail,
// date and time layouts vary from token to token, so their possible fields are listed here; Field
// uses the answer to word its error.
bool LayoutHasField(TokenId id, std::string_view name) {
  if (id >= TokenId::Count_) return false;
  auto among = [&](std::initializer_list<const LayoutItem*> items) {
    return std::any_of(items.begin(), items.end(), [&](const LayoutItem* item) { return item->Name == name; });
  };
  const TokenDef& def = Token(id);
  switch (def.Kind) {
    case LayoutKind::Items:
      return std::any_of(def.Items.begin(), def.Items.end(),
                         [&](const LayoutItem& item) { return item.IsField() && item.Name == name; });
    case LayoutKind::Email:
      return among({&layout::EmailReceipt, &layout::EmailRecipients, &layout::EmailGroup, &layout::EmailEntries,
                    &layout::EmailTextKind, &layout::EmailBody, &layout::EmailSubject, &layout::EmailFile,
                    &layout::EmailAttachKind, &layout::EmailAttachList});
    case LayoutKind::Date:
      return among({&layout::LeadingZeros, &layout::Direction, &layout::DayOffset, &layout::TextVariable});
    case LayoutKind::Time:
      return among({&layout::LeadingZeros, &layout::TextVariable});
  }
  return false;
}

// With several fields of one name, the first is returned and the later ones are reached only
// through Values. The pointer holds until Values grows or is reassigned.
const FieldValue* TokenFields::Find(std::string_view name) const {
  for (const FieldValue& v : Values)
    if (v.Spec && v.Spec->Name == name) return &v;
  return nullptr;
}

FieldValue* TokenFields::Find(std::string_view name) {
  return const_cast<FieldValue*>(static_cast<const TokenFields&>(*this).Find(name));
}

// Throws instead of returning null, so the accessors built on it can use the result directly.
const FieldValue& TokenFields::Field(std::string_view name) const {
  const FieldValue* v = Find(name);
  if (!v) Fail(Id, name, LayoutHasField(Id, name) ? "absent from this token" : "not in its layout");
  return *v;
}

FieldValue& TokenFields::Field(std::string_view name) {
  return const_cast<FieldValue&>(static_cast<const TokenFields&>(*this).Field(name));
}

// For a field in variable form this is the variable's number, not its content; IsVariable tells
// the two apart.
std::int64_t TokenFields::Int(std::string_view name) const { return NumberField(*this, name).Int(); }

std::int32_t TokenFields::Int32(std::string_view name) const { return NumberField(*this, name).Int32(); }

double TokenFields::Number(std::string_view name) const { return NumberField(*this, name).Number; }

const std::string& TokenFields::Text(std::string_view name) const { return TextField(*this, name).Text; }

// Only 1 or "Y" counts as set: a number field holding 2 and a lower-case "y" both read as false.
// Fields of characters must be exactly one wide.
bool TokenFields::Flag(std::string_view name) const {
  const FieldValue& v = Field(name);
  if (IsNumber(v.Spec->Kind)) return v.Int() == 1;
  if (v.Spec->Kind != K::Chars || v.Spec->Width != 1) Fail(Id, name, "not a flag");
  return v.Text == "Y";
}

void TokenFields::SetInt(std::string_view name, std::int64_t value) {
  FieldValue& v = NumberField(*this, name);
  // A double holds whole numbers exactly up to 2^53; larger ones may be rounded.
  v.Number = static_cast<double>(value);
  // Left set, this would make WriteField write the new number as a variable with "N".
  v.IsVariable = false;
}

void TokenFields::SetNumber(std::string_view name, double value) {
  FieldValue& v = NumberField(*this, name);
  // The width is not checked here; a number too wide for its field is limited when the token is
  // written.
  v.Number = value;
  v.IsVariable = false;
}

void TokenFields::SetVariable(std::string_view name, std::int64_t n) {
  FieldValue& v = NumberField(*this, name);
  // Plain number fields have no place for the "N", so only the two kinds with a variable form are
  // allowed.
  if (v.Spec->Kind != K::IntOrVar && v.Spec->Kind != K::RealOrVar) Fail(Id, name, "cannot name a variable");
  v.Number = static_cast<double>(n);
  v.IsVariable = true;
}

// Any length is taken here. A text too long for a fixed-width field makes WriteToken return null
// later.
void TokenFields::SetText(std::string_view name, std::string text) { TextField(*this, name).Text = std::move(text); }

// Writes the same two forms that Flag reads: 1 or 0 in a number field, "Y" or "N" in a field of
// one character.
void TokenFields::SetFlag(std::string_view name, bool on) {
  FieldValue& v = Field(name);
  if (IsNumber(v.Spec->Kind)) {
    v.Number = on ? 1 : 0;
    v.IsVariable = false;
    return;
  }
  if (v.Spec->Kind != K::Chars || v.Spec->Width != 1) Fail(Id, name, "not a flag");
  v.Text = on ? "Y" : "N";
}

// The match must come from the same text and position, because the fields are found by walking the
// text again from pos. Without a match the list comes back empty.
TokenFields ReadToken(std::string_view text, std::size_t pos, const TokenMatch& match) {
  TokenFields fields;
  if (!match) return fields;
  fields.Id = match.Id();
  fields.Format = match.Format;
  detail::FieldSpans spans;
  detail::WalkToken(*match.Def, match.Format, text, pos, &spans);
  fields.Values.reserve(spans.Count);
  for (std::size_t i = 0; i < spans.Count; ++i) {
    const detail::FieldSpan& s = spans.Items[i];
    // substr throws for a start beyond the end, so such a span reads as empty; one that only runs
    // past the end is cut there.
    const std::string_view chars = s.Begin < text.size() ? text.substr(s.Begin, s.Length) : std::string_view{};
    fields.Values.push_back(ReadField(*s.Spec, chars));
  }
  return fields;
}

std::optional<std::string> WriteToken(const TokenFields& fields) {
  if (fields.Id >= TokenId::Count_) return std::nullopt;
  // Runs before any writing because WriteField follows Spec unchecked. Literals are refused as
  // values, since the layout supplies them itself.
  for (const FieldValue& v : fields.Values)
    if (!v.Spec || !v.Spec->IsField() || (v.Spec->Kind == K::Chars && v.Text.size() > v.Spec->Width))
      return std::nullopt;
  const TokenDef& def = Token(fields.Id);
  std::string out;
  switch (def.Kind) {
    case LayoutKind::Items: {
      out += def.Name;
      std::size_t next = 0;
      for (const LayoutItem& item : def.Items) {
        if (!item.IsField()) {
          out += item.Name;
          continue;
        }
        // Values are taken in layout order, so too few stop the writing here and leftover ones are
        // caught after the loop.
        if (next >= fields.Values.size()) return std::nullopt;
        WriteField(fields.Values[next++], out);
      }
      if (next != fields.Values.size()) return std::nullopt;
      break;
    }
    case LayoutKind::Email:
      WriteEmail(fields, out);
      break;
    case LayoutKind::Date:
    case LayoutKind::Time:
      WriteDateTime(fields, out);
      break;
  }
  // The e-mail, date and time writers do not check the number or order of their values; a wrong
  // list is caught here.
  if (!ReadsBack(fields, out)) return std::nullopt;
  return out;
}

// The id must be below Count_, as it is looked up without a test. The format matters only for date
// and time tokens.
TokenFields BlankToken(TokenId id, std::uint8_t format) {
  TokenFields fields;
  fields.Id = id;
  const TokenDef& def = Token(id);
  auto add = [&](const LayoutItem& spec) {
    FieldValue v;
    v.Spec = &spec;
    fields.Values.push_back(std::move(v));
  };
  switch (def.Kind) {
    case LayoutKind::Items:
      for (const LayoutItem& item : def.Items)
        if (item.IsField()) add(item);
      break;
    case LayoutKind::Email:
      // The order is that of the written token, since WriteEmail follows the list. Fields such as
      // the subject or the file are not part of the blank form.
      add(layout::EmailReceipt);
      add(layout::EmailRecipients);
      add(layout::EmailTextKind);
      add(layout::EmailAttachKind);
      break;
    case LayoutKind::Date:
    case LayoutKind::Time:
      fields.Format = format;
      add(layout::LeadingZeros);
      break;
  }
  return fields;
}

LaunchProgram SplitLaunchProgram(std::string_view program) {
  constexpr std::string_view kParam = "<PARAM>";
  LaunchProgram parts;
  // The style is the character before a closing kSoh, and the size test makes sure there is one.
  // "a.exe<PARAM>/q1" plus kSoh gives style '1', file "a.exe" and parameters "/q".
  if (program.size() >= 2 && program.back() == kSoh) {
    parts.Style = program[program.size() - 2];
    program.remove_suffix(2);
  }
  // The first marker splits the text; a later one stays within the parameters.
  const std::size_t at = program.find(kParam);
  if (at == std::string_view::npos) {
    parts.File = std::string(program);
  } else {
    parts.File = std::string(program.substr(0, at));
    // Keeps a marker with nothing behind it distinct from no marker, so joining writes it again.
    parts.HasParams = true;
    parts.Params = std::string(program.substr(at + kParam.size()));
  }
  return parts;
}

// Puts the parts back in the order SplitLaunchProgram expects. Params is ignored unless HasParams
// is set, and a Style of 0 leaves out both the style character and kSoh.
std::string JoinLaunchProgram(const LaunchProgram& parts) {
  std::string out = parts.File;
  if (parts.HasParams) out += "<PARAM>" + parts.Params;
  if (parts.Style != 0) {
    out += parts.Style;
    out += kSoh;
  }
  return out;
}

}  // namespace foundation
