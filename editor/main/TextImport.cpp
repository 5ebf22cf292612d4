/*
 * Turns the bytes of a text file into macro records and hands them to the caller one at a time.
 * LineReader splits the bytes, ReadAbbreviationFile groups the lines into items, ImportedMacro
 * makes a record from one item, and ImportAbbreviationText runs these steps and keeps the count
 * and the activations in use up to date. Boxes and writing go through the two callbacks, so an
 * item appended before a stop stays appended.
 */
#include "editor/main/TextImport.h"

#include <algorithm>

#include "base/Text1252.h"
#include "foundation/HotKeys.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"

namespace editor {
namespace {

using namespace foundation;

// The file's lines, each cut to the line limit.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {}
  bool AtEnd() const { return rest_.empty(); }
  // Whether the last line read was longer than the limit.
  bool Cut() const { return cut_; }
  // Returns the next line without its line break and moves past the whole line, including what was
  // cut from it. The rest of an overlong line therefore never turns up as a line of its own.
  std::string Next() {
    std::size_t end = rest_.find_first_of("\r\n");
    if (end == std::string_view::npos) end = rest_.size();
    cut_ = end > kImportLineLimit;
    std::string line(rest_.substr(0, std::min(end, kImportLineLimit)));
    std::size_t skip = end;
    // CR LF counts as one break; a lone CR or LF takes one byte. At the last byte, compare looks
    // at just that byte, so it cannot run past the end.
    if (skip < rest_.size()) skip += rest_.compare(skip, 2, "\r\n") == 0 ? 2 : 1;
    rest_.remove_prefix(skip);
    return line;
  }

 private:
  std::string_view rest_;
  bool cut_ = false;
};

bool StartsWithMarker(std::string_view line) { return line.starts_with(kItemMarker); }

}  // namespace

bool ReadAbbreviationFile(std::string_view bytes, std::vector<AbbreviationItem>& items) {
  items.clear();
  LineReader in(bytes);
  const std::string first = in.Next();
  // Empty input also ends here, since its first line is empty and cannot begin with the marker.
  if (!StartsWithMarker(first)) return false;
  std::string keys = first.substr(kItemMarker.size());
  // Each round starts with the keys of a marker line already read, because an item's end is only
  // known once the next marker has been consumed.
  while (true) {
    if (in.AtEnd()) break;
    AbbreviationItem item;
    item.Keys = std::move(keys);
    item.Nickname = in.Next();
    if (in.AtEnd()) break;
    // The line after the nickname is content whatever it holds.
    item.Content = in.Next();
    item.Cut = in.Cut();
    bool more = false;
    while (!in.AtEnd()) {
      std::string line = in.Next();
      if (StartsWithMarker(line)) {
        keys = line.substr(kItemMarker.size());
        more = true;
        break;
      }
      item.Cut = item.Cut || in.Cut();
      // The 2 is the CR LF put before the line. This test must come before the append, as the
      // content no longer shows afterwards what was dropped.
      if (item.Content.size() + 2 + line.size() > kImportItemLimit) item.Cut = true;
      if (item.Content.size() < kImportItemLimit) {
        item.Content += "\r\n";
        // The line break alone can pass the limit: 6999 characters become 7001. The inner min then
        // makes the room 0 instead of letting the unsigned subtraction wrap, and the resize below
        // brings the content back to 7000.
        item.Content.append(line, 0, kImportItemLimit - std::min(item.Content.size(), kImportItemLimit));
        if (item.Content.size() > kImportItemLimit) item.Content.resize(kImportItemLimit);
      }
    }
    items.push_back(std::move(item));
    if (!more) break;
  }
  return true;
}

// Writes `out` only on success. Messages are added to the list in both cases, and a true result
// can come with messages about changed text.
bool ImportedMacro(const AbbreviationItem& item, const std::vector<TActivationCode>& inUse, double now,
                   TMacroRec& out, std::vector<ImportMessage>& messages) {
  TMacroRec rec = NewMacro();
  rec.Nickname = item.Nickname;
  rec.LastModified = now;
  const int hotKey = HotKeyCodeOfName(item.Keys);
  if (hotKey >= 0) {
    if (std::find(inUse.begin(), inUse.end(), hotKey) != inUse.end()) {
      messages.push_back({"A Global Hot Key for " + HotKeyNames()[static_cast<std::size_t>(hotKey)].Str() +
                              " already exists.  This macro will not be imported.",
                          "Warning"});
      return false;
    }
    rec.Activation = static_cast<TActivationCode>(hotKey);
  } else {
    std::string keys = item.Keys;
    if (keys.size() > kMaxSnipwordLength) {
      messages.push_back({"The Original Keys \"" + keys + "\" is longer than the 10 character maximum. " +
                              "It will be truncated to 10 characters.",
                          "Error"});
      keys.resize(kMaxSnipwordLength);
    }
    // Checked after the cut to the maximum length, so an invalid character in the dropped part is
    // not reported.
    if (!IsSnipwordText(keys)) {
      messages.push_back({"The Original Keys \"" + keys + "\" has invalid characters in it.  Valid characters are " +
                              "A - Z, a - z, 0 - 9 and ' ! @ # $ % ^ & _ = < > ? . ; , * - / +" +
                              "   Invalid characters will be replaced with \"#\".",
                          "Error"});
      keys = WithSnipwordChars(keys);
    }
    rec.Activation = acSnipword;
    rec.Snipword = keys;
  }
  // The length alone is not enough: a single line of 6000 characters arrives here as 5000, and
  // only Cut tells that text was lost.
  if (item.Content.size() > kMaxScriptLength || item.Cut) {
    const std::string limit = NumToStrCommas(1, 0, kMaxScriptLength).Str();
    messages.push_back({"The size of the macro contents \"" + item.Content.substr(0, 51) + "...\" exceeds the " +
                            limit + " character limit.  The macro contents keys will be truncated to " + limit +
                            " characters.",
                        "Error"});
  }
  rec.Script = item.Content.substr(0, kMaxScriptLength);
  rec.ScriptLength = static_cast<std::uint16_t>(rec.Script.size());
  out = std::move(rec);
  return true;
}

TextImportResult ImportAbbreviationText(std::string_view bytes, int count, std::vector<TActivationCode> inUse,
                                        double now, const std::function<bool(const ImportMessage&)>& show,
                                        const std::function<bool(TMacroRec&)>& append) {
  TextImportResult result;
  std::vector<AbbreviationItem> items;
  // Tested before the text is read, so a full macro file is reported as full even when the text
  // has the wrong format.
  if (count >= kMaxMacros) {
    result.Full = true;
    show({std::string(kImportFullText), "Error"});
    return result;
  }
  if (!ReadAbbreviationFile(bytes, items)) {
    result.FormatRefused = true;
    show({std::string(kImportFormatText), "Error"});
    return result;
  }
  bool showing = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Tested again for each item because `count` grows with every append. Starting one below the
    // maximum, the first macro is added and the next item ends the import.
    if (count >= kMaxMacros) {
      result.Full = true;
      show({std::string(kImportFullText), "Error"});
      break;
    }
    std::vector<ImportMessage> messages;
    TMacroRec rec;
    const bool made = ImportedMacro(items[i], inUse, now, rec, messages);
    if (showing && !messages.empty()) {
      // One box per item, an error when any of its messages is one.
      ImportMessage box{{}, "Warning"};
      for (const ImportMessage& m : messages) {
        box.Text += (box.Text.empty() ? "" : "\n\n") + m.Text;
        if (m.Caption == "Error") box.Caption = "Error";
      }
      box.AskMore = i + 1 < items.size();
      if (box.AskMore) box.Text += "\n\n" + std::string(kImportMoreText);
      // The answer counts only when the box asked a question. Once it is false, later items are
      // still converted, but their messages are dropped.
      showing = show(box) || !box.AskMore;
    }
    if (!made) continue;
    if (!append(rec)) break;
    ++count;
    ++result.Added;
    // Makes a later item of the same text with the same hot key collide too. It comes after the
    // append, so only a written macro claims its key.
    inUse.push_back(rec.Activation);
  }
  return result;
}

}  // namespace editor
