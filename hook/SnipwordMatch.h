#pragma once
// Snipwords: what was typed lately, and which Snipword macros it ends with.
// The library reports every typed character (WM_USER+6); the tray program
// feeds them here. The matcher keeps the buffer of recent word characters and
// knows, after every character, which Snipwords occur in it, without looking
// at every macro for every key: candidates are kept upper-cased in a trie read
// backwards from the last character typed, so a key costs a short walk
// whatever the number of Snipwords.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hook {

// The [Snipwords] settings that shape matching.
struct TSnipwordOptions {
  bool SolitaryUsage = false;   // the buffer must be the Snipword, not merely hold it
  bool UsePunctuation = false;  // punctuation ends a Snipword too (with UseSuffix)
  bool UseSuffix = false;       // a Snipword plays only when a blank or punctuation follows
  bool RetypeSuffix = true;     // the ending character is typed again after the play
  std::string PrefixKeys;       // typed before every Snipword (at most 2 characters)
};

// One active Snipword macro, in file order.
struct TSnipwordEntry {
  int Macro = 0;
  std::string Word;        // at most 10 characters
  std::uint16_t Case = 3;  // 1 first character's case, 2 exact, 3 none
  std::int16_t Keep = 0;   // 2: the typed keys stay
  std::int16_t Scope = 1;  // 1 global, 2 window, 3 program
  std::string ScopeText;   // the window title or program name it is bound to
};

inline constexpr std::size_t kMaxSnipwordMatches = 50;
inline constexpr std::size_t kSnipwordBufferCapacity = 20;

// A word character: every character a Snipword may hold, and the closing
// signs (SnipwordChars.h).
bool IsSnipwordChar(std::uint8_t c);

class TSnipwordMatcher {
 public:
  // Both rebuild the candidates; the buffer starts empty.
  void SetOptions(const TSnipwordOptions& options);
  void SetEntries(std::vector<TSnipwordEntry> entries);
  const TSnipwordOptions& Options() const { return options_; }
  const std::vector<TSnipwordEntry>& Entries() const { return entries_; }

  // One typing message: wParam 1 empties the buffer, 2 says Caps Lock was on;
  // `c` the character. When the character may end a Snipword, `testIt` is
  // called (with the character that ended it in Terminator()); it answers
  // whether a macro ran. A refused or unmatched test leaves the buffer as it
  // is.
  void Feed(std::uint32_t wParam, std::uint8_t c, const std::function<bool()>& testIt);

  // The entries (indices into Entries()) whose Snipword the buffer holds now,
  // as the options say, in file order, at most 50.
  std::vector<int> Matches() const;

  void Clear();
  std::string_view Buffer() const { return {buffer_.data(), length_}; }
  std::uint8_t Terminator() const { return terminator_; }
  bool CapsWasOn() const { return capsWasOn_; }

  // The Snipword of entry `e` (an index into Entries()) as it was typed, its
  // letters' case too, without the prefix keys; empty when the buffer does
  // not hold it. Of several occurrences, the last.
  std::string_view TypedWord(int e) const;

  // Backspaces that erase a played Snipword: its letters, and the prefix or
  // (with UseSuffix) the ending character.
  int BackspaceCount(const TSnipwordEntry& entry) const;

 private:
  struct TNode {
    std::vector<std::pair<std::uint8_t, int>> Next;  // below the root; the root uses rootNext_
    std::vector<int> Entries;                        // candidates that end here, in file order
    int Depth = 0;
  };
  struct TOccurrence {
    int Entry;
    int Start;
    int Length;
  };
  void Rebuild();
  void Append(std::uint8_t c);
  void DropFirst();
  void FindEndingAtLast();
  int Child(int node, std::uint8_t c) const;

  TSnipwordOptions options_;
  std::vector<TSnipwordEntry> entries_;
  std::vector<std::string> candidates_;  // prefix + word, as typed
  std::vector<TNode> nodes_;
  std::array<int, 256> rootNext_{};
  std::array<char, kSnipwordBufferCapacity> buffer_{};
  std::size_t length_ = 0;
  std::vector<TOccurrence> occurrences_;  // candidates in the buffer now
  std::uint8_t terminator_ = ' ';
  bool capsWasOn_ = false;
};

// The macro the matches play: of window scope, the first whose window the
// title in front holds; else of program scope, the first whose program the
// program in front holds; else the first global one. Title and program are
// upper-case. 0 when none.
int ChooseSnipwordMacro(const std::vector<TSnipwordEntry>& entries, const std::vector<int>& matches,
                        std::string_view titleUpper, std::string_view programUpper);

}  // namespace hook
