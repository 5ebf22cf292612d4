#pragma once
// A settings file held in memory: read once, asked many times, changed many
// times and written once. Reads and writes follow the same private-profile
// rules as one call each on the file: sections and keys compared
// case-insensitively, the first copy of a key in any section of the name
// found, a value in matching quotes given without them, values cut to the
// reader's buffer. Lines end at CR LF, LF or a lone CR; a UTF-8 byte-order
// mark at the start is not part of the first line. Written lines end in CR LF.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ProfileText {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string_view bytes);

  // `capacity` is the number of characters the reader's buffer holds.
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                        std::size_t capacity) const;
  // The value a read finds, whole; none when the file has no such key.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // What a read keeps of a name or value: without the blanks (spaces, tabs)
  // at either end.
  static std::string_view Trimmed(std::string_view text);
  // Writes or replaces the key; a missing value removes every copy of it.
  // A key that already holds the value is left as it is (no change). False,
  // and nothing changed, when the entry would not read back as written (a
  // line break, "=" in a key, "]" in a section name, …).
  bool WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value);

  // Whether a write changed anything since the text was read.
  bool Changed() const { return changed_; }
  std::string Bytes() const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text;
    Kind kind = Kind::Other;
    std::string name;   // the section's name or the key, trimmed
    std::string value;  // a key's value, trimmed
  };
  static Line Parse(std::string text);
  void Index() const;

  std::vector<Line> lines_;
  bool changed_ = false;
  // Upper-cased "section\nkey" → the line a read finds; built on the first
  // read after a change.
  mutable std::unordered_map<std::string, std::size_t> found_;
  mutable bool indexed_ = false;
};

}  // namespace platform
