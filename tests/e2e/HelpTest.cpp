// The editor's help on a real X server, with a stand-in for the desktop's
// opener first on LoomRun's path: the contents and the user guide reach the
// opener as their files; an opener that finds no browser, or none at all,
// brings an "Error" box that names the page instead of nothing.
#include <QApplication>

#include "E2EFixture.h"

namespace {

class HelpE2E : public LoomRunE2E {
 protected:
  // LoomRun (and the editor it starts) with only our folder on its path.
  platform::Hwnd StartWithOwnPath() {
    StartEditor(true);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
    env.push_back("PATH=" + home_.File("bin"));
    env.push_back("KEYLOOM_TEST_OPENED=" + home_.File("opened.txt"));
    Spawn({KEYLOOM_LOOMRUN}, {}, env);
    const platform::Hwnd editor = EditorWindow();
    if (editor == platform::kNoWindow) return editor;
    editors_.push_back(PidOf(editor));
    EXPECT_TRUE(WaitHeld(XK_h, true));
    MainWindow();
    return editor;
  }
  void Opener(const std::string& script) {
    const std::string opener = home_.File("bin/xdg-open");
    std::filesystem::remove(opener);
    if (script.empty()) return;
    std::ofstream(opener) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  }
  // "&Help" of the editor's menu, then the entry of `key`.
  void HelpMenu(platform::Hwnd editor, const char* key) {
    Activate(editor);
    Key("alt+h");
    testing_x11::WaitFor([] { return false; }, 300);
    Key(key);
  }
  bool Opened(const std::string& wanted) {
    return testing_x11::WaitFor([&] { return ReadText(home_.File("opened.txt")) == wanted; }, kWaitMs);
  }
  static bool Gone(const std::string& pattern) {
    return testing_x11::WaitFor([&] { return WindowNamed(pattern, 0) == platform::kNoWindow; }, kWaitMs);
  }
};

TEST_F(HelpE2E, HelpReachesTheOpenerOrSaysWhyNot) {
  std::filesystem::copy(std::string(KEYLOOM_ASSETS) + "/help", home_.File("help"),
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(KEYLOOM_GUIDE, home_.File("help/KLTUT.PDF"));
  std::filesystem::create_directory(home_.File("bin"));
  Opener("printf '%s\\n' \"$@\" >> \"$KEYLOOM_TEST_OPENED\"");
  const platform::Hwnd editor = StartWithOwnPath();
  ASSERT_NE(editor, platform::kNoWindow);

  // "&Contents": the index page, as a plain path.
  HelpMenu(editor, "c");
  const std::string index = home_.File("help/index.html") + "\n";
  EXPECT_TRUE(Opened(index)) << ReadText(home_.File("opened.txt"));
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow);

  // "&Tutorial / User Guide", "&Ok": the guide shipped with the pages.
  HelpMenu(editor, "t");
  const platform::Hwnd notice = WindowNamed("^User Manual Notice$");
  ASSERT_NE(notice, platform::kNoWindow);
  Activate(notice);
  Key("alt+o");
  EXPECT_TRUE(Opened(index + home_.File("help/KLTUT.PDF") + "\n")) << ReadText(home_.File("opened.txt"));

  // An opener that finds no program (xdg-open's 3), then no opener at all.
  for (const std::string& opener : {std::string("exit 3"), std::string()}) {
    SCOPED_TRACE(opener.empty() ? "no opener" : opener);
    Opener(opener);
    HelpMenu(editor, "c");
    const platform::Hwnd error = WindowNamed("^Error$");
    Shot(opener.empty() ? "help-no-opener" : "help-opener-fails");
    ASSERT_NE(error, platform::kNoWindow) << "no Error box";
    Activate(error);
    Key("Return");
    ASSERT_TRUE(Gone("^Error$"));
  }
}

}  // namespace
