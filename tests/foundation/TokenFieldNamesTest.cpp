/*
 * Checks that the fields of script tokens can be reached by name and that each name leads to the
 * right place. The tables list the field names of each layout in order; the main test fills a
 * blank token with a different value in each field, writes it as text, reads it back and compares
 * names with positions. Date, time and e-mail tokens start from written samples instead. The other
 * tests cover the errors for wrong names or wrong kinds of access, and the exact text of tokens
 * filled by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/DateTimeFormats.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace foundation {
namespace {

using T = TokenId;

// The names of each layout's fields in the order the player used to read
// them by position; the script editor's dialogs fill tokens by these names.
struct NamedLayout {
  // Tokens that share one list of names; each of them is tested separately.
  std::vector<TokenId> Ids;
  // The order matters, since the index of a name is the position its field must have.
  std::vector<std::string_view> Names;
};

// Built once, at the first call, and shared after that. A token may stand in one entry only, which
// the main test checks.
const std::vector<NamedLayout>& ItemLayouts() {
  static const std::vector<NamedLayout> all = {
      {{T::AltCode, T::AltCode4}, {"digits"}},
      {{T::Tog}, {"lock"}},
      {{T::Wfw, T::Wbw}, {"notches"}},
      {{T::Mmp, T::Mms, T::Mmw}, {"x", "y"}},
      {{T::Delay, T::TDelay, T::WaitTime, T::CdStep, T::CdBack}, {"seconds"}},
      {{T::Speed}, {"factor"}},
      {{T::SpKey, T::SpMse, T::Msd}, {"milliseconds"}},
      {{T::Wav1, T::Wav2, T::ClipF, T::ClipB, T::ClipSG, T::ClipST, T::ClipAT, T::Swap, T::TFile, T::WallT,
        T::WallC, T::WallS, T::Avi, T::AviI, T::AviE, T::DelFile},
       {"file"}},
      {{T::Repeat}, {"count"}},
      {{T::Rep}, {"count", "start", "step"}},
      {{T::Rep3}, {"kind", "start", "step", "count", "placeCounter", "counterVariable", "text"}},
      {{T::IfVar}, {"kind", "variable", "comparison", "value"}},
      {{T::IfOth}, {"condition", "option", "text"}},
      {{T::IfMess}, {"kind", "caption", "question", "firstButton", "secondButton"}},
      {{T::MacRun, T::MacDel, T::MacAct, T::MacDeact}, {"nickname"}},
      {{T::EText}, {"cipher"}},
      {{T::EText2}, {"variable", "cipher"}},
      {{T::LogErr}, {"logOnly"}},
      {{T::Rem}, {"remark"}},
      {{T::Dis}, {"command"}},
      {{T::TBox}, {"caption", "text"}},
      {{T::PauseAt}, {"top", "left", "message"}},
      {{T::Menu}, {"kind", "variable", "title", "prompt", "items"}},
      {{T::PassP}, {"password"}},
      {{T::TVar, T::IVar, T::DVar}, {"variable", "source", "text"}},
      {{T::TMVar}, {"operation", "target", "secondVariable", "start", "count", "text"}},
      {{T::NMVar, T::DMVar}, {"operation", "target", "kind1", "operand1", "kind2", "operand2"}},
      {{T::Activate, T::WShut, T::WHide, T::WShow, T::WMax, T::WMin, T::WCls, T::WRes, T::WPos2TL, T::WPos2TC,
        T::WPos2TR, T::WPos2LC, T::WPos2CC, T::WPos2RC, T::WPos2BL, T::WPos2BC, T::WPos2BR},
       {"title"}},
      {{T::WSize, T::WSizePix, T::WSizePer}, {"width", "height", "title"}},
      {{T::WPos, T::WPos2, T::WPos2Pix, T::WPos2Per}, {"x", "y", "title"}},
      {{T::Launch}, {"program"}},
      {{T::LaunchDel}, {"delay", "program"}},
      {{T::LaunchNo, T::LaunchYes}, {"delay", "title", "program"}},
      {{T::LaunchNo2, T::LaunchYes2}, {"delay", "timeout", "title", "program"}},
      {{T::Http, T::Ftp}, {"address"}},
      {{T::WaitWin, T::WaitWlf}, {"minutes", "title"}},
      {{T::WaitProg}, {"minutes", "program"}},
      {{T::WaitTxtY, T::WaitTxtN}, {"minutes", "text"}},
      {{T::WaitKey}, {"minutes", "key"}},
      {{T::WaitLM, T::WaitMM, T::WaitRM, T::SsTime}, {"minutes"}},
      {{T::Nwt, T::Nwc}, {"options", "user", "password", "resource"}},
      {{T::Nwd}, {"options", "drive"}},
      {{T::Dial}, {"user", "password", "entry"}},
      {{T::Screen}, {"mode"}},
      {{T::KeyDel}, {"delay"}},
      {{T::KeySpd}, {"speed"}},
      {{T::WbSize}, {"width"}},
      {{T::WallP}, {"x", "y", "file"}},
      {{T::CpRun}, {"applet", "page"}},
      {{T::DefPrt}, {"printer"}},
      {{T::Explore, T::ChDir, T::MkDir}, {"folder"}},
      {{T::CdGoto}, {"track"}},
      {{T::CopyFile, T::RenFile}, {"source", "target"}},
      {{T::AdfBeg, T::BtfBeg}, {"variable", "start", "count", "file"}},
      {{T::LogFile}, {"errorLog", "timeStamp", "file", "message"}},
  };
  return all;
}

// The date, time and e-mail tokens with every optional part present.
struct NamedSample {
  TokenId Id;
  std::string Text;
  std::vector<std::string_view> Names;
};

std::vector<NamedSample> SpecialSamples() {
  // The string is split after some of the \x01 marks because a hex escape takes in as many hex
  // digits as follow: "\x01CC" would be read as one longer number, not as the mark and two
  // letters.
  return {
      {T::Date, "<" + std::string(DateFormatName(1)) + "{YP005}07>", {"leadingZeros", "direction", "days", "variable"}},
      {T::Time, "<" + std::string(TimeFormatName(1)) + "{Y}07>", {"leadingZeros", "variable"}},
      {T::Email,
       "<EMAIL:R1R1TOann@x\x01" "CCbob@y\x01S1body\x01subject\x01" "A2a.txt\x01>",
       {"receipt", "recipients", "group", "entries", "group", "entries", "textKind", "body", "subject", "attachments",
        "attachmentList"}},
  };
}

// Tells whether a field's value is kept in Number or in Text, which decides how the tests fill it
// and read it.
bool IsNumberKind(ItemKind k) {
  return k == ItemKind::Int || k == ItemKind::IntOrVar || k == ItemKind::Real || k == ItemKind::RealOrVar;
}

// A different value in every field, so that a name bound to the wrong place
// reads a value that is not its own.
std::string TextFor(const LayoutItem& spec, std::size_t i) {
  // A Chars field has a fixed width, so the text must fill it exactly: the field at index 1 with a
  // width of 3 gets "bbb". Other texts are free in length and get "f1".
  if (spec.Kind == ItemKind::Chars) return std::string(spec.Width, static_cast<char>('a' + i));
  return "f" + std::to_string(i);
}

// Every name reads the field that stood at its position.
void ExpectNamesReadTheirPlaces(const TokenFields& f, const std::vector<std::string_view>& names) {
  // The loop indexes Values by the positions of the names, so the two must be equally long.
  ASSERT_EQ(f.Values.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(std::string(names[i]));
    // The e-mail token repeats its group names; a name reads the first.
    const auto first = static_cast<std::size_t>(std::find(names.begin(), names.end(), names[i]) - names.begin());
    // Compares addresses, not contents, so two fields that happen to hold the same value cannot be
    // mistaken for each other. In the e-mail sample "entries" stands at 3 and 5, and both lead to
    // the field at 3.
    EXPECT_EQ(&f.Field(names[i]), &f.Values[first]);
    const FieldValue& v = f.Values[first];
    if (IsNumberKind(v.Spec->Kind)) {
      EXPECT_EQ(f.Int(names[i]), v.Int());
      EXPECT_EQ(f.Number(names[i]), v.Number);
    } else {
      EXPECT_EQ(f.Text(names[i]), v.Text);
    }
  }
}

TEST(TokenFieldNames, EveryTokenReadsByNameWhatItReadByPosition) {
  std::set<TokenId> covered;
  for (const NamedLayout& layout : ItemLayouts()) {
    for (TokenId id : layout.Ids) {
      SCOPED_TRACE(std::string(Token(id).Name));
      // insert tells whether the token is new to the set, so a token listed in two layouts fails
      // here.
      EXPECT_TRUE(covered.insert(id).second) << "listed twice";
      TokenFields blank = BlankToken(id);
      ASSERT_EQ(blank.Values.size(), layout.Names.size());
      for (std::size_t i = 0; i < blank.Values.size(); ++i) {
        FieldValue& v = blank.Values[i];
        // Counting from 1 keeps the numbers apart from a zero. The longest layout listed has seven
        // fields, so they also stay single digits and fit narrow fields.
        if (IsNumberKind(v.Spec->Kind)) v.Number = static_cast<double>(i + 1);
        else v.Text = TextFor(*v.Spec, i);
      }
      const std::optional<std::string> text = WriteToken(blank);
      // A token that cannot be written gives no text, and the next line would then read from an
      // empty optional.
      ASSERT_TRUE(text.has_value());
      const TokenFields f = ReadToken(*text, 0, MatchToken(*text, 0));
      ExpectNamesReadTheirPlaces(f, layout.Names);
      for (std::size_t i = 0; i < layout.Names.size(); ++i) {
        // The check by name above compares the fields with one another; this one compares them
        // with what was put in, so a value that changed on its way through the text is found.
        if (IsNumberKind(f.Values[i].Spec->Kind)) EXPECT_EQ(f.Int(layout.Names[i]), static_cast<std::int64_t>(i + 1));
        else EXPECT_EQ(f.Text(layout.Names[i]), TextFor(*f.Values[i].Spec, i));
      }
    }
  }
  for (const NamedSample& s : SpecialSamples()) {
    SCOPED_TRACE(s.Text);
    covered.insert(s.Id);
    const TokenMatch m = MatchToken(s.Text, 0);
    // A sample that matched another token or none would make the name checks meaningless, so the
    // test stops here.
    ASSERT_TRUE(m && m.Id() == s.Id);
    ExpectNamesReadTheirPlaces(ReadToken(s.Text, 0, m), s.Names);
  }
  // Every other token has no fields at all.
  for (const TokenDef& def : TokenTable()) {
    // Goes through the whole token table, so a new token that has fields fails until its names are
    // listed above.
    if (covered.count(def.Id)) continue;
    EXPECT_TRUE(BlankToken(def.Id).Values.empty()) << def.Name << " has unnamed fields here";
  }
}

// The message names the token and the field, so that the fault is found from
// the test's output alone.
void ExpectFault(const std::function<void()>& use, std::string_view token, std::string_view field,
                 std::string_view why) {
  try {
    use();
    // Reached only when use() did not throw. An exception of another type is not caught here and
    // fails the test in the framework.
    ADD_FAILURE() << "no fault for " << field;
  } catch (const TokenFieldError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(token), std::string::npos) << what;
    // The field's name is looked for with its quotation marks, so a longer name that merely
    // contains it does not pass.
    EXPECT_NE(what.find("\"" + std::string(field) + "\""), std::string::npos) << what;
    EXPECT_NE(what.find(why), std::string::npos) << what;
  }
}

TEST(TokenFieldNames, NamesTheLayoutLacksOrMisusedFieldsFailLoudly) {
  for (const TokenDef& def : TokenTable()) {
    // Date and time tokens are made with format number 1, the other tokens with 0.
    const TokenFields f = BlankToken(def.Id, def.Id == T::Date || def.Id == T::Time ? 1 : 0);
    // The message gives the token's own name for layouts made of items; for the other kinds just
    // the word "token" is asked for.
    ExpectFault([&] { (void)f.Int("noSuchField"); }, def.Kind == LayoutKind::Items ? def.Name : "token",
                "noSuchField", "not in its layout");
    // Find is the quiet way to ask: it returns null for an unknown name, where the typed getters
    // throw.
    EXPECT_EQ(f.Find("noSuchField"), nullptr);
  }
  // One token with numbers, a flag and a text is enough to try the wrong kinds of access.
  TokenFields rep3 = BlankToken(T::Rep3);
  ExpectFault([&] { (void)rep3.Text("title"); }, "<REP3:", "title", "not in its layout");
  ExpectFault([&] { (void)rep3.Text("count"); }, "<REP3:", "count", "a number, not a text");
  ExpectFault([&] { (void)rep3.Int("text"); }, "<REP3:", "text", "not a number");
  ExpectFault([&] { rep3.SetVariable("count", 3); }, "<REP3:", "count", "cannot name a variable");
  ExpectFault([&] { (void)rep3.Flag("text"); }, "<REP3:", "text", "not a flag");
  // A field the layout has but this token goes without: the short date form.
  const std::string shortDate = "<" + std::string(DateFormatName(1)) + "{Y}>";
  const TokenFields date = ReadToken(shortDate, 0, MatchToken(shortDate, 0));
  // "days" is a name the date layout knows, but "{Y}" gives only the leading zeros. The field is
  // therefore absent, and the message must say so instead of calling the name unknown.
  EXPECT_EQ(date.Find("days"), nullptr);
  ExpectFault([&] { (void)date.Int("days"); }, "date token", "days", "absent from this token");
}

TEST(TokenFieldNames, TokensFilledByNameWriteTheirLayout) {
  TokenFields repeat = BlankToken(T::Rep3);
  repeat.SetInt("kind", 1);
  repeat.SetInt("start", 1);
  repeat.SetInt("step", 1);
  repeat.SetInt("count", 10);
  repeat.SetFlag("placeCounter", false);
  repeat.SetInt("counterVariable", 1);
  // Numbers are padded to the width of their field: 1 becomes "000001" as the start and "01" as
  // the variable, and 10 becomes "0010". The text was never set and stays empty, so '>' follows
  // the last colon.
  EXPECT_EQ(WriteToken(repeat), "<REP3:01:000001:000001:0010:0:01:>");
  EXPECT_FALSE(repeat.Flag("placeCounter"));
  repeat.SetFlag("placeCounter", true);
  EXPECT_EQ(WriteToken(repeat), "<REP3:01:000001:000001:0010:1:01:>");

  TokenFields log = BlankToken(T::LogFile);
  // The caller passes a bool and the layout picks the characters: here Y and N, in the repeat
  // token above 1 and 0.
  log.SetFlag("errorLog", true);
  log.SetFlag("timeStamp", false);
  log.SetText("file", "log.txt");
  log.SetText("message", "hi %T1%");
  // A \x01 closes each of the two texts, which is how a reader can tell where the file name ends
  // and the message begins.
  EXPECT_EQ(WriteToken(log), "<LOGFILE:YN:log.txt\x01hi %T1%\x01>");
  EXPECT_TRUE(log.Flag("errorLog"));

  TokenFields size = BlankToken(T::WSize);
  size.SetVariable("width", 7);
  size.SetInt("height", 300);
  size.SetText("title", "Calc");
  // The same kind of field holds either a variable or a plain number: variable 7 is written
  // "007N", while the number 300 is written "0300".
  EXPECT_EQ(WriteToken(size), "<WSIZE:007N,0300Calc>");

  TokenFields delay = BlankToken(T::Delay);
  delay.SetNumber("seconds", 1.5);
  // A fractional number gets two digits on each side of the point, so 1.5 becomes "01.50".
  EXPECT_EQ(WriteToken(delay), "<DELAY:01.50>");
}

}  // namespace
}  // namespace foundation
