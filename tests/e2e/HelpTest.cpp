// The editor's help on a real X server, with a stand-in for the desktop's
// opener first on LoomRun's path: the contents and the user guide reach the
// opener as their files; an opener that finds no browser, or none at all,
// brings an "Error" box that names the page instead of nothing.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>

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
    Spawn({home_.File("prefix/bin/LoomRun")}, {}, env);
    const platform::Hwnd editor = EditorWindow();
    if (editor == platform::kNoWindow) return editor;
    editors_.push_back(PidOf(editor));
    EXPECT_TRUE(WaitHeld(XK_h, true));
    MainWindow();
    return editor;
  }
  // The programs installed under a prefix of their own, as `make install`
  // installs them: the help pages and the guide come with them.
  bool Install() {
    const std::string build = std::filesystem::path(KEYLOOM_LOOMRUN).parent_path().parent_path().string();
    QProcess install;
    // The desktop entries it updates are those of this test's own data home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(home_.File("data")));
    install.setProcessEnvironment(env);
    install.start("bash", {QString::fromStdString(std::string(KEYLOOM_SOURCE) + "/scripts/install-files"),
                           QString::fromStdString(build), QString::fromStdString(home_.File("prefix"))});
    return install.waitForFinished(60000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
  }
  std::string Shipped() { return home_.File("prefix/share/keyloom-program"); }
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
  ASSERT_TRUE(Install());
  std::filesystem::create_directory(home_.File("bin"));
  Opener("printf '%s\\n' \"$@\" >> \"$KEYLOOM_TEST_OPENED\"");
  const platform::Hwnd editor = StartWithOwnPath();
  ASSERT_NE(editor, platform::kNoWindow);

  // "&Contents": the index page, as a plain path.
  HelpMenu(editor, "c");
  const std::string index = Shipped() + "/help/index.html\n";
  EXPECT_TRUE(Opened(index)) << ReadText(home_.File("opened.txt"));
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow);

  // "&Tutorial / User Guide", "&Ok": the guide shipped with the pages.
  HelpMenu(editor, "t");
  const platform::Hwnd notice = WindowNamed("^User Manual Notice$");
  ASSERT_NE(notice, platform::kNoWindow);
  Activate(notice);
  Key("alt+o");
  EXPECT_TRUE(Opened(index + Shipped() + "/help/KLTUT.PDF\n")) << ReadText(home_.File("opened.txt"));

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

// The opener is watched, not waited for: while it runs (a browser in the
// foreground) the editor answers, and when it fails, however late, the
// "Error" box comes then.
TEST_F(HelpE2E, AnOpenersFailureIsToldWhenItComesAndTheWindowAnswersMeanwhile) {
  ASSERT_TRUE(Install());
  std::filesystem::create_directory(home_.File("bin"));
  const std::string running = home_.File("running"), go = home_.File("go");
  Opener(": > '" + running + "'\nwhile [ ! -e '" + go + "' ]; do sleep 0.05; done\nexit 3");
  const platform::Hwnd editor = StartWithOwnPath();
  ASSERT_NE(editor, platform::kNoWindow);

  HelpMenu(editor, "c");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::exists(running); }, kWaitMs));
  // The opener runs on; the editor takes the keys of its Help menu meanwhile.
  HelpMenu(editor, "a");
  const platform::Hwnd about = WindowNamed("^About$");
  ASSERT_NE(about, platform::kNoWindow) << "the editor did not answer while the opener ran";
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow);
  Activate(about);
  Key("Return");
  ASSERT_TRUE(Gone("^About$"));
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow);

  // Now it finds no browser: the box comes then.
  std::ofstream(go).flush();
  platform::Hwnd error = WindowNamed("^Error$");
  ASSERT_NE(error, platform::kNoWindow) << "no Error box once the opener failed";
  Activate(error);
  Key("Return");
  ASSERT_TRUE(Gone("^Error$"));

  // One that takes three seconds to fail, as xdg-open on a busy desktop
  // without a browser.
  Opener("sleep 3\nexit 3");
  HelpMenu(editor, "c");
  error = WindowNamed("^Error$");
  ASSERT_NE(error, platform::kNoWindow) << "no Error box for an opener that failed after 3 s";
  Activate(error);
  Shot("help-opener-fails-late");
  Key("Return");
  ASSERT_TRUE(Gone("^Error$"));
}

}  // namespace
