#pragma once
// The sound, video and audio-device dialogs: speaker and MIDI volume, video
// clips, audio CD control and sounds. The sound dialog also edits the alarm
// that the player sounds before a timed macro, in the settings instead of a
// token.
#include <string>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "foundation/Settings.h"

namespace editor {
class MainLink;
}

namespace platform {
class Platform;
}

namespace editor::commands {

// What the sound card offers now, one line a control (volume, mute, treble
// and bass of the speakers, then the synthesizer's volume and mute), for
// the box "Audio Device" of the dialogs that test the system's sound.
std::string AudioDeviceReport(platform::Platform& desktop);

class TDoVolume : public CommandDialog {
 public:
  explicit TDoVolume(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 484, 250}};
  forms::RadioButton AudioOff{Commands, "Audio &Volume Off", {8, 18, 230, 20}};
  forms::RadioButton AudioOn{Commands, "Audio Volume On &Full", {8, 40, 230, 20}};
  forms::RadioButton AudioUp{Commands, "Move Audio Volume &Up", {8, 62, 230, 20}};
  forms::RadioButton AudioDown{Commands, "Move Audio Volume &Down", {8, 84, 230, 20}};
  forms::RadioButton AudioMute{Commands, "&Toggle Audio Mute", {8, 106, 230, 20}};
  forms::RadioButton AudioLeft{Commands, "Move Audio Balance to &Left", {8, 128, 230, 20}};
  forms::RadioButton AudioRight{Commands, "Move Audio Balance to &Right", {8, 150, 230, 20}};
  forms::RadioButton AudioCenter{Commands, "C&enter Audio Balance", {8, 172, 230, 20}};
  forms::RadioButton TrebleUp{Commands, "Move Treble Volume U&p", {8, 194, 230, 20}};
  forms::RadioButton TrebleDown{Commands, "Move Treble Volume Do&wn", {8, 216, 230, 20}};
  forms::RadioButton MIDIOff{Commands, "&MIDI Volume Off", {246, 18, 230, 20}};
  forms::RadioButton MIDIOn{Commands, "M&IDI Volume On Full", {246, 40, 230, 20}};
  forms::RadioButton MIDIUp{Commands, "Move MIDI Volume Up", {246, 62, 230, 20}};
  forms::RadioButton MIDIDown{Commands, "Move MIDI Volume Dow&n", {246, 84, 230, 20}};
  forms::RadioButton MIDIMute{Commands, "To&ggle MIDI Mute", {246, 106, 230, 20}};
  forms::RadioButton MIDILeft{Commands, "Move MIDI Balance to Left", {246, 128, 230, 20}};
  forms::RadioButton MIDIRight{Commands, "Move MIDI Balance to Right", {246, 150, 230, 20}};
  forms::RadioButton MIDICenter{Commands, "Center MIDI Balance", {246, 172, 230, 20}};
  forms::RadioButton BassUp{Commands, "Move &Bass Volume Up", {246, 194, 230, 20}};
  forms::RadioButton BassDown{Commands, "Move Ba&ss Volume Down", {246, 216, 230, 20}};
  forms::Label Note{*this,
                    "NOTE: Not all commands will be available on a given computer.  Support of these commands is "
                    "dependent upon the Audio Device in your computer.",
                    {8, 264, 484, 32}};
  forms::Button Button1{*this, "Click Here To Test Your Computer's Capabilities", {100, 300, 300, 25}};

  int Kind = 0;

  // The radio buttons in the order of their kinds 1 … 20.
  std::vector<forms::RadioButton*> Buttons();
  // Reports which of the sound mixer's controls this computer has, one line
  // per control, in an "Audio Device" box.
  void Button1Click();
};

class TDoAVI : public CommandDialog {
 public:
  explicit TDoAVI(forms::Owner owner);

  forms::GroupBox FileGroup{*this, "AVI FILE", {8, 8, 404, 70}};
  forms::Label PathLabel{FileGroup, "File Path/Name", {8, 18, 200, 16}};
  forms::Edit ProgPath{FileGroup, {8, 36, 310, 21}};
  forms::Button BrowseButton{FileGroup, "&Browse", {326, 34, 70, 25}};
  forms::RadioButton Immediate{*this, "&Play Immediately", {16, 86, 300, 20}};
  forms::RadioButton ExitDone{*this, "Play &Immediately && Exit When Done", {16, 108, 300, 20}};
  forms::RadioButton WaitPlay{*this, "&Wait To Play", {16, 130, 300, 20}};

  std::string FilePath;
  int Kind = 0;

  void BrowseButtonClick();
};

class TDoCDRom : public CommandDialog {
 public:
  explicit TDoCDRom(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 300, 140}};
  forms::RadioButton CDPlay{Commands, "&Play", {8, 18, 140, 20}};
  forms::RadioButton CDStop{Commands, "&Stop", {8, 40, 140, 20}};
  forms::RadioButton CDPause{Commands, "P&ause", {8, 62, 140, 20}};
  forms::RadioButton CDNext{Commands, "&Next Track", {8, 84, 140, 20}};
  forms::RadioButton CDPrev{Commands, "P&revious Track", {8, 106, 140, 20}};
  forms::RadioButton CDGoTo{Commands, "&Go To Track", {152, 18, 140, 20}};
  forms::RadioButton CDStep{Commands, "S&tep", {152, 40, 140, 20}};
  forms::RadioButton CDBack{Commands, "&Back", {152, 62, 140, 20}};
  forms::RadioButton CDEject{Commands, "&Eject", {152, 84, 140, 20}};
  forms::RadioButton CDClose{Commands, "Close CD &Tray", {152, 106, 140, 20}};
  forms::Panel Panel3{*this, {8, 154, 300, 30}};
  forms::Label TrackLabel{Panel3, "Track Number", {4, 6, 110, 16}};
  forms::Edit Track{Panel3, {120, 4, 50, 21}};

  int Kind = 0;
  int NumberValue = 0;

  std::vector<forms::RadioButton*> Buttons();
};

class TDoSound : public CommandDialog {
 public:
  explicit TDoSound(forms::Owner owner);

  forms::RadioButton Beep{*this, "&Beep", {16, 10, 200, 20}};
  forms::RadioButton WaveFile{*this, "&Wave File", {16, 34, 200, 20}};
  forms::Edit ProgPath{*this, {32, 58, 290, 21}};
  forms::Button Browse{*this, "&Browse", {330, 56, 70, 25}};
  forms::CheckBox WaitFor{*this, "Wait for wave file to &finish", {32, 86, 250, 20}};
  forms::Button Test{*this, "&Test", {330, 84, 70, 25}};

  // Set by the opener: edit the alarm sound of the scheduler in `Settings`
  // (the opener saves them) instead of building a token.
  bool IsAlarm = false;
  foundation::TSettingsRec* Settings = nullptr;

  int Kind = 0;
  std::string FilePath;
  bool WaitForEnd = false;

  void BrowseClick();
  void TestClick();

 protected:
  void FormShow() override;

 private:
  void AlarmOkClick();
  // The trimmed path names a file; otherwise the refusal is shown.
  bool WaveFound();
};

// The main window's "&Alarm": the scheduler's alarm sound edited, then the
// [Scheduler] section saved and the player told to read it again.
void EditAlarmSound(forms::Owner owner, MainLink& link);

// The script editor's rows for these dialogs.
std::vector<BridgeRow> MediaBridges();

}  // namespace editor::commands
