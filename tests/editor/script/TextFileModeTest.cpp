// The script editor's text-file mode on the test host: the Load Text File
// dialog hands the typed file to the editor, which edits its lines while
// the macro's own lines wait; Save writes the file and brings back the
// macro's lines with the dialog again on the typed path, Cancel writes
// nothing, and a check or a file that fails leaves everything as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/TextDialogs.h"
#include "editor/script/Scripting.h"
#include "foundation/HotKeys.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::script {
namespace {

using commands::TDoTextInsert;
using foundation::TMacroRec;

class TextFileModeTest : public LinkFixture {
 protected:
  TextFileModeTest() {
    temp.Write("notes.txt", "alpha<ENTER>beta");
    cur = foundation::NewMacro();
    cur.Activation = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+T"));
    cur.Script = "first<TFILE:" + notes + ">last";
  }
  std::string TempFile() const { return ctx.InProgDir("LOOMRUN.TMP"); }
  std::vector<std::string> Shown(const TDoScripting& d) const {
    std::vector<std::string> out;
    for (const ScriptLine& line : d.Lines.Lines) out.push_back(line.Display);
    return out;
  }
  // The Load Text File line (the second) opened for Modify; the dialog gets
  // `typed` and "Edit In &Scripting Editor".
  void EditFromLine(TDoScripting& d, const std::string& typed) {
    host.OnModal<TDoTextInsert>([typed](TDoTextInsert& t) {
      EXPECT_TRUE(t.EditScript.Visible());
      t.ProgPath.SetText(typed);
      t.EditScript.Click();
    });
    d.Script.SetItemIndex(1);
    for (int i = 0; i < d.Script.Count(); ++i) d.Script.SetSelected(i, i == 1);
    d.ScriptClick();
    d.DoEditClick();
  }
  // Shows the editor on `cur`, runs `user` in it, then closes it unsaved;
  // the boxes `user` brought.
  std::vector<std::string> Show(const std::function<void(TDoScripting&)>& user, std::uint32_t type = mtHotKey) {
    host.ClearMessages();
    TDoScripting d(context, *this, cur);
    d.MacroType = type;
    std::vector<std::string> boxes;
    host.OnModal<TDoScripting>([&](TDoScripting& w) {
      user(w);
      boxes = Boxes();
      if (w.Changed) host.QueueAnswer(forms::mrNo);
      if (w.Dialog()->isVisible()) w.Close();
    });
    d.ShowModal();
    return boxes;
  }

  const std::string notes = temp.File("notes.txt");
  TMacroRec cur;
};

TEST_F(TextFileModeTest, SaveWritesTheFileAndReturnsToTheMacroWithTheLoadTextFileLineToConfirm) {
  const std::string other = temp.File("other.txt");
  temp.Write("other.txt", "x");
  std::string reopened;
  bool offeredAgain = false;
  const std::vector<std::string> boxes = Show([&](TDoScripting& d) {
    const std::vector<std::string> macro = Shown(d);
    EditFromLine(d, "  " + other + " ");
    ASSERT_EQ(d.EditTextFile, 1);
    EXPECT_EQ(d.TextFileEntry, other);
    EXPECT_EQ(d.TextNameLabel.Caption(), "Edit Text File: " + other);
    EXPECT_TRUE(d.TextName.Visible());
    EXPECT_FALSE(d.NormalPanel.Visible());
    EXPECT_EQ(Shown(d), std::vector<std::string>{"Text Type: x"});
    // The macro's script waits in a copy only the user can read.
    EXPECT_EQ(temp.Read("data/LOOMRUN.TMP"), cur.Script);
    struct stat st{};
    ASSERT_EQ(::stat(TempFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The file's line is deleted and another added; Save writes the file.
    d.Script.SetItemIndex(0);
    d.Script.SetSelected(0, true);
    d.ScriptClick();
    d.DoDeleteClick();
    ASSERT_TRUE(d.Lines.Lines.empty());
    host.OnModal<TDoTextInsert>([&](TDoTextInsert& t) {
      reopened = t.ProgPath.Text();
      offeredAgain = t.EditScript.Visible();
      t.OkButton.Click();
    });
    d.OkButtonClick();
    EXPECT_EQ(temp.Read("other.txt"), "");
    EXPECT_EQ(d.EditTextFile, 0);
    EXPECT_FALSE(std::filesystem::exists(TempFile()));
    EXPECT_TRUE(d.NormalPanel.Visible());
    EXPECT_EQ(Shown(d).size(), macro.size());
    // The modified line takes what the dialog gave on the return.
    d.OkButtonClick();
  });
  EXPECT_EQ(reopened, other);
  EXPECT_TRUE(offeredAgain);
  EXPECT_EQ(cur.Script, "first<TFILE:" + other + ">last");
  EXPECT_EQ(boxes, std::vector<std::string>{});
}

TEST_F(TextFileModeTest, CancelAndEveryFailureLeaveTheFileAndTheMacroAsTheyWere) {
  const auto lineText = [this](TDoScripting& d) { return d.Lines.Lines.size() == 3 ? d.Lines.Lines[1].Display : ""; };
  const struct {
    const char* Name;
    std::uint32_t Type;
    std::function<void(TDoScripting&)> Act;
    std::vector<std::string> Boxes;
  } cases[] = {
      {"Cancel in the file", mtHotKey,
       [&](TDoScripting& d) {
         EditFromLine(d, notes);
         ASSERT_EQ(d.EditTextFile, 1);
         d.Script.SetItemIndex(0);
         d.Script.SetSelected(0, true);
         d.ScriptClick();
         d.DoDeleteClick();
         d.CancelButtonClick();
       },
       {}},
      {"a property check fails first", mtSnipword,
       [&](TDoScripting& d) {
         d.SnipwordName.SetText(" ");
         EditFromLine(d, notes);
       },
       {"Error: No Snipword name was entered."}},
      {"the crash copy cannot be written", mtHotKey,
       [&](TDoScripting& d) {
         std::filesystem::create_directories(TempFile() + "/inside");
         EditFromLine(d, notes);
         std::filesystem::remove_all(TempFile());
       },
       {"Error: The file " + TempFile() + " could not be written.  The text file was not opened."}},
      {"the file cannot be written back", mtHotKey,
       [&](TDoScripting& d) {
         EditFromLine(d, notes);
         ASSERT_EQ(d.EditTextFile, 1);
         const std::filesystem::path away = notes + ".away";
         std::filesystem::rename(notes, away);
         std::filesystem::create_directories(notes + "/inside");
         d.OkButtonClick();
         EXPECT_EQ(d.EditTextFile, 1) << "the lines stay for another try";
         std::filesystem::remove_all(notes);
         std::filesystem::rename(away, notes);
         d.CancelButtonClick();
       },
       {"Error: The text file " + notes + " could not be written."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> boxes = Show([&](TDoScripting& d) {
      const std::string before = lineText(d);
      c.Act(d);
      EXPECT_EQ(d.EditTextFile, 0);
      EXPECT_EQ(lineText(d), before);
      EXPECT_FALSE(std::filesystem::exists(TempFile()));
    }, c.Type);
    EXPECT_EQ(boxes, c.Boxes);
    EXPECT_EQ(temp.Read("notes.txt"), "alpha<ENTER>beta");
  }
}

}  // namespace
}  // namespace editor::script
