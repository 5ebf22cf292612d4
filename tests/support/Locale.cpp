/*
 * Tries the installed German locale first and only if that fails builds one with localedef in a
 * temporary folder, points LOCPATH at it and tries again. The constructor saves the current
 * locale's name, which the destructor puts back. LOCPATH stays set, so a later object's first try
 * can find the compiled copy.
 */
#include "tests/support/Locale.h"

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace testsupport {
namespace {

constexpr const char* kName = "de_DE.UTF-8";

// One compiled copy per test program, kept for its lifetime.
bool CompilePrivately(std::string* why) {
  static const struct Folder {
    Folder() {
      std::string d = (std::filesystem::temp_directory_path() / "keyloom-locale-XXXXXX").string();
      if (mkdtemp(d.data())) path = d;
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  } folder;
  const std::string& dir = folder.path;
  if (dir.empty()) {
    *why = "no temporary folder for the locale";
    return false;
  }
  const std::string target = dir + "/" + kName;
  if (!std::filesystem::exists(target)) {
    const std::string cmd = "localedef -i de_DE -f UTF-8 " + target + " >/dev/null 2>&1";
    // localedef can return non-zero for mere warnings although it wrote the locale, so it has
    // failed only when the target is absent too.
    if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(target)) {
      *why = "de_DE.UTF-8 is not generated and localedef could not build it (package locales)";
      return false;
    }
  }
  setenv("LOCPATH", dir.c_str(), 1);
  return true;
}

}  // namespace

GermanLocale::GermanLocale() {
  const char* current = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the returned string.
  previous_ = current ? current : "C";
  if (std::setlocale(LC_ALL, kName)) {
    active_ = true;
    return;
  }
  if (!CompilePrivately(&why_)) return;
  if (std::setlocale(LC_ALL, kName)) {
    active_ = true;
    return;
  }
  why_ = "de_DE.UTF-8 could not be selected";
}

GermanLocale::~GermanLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

}  // namespace testsupport
