#pragma once
// "Test &Run Macro": the script as it stands is written to KLTEMP.QLX in the
// data folder and LoomRun is started with "/QLX" and that path (a second
// LoomRun hands the file to the running one, which plays it as one macro).
//
// A test run never plays into the editor. The script editor steps aside: it
// and the windows it was opened over are minimised, and it takes no keys or
// clicks, so that the window the user was in before gets the focus. Once the
// focus has left the editor LoomRun is started, and when LoomRun says that
// the play is over (every key of it gone out) or that it did not play, the
// editor comes back in front with the focus where it was. Until then no
// other run starts and the editor does not close. Nothing is saved.
//
// The file may hold enciphered text and passwords: it is private to the user
// and removed at the next test run and when the script editor closes.
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/Forms.h"

namespace editor {
class MainLink;
}

namespace editor::script {

inline constexpr std::string_view kTestRunFile = "KLTEMP.QLX";
inline constexpr std::string_view kPlayerProgram = "LoomRun";
// How long the editor waits for the focus to leave it; LoomRun is started
// then all the same (the editor takes no input meanwhile).
inline constexpr std::uint32_t kTestRunLeaveMs = 1000;
// How long the editor waits for LoomRun to take the file up: a LoomRun that
// the run itself started plays it 5 s after its start.
inline constexpr std::uint32_t kTestRunTakeUpMs = 20000;

class TestRunner {
 public:
  // `editor` is the window that steps aside.
  TestRunner(forms::Form& editor, MainLink& link);
  ~TestRunner();
  TestRunner(const TestRunner&) = delete;
  TestRunner& operator=(const TestRunner&) = delete;

  // Writes `script` to KLTEMP.QLX in `progDir` and sets the run going; false
  // after an "Error" box when the file could not be written, and false
  // without a word while a run is under way.
  bool Start(const std::string& progDir, std::string_view script);
  // From the start until the editor is back.
  bool Running() const { return phase_ != Phase::Idle; }
  // Removes the file of the last run, if any; never while a run is under way.
  void Remove();

 private:
  enum class Phase { Idle, Leaving, Waiting, Playing };
  void Tick();
  // The focus has left the editor (or the wait for it is over): LoomRun is started.
  void Launch();
  // LoomRun's word on a single-macro file (foundation::TSingleMacroPlay).
  void Heard(std::int64_t what);
  void Back();

  forms::Form& editor_;
  MainLink& link_;
  forms::Timer timer_;
  Phase phase_ = Phase::Idle;
  std::uint32_t since_ = 0;  // the tick count when the phase began
  std::string path_;
};

}  // namespace editor::script
