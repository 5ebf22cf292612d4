#pragma once
// "Test &Run Macro": the script as it stands is written to KLTEMP.QLX in the
// data folder and LoomRun is started with "/QLX" and that path (a second
// LoomRun hands the file to the running one, which plays it as one macro).
//
// A test run never plays into the editor, and plays only into the window the
// user worked in before the editor, which the run remembers at its start. The
// script editor takes no keys or clicks from then on, and stays where it is
// for the desktop's double-click time: the second click of a double click
// lands on it, not on whatever lies under the button once it is gone. Then it
// steps aside: it and the windows it was opened over are minimised. Once the
// focus has left the editor, the remembered window is brought to the front
// (should the focus have gone elsewhere) and LoomRun is started. When LoomRun
// says that the play is over (every key of it gone out) or that it did not
// play, the editor comes back in front with the focus where it was. When
// another macro plays, LoomRun does not play the file: the editor stays
// aside until that macro has typed its last key, then comes back and says
// why nothing ran. Until it is back no other run starts and the editor does
// not close. Nothing is saved.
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
// How long after the start the editor waits for the focus to leave it;
// LoomRun is started then all the same (the editor takes no input meanwhile).
inline constexpr std::uint32_t kTestRunLeaveMs = 1000;
// How long the editor waits for LoomRun to take the file up: a LoomRun that
// the run itself started plays it 5 s after its start.
inline constexpr std::uint32_t kTestRunTakeUpMs = 20000;
inline constexpr std::string_view kAnotherPlaysText = "The macro was not run because another macro was playing.";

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
  // The editor comes back now, whatever LoomRun does with the file.
  void Back();

 private:
  enum class Phase {
    Idle,
    Holding,  // the editor stays where it is for the double-click time
    Leaving,  // the editor has stepped aside; the focus is to leave it
    Waiting,  // LoomRun started: its word on the file is to come
    Blocked,  // another macro plays: LoomRun tells when it is over
    Playing,
  };
  void Tick();
  // The focus has left the editor (or the wait for it is over): LoomRun is started.
  void Launch();
  // LoomRun's word on a single-macro file (foundation::TSingleMacroPlay).
  void Heard(std::int64_t what);
  // Whether LoomRun's window is there.
  bool PlayerRuns();

  forms::Form& editor_;
  MainLink& link_;
  forms::Timer timer_;
  Phase phase_ = Phase::Idle;
  std::uint32_t since_ = 0;  // the tick count when the run, or its play, began
  std::string path_;
  platform::Hwnd target_ = platform::kNoWindow;  // the window the user worked in before the editor
};

}  // namespace editor::script
