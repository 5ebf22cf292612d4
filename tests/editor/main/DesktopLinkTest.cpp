// "&Place On Desktop": the selected macro's nickname becomes a shortcut that
// plays it through LoomRun, or the box that says why not.
#include "editor/main/DesktopLink.h"

#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

using platform::sim::ShortcutEffect;

foundation::TMacroRec Named(std::string_view nickname, std::string_view icon = "MAIN") {
  foundation::TMacroRec r;
  r.Nickname = nickname;
  r.Scope = foundation::scGlobal;
  r.Activation = foundation::acNone;
  r.Active = 1;
  r.IconName = icon;
  return r;
}

class DesktopLinkTest : public LinkFixture {};

TEST_F(DesktopLinkTest, PlacesTheSelectedMacroByItsNickname) {
  // The program's own picture is among the files an install ships, a
  // macro's picture in the data folder.
  desktop.Processes().SetExecutableDir(temp.File("bin"));
  std::filesystem::create_directories(temp.File("share/keyloom-program/Icons"));
  temp.Write("share/keyloom-program/Icons/keyloom.svg", "<svg/>");
  // The same picture name in the data folder is a decoy: the case for macro 4 expects the shipped
  // one.
  temp.Write("data/Icons/keyloom.svg", "an old install's");
  temp.Write("data/Icons/MINE.PNG", "png");
  // Numbered from 1: a blank nickname, two that are the same, one that looks like a switch and has
  // spaces and a $, and one with its own picture.
  UseMacros({Named("  "), Named("twin"), Named("twin"), Named("/F my $macro"), Named("pic", "MINE.PNG")});
  struct Case {
    int Selected;
    std::string Failure;  // what the desktop answers
    std::string Box;
    std::vector<std::string> Args;
    std::string Icon;
  };
  // Selected 0 means no macro, and then nothing happens, not even a box. The nickname follows /A
  // in one argument as it stands, so "/F my $macro" gives "/A/F my $macro". In the last case the
  // desktop refuses, yet the request was made, so a shortcut is still recorded beside the error.
  const std::vector<Case> cases = {
      {1, "", "Error: " + std::string(kDesktopNoNicknameText), {}, ""},
      {3, "", "Error: " + std::string(kDesktopSameNicknameText), {}, ""},
      {0, "", "", {}, ""},
      {4, "", ": DeskTop Icon Added.", {"/A/F my $macro"}, temp.File("share/keyloom-program/Icons/keyloom.svg")},
      {5, "", ": DeskTop Icon Added.", {"/Apic"}, temp.File("data/Icons/MINE.PNG")},
      {5, "No room.", "Error: The desktop icon could not be added.  No room.", {"/Apic"},
       temp.File("data/Icons/MINE.PNG")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Selected);
    host.ClearMessages();
    desktop.Effects().Clear();
    desktop.Processes().SetShortcutFailure(c.Failure);
    Selected = c.Selected;
    MenuOnDesktopClick(context, *this);
    EXPECT_EQ(Boxes(), c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
    const auto placed = desktop.Effects().Of<ShortcutEffect>();
    ASSERT_EQ(placed.size(), c.Args.empty() ? 0u : 1u);
    // Cases with no Args place nothing, so there is no first entry to look at.
    if (placed.empty()) continue;
    EXPECT_EQ(placed[0].Shortcut.Program, temp.File("bin/LoomRun"));
    EXPECT_EQ(placed[0].Shortcut.Args, c.Args);
    // Taking off the two characters of /A leaves the nickname, which names the shortcut.
    EXPECT_EQ(placed[0].Shortcut.Name, c.Args[0].substr(2));
    EXPECT_EQ(placed[0].Shortcut.Icon, c.Icon);
    EXPECT_EQ(placed[0].Shortcut.WorkDir, ctx.ProgDir);
  }
  EXPECT_TRUE(Posts.empty());
  EXPECT_TRUE(Calls.empty());  // no lock
}

}  // namespace
}  // namespace editor
