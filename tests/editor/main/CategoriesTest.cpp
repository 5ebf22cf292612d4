// The categories pane: each command on a file's categories and macros gives
// the category file's bytes, the macros' categories, the codes the tray
// program is sent and the lock taken and given back.
#include "editor/main/Categories.h"

#include <functional>

#include "editor/main/InfoDialogs.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

foundation::TMacroRec Macro(std::string_view nickname, std::int32_t category) {
  foundation::TMacroRec r;
  r.Nickname = nickname;
  r.Scope = foundation::scGlobal;
  r.Activation = foundation::acNone;
  r.Active = 1;
  r.IconName = "MAIN";
  r.Category = category;
  return r;
}

// The pane gets the fixture itself as its second argument, so what it asks for can be read in
// order from Calls: "lock", then "release 1" after a change or "release 0" when nothing was
// changed. Selected and LockRefused set what the pane is answered.
class CategoriesTest : public LinkFixture {
 public:
  std::string CatFile() const { return temp.Read("data/MACROS.KLC"); }
  // The files must be in place before Load reads them. Whatever loading notes is cleared
  // afterwards, so a test sees only its own command.
  void Setup(std::string_view catFile, std::int32_t cat1, std::int32_t cat2) {
    temp.Write("data/MACROS.KLC", catFile);
    UseMacros({Macro("one", cat1), Macro("two", cat2)});
    pane.Load();
    Calls.clear();
    host.ClearMessages();
  }
  // An empty name stands for Cancel. The responder keeps only a view of the name, so the text must
  // outlive the dialog; the callers pass literals.
  void NameDialog(std::string_view name) {
    host.OnModal<TDoCategory>([name](TDoCategory& f) {
      f.CatName.SetText(name);
      if (name.empty())
        f.CancelButton.Click();
      else
        f.OkButton.Click();
    });
  }

  CategoryPane pane{context, *this};
};

TEST_F(CategoriesTest, CommandsOnTheCategoryList) {
  struct Case {
    const char* Name;
    std::string CatFile;
    std::int32_t Cat1, Cat2;
    std::function<void(CategoriesTest&)> Act;
    std::string CatFileAfter;
    std::int32_t Cat1After, Cat2After;
    std::vector<std::string> Calls;
    std::vector<std::string> Boxes;
    // Code and macro number: "20/1" is sent when the record of macro 1 was changed.
    std::vector<std::string> Posts;
  };
  // Two fixed entries come first in the pane, so Home is at index 2 and Work at 3, the same
  // numbers as their ids.
  const std::string homeWork = "Home\r\n2\r\nWork\r\n3\r\n";
  // A new id is one above the highest found in the file and on the macros, or 2 when there is
  // none, so a macro that carries 7 makes it 8. With 2147483647 taken the lowest free id is used:
  // with 1 in the file and 2 on a macro that is 3. Renaming keeps the id, so no macro record
  // changes; removing sets its macros to 0, which brings the refill and the code.
  const std::vector<Case> cases = {
      {"the first category of a fresh file is 2", "", 0, 0,
       [](CategoriesTest& t) { t.NameDialog("  Work "), t.pane.CatNewClick(); }, "Work\r\n2\r\n", 0, 0,
       {"lock", "release 1"}, {}, {}},
      {"a number a macro still carries is not handed out", "Home\r\n2\r\n", 7, 0,
       [](CategoriesTest& t) { t.NameDialog("Work"), t.pane.CatNewClick(); }, "Home\r\n2\r\nWork\r\n8\r\n", 7, 0,
       {"lock", "release 1"}, {}, {}},
      // A file may hold the largest id there is: no id above it, so the
      // lowest free one, and the new category still loads next time.
      {"above the largest id in the file", "Full\r\n2147483647\r\nHome\r\n1\r\n", 2, 0,
       [](CategoriesTest& t) { t.NameDialog("Work"), t.pane.CatNewClick(); },
       "Full\r\n2147483647\r\nHome\r\n1\r\nWork\r\n3\r\n", 2, 0, {"lock", "release 1"}, {}, {}},
      {"above the largest id a macro carries", "", 2147483647, 1,
       [](CategoriesTest& t) { t.NameDialog("Work"), t.pane.CatNewClick(); }, "Work\r\n2\r\n", 2147483647, 1,
       {"lock", "release 1"}, {}, {}},
      {"a damaged file keeps its good pairs", "Bad\r\n-5\r\nHuge\r\n99999999999\r\nFull\r\n2147483647\r\nX\r\nabc\r\nEnd",
       0, 0, [](CategoriesTest& t) { t.NameDialog("Work"), t.pane.CatNewClick(); },
       "Full\r\n2147483647\r\nWork\r\n1\r\n", 0, 0, {"lock", "release 1"}, {}, {}},
      {"a cancelled name changes nothing", "", 0, 0, [](CategoriesTest& t) { t.NameDialog(""), t.pane.CatNewClick(); },
       "", 0, 0, {"lock", "release 0"}, {}, {}},
      {"a refused lock opens no dialog", "", 0, 0,
       [](CategoriesTest& t) { t.LockRefused = true, t.NameDialog("Work"), t.pane.CatNewClick(); }, "", 0, 0,
       {"lock refused"}, {}, {}},
      {"renaming a category", homeWork, 3, 0,
       [](CategoriesTest& t) { t.pane.ItemIndex = 3, t.NameDialog("Play"), t.pane.CatRenameClick(); },
       "Home\r\n2\r\nPlay\r\n3\r\n", 3, 0, {"lock", "release 1"}, {}, {}},
      {"the fixed entries are not renamed", homeWork, 0, 0,
       [](CategoriesTest& t) { t.pane.ItemIndex = 1, t.pane.CatRenameClick(); }, homeWork, 0, 0, {},
       {"Error: Cannot rename the \"Unassigned\" category."}, {}},
      {"nothing selected", homeWork, 0, 0, [](CategoriesTest& t) { t.pane.ItemIndex = -1, t.pane.CatRemoveClick(); },
       homeWork, 0, 0, {}, {"Error: No category has been selected."}, {}},
      {"removing unassigns its macros under the lock", homeWork, 3, 2,
       [](CategoriesTest& t) { t.pane.ItemIndex = 3, t.host.QueueAnswer(forms::mrYes), t.pane.CatRemoveClick(); },
       "Home\r\n2\r\n", 0, 2, {"lock", "release 1", "refill"},
       {"Remove Category: Are you sure you want to delete the \"Work\" category?"}, {"20/1"}},
      {"removing answered No", homeWork, 3, 2,
       [](CategoriesTest& t) { t.pane.ItemIndex = 2, t.host.QueueAnswer(forms::mrNo), t.pane.CatRemoveClick(); },
       homeWork, 3, 2, {"lock", "release 0"},
       {"Remove Category: Are you sure you want to delete the \"Home\" category?"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The refused-lock case sets this on the fixture, which all the cases share.
    LockRefused = false;
    Setup(c.CatFile, c.Cat1, c.Cat2);
    c.Act(*this);
    EXPECT_EQ(CatFile(), c.CatFileAfter);
    EXPECT_EQ(FileRecord(1).Category, c.Cat1After);
    EXPECT_EQ(FileRecord(2).Category, c.Cat2After);
    EXPECT_EQ(Calls, c.Calls);
    EXPECT_EQ(Boxes(), c.Boxes);
    EXPECT_EQ(Posts, c.Posts);
  }
}

// The entry now selected is the category shown: the macro list is filled
// with its macros.
TEST_F(CategoriesTest, RemovingTheLastEntrySelectsTheNewLast) {
  Setup("Home\r\n2\r\nWork\r\n3\r\n", 0, 0);
  pane.CatListClick(3);
  host.QueueAnswer(forms::mrYes);
  Calls.clear();
  pane.CatRemoveClick();
  // With index 3 gone the list ends at 2, and the selection moves there.
  EXPECT_EQ(pane.ItemIndex, 2);
  // This is Home's id from the file, not its index; here both happen to be 2.
  EXPECT_EQ(pane.CurCategory, 2);
  EXPECT_EQ(pane.List.Items.back().Name, "Home");
  EXPECT_EQ(Calls, (std::vector<std::string>{"lock", "release 1", "refill"}));
}

TEST_F(CategoriesTest, AddToCategoryFilesTheSelectedMacro) {
  Setup("Home\r\n2\r\nWork\r\n3\r\n", 0, 0);
  pane.CatListClick(3);  // the list shows "Work"
  EXPECT_EQ(pane.CurCategory, 3);
  Calls.clear();

  // No macro is selected yet, so this attempt ends in the error box and takes no lock.
  pane.MenuAddCatClick();
  Selected = 2;
  host.OnModal<TChooseCategory>([](TChooseCategory& f) {
    // The dialog lists only the file's categories, without the fixed entries, so Work is index 1
    // here and 3 in the pane.
    EXPECT_EQ(f.CatList.Items(), (std::vector<std::string>{"Home", "Work"}));
    f.CatList.SetItemIndex(1);
    f.OkButton.Click();
  });
  pane.MenuAddCatClick();
  host.OnModal<TChooseCategory>([](TChooseCategory& f) { f.CancelButton.Click(); });
  pane.MenuAddCatClick();

  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: No hot key selected.  Please select one."});
  EXPECT_EQ(FileRecord(2).Category, 3);
  EXPECT_EQ(Posts, std::vector<std::string>{"20/2"});
  // The error adds nothing; the macro filed in the category on show brings the refill, and the
  // cancelled choice gives the lock back with 0.
  EXPECT_EQ(Calls, (std::vector<std::string>{"lock", "release 1", "refill", "lock", "release 0"}));
}

TEST_F(CategoriesTest, AddToCategoryNeedsACategory) {
  Setup("", 0, 0);
  Selected = 1;
  pane.MenuAddCatClick();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: No categories have been created yet."});
  EXPECT_TRUE(Calls.empty());
}

TEST_F(CategoriesTest, ADropFilesTheMacroAndPlaysTheSound) {
  Setup("Home\r\n2\r\n", 2, 0);
  Selected = 1;
  // Index 2, Home, is the last entry, so 3 is past the end and no drop is taken there.
  EXPECT_FALSE(pane.CatListDragOver(3));
  pane.CatListDragDrop(0);  // onto " *All Categories* ": unassigned
  EXPECT_EQ(FileRecord(1).Category, 0);
  Selected = 2;
  pane.CatListDragDrop(2);
  EXPECT_EQ(FileRecord(2).Category, 2);
  LockRefused = true;
  // Index 1 would unassign the macro, but without the lock it stays in category 2, with no sound
  // and no code sent.
  pane.CatListDragDrop(1);
  EXPECT_EQ(FileRecord(2).Category, 2);

  EXPECT_EQ(Posts, (std::vector<std::string>{"20/1", "20/2"}));
  EXPECT_EQ(Calls, (std::vector<std::string>{"lock", "wave FLOOP.WAV", "release 1", "lock", "wave FLOOP.WAV",
                                             "release 1", "lock refused"}));
}

}  // namespace
}  // namespace editor
