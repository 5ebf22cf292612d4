#pragma once
// "Capture Macro": a macro recorded by example. The dialog sets what LoomRun's
// hook engine records and how the capture ends; the engine then posts the
// script text one character at a time (WM_USER+3) to the editor's main
// window, which writes it into the capture file, and the stop key ends it
// (WM_USER+4): the text becomes the macro's script, or an overflow file the
// script types. The network lock taken by the command that opened the dialog
// is held until the capture ends.
//
// Built into the main window's library: the capture runs on its window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "editor/activation/AddMacro.h"
#include "editor/main/CaptureRequest.h"
#include "forms/Forms.h"
#include "foundation/CaptureFile.h"
#include "platform/Types.h"

namespace foundation {
class TTaskIcon;
}
namespace editor {
class TMainWin;
}

namespace editor::activation {

inline constexpr std::uint32_t kCaptureStepMsg = platform::WM_USER + 3;
inline constexpr std::uint32_t kCaptureDoneMsg = platform::WM_USER + 4;
inline constexpr std::string_view kLastActiveWindow = "***Last Active Window***";
inline constexpr std::string_view kNotRecordingText =
    "Keyloom is not running or is not watching the keyboard, so nothing could be captured.  Capture not started.";
inline constexpr std::string_view kNoCaptureFileText = "The capture file could not be created.  Capture not started.";
inline constexpr std::string_view kCaptureUnreadableText =
    "The captured keystrokes could not be read back.  The macro was left as it was.";
inline constexpr std::string_view kCaptureRunningText = "A capture is currently in progress.  Capture not allowed.";
inline constexpr std::string_view kNoTopProgramText =
    "The program in front when the capture ended is not known.  The macro stays global.";

// The capture of the editor's main window: what runs between the start and
// the stop key.
struct CaptureState {
  explicit CaptureState(TMainWin& main);
  ~CaptureState();

  // The macro being recorded.
  std::int32_t CaptureMacro = 0;
  // Set while no capture runs: steps and a second end are ignored.
  std::uint8_t CaptureDone = 1;
  std::int32_t CaptureSpeed = 1;
  foundation::TCaptureFile CaptureFile;
  std::uint8_t CaptureAsProgram = 0;
  std::string TopProgram;
  // Shown while recording; a right click on it ends the capture.
  std::unique_ptr<foundation::TTaskIcon> RecordTrayIcon;
  // Gives back the lock of the command that started the capture (1: the file changed).
  std::function<void(int changed)> ReleaseLock;
};

class TCaptureKeys : public forms::Form {
 public:
  TCaptureKeys(forms::Owner owner, TMainWin& main);

  // --- public fields ---
  std::int32_t StopMacro = 0;
  std::uint8_t GlobalTaken = 0;
  std::int32_t MacroNumber = 0;
  std::uint8_t IsRecapture = 0;
  // A new macro was counted.
  std::uint8_t Started = 0;
  // The capture was set up: the lock stays with it.
  std::uint8_t Begun = 0;

  void StartButtonClick();
  void DoKeyClick();
  void DoTheMouseClick();
  void ToScreenClick();
  void DoTimeClick();

  forms::Label Label1{*this, "Nickname", {8, 8, 80, 16}};
  forms::Edit NickName{*this, {90, 6, 290, 21}};
  forms::Label HotKeyLabel{*this, "", {8, 34, 372, 16}};
  forms::Label HotLabel2{*this, "", {8, 52, 372, 16}};
  forms::Label HotLabel3{*this, "", {8, 70, 372, 16}};
  forms::CheckBox DoKey{*this, "Capture &Keystrokes", {8, 94, 280, 20}};
  forms::CheckBox DoDouble{*this, "Capture &Double <ALT> for Menus", {24, 116, 280, 20}};
  forms::CheckBox DoTheMouse{*this, "Capture &Mouse", {8, 138, 280, 20}};
  forms::GroupBox RelativeBox{*this, "Relative to", {24, 160, 356, 44}};
  forms::RadioButton ToScreen{RelativeBox, "Sc&reen", {8, 18, 100, 20}};
  forms::RadioButton ToWindow{RelativeBox, "&Window", {120, 18, 100, 20}};
  forms::RadioButton ToPosition{RelativeBox, "Positio&n", {232, 18, 110, 20}};
  forms::CheckBox ClicksOnly{*this, "Onl&y Capture Mouse Clicks", {24, 208, 280, 20}};
  forms::CheckBox DoSize{*this, "Capture Window Si&ze", {24, 230, 280, 20}};
  forms::CheckBox DoTime{*this, "Captur&e At", {8, 252, 280, 20}};
  forms::Panel SpeedPanel{*this, {24, 274, 356, 48}};
  forms::RadioButton ActualSpeed{SpeedPanel, "&Actual Speed", {0, 2, 170, 20}};
  forms::RadioButton HalfSpeed{SpeedPanel, "&Half Speed", {180, 2, 170, 20}};
  forms::RadioButton DoubleSpeed{SpeedPanel, "Do&uble Speed", {0, 26, 170, 20}};
  forms::RadioButton QuadSpeed{SpeedPanel, "&Quadruple Speed", {180, 26, 170, 20}};
  forms::GroupBox ScopeBox{*this, "Scope", {8, 326, 372, 44}};
  forms::RadioButton GlobalButton{ScopeBox, "&Global", {8, 18, 100, 20}};
  forms::RadioButton ProgramButton{ScopeBox, "&Program", {120, 18, 100, 20}};
  forms::Label Label2{*this, "Start capturing in", {8, 378, 372, 16}};
  forms::ComboBox ProgList{*this, {8, 396, 372, 21}, forms::ComboStyle::DropDownList};
  forms::Button StartButton{*this, "&Start Capture", {8, 428, 120, 25}};
  forms::Button CancelButton{*this, "&Cancel", {134, 428, 120, 25}};
  forms::Button Button1{*this, "&Help", {260, 428, 120, 25}};

 protected:
  void FormShow() override;

 private:
  TMainWin& main_;
};

// Add Macro's "&Capture Macro": the dialog for the new macro of `call`; once
// started, the macro is appended (the count raised once) and recorded, and
// the capture's end writes it and gives DoAdd's lock back.
TNewMacroResult CaptureNewMacro(TMainWin& main, TNewMacroCall& call);

// "Recapt&ure Macro": the selected macro recorded anew. Cancel leaves it and
// gives the lock back; a started capture keeps the lock until its end.
void DoCapture(TMainWin& main);

// Whether LoomRun runs and watches the keyboard, so that a capture records.
bool CaptureCanRecord(TMainWin& main);
// A capture of the main window is running.
bool Capturing(const TMainWin& main);
// A capture is running, the main window's or another program's.
bool CaptureInProgress(TMainWin& main);
// The capture settings of `request` into the table image, pushed to the hook library.
void PushCaptureSettings(TMainWin& main, const CaptureRequest& request);

// The Quick Wizard's capture by example, after the wizard closed with the
// new macro in `CurMacro`: the macro is appended (the count raised once) and
// recorded, started in the window `request` names; the capture's end writes
// its script and calls `release` to give the wizard's lock back. False (told
// in a box, nothing appended) when it could not start; the caller then
// gives the lock back itself.
bool CaptureWizardMacro(TMainWin& main, CaptureRequest request, std::function<void(int changed)> release);

// WM_USER+3 and WM_USER+4 from the hook engine.
void CaptureStepMsg(TMainWin& main, platform::WParam wp, platform::LParam lp);
void CaptureDoneMsg(TMainWin& main, platform::WParam wp);

}  // namespace editor::activation
