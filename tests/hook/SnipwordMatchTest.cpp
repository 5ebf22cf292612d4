// Snipword matching as a user types: each case is the settings, the Snipword
// macros and the keys typed ("\b" a backspace, "|" a click that resets the
// buffer), and the macros that play with the character that ended each.
#include "hook/SnipwordMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hook {
namespace {

// Title and Program come last and have defaults, so that only a case about another window would
// have to name them. Both are in capitals while the scope texts in the cases are in small letters,
// so a scope match must not depend on the case of its text.
struct TCase {
  const char* Name;
  TSnipwordOptions Options;
  std::vector<TSnipwordEntry> Entries;
  std::string Typed;
  std::string Played;  // "macro[terminator]" for each play, blank-separated
  std::string Title = "UNTITLED - NOTEPAD";
  std::string Program = "GEDIT";
};

TSnipwordOptions Prefix(const char* keys) {
  TSnipwordOptions o;
  o.PrefixKeys = keys;
  return o;
}
TSnipwordOptions Suffix(bool punctuation) {
  TSnipwordOptions o;
  o.UseSuffix = true;
  o.UsePunctuation = punctuation;
  return o;
}
TSnipwordOptions Solitary() {
  TSnipwordOptions o;
  o.SolitaryUsage = true;
  return o;
}
// The defaults make a macro that ignores letter case (3) and is global (scope 1). The cases use
// scope 2 for a window title and 3 for a program.
TSnipwordEntry W(int macro, const char* word, std::uint16_t snipCase = 3, std::int16_t scope = 1,
                 const char* scopeText = "") {
  return {macro, word, snipCase, 0, scope, scopeText};
}

// Feeds the typing through one matcher and notes each play. The callback's result tells Feed
// whether a macro played: 0 from ChooseSnipwordMacro means that none of the matches fits this
// window, and the typing is then kept.
std::string Play(const TCase& c) {
  TSnipwordMatcher m;
  m.SetOptions(c.Options);
  m.SetEntries(c.Entries);
  std::string played;
  const auto testIt = [&] {
    const int macro = ChooseSnipwordMacro(m.Entries(), m.Matches(), c.Title, c.Program);
    if (macro == 0) return false;
    if (!played.empty()) played += ' ';
    // The terminator is read before Clear drops the typing it belongs to. Without a suffix setting
    // the cases expect a blank here, though none was typed.
    played += std::to_string(macro) + '[' + static_cast<char>(m.Terminator()) + ']';
    m.Clear();  // as the tray program does after the play
    return true;
  };
  for (const char ch : c.Typed) {
    if (ch == '|')
      m.Feed(1, 0, testIt);
    else
      m.Feed(0, static_cast<std::uint8_t>(ch), testIt);
  }
  return played;
}

TEST(SnipwordMatch, TypingPlaysTheRightMacros) {
  // In "sgi\b\big" the two backspaces leave "s", and "ig" then completes "sig". Where two
  // Snipwords end at the same key, the earlier entry wins whatever its length, but a window or
  // program scope that fits beats a global macro even from a later entry.
  const TCase cases[] = {
      {"anywhere in the typing", {}, {W(1, "sig")}, "xxsig", "1[ ]"},
      {"not yet complete", {}, {W(1, "sig")}, "si", ""},
      {"a blank in between breaks it", {}, {W(1, "sig")}, "si g", ""},
      {"a click in between breaks it", {}, {W(1, "sig")}, "si|g", ""},
      {"prefix keys", Prefix(";;"), {W(1, "sig")}, "sig ;;sig", "1[ ]"},
      {"prefix keys must come right before", Prefix(";;"), {W(1, "sig")}, ";;xsig", ""},
      {"solitary: only the whole word", Solitary(), {W(1, "sig")}, "xsig sig", "1[ ]"},
      {"suffix: the blank after plays it", Suffix(false), {W(1, "sig")}, "sig sigx sig\r", "1[ ] 1[\r]"},
      {"suffix: nothing before the blank", Suffix(false), {W(1, "sig")}, "sig", ""},
      {"suffix with punctuation", Suffix(true), {W(1, "sig")}, "sig. sig: sig)", "1[.] 1[:] 1[)]"},
      {"suffix without punctuation: a dot is part of the word", Suffix(false), {W(1, "sig")}, "sig. ", ""},
      {"case none", {}, {W(1, "sig", 3)}, "SiG", "1[ ]"},
      {"case of the first character compares like none", {}, {W(1, "sig", 1)}, "Sig", "1[ ]"},
      {"exact case refuses other letters' case", {}, {W(1, "Sig", 2)}, "sig SIG Sig", "1[ ]"},
      {"backspaces typed take characters away", {}, {W(1, "sig")}, "sgi\b\big", "1[ ]"},
      {"a backspace on nothing does nothing", {}, {W(1, "sig")}, "\b\bsig", "1[ ]"},
      {"one that ends another: the longer typed", {}, {W(1, "bsig"), W(2, "sig")}, "bsig", "1[ ]"},
      {"one that ends another: the shorter typed", {}, {W(1, "bsig"), W(2, "sig")}, "xsig", "2[ ]"},
      {"one that ends another: file order decides", {}, {W(1, "sig"), W(2, "bsig")}, "bsig", "1[ ]"},
      {"only the last ten characters count", {}, {W(1, "abcdefghij")}, "abcdefghij", "1[ ]"},
      {"window scope wins over global", {}, {W(1, "sig"), W(2, "sig", 3, 2, "notepad")}, "sig", "2[ ]"},
      {"program scope wins over global", {}, {W(1, "sig"), W(2, "sig", 3, 3, "gedit")}, "sig", "2[ ]"},
      {"a window scope elsewhere leaves the global", {}, {W(1, "sig", 3, 2, "xterm"), W(2, "sig")}, "sig", "2[ ]"},
      {"a bound macro alone elsewhere plays nothing", {}, {W(1, "sig", 3, 2, "xterm")}, "sig", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Play(c), c.Played) << c.Name;
}

TEST(SnipwordMatch, BufferKeepsOnlyWhatCanStillStartASnipword) {
  TSnipwordMatcher m;
  m.SetOptions(Prefix(";;"));
  m.SetEntries({W(1, "zzz")});
  for (const char ch : std::string("abcdefghijklmnopq")) m.Feed(0, static_cast<std::uint8_t>(ch), {});
  // Seventeen letters were typed and 2 + 10 = 12 are kept, so "a" to "e" are gone. The limit does
  // not follow the entries, whose only word has three letters.
  EXPECT_EQ(m.Buffer(), "fghijklmnopq");  // the prefix and ten more
  // A refused test (a menu is shown) keeps the buffer for the next key.
  m.SetOptions({});
  // The buffer expected below is just "abc", so the twelve characters from before must be gone
  // once the options and entries are replaced.
  m.SetEntries({W(1, "abc")});
  int tests = 0;
  // The comma expression always gives false, which is the refusal. The flag value 2 is what
  // CapsWasOn reports afterwards.
  for (const char ch : std::string("abc")) m.Feed(2, static_cast<std::uint8_t>(ch), [&] { return ++tests, false; });
  EXPECT_EQ(m.Buffer(), "abc");
  EXPECT_TRUE(m.CapsWasOn());
  // Matches holds positions in the entry list, not macro numbers: macro 1 is position 0.
  EXPECT_EQ(m.Matches(), std::vector<int>{0});
}

// What decides the case of a played text's first letter: the Snipword as
// typed, without the prefix keys and without what came before it.
TEST(SnipwordMatch, TheSnipwordAsTypedIsItsOwnLetters) {
  struct Case {
    const char* Name;
    TSnipwordOptions Options;
    std::string Typed;
    std::string Word;  // when it played
  };
  const Case cases[] = {
      {"prefix keys", Prefix(";;"), ";;Qfc", "Qfc"},
      {"letters before it", {}, "Abqfc", "qfc"},
      {"a capital of its own", {}, "abQfc", "Qfc"},
      {"solitary", Solitary(), "QFc", "QFc"},
      {"suffix", Suffix(false), "Qfc ", "Qfc"},
      {"suffix and a closing sign", Suffix(true), "qFc.", "qFc"},
  };
  for (const Case& c : cases) {
    TSnipwordMatcher m;
    m.SetOptions(c.Options);
    // The unused "zz" in front puts "qfc" at position 1 with macro number 2, so mixing up the two
    // kinds of number would show. Its case setting 1 lets "Qfc" and "QFc" match as well.
    m.SetEntries({W(1, "zz"), W(2, "qfc", 1)});
    std::string word;
    for (const char ch : c.Typed)
      m.Feed(0, static_cast<std::uint8_t>(ch), [&] {
        // The callback may be run with no match, and front() on an empty list is undefined.
        if (m.Matches().empty()) return false;
        word = m.TypedWord(m.Matches().front());
        return true;
      });
    EXPECT_EQ(word, c.Word) << c.Name;
  }
}

TEST(SnipwordMatch, BackspacesEraseTheSnipwordWithItsPrefixOrSuffix) {
  TSnipwordMatcher m;
  m.SetOptions(Prefix(";;"));
  // Two prefix keys and three letters make 5. The suffix options then replace the prefix ones
  // entirely, so the next count is three letters and the ending character, 4.
  EXPECT_EQ(m.BackspaceCount(W(1, "sig")), 5);
  m.SetOptions(Suffix(false));
  EXPECT_EQ(m.BackspaceCount(W(1, "sig")), 4);
}

TEST(SnipwordMatch, AtMostFiftyMatchesInFileOrder) {
  std::vector<TSnipwordEntry> entries;
  for (int n = 1; n <= 60; ++n) entries.push_back(W(n, "sig"));
  TSnipwordMatcher m;
  m.SetEntries(entries);
  // With no callback given nothing plays, so the matches are still there to be read after the last
  // key.
  for (const char ch : std::string("sig")) m.Feed(0, static_cast<std::uint8_t>(ch), {});
  const std::vector<int> found = m.Matches();
  // Asserted first because front() and back() need a list that is not empty. Positions 0 to 49 are
  // macros 1 to 50; the last ten are dropped.
  ASSERT_EQ(found.size(), kMaxSnipwordMatches);
  EXPECT_EQ(found.front(), 0);
  EXPECT_EQ(found.back(), 49);
}

}  // namespace
}  // namespace hook
