/*
 * Owns a uniquely named folder from construction to destruction; the constructor throws when none
 * can be made.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "keyloom-XXXXXX").string();
  // mkdtemp replaces the X's within the string itself, so the path is taken only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(std::string_view name, std::string_view content) const {
  std::ofstream(File(name), std::ios::binary) << content;
}

std::string TempFolder::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream text;
  // A missing file reads as an empty string, just like an empty one.
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
