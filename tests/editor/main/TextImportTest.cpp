// The abbreviation text import: files as bytes become new macros and boxes.
#include "editor/main/TextImport.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/HotKeys.h"

namespace editor {
namespace {

using namespace foundation;

constexpr double kNow = 46000.5;

TActivationCode Key(std::string_view name) { return static_cast<TActivationCode>(HotKeyCodeOfName(name)); }

struct ImportRun {
  TextImportResult Result;
  std::vector<TMacroRec> Added;
  std::vector<std::string> Boxes;  // "caption: text"
};

// Boxes that ask whether to go on are answered Yes, or No once `noAt`
// boxes have been shown.
ImportRun Import(std::string_view bytes, int count = 3, std::vector<TActivationCode> inUse = {}, int failAt = -1,
                 std::size_t noAt = SIZE_MAX) {
  ImportRun run;
  run.Result = ImportAbbreviationText(
      bytes, count, std::move(inUse), kNow,
      [&](const ImportMessage& m) {
        run.Boxes.push_back(m.Caption + ": " + m.Text);
        EXPECT_EQ(m.AskMore, m.Text.ends_with(kImportMoreText));
        return run.Boxes.size() < noAt;
      },
      [&](TMacroRec& rec) {
        if (static_cast<int>(run.Added.size()) == failAt) return false;
        run.Added.push_back(rec);
        return true;
      });
  return run;
}

// "activation/snipword/nickname/script length" of each added macro.
std::vector<std::string> Summary(const ImportRun& run) {
  std::vector<std::string> out;
  for (const TMacroRec& r : run.Added)
    out.push_back(std::to_string(r.Activation) + "/" + r.Snipword.Str() + "/" + r.Nickname.Str() + "/" +
                  std::to_string(r.ScriptLength));
  return out;
}

std::string Snip(std::string_view keys, std::string_view nick, std::size_t length) {
  return std::to_string(acSnipword) + "/" + std::string(keys) + "/" + std::string(nick) + "/" +
         std::to_string(length);
}

const std::string kInvalidTail =
    "\" has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 and ' ! @ # $ % ^ & _ = < > ? . ; , "
    "* - / +   Invalid characters will be replaced with \"#\".";

TEST(TextImport, FilesBecomeMacrosAndMessages) {
  const std::string big(6000, 'x');
  const std::string ctrlA = std::to_string(Key("Ctrl+A"));
  struct Case {
    const char* Name;
    std::string File;
    std::vector<std::string> Macros;
    std::vector<std::string> Boxes;
  };
  const std::vector<Case> cases = {
      {"two items, CR LF lines, contents joined with line breaks",
       "<ITEM NAME>sig\r\nSignature\r\nRegards,\r\nAnn\r\n<ITEM NAME>addr\r\nAddress\r\n1 Main St\r\n",
       {Snip("sig", "Signature", 13), Snip("addr", "Address", 9)},
       {}},
      {"LF and lone CR end lines too",
       "<ITEM NAME>a\nA\nl1\rl2\n",
       {Snip("a", "A", 6)},
       {}},
      {"keys naming a hot key in any case",
       "<ITEM NAME>ctrl+a\r\nHot\r\nbody",
       {ctrlA + "//Hot/4"},
       {}},
      {"the same hot key twice in one file: the second is left out",
       "<ITEM NAME>ctrl+a\r\nOne\r\n1\r\n<ITEM NAME>CTRL+A\r\nTwo\r\n2",
       {ctrlA + "//One/1"},
       {"Warning: A Global Hot Key for Ctrl+A already exists.  This macro will not be imported."}},
      {"the apostrophe is a Snipword character; a blank is not",
       "<ITEM NAME>don't\r\nA\r\nx\r\n<ITEM NAME>my sig\r\nB\r\ny",
       {Snip("don't", "A", 1), Snip("my#sig", "B", 1)},
       {"Error: The Original Keys \"my sig" + kInvalidTail}},
      {"keys over 10 characters are cut, then checked: one box for the item",
       "<ITEM NAME>abcdefghi jk\r\nLong\r\nx",
       {Snip("abcdefghi#", "Long", 1)},
       {"Error: The Original Keys \"abcdefghi jk\" is longer than the 10 character maximum. It will be truncated to "
        "10 characters.\n\nThe Original Keys \"abcdefghi " + kInvalidTail}},
      {"a content of 6000 characters is cut to 5000",
       "<ITEM NAME>big\r\nBig\r\n" + big,
       {Snip("big", "Big", 5000)},
       {"Error: The size of the macro contents \"" + std::string(51, 'x') +
        "...\" exceeds the 5,000 character limit.  The macro contents keys will be truncated to 5,000 characters."}},
      {"a content of exactly 5000 characters is whole",
       "<ITEM NAME>edge\r\nEdge\r\n" + std::string(5000, 'y'),
       {Snip("edge", "Edge", 5000)},
       {}},
      {"lines and items beyond their limits are cut, the next item still read",
       "<ITEM NAME>a\r\nA\r\n" + std::string(9000, 'z') + "\r\n" + std::string(4000, 'w') + "\r\n<ITEM NAME>b\r\nB\r\nq",
       {Snip("a", "A", 5000), Snip("b", "B", 1)},
       {"Error: The size of the macro contents \"" + std::string(51, 'z') +
        "...\" exceeds the 5,000 character limit.  The macro contents keys will be truncated to 5,000 characters."
        "\n\n" + std::string(kImportMoreText)}},
      {"the line after the nickname is content even with the marker",
       "<ITEM NAME>a\r\nA\r\n<ITEM NAME>x\r\nmore",
       {Snip("a", "A", 18)},
       {}},
      {"an item that ends at its nickname is not added",
       "<ITEM NAME>a\r\nA\r\nbody\r\n<ITEM NAME>b\r\nB\r\n",
       {Snip("a", "A", 4)},
       {}},
      {"a first line without the marker refuses the file",
       "\r\n<ITEM NAME>a\r\nA\r\nbody",
       {},
       {"Error: The text file chosen does not appear to have the correct format required by Snipwords."}},
      {"an empty file is refused too",
       "",
       {},
       {"Error: The text file chosen does not appear to have the correct format required by Snipwords."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ImportRun run = Import(c.File);
    EXPECT_EQ(Summary(run), c.Macros);
    EXPECT_EQ(run.Boxes, c.Boxes);
    EXPECT_EQ(run.Result.Added, static_cast<int>(c.Macros.size()));
  }
}

TEST(TextImport, TheOpenFileLimitsWhatIsAdded) {
  // A hot key some macro of the file has already.
  ImportRun run = Import("<ITEM NAME>b\r\nB\r\nx\r\n<ITEM NAME>Ctrl+A\r\nHot\r\nbody", 3, {Key("Ctrl+A")});
  EXPECT_EQ(Summary(run), (std::vector<std::string>{Snip("b", "B", 1)}));
  EXPECT_EQ(run.Boxes, (std::vector<std::string>{
                           "Warning: A Global Hot Key for Ctrl+A already exists.  This macro will not be imported."}));
  // The file fills up at 500 macros.
  const std::string three = "<ITEM NAME>a\r\nA\r\n1\r\n<ITEM NAME>b\r\nB\r\n2\r\n<ITEM NAME>c\r\nC\r\n3";
  const std::string full = "Error: Maximum number of Macros has been reached.  Add not allowed.";
  run = Import(three, 499);
  EXPECT_EQ(Summary(run), (std::vector<std::string>{Snip("a", "A", 1)}));
  EXPECT_EQ(run.Boxes, std::vector<std::string>{full});
  EXPECT_TRUE(run.Result.Full);
  run = Import("no marker", 500);
  EXPECT_TRUE(run.Added.empty());
  EXPECT_EQ(run.Boxes, std::vector<std::string>{full});
}

TEST(TextImport, NoToTheQuestionShowsNoMoreBoxesButImportsEveryItem) {
  std::string file;
  for (int i = 0; i < 30; ++i) file += "<ITEM NAME>bad key " + std::to_string(i) + "\r\nN" + std::to_string(i) + "\r\nx\r\n";
  const std::string first = "Error: The Original Keys \"bad key 0" + kInvalidTail + "\n\n" + std::string(kImportMoreText);
  ImportRun run = Import(file, 3, {}, -1, 1);
  EXPECT_EQ(run.Boxes, std::vector<std::string>{first});
  EXPECT_EQ(run.Result.Added, 30);
  EXPECT_EQ(Summary(run)[29], Snip("bad#key#29", "N29", 1));
  // Yes to each: one box per item, the last asks nothing.
  run = Import(file);
  ASSERT_EQ(run.Boxes.size(), 30u);
  EXPECT_EQ(run.Boxes[0], first);
  EXPECT_EQ(run.Boxes[29], "Error: The Original Keys \"bad key 29" + kInvalidTail);
  // A warning alone gives a warning box.
  run = Import("<ITEM NAME>Ctrl+A\r\nHot\r\nbody\r\n<ITEM NAME>b\r\nB\r\nx", 3, {Key("Ctrl+A")}, -1, 1);
  EXPECT_EQ(run.Boxes, (std::vector<std::string>{"Warning: A Global Hot Key for Ctrl+A already exists.  This macro "
                                                 "will not be imported.\n\n" + std::string(kImportMoreText)}));
  EXPECT_EQ(run.Result.Added, 1);
}

TEST(TextImport, ANewMacroStartsFromAClearedRecord) {
  const ImportRun run = Import("<ITEM NAME>sig\r\nSignature\r\nRegards\r\n");
  ASSERT_EQ(run.Added.size(), 1u);
  TMacroRec want = NewMacro();
  want.Nickname = "Signature";
  want.Activation = acSnipword;
  want.Snipword = "sig";
  want.Script = "Regards";
  want.ScriptLength = 7;
  want.LastModified = kNow;
  EXPECT_EQ(run.Added[0].Encode(), want.Encode());
  // The values every new macro carries, at their offsets in the record.
  const TMacroRecBytes bytes = NewMacro().Encode();
  EXPECT_EQ(bytes[95], scGlobal);
  EXPECT_EQ(bytes[97], 1);                                              // active
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[5102]), 4), "MAIN");
  EXPECT_EQ(bytes[5114], skOnce);
  EXPECT_EQ(bytes[5131] | bytes[5132] << 8, 1998);
  EXPECT_EQ(bytes[5147], 3);                                            // no case rule
  EXPECT_EQ(bytes[5149], 1);                                            // typed keys removed
}

TEST(TextImport, AFailedWriteEndsTheImport) {
  const ImportRun run = Import("<ITEM NAME>a\r\nA\r\n1\r\n<ITEM NAME>b\r\nB\r\n2", 3, {}, 1);
  EXPECT_EQ(Summary(run), (std::vector<std::string>{Snip("a", "A", 1)}));
  EXPECT_EQ(run.Result.Added, 1);
}

}  // namespace
}  // namespace editor
