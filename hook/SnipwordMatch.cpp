/*
 * Finds Snipwords in the stream of typed characters and picks the macro they play. Setting options
 * or entries rebuilds a trie of candidates and empties the buffer; Feed then appends word
 * characters, and each append records the candidates that end at it. Matches filters these
 * recorded occurrences instead of searching the buffer again, so a change to the buffer must keep
 * occurrences_ in step. The caller's testIt runs inside Feed, while Matches, TypedWord and
 * Terminator still describe the typed word.
 */
#include "hook/SnipwordMatch.h"

#include <algorithm>
#include <cstring>

#include "base/Text1252.h"
#include "hook/SnipwordChars.h"

namespace hook {
namespace {

// Ends a Snipword with the suffix rule: these are word characters themselves.
constexpr std::string_view kSuffixWordPunctuation = ".,:;?!-)]`\"'";
// ... and these end it from outside the word characters.
constexpr std::string_view kSuffixPunctuation = ".,:;?!-";

bool In(std::string_view set, std::uint8_t c) { return c != 0 && set.find(static_cast<char>(c)) != set.npos; }

// Every key passes here, so the word characters are a table.
constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = IsSnipwordTextChar(static_cast<std::uint8_t>(c));
  for (const char c : kSnipwordClosingSigns) t[static_cast<std::uint8_t>(c)] = true;
  return t;
}();

std::uint8_t Up(char c) { return base::UpperChar1252(static_cast<unsigned char>(c)); }

// An empty scope text names no window and no program.
bool ContainsUpper(std::string_view haystackUpper, std::string_view needle) {
  return !needle.empty() && haystackUpper.find(base::UpperCase1252(needle)) != std::string_view::npos;
}

}  // namespace

bool IsSnipwordChar(std::uint8_t c) { return kWordChars[c]; }

void TSnipwordMatcher::SetOptions(const TSnipwordOptions& options) {
  options_ = options;
  // Two prefix keys and ten word characters make 12, which fits the 20-byte buffer.
  if (options_.PrefixKeys.size() > 2) options_.PrefixKeys.resize(2);
  Rebuild();
}

void TSnipwordMatcher::SetEntries(std::vector<TSnipwordEntry> entries) {
  entries_ = std::move(entries);
  Rebuild();
}

void TSnipwordMatcher::Rebuild() {
  Clear();
  nodes_.assign(1, TNode{});
  rootNext_.fill(0);
  candidates_.clear();
  // With the suffix rule the ending character triggers the play, so the prefix keys are left out
  // of the candidates.
  const std::string prefix = options_.UseSuffix ? std::string() : options_.PrefixKeys;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::string candidate = prefix + entries_[i].Word.substr(0, 10);
    candidate.resize(std::min<std::size_t>(candidate.size(), 14));
    // Pushed even when empty, because candidates_ and entries_ share their indices.
    candidates_.push_back(candidate);
    // An empty candidate would match every buffer, yet never a typed key.
    if (candidate.empty()) continue;
    int node = 0;
    for (auto it = candidate.rbegin(); it != candidate.rend(); ++it) {
      const std::uint8_t c = Up(*it);
      int next = Child(node, c);
      // 0 can mean "no child" because node 0 is the root, which is never a child.
      if (next == 0) {
        next = static_cast<int>(nodes_.size());
        TNode added;
        added.Depth = nodes_[node].Depth + 1;
        nodes_.push_back(std::move(added));
        if (node == 0)
          rootNext_[c] = next;
        else
          nodes_[node].Next.emplace_back(c, next);
      }
      node = next;
    }
    nodes_[node].Entries.push_back(static_cast<int>(i));
  }
}

int TSnipwordMatcher::Child(int node, std::uint8_t c) const {
  if (node == 0) return rootNext_[c];
  for (const auto& [key, next] : nodes_[node].Next)
    if (key == c) return next;
  return 0;
}

void TSnipwordMatcher::Clear() {
  length_ = 0;
  occurrences_.clear();
}

void TSnipwordMatcher::DropFirst() {
  std::memmove(buffer_.data(), buffer_.data() + 1, length_ - 1);
  --length_;
  std::erase_if(occurrences_, [](TOccurrence& o) { return --o.Start < 0; });
}

void TSnipwordMatcher::Append(std::uint8_t c) {
  if (length_ == buffer_.size()) DropFirst();
  buffer_[length_++] = static_cast<char>(c);
  FindEndingAtLast();
  // Only the last characters can still start a Snipword.
  while (length_ > options_.PrefixKeys.size() + 10) DropFirst();
}

// Occurrences that end at the character just typed; those further left were
// found when their own last character came.
void TSnipwordMatcher::FindEndingAtLast() {
  // With candidates AB and CAB and the buffer xcab, the walk goes B, A (AB starts at 2), C (CAB
  // starts at 1) and stops at X, which has no child.
  int node = 0;
  for (std::size_t i = length_; i-- > 0;) {
    node = Child(node, Up(buffer_[i]));
    if (node == 0) return;
    for (const int e : nodes_[node].Entries) {
      const std::string& exact = candidates_[e];
      // Exact case: the letters must be as typed, not only the same letters.
      if (entries_[e].Case == 2 && std::memcmp(buffer_.data() + i, exact.data(), exact.size()) != 0) continue;
      occurrences_.push_back({e, static_cast<int>(i), static_cast<int>(exact.size())});
    }
  }
}

void TSnipwordMatcher::Feed(std::uint32_t wParam, std::uint8_t c, const std::function<bool()>& testIt) {
  if (wParam == 1) {
    Clear();
    return;
  }
  capsWasOn_ = wParam == 2;
  if (IsSnipwordChar(c)) {
    if (options_.UseSuffix && options_.UsePunctuation && In(kSuffixWordPunctuation, c)) {
      terminator_ = c;
      // Tested before the character is appended, so that abc followed by a full stop is compared
      // as abc. Once a macro ran the character is dropped; otherwise it joins the buffer, being a
      // word character too.
      if (testIt && testIt()) return;
    }
    Append(c);
    if (!options_.UseSuffix && testIt) testIt();
    return;
  }
  if (c == 8) {
    if (length_ == 0) return;
    --length_;
    // Only occurrences that reach into the removed character go; one that ended earlier still
    // counts, though no test runs until a later character.
    std::erase_if(occurrences_,
                  [this](const TOccurrence& o) { return static_cast<std::size_t>(o.Start + o.Length) > length_; });
    return;
  }
  if (options_.UseSuffix && (c == ' ' || c == '\r' || (options_.UsePunctuation && In(kSuffixPunctuation, c)))) {
    terminator_ = c;
    if (testIt) testIt();
  }
  // A character outside the word set empties the buffer whatever the test answered.
  Clear();
}

std::vector<int> TSnipwordMatcher::Matches() const {
  std::vector<int> found;
  if (occurrences_.empty()) return found;
  const bool whole = options_.SolitaryUsage || options_.UseSuffix;
  for (const TOccurrence& o : occurrences_) {
    // abc in the buffer xabc has Start 1, so it is refused here, yet it counts when neither option
    // is set.
    if (whole && (o.Start != 0 || static_cast<std::size_t>(o.Length) != length_)) continue;
    found.push_back(o.Entry);
  }
  std::sort(found.begin(), found.end());
  // ab occurs twice in abab, yet its entry is listed once; the sorted order also makes the cut
  // below keep the earliest in the file.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (found.size() > kMaxSnipwordMatches) found.resize(kMaxSnipwordMatches);
  return found;
}

// The view points into buffer_, so a caller must copy it before the buffer changes.
std::string_view TSnipwordMatcher::TypedWord(int e) const {
  const std::size_t lead = options_.UseSuffix ? 0 : options_.PrefixKeys.size();
  for (auto it = occurrences_.rbegin(); it != occurrences_.rend(); ++it)
    if (it->Entry == e && static_cast<std::size_t>(it->Length) > lead)
      return Buffer().substr(static_cast<std::size_t>(it->Start) + lead, static_cast<std::size_t>(it->Length) - lead);
  return {};
}

int TSnipwordMatcher::BackspaceCount(const TSnipwordEntry& entry) const {
  // The word abc takes 4 with the suffix rule, one of them for the ending character, and 5 with
  // two prefix keys.
  const std::size_t lead = options_.UseSuffix ? 1 : options_.PrefixKeys.size();
  return static_cast<int>(lead + std::min<std::size_t>(entry.Word.size(), 10));
}

// Scope outranks file order: a window macro that fits plays before a global one listed earlier.
int ChooseSnipwordMacro(const std::vector<TSnipwordEntry>& entries, const std::vector<int>& matches,
                        std::string_view titleUpper, std::string_view programUpper) {
  for (const int m : matches)
    if (entries[m].Scope == 2 && ContainsUpper(titleUpper, entries[m].ScopeText)) return entries[m].Macro;
  for (const int m : matches)
    if (entries[m].Scope == 3 && ContainsUpper(programUpper, entries[m].ScopeText)) return entries[m].Macro;
  for (const int m : matches)
    if (entries[m].Scope == 1) return entries[m].Macro;
  return 0;
}

}  // namespace hook
