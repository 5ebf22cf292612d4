/*
 * Checks that the three steps of handling a token agree with one another: MatchToken tells which
 * token starts at a position and how long it is, ReadToken turns that match into field values, and
 * WriteToken lays the values out as text again. The grammar tests mostly walk the token table,
 * take a blank token for each row and damage it in a chosen place. The field tests start from
 * hand-written tokens or set single values in a blank one, then compare the values or the text
 * written. No test leaves state behind for another, so their order does not matter.
 */
#include "foundation/TokenGrammar.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "foundation/DateTimeFormats.h"
#include "foundation/TokenFields.h"

namespace foundation {
namespace {

// One token of every kind the recogniser knows: each row of the table, and
// the Date and Time rows once per format.
struct Sample {
  TokenId Id;
  // The place of the format in its name list plus one, which leaves 0 for tokens that have no
  // formats.
  std::uint8_t Format;
  std::string Name;  // the text that identifies it: "<TAB>", "<ALT:", "<MM{"
};

// The samples are built from the table itself, so a row added there is covered by the tests that
// loop over them without a change here.
std::vector<Sample> EveryToken() {
  std::vector<Sample> all;
  for (const TokenDef& def : TokenTable()) {
    if (def.Id == TokenId::Date) {
      // The date formats share one Id, so the row alone does not give the names to test. The "{"
      // closes the name off: "<MM{" cannot be the beginning of a format name that goes on with
      // another letter.
      for (std::size_t f = 0; f < kDateFormatNames.size(); ++f)
        all.push_back({def.Id, static_cast<std::uint8_t>(f + 1), "<" + std::string(kDateFormatNames[f]) + "{"});
    } else if (def.Id == TokenId::Time) {
      for (std::size_t f = 0; f < kTimeFormatNames.size(); ++f)
        all.push_back({def.Id, static_cast<std::uint8_t>(f + 1), "<" + std::string(kTimeFormatNames[f]) + "{"});
    } else {
      all.push_back({def.Id, 0, std::string(def.Name)});
    }
  }
  return all;
}

// The token with every field blank, as the writer lays it out.
std::string Canonical(const Sample& s) {
  // WriteToken gives no value when it refuses the fields. The empty text used in that case does
  // not begin with the sample's name, so the ASSERT in the first test reports the refusal.
  const std::optional<std::string> text = WriteToken(BlankToken(s.Id, s.Format));
  return text.value_or("");
}

std::string Label(const Sample& s) { return s.Name + " (" + std::to_string(static_cast<int>(s.Id)) + ")"; }

// The match is tested before its Id is asked for. Format is compared as well, because two date
// formats differ in nothing else here.
bool IsToken(const TokenMatch& m, const Sample& s) { return m && m.Id() == s.Id && m.Format == s.Format; }

TEST(TokenGrammar, EveryTokenIsRecognisedByItsOwnNameAndNotByOneCharacterLess) {
  const std::string tail = "tail";
  for (const Sample& s : EveryToken()) {
    SCOPED_TRACE(Label(s));
    const std::string token = Canonical(s);
    ASSERT_EQ(token.compare(0, s.Name.size(), s.Name), 0) << token;

    // Starting at 2 behind "ab" shows that the position is respected and that Length counts from
    // the "<", not from the start of the text. The tail must not be counted either.
    const TokenMatch m = MatchToken("ab" + token + tail, 2);
    EXPECT_TRUE(IsToken(m, s));
    EXPECT_EQ(m.Length, token.size());

    // The name one character short, followed by a character no name holds,
    // and the name cut off by the end of the text.
    const std::string shortName = s.Name.substr(0, s.Name.size() - 1);
    // For "<TAB>" the rest is empty and the damaged text is "<TAB#tail". For a token with fields
    // the rest keeps them and the ">", so the broken name is the one thing wrong with it.
    const std::string rest = token.substr(s.Name.size());
    EXPECT_FALSE(MatchToken(shortName + "#" + rest + tail, 0)) << shortName;
    EXPECT_FALSE(MatchToken(shortName, 0)) << shortName;
    // Case counts.
    std::string lower = token;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A token without capitals is its own lower case and would rightly be recognised, so it is
    // left out. The check asks for "not this token" and not for "no token", since "<MM{" in lower
    // case is "<mm{", the name of a time format.
    if (lower != token) {
      EXPECT_FALSE(IsToken(MatchToken(lower, 0), s)) << lower;
    }
  }
}

TEST(TokenGrammar, ACloseThatMustStandInPlaceIsNotRecognisedOnePlaceOff) {
  for (const Sample& s : EveryToken()) {
    const TokenDef& def = Token(s.Id);
    // A row without items consists of its name alone, and the ">" is the last character of that
    // name. It needs no CloseChecked to be strict about its place.
    const bool nameOnly = def.Kind == LayoutKind::Items && def.Items.empty();
    if (!def.CloseChecked && !nameOnly) continue;
    SCOPED_TRACE(Label(s));
    const std::string token = Canonical(s);
    const std::size_t close = token.size() - 1;
    ASSERT_EQ(token[close], '>');
    // Swaps the ">" with the character before it, while the late form pushes it one place on. From
    // "<TAB>" come "<TA>Btail" and "<TAB#>tail".
    const std::string early = token.substr(0, close - 1) + ">" + token[close - 1] + "tail";
    const std::string late = token.substr(0, close) + "#>tail";
    if (nameOnly) {
      // The ">" is part of the name: moved, the text is not this token
      // (though "<II>" is still there in "<III>" with its ">" one place early).
      EXPECT_FALSE(IsToken(MatchToken(early, 0), s)) << early;
      EXPECT_FALSE(MatchToken(late, 0)) << late;
    } else {
      EXPECT_FALSE(MatchToken(early, 0)) << early;
      EXPECT_FALSE(MatchToken(late, 0)) << late;
    }
  }
}

TEST(TokenGrammar, FixedWidthRowsThatAreNotCheckedCoverTheirLengthWhateverStandsThere) {
  for (const TokenDef& def : TokenTable()) {
    // A negative CloseAt means that the ">" has no fixed place, so there is no length to expect.
    // Rows that are only a name must have one too, as moving their ">" would spoil the name and
    // the ASSERT below would fail.
    if (def.CloseChecked || def.CloseAt < 0) continue;
    SCOPED_TRACE(std::string(def.Name));
    const std::string token = Canonical({def.Id, 0, std::string(def.Name)});
    // Puts the ">" one place early and other characters after it. A blank "<WAITTIME:" token has
    // 19 characters, so here ">" lands at index 17 and "x" at 18, where the close belongs, yet the
    // match must still cover 19.
    const std::string early = token.substr(0, token.size() - 2) + ">xyz";
    const TokenMatch m = MatchToken(early, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.Id(), def.Id);
    EXPECT_EQ(m.Length, static_cast<std::size_t>(def.CloseAt) + 1);
  }
}

// What the grammar promises about its names and closes, checked on the rows.
TEST(TokenGrammar, NoNameBeginsAnotherAndFixedClosesMatchTheirLayouts) {
  // If no name begins another, at most one name can fit at a position, and the order in which
  // names are tried cannot change the result. Comparing addresses skips just the entry itself, so
  // the same name listed twice would fail as well.
  const std::vector<Sample> all = EveryToken();
  for (const Sample& a : all)
    for (const Sample& b : all)
      if (&a != &b) {
        EXPECT_NE(b.Name.compare(0, a.Name.size(), a.Name), 0) << a.Name << " begins " << b.Name;
      }

  for (const TokenDef& def : TokenTable()) {
    if (def.Kind != LayoutKind::Items || def.Items.empty()) continue;
    SCOPED_TRACE(std::string(def.Name));
    bool fixed = true;
    // Adds up the name and its items, the ">" among them, so the close stands at the sum less one.
    // For "<ALT:" that is 5 + 3 + 1 = 9 and a CloseAt of 8. One item of open length makes the
    // place unknown, and CloseAt must then be -1.
    std::size_t length = def.Name.size();
    for (const LayoutItem& item : def.Items) {
      fixed = fixed && item.IsFixed();
      length += item.IsField() ? item.Width : item.Name.size();
    }
    EXPECT_EQ(def.CloseAt, fixed ? static_cast<std::int16_t>(length - 1) : -1);
    // A close can be checked in place only where that place is the same for every token of the
    // row.
    EXPECT_TRUE(fixed || !def.CloseChecked);
  }

  // The rows whose ">" must stand in place are exactly the grammar's list.
  std::vector<std::string_view> checked;
  for (const TokenDef& def : TokenTable())
    if (def.CloseChecked) checked.push_back(def.Name);
  const std::vector<std::string_view> grammar = {
      "<ALT:",    "<ALT4:",  "<TOG:",   "<WFW:",    "<WBW:",    "<MMP:",    "<MMS:",    "<MMW:",
      "<DELAY:",  "<TDELAY:", "<SPEED:", "<SPKEY:",  "<SPMSE:",  "<MSD:",    "<REPEAT:", "<REP:",
      "<SCREEN:", "<KEYDEL:", "<KEYSPD:", "<SSTIME:", "<WBSIZE:", "<CDGOTO:", "<CDSTEP:", "<CDBACK:"};
  // The vectors are compared in order, so moving a checked row within the table fails here just as
  // adding or dropping one does.
  EXPECT_EQ(checked, grammar);
}

// "name=value|…" of every field: numbers as written shortest, variables with
// "N", texts as they stand.
std::string Describe(const TokenFields& f) {
  std::string out;
  for (const FieldValue& v : f.Values) {
    if (!out.empty()) out += '|';
    out += std::string(v.Spec->Name) + "=";
    switch (v.Spec->Kind) {
      case ItemKind::Chars:
      case ItemKind::Text:
      case ItemKind::Program:
        out += v.Text;
        break;
      default: {
        char buf[64];
        // Without a format, to_chars picks the shorter of plain and exponent notation, and plain
        // when they are equally long. So 70000 stays as it is, but 100000 would come out as
        // "1e+05", which matters when a case with a round number is added.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.Number).ptr);
        if (v.IsVariable) out += 'N';
      }
    }
  }
  return out;
}

// Tokens as the editor writes them: each reads into these fields and writes
// back to the same bytes.
TEST(TokenFields, RepresentativeTokensReadAndWriteBackByteForByte) {
  struct Case {
    // Some literals below are split after "\x01" because a hex escape takes in every hex digit
    // that follows: "\x01" directly before "done" would swallow the "d".
    std::string text;
    TokenId id;
    // A field name can occur more than once, as "group" and "entries" do for an e-mail with two
    // groups of recipients.
    std::string fields;
  } cases[] = {
      {"<ALT:065>", TokenId::AltCode, "digits=065"},
      {"<TOG:1>", TokenId::Tog, "lock=1"},
      {"<MMS:00100,00200>", TokenId::Mms, "x=100|y=200"},
      {"<MMP:-0010,0003N>", TokenId::Mmp, "x=-10|y=3N"},
      {"<WBW:003>", TokenId::Wbw, "notches=3"},
      {"<DELAY:01.50>", TokenId::Delay, "seconds=1.5"},
      {"<SPEED:02.00>", TokenId::Speed, "factor=2"},
      {"<WAITTIME:00000002>", TokenId::WaitTime, "seconds=2"},
      {"<REP:0003:070000:000005>", TokenId::Rep, "count=3|start=70000|step=5"},
      {"<REP3:01:000010:000005:0003:1:07:>", TokenId::Rep3, "kind=1|start=10|step=5|count=3|placeCounter=1|counterVariable=7|text="},
      {"<IFVAR:4:01:7:N12>", TokenId::IfVar, "kind=4|variable=1|comparison=7|value=N12"},
      {"<IFMESS:4:Cap\x01Go on?\x01Go\x01Stop\x01>", TokenId::IfMess,
       "kind=4|caption=Cap|question=Go on?|firstButton=Go|secondButton=Stop"},
      {"<ETEXT2:05:Zq9>", TokenId::EText2, "variable=5|cipher=Zq9"},
      {"<LOGERR:Y>", TokenId::LogErr, "logOnly=Y"},
      {"<DIS:<REM:a>b>\x02", TokenId::Dis, "command=<REM:a>b>"},
      {"<TBOX:<HEAD:Title>Body text>", TokenId::TBox, "caption=Title|text=Body text"},
      {"<PAUSE:100,200Hello %T1%>", TokenId::PauseAt, "top=100|left=200|message=Hello %T1%"},
      {"<MENU:01:05:Pick\x01One of:\x01Red\r\nBlue\x01>", TokenId::Menu,
       "kind=1|variable=5|title=Pick|prompt=One of:|items=Red\r\nBlue"},
      {"<TMVAR:10:01:02:003:005:>", TokenId::TMVar, "operation=10|target=1|secondVariable=2|start=3|count=5|text="},
      {"<NMVAR:01:03:1:0000001:2:-000005>", TokenId::NMVar,
       "operation=1|target=3|kind1=1|operand1=1|kind2=2|operand2=-5"},
      {"<DMVAR:03:01:1:0000000000002.000000:2:0000000000001.500000>", TokenId::DMVar,
       "operation=3|target=1|kind1=1|operand1=2|kind2=2|operand2=1.5"},
      {"<WSIZE:012N,0300Notepad>", TokenId::WSize, "width=12N|height=300|title=Notepad"},
      {"<WPOS2:-0020,0010N\"CURRENT\">", TokenId::WPos2, "x=-20|y=10N|title=\"CURRENT\""},
      {"<LAUNCH:notepad.exe<PARAM>a.txt 2\x01>", TokenId::Launch, "program=notepad.exe<PARAM>a.txt 2\x01"},
      {"<LAUNCHYES2:0530Untitled<LAUNCH:notepad.exe>", TokenId::LaunchYes2,
       "delay=5|timeout=30|title=Untitled|program=notepad.exe"},
      {"<WAITKEY:001:37>", TokenId::WaitKey, "minutes=1|key=37"},
      {"<WAITRM:005>", TokenId::WaitRM, "minutes=5"},
      {"<NWCPS:<NAME:bob><PASS:x#1>F:\\\\srv\\share>", TokenId::Nwc,
       "options=PS|user=bob|password=x#1|resource=F:\\\\srv\\share"},
      {"<NWDPF:G:>", TokenId::Nwd, "options=PF|drive=G:"},
      {"<DIAL:<NAME:bob><PASS:pw>Work>", TokenId::Dial, "user=bob|password=pw|entry=Work"},
      {"<WALLP:0010,0020c:\\w.bmp>", TokenId::WallP, "x=10|y=20|file=c:\\w.bmp"},
      {"<CPRUN:desk.cpl:1>", TokenId::CpRun, "applet=desk.cpl|page=1"},
      {"<CDSTEP:090>", TokenId::CdStep, "seconds=90"},
      {"<COPYFILE:a.txt;b.txt>", TokenId::CopyFile, "source=a.txt|target=b.txt"},
      {"<ADFBEG:001:000003:000002:c:\\data.csv>", TokenId::AdfBeg, "variable=1|start=3|count=2|file=c:\\data.csv"},
      {"<LOGFILE:YN:c:\\run.log\x01" "done %T2%\x01>", TokenId::LogFile,
       "errorLog=Y|timeStamp=N|file=c:\\run.log|message=done %T2%"},
      {"<EMAIL:RYR2S2A3>", TokenId::Email, "receipt=RY|recipients=R2|textKind=S2|attachments=A3"},
      {"<EMAIL:RNR1TOBob|bob@x.org;\x01" "BLann@y.org;\x01S1Hi\r\nthere\x01\x01" "A1>", TokenId::Email,
       "receipt=RN|recipients=R1|group=TO|entries=Bob|bob@x.org;|group=BL|entries=ann@y.org;|textKind=S1|"
       "body=Hi\r\nthere|subject=|attachments=A1"},
      {"<EMAIL:RNR1S4c:\\body.txt\x01Report\x01" "A2a.zip;b.zip;\x01>", TokenId::Email,
       "receipt=RN|recipients=R1|textKind=S4|file=c:\\body.txt|subject=Report|attachments=A2|"
       "attachmentList=a.zip;b.zip;"},
      {"<MM{Y}>", TokenId::Date, "leadingZeros=Y"},
      {"<DD/MM/YYYY{YP001}>", TokenId::Date, "leadingZeros=Y|direction=P|days=1"},
      {"<DD/MM/YYYY{NF030}07>", TokenId::Date, "leadingZeros=N|direction=F|days=30|variable=7"},
      {"<hhmmss{Y}05>", TokenId::Time, "leadingZeros=Y|variable=5"},
      {"<mm{N}>", TokenId::Time, "leadingZeros=N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The added text makes sure the length comes from the token's own layout and not from the end
    // of the script.
    const std::string script = c.text + "after";
    const TokenMatch m = MatchToken(script, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.Id(), c.id);
    EXPECT_EQ(m.Length, c.text.size());
    const TokenFields f = ReadToken(script, 0, m);
    EXPECT_EQ(Describe(f), c.fields);
    // The values hold no leading zeros, so the writer has to restore them from the field widths:
    // "-0010" is read as -10 and must come back five characters wide. A refusal fails here too,
    // since an empty optional equals no text.
    EXPECT_EQ(WriteToken(f), c.text);
  }
}

TEST(TokenGrammar, EdgesOfRecognition) {
  struct Case {
    std::string text;
    // The expected length often shows where recognition stopped. "<ACTIVATE:a>b>" gives 12, up to
    // the first ">", while the ">" of "<PARAM>" does not end a "<LAUNCH:" token, which gives 23.
    // Tokens cut off by the end of the text cover what is left, as "<NMVAR:01" does with 9.
    std::size_t length;  // 0: the "<" is plain text
    // Rows with length 0 leave this at its default, as the loop compares it only when a match is
    // expected.
    TokenId id = TokenId::Count_;
  } cases[] = {
      {"<ENTER>", 7, TokenId::Enter},
      {"<enter>", 0},
      {"<Enter>", 0},
      {"<ALT:65>x", 0},  // two digits: ">" one place early
      {"<ALT:0065>", 0},
      {"<DELAY:1.50>", 0},
      {"<SPEED:01.000>", 0},
      {"<", 0},
      {"<<TAB>", 0},
      {"<NOSUCH>", 0},
      {"<TAB", 0},
      // Free text ends at the first ">"; what follows is plain text.
      {"<ACTIVATE:a>b>", 12, TokenId::Activate},
      {"<REM:x", 6, TokenId::Rem},
      // The disabled wrapper runs to byte 2 whatever it holds.
      {"<DIS:<DELAY:01.00>>\x02z", 20, TokenId::Dis},
      {"<DIS:abc", 8, TokenId::Dis},
      // Recognised by name: these cover their length whatever stands there.
      {"<WAITTIME:0000002>xy", 19, TokenId::WaitTime},
      {"<LOGERR:>", 9, TokenId::LogErr},
      {"<NMVAR:01", 9, TokenId::NMVar},
      {"<LAUNCH:app<PARAM>-x y>z", 23, TokenId::Launch},
      {"<LAUNCH:app>-x>", 12, TokenId::Launch},
      {"<COPYFILE:ab>cd;>", 13, TokenId::CopyFile},
      {"<MENU:01:02:a>b\x01" "c\x01" "d\x01>e", 21, TokenId::Menu},
      // Date and time names: case counts, and the long form needs no check.
      {"<MMMX{Y}>", 0},
      {"<MM{Y}>", 7, TokenId::Date},
      {"<MM{YF001}>", 11, TokenId::Date},
      {"<MM{YF001}12>", 13, TokenId::Date},
      {"<MM{", 4, TokenId::Date},
      {"<mm{Y}>", 7, TokenId::Time},
      {"<mm{Y}07>", 9, TokenId::Time},
      {"<Day of Week 3{N}>", 18, TokenId::Date},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TokenMatch m = MatchToken(c.text, 0);
    EXPECT_EQ(m.Length, c.length);
    if (c.length > 0) {
      ASSERT_TRUE(m);
      EXPECT_EQ(m.Id(), c.id);
    } else {
      EXPECT_FALSE(m);
    }
  }
  // These numbers pin the order of the format lists: "mm" is at index 9 of the time names and "MM"
  // at index 41 of the date names. A name inserted before either one shifts its number.
  EXPECT_EQ(MatchToken("<mm{Y}>", 0).Format, 10);
  EXPECT_EQ(MatchToken("<MM{Y}>", 0).Format, 42);
}

TEST(TokenFields, ReadingFollowsTheFieldRules) {
  // The match must come from the same text and position that ReadToken is given, so both calls are
  // kept together here.
  auto read = [](std::string_view text) { return ReadToken(text, 0, MatchToken(text, 0)); };
  // A number field reads up to its first non-digit; the speed factor must read whole.
  EXPECT_FALSE(read("<SPEED:ab.cd>").Values[0].Whole);
  EXPECT_TRUE(read("<SPEED:01.25>").Values[0].Whole);
  EXPECT_EQ(read("<TVAR:1x:02:t>").Values[0].Int(), 1);
  // "N" makes a variable only in the field's last place.
  const TokenFields size = read("<WSIZE:077N,0N12Calc>");
  // "077N" has its "N" in the last of four places and is variable 77. In "0N12" the "N" comes
  // second, so it merely ends the number, which leaves 0 and no variable.
  EXPECT_TRUE(size.Values[0].IsVariable);
  EXPECT_EQ(size.Values[0].Int(), 77);
  EXPECT_FALSE(size.Values[1].IsVariable);
  EXPECT_EQ(size.Values[1].Int(), 0);
  // Fields cut off by the end of the text read what is there.
  const TokenFields cut = read("<NMVAR:07:0");
  // All six values are present although the text ends within the second, so code that looks up a
  // field by name still finds it. What lies beyond the end reads as 0.
  ASSERT_EQ(cut.Values.size(), 6u);
  EXPECT_EQ(cut.Values[0].Int(), 7);
  EXPECT_EQ(cut.Find("operand2")->Int(), 0);
}

TEST(TokenFields, WritingKeepsTheLayoutOrRefuses) {
  auto with = [](TokenId id, std::initializer_list<std::pair<std::string_view, double>> numbers,
                 std::initializer_list<std::pair<std::string_view, std::string>> texts = {}) {
    TokenFields f = BlankToken(id);
    // Find's result is used at once, so each name passed in must be a field of the blank token.
    for (const auto& [name, value] : numbers) f.Find(name)->Number = value;
    for (const auto& [name, value] : texts) f.Find(name)->Text = value;
    return WriteToken(f);
  };
  // Numbers beyond their field become the field's largest or smallest.
  EXPECT_EQ(with(TokenId::Delay, {{"seconds", 150}}), "<DELAY:99.99>");
  // The sign takes up one of the field's places. In the seven places of operand1 below, the
  // smallest number is therefore -999999, while the largest is 9999999.
  EXPECT_EQ(with(TokenId::Delay, {{"seconds", -3}}), "<DELAY:-3.00>");
  EXPECT_EQ(with(TokenId::NMVar, {{"operand1", -12345678}, {"operand2", 1e12}}),
            "<NMVAR:00:00:0:-999999:0:9999999>");
  // A field of one place has no room for a sign, so its smallest value is 0.
  EXPECT_EQ(with(TokenId::Tog, {{"lock", -4}}), "<TOG:0>");
  // A text holding the character that ends it cannot travel in the token.
  EXPECT_EQ(with(TokenId::Activate, {}, {{"title", "a>b"}}), std::nullopt);
  EXPECT_EQ(with(TokenId::CopyFile, {}, {{"source", "a;b"}}), std::nullopt);
  // The source ends at ";", yet ">" is refused as well, because recognition would already stop at
  // it and cut the token short.
  EXPECT_EQ(with(TokenId::CopyFile, {}, {{"source", "a>b"}}), std::nullopt);
  EXPECT_EQ(with(TokenId::Menu, {}, {{"prompt", "x\x01y"}}), std::nullopt);
  // The ">" of "<TAB>" does no harm here. Byte 2 is what ends this wrapper, and it is the reason
  // for the refusal.
  EXPECT_EQ(with(TokenId::Dis, {}, {{"command", "<TAB>\x02"}}), std::nullopt);
  EXPECT_EQ(with(TokenId::Launch, {}, {{"program", "a<PARAM>b<PARAM>c"}}), std::nullopt);
  // The field has exactly three places, and a fourth digit would push the ">" out of the one place
  // where it is recognised.
  EXPECT_EQ(with(TokenId::AltCode, {}, {{"digits", "0123"}}), std::nullopt);
  EXPECT_EQ(with(TokenId::LaunchNo, {{"delay", 3}}, {{"title", "Calc"}, {"program", "calc<PARAM>/x"}}),
            "<LAUNCHNO:03Calc<LAUNCH:calc<PARAM>/x>");
  // Values that do not follow the layout are refused.
  TokenFields email = BlankToken(TokenId::Email);
  email.Values[2].Text = "S1";  // a fixed text needs its body and subject
  EXPECT_EQ(WriteToken(email), std::nullopt);
  TokenFields missing = BlankToken(TokenId::TVar);
  // The values must match the layout in number too: with the last one gone the writer refuses and
  // does not fill in a blank.
  missing.Values.pop_back();
  EXPECT_EQ(WriteToken(missing), std::nullopt);
}

TEST(TokenFields, LaunchProgramParts) {
  const LaunchProgram p = SplitLaunchProgram("notepad.exe<PARAM>a b.txt2\x01");
  EXPECT_EQ(p.File, "notepad.exe");
  EXPECT_TRUE(p.HasParams);
  EXPECT_EQ(p.Params, "a b.txt");
  // Style is the character '2', not the number 2, and is taken off the end of the parameters, just
  // before byte 1. A program without parameters has 0 here, as the second half shows.
  EXPECT_EQ(p.Style, '2');
  EXPECT_EQ(JoinLaunchProgram(p), "notepad.exe<PARAM>a b.txt2\x01");
  const LaunchProgram plain = SplitLaunchProgram("calc.exe");
  EXPECT_EQ(plain.File, "calc.exe");
  EXPECT_FALSE(plain.HasParams);
  EXPECT_EQ(plain.Style, 0);
}

}  // namespace
}  // namespace foundation
