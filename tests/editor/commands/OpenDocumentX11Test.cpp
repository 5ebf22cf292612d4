// Opening files on a real X server: "Edit In Notepad", Explore and the help
// pages hand the file to the desktop's opener and never run it, even an
// executable text file with a "#!" line (every file on some mounts is).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/commands/TextDialogs.h"
#include "foundation/DesktopHelp.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace {

class OpenDocumentX11 : public x11test::DesktopFixture {
 protected:
  testsupport::TempFolder files;
  testsupport::FakeOpener opener;
  platform::x11::X11Desktop desktop{{settings.Path()}};
  forms::TestHost host;
  forms::Context context{desktop, host};
};

TEST_F(OpenDocumentX11, EditInNotepadExploreAndHelpOpenTheFileWithoutRunningIt) {
  testsupport::WriteMarkingDocument(files, "notes.txt", files.File("ran"));
  std::filesystem::create_directory(files.File("help"));
  testsupport::WriteMarkingDocument(files, "help/index.html", files.File("ran"));

  editor::commands::TDoTextInsert dialog(context);
  dialog.ProgPath.SetText(files.File("notes.txt"));
  dialog.EditText.Click();
  EXPECT_TRUE(desktop.System().ExploreFolder(files.File("notes.txt")));
  std::vector<std::string> failures;
  foundation::OpenHelpTopic(files.Path(), {}, desktop,
                            [&](const foundation::HelpFailure& failed) { failures.push_back(failed.Text); });

  std::vector<std::vector<std::string>> expected{
      {files.File("notes.txt")}, {files.File("notes.txt")}, {files.File("help/index.html")}};
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(testsupport::WaitFor([&] { return opener.Calls().size() >= expected.size(); }));
  EXPECT_EQ(opener.CallsInAnyOrder(), expected);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_TRUE(failures.empty());
  EXPECT_FALSE(std::filesystem::exists(files.File("ran")));
}

}  // namespace
