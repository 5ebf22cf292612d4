// The main of every test program. Before any test runs, the folders our
// programs and Qt find through the environment are pointed at a fresh folder
// of this process: the runtime folder (message sockets, kernel objects, Qt's
// own), the settings and data folders, and the user's XDG config and data
// folders. Tests that ctest runs side by side, and the session of whoever
// runs them, never meet there. A test that needs other folders sets its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/TempFolder.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::TempFolder own;
  const struct {
    const char* Variable;
    const char* Folder;
  } folders[] = {{"XDG_RUNTIME_DIR", "runtime"},
                 {"XDG_CONFIG_HOME", "config"},
                 {"XDG_DATA_HOME", "data"},
                 {"XDG_CACHE_HOME", "cache"},
                 {"KEYLOOM_CONFIG", "config/keyloom"},
                 {"KEYLOOM_HOME", "data/keyloom"}};
  for (const auto& f : folders) {
    const std::string path = own.File(f.Folder);
    // Mode 0700: a runtime folder others may enter is refused, by us and by Qt.
    if (::mkdir(path.c_str(), 0700) != 0 || ::setenv(f.Variable, path.c_str(), 1) != 0) return 2;
  }
  return RUN_ALL_TESTS();
}
