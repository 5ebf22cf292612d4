#include "foundation/ProgramData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "foundation/FileBytes.h"
#include "foundation/Utils.h"
#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

// The shipped files come from share/keyloom-program beside an installed
// program's bin folder, else (a program run from its build tree) from the
// source tree.
TEST(ProgramData, IsTheInstalledFolderElseTheSourceTree) {
  testsupport::TempFolder temp;
  ASSERT_TRUE(std::filesystem::create_directories(temp.File("usr/share/keyloom-program")));
  ASSERT_TRUE(std::filesystem::create_directories(temp.File("build/apps")));
  const std::string source = ProgramDataDir(temp.File("build/apps"));
  EXPECT_TRUE(FileExists(source + "/help/index.html")) << source;
  EXPECT_TRUE(FileExists(source + "/Samples.Klx")) << source;
  const struct {
    std::string ExecutableDir, Want;
  } cases[] = {
      {temp.File("usr/bin"), temp.File("usr/share/keyloom-program")},
      {temp.File("build/apps"), source},
      {"", source},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramDataDir(c.ExecutableDir), c.Want) << c.ExecutableDir;
}


// A new file is the user's alone whatever the process's mask allows, and a
// name that is taken keeps its file; nothing half-made is left beside it.
TEST(ProgramData, AUserFileIsNewAndPrivateAndNeverTakesTheNameOfOneThere) {
  testsupport::TempFolder temp;
  temp.Write("Samples.Klx", "mine");
  const mode_t mask = ::umask(0);
  struct Case {
    const char* Name;
    std::string Path;
    bool Made;
    const char* After;  // the bytes at the path afterwards, if any
  } cases[] = {
      {"new", temp.File("New.Klx"), true, "shipped"},
      {"taken", temp.File("Samples.Klx"), false, "mine"},
      {"no folder", temp.File("missing/New.Klx"), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CreateUserFile(c.Path, "shipped"), c.Made);
    EXPECT_EQ(ReadFileBytes(c.Path), c.After ? std::optional<std::string>(c.After) : std::nullopt);
  }
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(temp.File("New.Klx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.Path())) ++files;
  EXPECT_EQ(files, 2);
}

}  // namespace
}  // namespace foundation
