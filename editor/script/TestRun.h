#pragma once
// "Test &Run Macro": the script as it stands is written to KLTEMP.QLX in the
// data folder and LoomRun is started with "/QLX" and that path (a second
// LoomRun hands the file to the running one, which plays it as one macro).
// The editor neither waits nor saves anything. The file may hold enciphered
// text and passwords: it is private to the user and removed at the next test
// run and when the script editor closes.
#include <string>
#include <string_view>

#include "forms/Forms.h"

namespace editor::script {

inline constexpr std::string_view kTestRunFile = "KLTEMP.QLX";
inline constexpr std::string_view kPlayerProgram = "LoomRun";

class TestRunFile {
 public:
  TestRunFile() = default;
  ~TestRunFile();
  TestRunFile(const TestRunFile&) = delete;
  TestRunFile& operator=(const TestRunFile&) = delete;

  // Writes `script` to KLTEMP.QLX in `progDir` and starts the player on it;
  // false after an "Error" box over `owner` when the file could not be
  // written or the player could not be started.
  bool Run(forms::Form& owner, const std::string& progDir, std::string_view script);
  // Removes the file of the last run, if any.
  void Remove();

 private:
  std::string path_;
};

}  // namespace editor::script
