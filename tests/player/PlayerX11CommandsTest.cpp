// Clipboard, wait and file commands on the real desktop: text and pictures
// go through the X clipboard, and the waits follow real windows and programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "platform/x11/X11Desktop.h"
#include "player/PictureFiles.h"
#include "player/Player.h"
#include "player/RunTimeWindows.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/RecorderWindow.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace {

struct RealPlayer {
  x11test::Session session;
  testsupport::TempFolder folder;
  forms::TestHost host;  // any error box of the play fails the test: none is answered
  platform::x11::X11Desktop desktop;
  forms::Context forms{desktop, host};
  foundation::TProgramContext program{desktop.Profile(), folder.Path(), forms.Screen()};
  player::TPlayer player{forms, program};
};

TEST(PlayerOnX11, ClipboardTextAndPicturesGoThroughTheXClipboard) {
  RealPlayer p;
  p.player.State.TextVariables[2] = "macro";
  p.player.DoMacro("<BEGCLIP>from a %T2%<ENDCLIP>");
  EXPECT_EQ(p.desktop.Clipboard().GetText(), "from a macro");

  const platform::Picture dots{3, 2, {0xFF102030u, 0xFFFFFFFFu, 0xFF000000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u}};
  ASSERT_TRUE(player::SavePictureFile(dots, p.folder.File("in.bmp"), player::PictureKind::Bitmap));
  p.player.DoMacro("<CLIPB:" + p.folder.File("in.bmp") + "><CLIPSG:" + p.folder.File("out.bmp") + ">");
  EXPECT_EQ(player::LoadPictureFile(p.folder.File("out.bmp"), player::PictureKind::Bitmap), dots);

  p.player.DoMacro("<BEGCLIP>back to text<ENDCLIP><CLIPST:" + p.folder.File("clip.txt") + ">");
  EXPECT_EQ(p.folder.Read("clip.txt"), "back to text\r\n");
}

TEST(PlayerOnX11, WaitsFollowRealWindowsAndPrograms) {
  RealPlayer p;
  const platform::LaunchResult term = p.desktop.Processes().Launch(
      {"xterm", {"-T", "Keyloom Waiting", "-geometry", "40x5+100+100", "-e", "sleep", "30"}, "", false, false});
  ASSERT_TRUE(term.Started());
  p.player.DoMacro("<WAITWIN:001:keyloom wait>");
  ASSERT_FALSE(p.player.State.AbortFlag);
  EXPECT_EQ(p.desktop.Windows().GetWindowText(p.desktop.Windows().GetForegroundWindow()), "Keyloom Waiting");

  p.desktop.Processes().Terminate(term.Pid);

  // A program of a name no other process has: a copy of sleep.
  const std::string name = "klw" + std::to_string(getpid());
  std::filesystem::copy_file("/bin/sleep", p.folder.File(name));
  std::filesystem::permissions(p.folder.File(name), std::filesystem::perms::owner_all);
  const platform::LaunchResult sleeper = p.desktop.Processes().Launch({p.folder.File(name), {"30"}, "", false, false});
  ASSERT_TRUE(sleeper.Started());
  const auto start = std::chrono::steady_clock::now();
  QTimer::singleShot(1500, [&] { p.desktop.Processes().Terminate(sleeper.Pid); });
  p.player.DoMacro("<WAITPROG:001:" + name + ">");
  EXPECT_FALSE(p.player.State.AbortFlag);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
}

// A title is compared as the user wrote it: a window whose title holds
// letters Windows-1252 lacks is not the window of a title that holds "?"
// where those letters stand (as one saved before such titles were refused).
TEST(PlayerOnX11, ATitleMatchesOnlyAsWritten) {
  RealPlayer p;
  testing_x11::RecorderWindow window;  // its title goes out as UTF-8
  window.setWindowTitle(QString::fromUtf8("Keyloom \u041E\u043B\u044C\u0433\u0430"));
  ASSERT_TRUE(window.ShowFocused());
  platform::WindowService& windows = p.desktop.Windows();
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] { return windows.GetWindowTextUtf8(windows.GetForegroundWindow()) == window.windowTitle().toStdString(); },
      5000));
  const std::string check = "<IFOTH:04:2:Keyloom><TVAR:01:01:listed><ENDIF>"
                            "<IFOTH:04:2:Keyloom \?\?\?\?\?><TVAR:02:01:listed><ENDIF>"
                            "<IFOTH:03:2:Keyloom ?><TVAR:03:01:in front><ENDIF>"
                            "<IFOTH:03:2:Keyloom><TVAR:04:01:in front><ENDIF>";
  p.player.DoMacro(check);
  EXPECT_EQ(p.player.State.TextVariables[1], "listed");
  EXPECT_EQ(p.player.State.TextVariables[2], "");
  EXPECT_EQ(p.player.State.TextVariables[3], "");
  EXPECT_EQ(p.player.State.TextVariables[4], "in front");
}

// A launch line runs a file only when it is an executable of a program type
// (a system program, a script named as one or with no extension); a
// document type goes to the desktop's opener, given it whole, even with the
// execute bit and a "#!" line (as every file on a FAT mount has). Web
// addresses and Explore go to the opener too. A marker shows what ran.
TEST(PlayerOnX11, LaunchLinesRunProgramsAndOpenDocumentsWithTheOpener) {
  RealPlayer p;
  testsupport::FakeOpener opener;
  const std::string touch = QStandardPaths::findExecutable("touch").toStdString();
  ASSERT_FALSE(touch.empty());
  std::filesystem::copy_file(touch, p.folder.File("maker"));  // a system program (ELF)
  std::filesystem::permissions(p.folder.File("maker"), std::filesystem::perms::owner_all);
  p.folder.Write("letter.txt", "Dear Ann");
  const struct {
    std::string name;
    bool runs;
  } cases[] = {{"notes.txt", false}, {"guide.pdf", false}, {"tool.sh", true}, {"tool", true}, {"letter.txt", false}};
  std::string macro;
  std::vector<std::vector<std::string>> opened;
  for (const auto& c : cases) {
    if (c.name != "letter.txt") testsupport::WriteMarkingDocument(p.folder, c.name, p.folder.File(c.name + ".ran"));
    macro += "<LAUNCH:" + p.folder.File(c.name) + ">";
    if (!c.runs) opened.push_back({p.folder.File(c.name)});
  }
  macro += "<LAUNCH:" + p.folder.File("maker") + "<PARAM>" + p.folder.File("maker.ran") + ">";
  macro += "<HTTP:https://example.org/a b><EXPLORE:" + p.folder.File("notes.txt") + ">";
  opened.push_back({"https://example.org/a b"});
  opened.push_back({p.folder.File("notes.txt")});
  p.player.DoMacro(macro);
  EXPECT_FALSE(p.player.State.AbortFlag);

  EXPECT_TRUE(testsupport::WaitFor([&] { return opener.Calls().size() >= opened.size(); }));
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opener.CallsInAnyOrder(), opened);
  EXPECT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(p.folder.File("maker.ran")); }));
  for (const auto& c : cases) {
    if (c.runs) {
      EXPECT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(p.folder.File(c.name + ".ran")); }))
          << c.name;
    }
  }
  // Everything that ran has run by now (the opener was called after the last of them was started).
  for (const auto& c : cases) {
    if (!c.runs) {
      EXPECT_FALSE(std::filesystem::exists(p.folder.File(c.name + ".ran"))) << c.name;
    }
  }
}

// PATH as given while it lives.
class PathVariableAs {
 public:
  explicit PathVariableAs(const std::string& value) {
    const char* path = std::getenv("PATH");
    old_ = path ? path : "";
    ::setenv("PATH", value.c_str(), 1);
  }
  ~PathVariableAs() { ::setenv("PATH", old_.c_str(), 1); }
  PathVariableAs(const PathVariableAs&) = delete;
  PathVariableAs& operator=(const PathVariableAs&) = delete;

 private:
  std::string old_;
};

// The program's current folder while it lives.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

// However a launch line names its file (by its path, by a bare name found
// along PATH, by a bare name of the current folder), the file found decides:
// a program runs; a document, even with the execute bit and a "#!" line or a
// program inside, and a folder go to the opener, given whole. Without an
// opener the box names the one missing. A marker shows what ran.
TEST(PlayerOnX11, LaunchLinesDecideByTheFileFoundHoweverItIsNamed) {
  RealPlayer p;
  testsupport::FakeOpener opener;
  testsupport::TempFolder onPath, here;
  const PathVariableAs path(onPath.Path() + ":" + std::getenv("PATH"));
  const InFolder current(here.Path());
  const std::string touch = QStandardPaths::findExecutable("touch").toStdString();
  ASSERT_FALSE(touch.empty());

  enum class Kind { Script, Elf, Plain, Folder };
  const struct {
    std::string Name;
    Kind What;
    bool Runs;
  } kinds[] = {{"runme.txt", Kind::Script, false},
               {"pathelf.txt", Kind::Elf, false},
               {"x.sh", Kind::Script, true},
               {"plain.txt", Kind::Plain, false},
               {"docs", Kind::Folder, false}};
  // The names differ from way to way: a bare name is looked for along PATH first.
  enum class Way { ByPath, OnPath, Here };
  const struct {
    Way How;
    std::string Prefix;
    const testsupport::TempFolder& Folder;
  } ways[] = {{Way::ByPath, "path-", p.folder}, {Way::OnPath, "onpath-", onPath}, {Way::Here, "here-", here}};

  std::string macro;
  std::vector<std::vector<std::string>> opened;
  std::vector<std::string> ran, notRan;
  for (const auto& way : ways) {
    for (const auto& kind : kinds) {
      const std::string name = way.Prefix + kind.Name, file = way.Folder.File(name);
      const std::string marker = p.folder.File(name + ".ran");
      switch (kind.What) {
        case Kind::Script: testsupport::WriteMarkingDocument(way.Folder, name, marker); break;
        case Kind::Elf:
          std::filesystem::copy_file(touch, file);
          std::filesystem::permissions(file, std::filesystem::perms::owner_all);
          break;
        case Kind::Plain: way.Folder.Write(name, "Dear Ann"); break;
        case Kind::Folder: std::filesystem::create_directory(file); break;
      }
      // A program of the system makes its marker when it is given the marker's name.
      macro += "<LAUNCH:" + (way.How == Way::ByPath ? file : name) +
               (kind.What == Kind::Elf ? "<PARAM>" + marker : std::string()) + ">";
      (kind.Runs ? ran : notRan).push_back(marker);
      if (!kind.Runs)
        opened.push_back({way.How == Way::Here ? (std::filesystem::current_path() / name).string() : file});
    }
  }
  p.player.DoMacro(macro);
  EXPECT_FALSE(p.player.State.AbortFlag);

  EXPECT_TRUE(testsupport::WaitFor([&] { return opener.Calls().size() >= opened.size(); }));
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opener.CallsInAnyOrder(), opened);
  for (const std::string& marker : ran) {
    EXPECT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(marker); })) << marker;
  }
  for (const std::string& marker : notRan) {
    EXPECT_FALSE(std::filesystem::exists(marker)) << marker;
  }

  // No opener on PATH (neither xdg-open nor gio): the box names it, for a
  // document and for a folder, however named; the document still never runs.
  const PathVariableAs bare(onPath.Path());
  std::vector<std::string> told, expected;
  p.host.OnModal<player::TOnTopMessage>([&](player::TOnTopMessage& box) {
    told.push_back(box.Caption() + ": " + box.TheMessage.Caption());
    box.OkButton.Click();
  });
  for (const std::string& target : {p.folder.File("path-plain.txt"), p.folder.File("path-docs"),
                                    std::string("here-docs"), std::string("onpath-runme.txt")}) {
    p.player.State.AbortFlag = false;  // as each new play starts
    p.player.DoMacro("<LAUNCH:" + target + ">");
    expected.push_back("Launch Error: \"" + target +
                       "\" failed to launch because the desktop's opener (xdg-open) is missing. Macro will abort.");
  }
  EXPECT_EQ(told, expected);
  EXPECT_EQ(opener.Calls().size(), opened.size());
  EXPECT_FALSE(std::filesystem::exists(p.folder.File("onpath-runme.txt.ran")));
}

}  // namespace
