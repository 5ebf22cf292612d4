#include "platform/ProfileText.h"

#include <cctype>

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// No stored name holds a line break, so "\n" cannot join two names into a third.
std::string IndexKey(std::string_view section, std::string_view key) {
  std::string k;
  k.reserve(section.size() + key.size() + 1);
  for (char c : section) k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  k += '\n';
  for (char c : key) k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// A line break would split the entry and plant lines of its own in the file;
// "=" in a key, "]" in a section name, a key read as a comment or section, or
// a name with blanks at either end (reading trims them) would be read back as
// something else.
bool Writable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  return !breaks(section) && !breaks(key) && !(value && breaks(*value)) &&
         section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
         Trim(section) == section && Trim(key) == key && !key.empty() && key.front() != ';' && key.front() != '[';
}

}  // namespace

ProfileText::Line ProfileText::Parse(std::string text) {
  Line line;
  const std::string_view t = Trim(text);
  const std::size_t close = t.size() >= 2 && t.front() == '[' ? t.find(']') : std::string_view::npos;
  if (close != std::string_view::npos) {
    line.kind = Kind::Section;
    line.name = Trim(t.substr(1, close - 1));
  } else if (!t.empty() && t.front() != ';') {
    if (const std::size_t eq = t.find('='); eq != std::string_view::npos) {
      line.kind = Kind::Key;
      line.name = Trim(t.substr(0, eq));
      line.value = Trim(t.substr(eq + 1));
    }
  }
  line.text = std::move(text);
  return line;
}

ProfileText::ProfileText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    lines_.push_back(Parse(std::string(bytes.substr(start, end - start))));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

void ProfileText::Index() const {
  if (indexed_) return;
  found_.clear();
  const std::string* section = nullptr;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section) section = &line.name;
    else if (line.kind == Kind::Key && section) found_.try_emplace(IndexKey(*section, line.name), i);
  }
  indexed_ = true;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
  Index();
  const auto at = found_.find(IndexKey(section, key));
  if (at == found_.end()) return std::nullopt;
  std::string_view v = lines_[at->second].value;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string_view ProfileText::Trimmed(std::string_view text) { return Trim(text); }

std::string ProfileText::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   std::size_t capacity) const {
  std::string result = Find(section, key).value_or(std::string(defaultValue));
  if (result.size() > capacity) result.resize(capacity);
  return result;
}

bool ProfileText::WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
  if (!Writable(section, key, value)) return false;
  // A changed key is changed where a read finds it, a new one goes to the end
  // of the first section of the name; a removal takes every copy in every
  // section of the name, since a read would find any copy that is left.
  long sectionLine = -1, lastKeyLine = -1;
  std::vector<std::size_t> copies;
  int matching = 0;  // sections of the name seen so far
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section) {
      inSection = SameName(line.name, section);
      if (inSection && ++matching == 1) sectionLine = static_cast<long>(i);
      continue;
    }
    if (!inSection || line.kind != Kind::Key) continue;
    if (matching == 1) lastKeyLine = static_cast<long>(i);
    if (SameName(line.name, key)) copies.push_back(i);
  }

  const std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();
  if (!value) {
    if (copies.empty()) return true;  // nothing to remove
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) lines_.erase(lines_.begin() + static_cast<long>(*it));
  } else if (!copies.empty()) {
    // The value a read finds already: the file stays as it is, and a save
    // that changed no setting writes nothing.
    if (lines_[copies.front()].value == *value) return true;
    lines_[copies.front()] = Parse(entry);
  } else if (sectionLine >= 0) {
    const long at = (lastKeyLine >= 0 ? lastKeyLine : sectionLine) + 1;
    lines_.insert(lines_.begin() + at, Parse(entry));
  } else {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Parse({}));
    lines_.push_back(Parse("[" + std::string(section) + "]"));
    lines_.push_back(Parse(entry));
  }
  changed_ = true;
  indexed_ = false;
  return true;
}

std::string ProfileText::Bytes() const {
  std::size_t size = 0;
  for (const Line& line : lines_) size += line.text.size() + 2;
  std::string data;
  data.reserve(size);
  for (const Line& line : lines_) {
    data += line.text;
    data += "\r\n";
  }
  return data;
}

}  // namespace platform
