/*
 * Plays clipboard commands as scripts on the simulated desktop and checks what each leaves behind:
 * text or a picture on the clipboard, typed text or keys, files in the temporary folder, or an
 * error box. The player, desktop and folder come from the command fixture. The clipboard, the
 * typed text and Boxes carry over from one script to the next within a test, so a check either
 * resets them first or measures from the point where its script began.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "player/PictureFiles.h"
#include "tests/player/CommandFixture.h"

namespace player {
namespace {

using Events = std::vector<std::string>;

class ClipboardTest : public CommandFixture, public ::testing::Test {
 protected:
  std::string Clip() { return desktop.Clipboard().Text(); }
  static platform::Picture Dots() { return {2, 1, {0xFF102030u, 0xFFFFFFFFu}}; }
};

TEST_F(ClipboardTest, ScriptsPutTextOnTheClipboardAndPlayIt) {
  player.State.TextVariables[5] = "World";
  // The closing 0x1A ends the text when the file is read, so it is absent from the expected
  // clipboard.
  folder.Write("clip.txt", "from a file\x1A");
  const struct {
    std::string Before;  // the clipboard's text before
    std::string Script;
    std::string After;  // its text after
    // What this script alone typed. The text with a zero byte is typed up to that byte, though the
    // clipboard keeps all seven characters.
    std::string Typed;
  } cases[] = {
      {"", "<BEGCLIP>Hello %T5%!<ENDCLIP>.", "Hello World!", "."},
      {"", "<BEGCLIP>a\r\nb<ENDCLIP>", "a\r\nb", ""},
      // Without its end nothing is copied; the play goes on at the last character.
      {"old", "<BEGCLIP>abc", "old", "c"},
      {"", "<CLIPF:" + folder.File("clip.txt") + ">", "from a file", ""},
      {"old", "<CLIPF:" + folder.File("none.txt") + ">", "old", ""},
      // The clipboard's text is played as script.
      {"x<TAB>y", "<CLIPTYPE>", "x<TAB>y", "x\ty"},
      {"one\r\ntwo\r\n", "<CLIPTYPEI>", "one\r\ntwo\r\n", "onetwo"},
      {std::string("cut\0off", 7), "<CLIPTYPE>", std::string("cut\0off", 7), "cut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    desktop.Clipboard().SetText(c.Before);
    // Typed() grows over the whole loop, so the length before the play marks where this script's
    // own output begins.
    const std::size_t typed = Typed().size();
    player.DoMacro(c.Script);
    EXPECT_EQ(Clip(), c.After);
    EXPECT_EQ(Typed().substr(typed), c.Typed);
  }
}

TEST_F(ClipboardTest, CopyAndPasteAreCtrlKeys) {
  desktop.Effects().Clear();
  const std::int64_t start = desktop.Ms();
  player.DoMacro("<CLIPC><CLIPP>");
  // Each command presses Ctrl (11), taps C (43) or V (56), and lets Ctrl go again before the next
  // command starts.
  EXPECT_EQ(Recorded(), (Events{"D 11/1D", "D 43/2E", "U 43/2E", "U 11/1D", "D 11/1D", "D 56/2F", "U 56/2F",
                                "U 11/1D"}));
  EXPECT_EQ(desktop.Ms() - start, 100);
}

TEST_F(ClipboardTest, ClipboardTextGoesToFilesOnlyTheirOwnerReads) {
  const std::string file = folder.File("out.txt");
  desktop.Clipboard().SetText("first");
  player.DoMacro("<CLIPST:" + file + ">");
  desktop.Clipboard().SetText("second");
  player.DoMacro("<CLIPAT:" + file + "><CLIPAT:" + folder.File("none.txt") + ">");
  // Each write ends its text with a line break, so the append starts on a fresh line.
  EXPECT_EQ(folder.Read("out.txt"), "first\r\nsecond\r\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.txt")));  // appending never creates

  // An empty clipboard is reported and the file left alone.
  desktop.Clipboard().Clear();
  player.DoMacro("<CLIPST:" + file + ">");
  EXPECT_EQ(folder.Read("out.txt"), "first\r\nsecond\r\n");
  // Boxes was not cleared before, so a single entry also shows that appending to the missing file
  // raised no box.
  EXPECT_EQ(Boxes, Events{"Error: There is no text in the clipboard.  Saving clipboard text to a file will abort."});

  // ":PROMPT:" asks for the name; a cancelled dialog writes nothing.
  std::vector<std::string> titles;
  // The dialog handler reads this by reference; resetting it later turns the next dialog into a
  // cancelled one.
  std::optional<std::string> answer = folder.File("asked.txt");
  host.OnSaveFile([&](const forms::FileDialog& d) {
    titles.push_back(d.Title + " " + d.Filter + " " + d.DefaultExt);
    return answer;
  });
  desktop.Clipboard().SetText("third");
  player.DoMacro("<CLIPST::PROMPT:>");
  answer.reset();
  player.DoMacro("<CLIPAT::PROMPT:>");
  EXPECT_EQ(folder.Read("asked.txt"), "third\r\n");
  EXPECT_EQ(titles, (Events{"Save Clipboard Text To File Text Files (*.TXT)|*.TXT TXT",
                            "Append Clipboard Text To File Text Files (*.TXT)|*.TXT TXT"}));
}

TEST_F(ClipboardTest, PicturesGoBetweenFilesAndTheClipboard) {
  ASSERT_TRUE(SavePictureFile(Dots(), folder.File("in.bmp"), PictureKind::Bitmap));
  player.DoMacro("<CLIPB:" + folder.File("in.bmp") + ">");
  EXPECT_EQ(desktop.Clipboard().GetPicture(), Dots());

  // The extension is told ignoring case; any other name is saved as a bitmap.
  player.DoMacro("<CLIPSG:" + folder.File("out.jpg") + "><CLIPSG:" + folder.File("out") + ">");
  EXPECT_EQ(folder.Read("out.jpg").substr(0, 2), "\xFF\xD8");
  // A name without an extension gets ".BMP" added, so "out" is found as "out.BMP".
  EXPECT_EQ(LoadPictureFile(folder.File("out.BMP"), PictureKind::Bitmap), Dots());
  player.DoMacro("<CLIPB:" + folder.File("out.jpg") + ">");
  ASSERT_TRUE(desktop.Clipboard().GetPicture());
  // JPEG compression may alter pixels, so the size is compared and not the picture itself.
  EXPECT_EQ(desktop.Clipboard().GetPicture()->Width, 2);
  EXPECT_TRUE(Boxes.empty());

  folder.Write("drawing.wmf", "metafile");
  // Text takes the picture's place, which leaves the last case below with no graphic to save.
  desktop.Clipboard().SetText("text only");
  const struct {
    std::string Script;
    std::string Box;
  } errors[] = {
      {"<CLIPB:" + folder.File("none.wmf") + ">", "MetaFile Copy Error: Windows metafile file could not be located."},
      {"<CLIPB:" + folder.File("drawing.wmf") + ">",
       "MetaFile Copy Error: Windows metafile files cannot be shown on this desktop."},
      {"<CLIPB:" + folder.File("none.jpg") + ">", "JPEG Copy Error: JPEG file could not be located."},
      {"<CLIPB:" + folder.File("none.bmp") + ">", "Bitmap Copy Error: Bitmap file could not be located."},
      {"<CLIPSG:" + folder.File("x.bmp") + ">",
       "Error: There is no recognizable graphic in the clipboard. Saving clipboard graphic to a file will abort."},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.Script);
    Boxes.clear();
    player.DoMacro(e.Script);
    EXPECT_EQ(Boxes, Events{e.Box});
  }
  EXPECT_EQ(Clip(), "text only");
  EXPECT_FALSE(std::filesystem::exists(folder.File("x.bmp")));
}

}  // namespace
}  // namespace player
