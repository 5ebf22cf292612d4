// The key remapper edits the tray program's live table: each change goes to
// the live table and the remap file together, and closing after a change
// asks the tray program to reload the file once. Without a tray program the
// dialog shows no replacements and writes nothing.
#include "editor/main/KeyRemapper.h"

#include <filesystem>

#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

class KeyRemapperTest : public LinkFixture {
 public:
  // The live table as the tray program holds it; null: no tray program.
  std::optional<foundation::TSwapTable> Live = foundation::IdentitySwapTable();
  int Pulls = 0;
  foundation::TSwapTableAccess Access() {
    return {[this](const foundation::TSwapTable& t) {
              if (!Live) return false;
              Live = t;
              return true;
            },
            [this]() -> std::optional<foundation::TSwapTable> {
              ++Pulls;
              return Live;
            }};
  }
  std::string RemapFile() const { return temp.File("data/MACROS.KLS"); }
  // Answers "Select Character" with `c`, or with Cancel when it is 0; records
  // the cell it was opened on.
  void Choose(std::uint8_t c) {
    host.OnModal("Select Character", [this, c](forms::Form& f) {
      auto& pick = dynamic_cast<TDoSwapSpecial&>(f);
      Preselected = pick.SymbolGrid.Row() * 28 + pick.SymbolGrid.Col();
      if (c == 0) return pick.SetModalResult(forms::mrCancel);
      pick.SymbolGrid.SetRow((c - 32) / 28);
      pick.SymbolGrid.SetCol((c - 32) % 28);
      pick.OkButtonClick();
    });
  }
  int Preselected = -1;
};

TEST_F(KeyRemapperTest, AChangeReachesTheLiveTableAndTheFileAtOnceAndCloseAsksForOneReload) {
  TDoSwapKeys d(forms::Owner(context), *this, Access(), RemapFile());
  host.OnModal("Keyboard Remapper", [&](forms::Form&) {
    Choose('b');
    d.ChangeCell(d.LowerGrid, 0);  // "a"
    EXPECT_EQ((*Live)[26], 'b');
    const std::string file = temp.Read("data/MACROS.KLS");
    ASSERT_EQ(file.size(), foundation::kSwapTableSize);
    EXPECT_EQ(file[26], 'b');
    EXPECT_EQ(Preselected, 'a' - 32) << "the current replacement is preselected";
    EXPECT_TRUE(Posts.empty()) << "the reload waits for the close";
    Choose('!');
    d.ChangeCell(d.PunctGrid, 0);  // the first punctuation character, the blank
    EXPECT_EQ((*Live)[62], '!');
    d.SetModalResult(forms::mrOk);
  });
  d.ShowModal();
  EXPECT_EQ(Posts, std::vector<std::string>({"1/0"}));
  EXPECT_EQ(d.Shown().value()[26], 'b') << "the grids show the live table after a change";
}

TEST_F(KeyRemapperTest, CancelAndLowReplacementsChangeNothing) {
  auto live = foundation::IdentitySwapTable();
  live[0] = 0;  // "A" shown as "none"
  Live = live;
  TDoSwapKeys d(forms::Owner(context), *this, Access(), RemapFile());
  host.OnModal("Keyboard Remapper", [&](forms::Form&) {
    Choose(0);
    d.ChangeCell(d.UpperGrid, 0);
    EXPECT_EQ(Preselected, 0) << "a replacement below 32 preselects the blank";
    d.SetModalResult(forms::mrOk);
  });
  d.ShowModal();
  EXPECT_EQ(*Live, live);
  EXPECT_FALSE(std::filesystem::exists(RemapFile()));
  EXPECT_TRUE(Posts.empty());
}

TEST_F(KeyRemapperTest, WithoutTheTrayProgramTheGridsAreEmptyAndNothingIsWritten) {
  Live.reset();
  TDoSwapKeys d(forms::Owner(context), *this, Access(), RemapFile());
  Choose('5');
  host.OnModal("Keyboard Remapper", [&](forms::Form&) {
    EXPECT_FALSE(d.Shown());
    d.ChangeCell(d.NumGrid, 3);
    d.SetModalResult(forms::mrOk);
  });
  d.ShowModal();
  EXPECT_EQ(Preselected, -1) << "no character is asked for";
  EXPECT_FALSE(std::filesystem::exists(RemapFile()));
  EXPECT_TRUE(Posts.empty());
}

TEST_F(KeyRemapperTest, AFileThatCannotBeWrittenTakesTheChangeBackFromTheLiveTable) {
  std::filesystem::create_directories(RemapFile());  // a folder in the file's place
  TDoSwapKeys d(forms::Owner(context), *this, Access(), RemapFile());
  host.OnModal("Keyboard Remapper", [&](forms::Form&) {
    Choose('z');
    d.ChangeCell(d.LowerGrid, 1);
    d.SetModalResult(forms::mrOk);
  });
  d.ShowModal();
  EXPECT_EQ(*Live, foundation::IdentitySwapTable());
  ASSERT_FALSE(Calls.empty());
  EXPECT_NE(Calls.back().find("Unable to save the key remap file"), std::string::npos);
  EXPECT_TRUE(Posts.empty());
}

}  // namespace
}  // namespace editor
