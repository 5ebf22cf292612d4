/*
 * Builds the dialogs for speaker, video, CD and sound commands, and supplies the rows that open
 * them. Each constructor fills a DialogDescription that ties radio buttons to kind numbers, token
 * ids, checks and field bindings, then hands it to Describe. The openers in MediaBridges create a
 * dialog, preset it from the script line or from the kind asked for, show it modally and return
 * its TokenText. The sound dialog has a second use: with IsAlarm and Settings set before it is
 * shown, its OK button writes the scheduler's alarm settings and builds no token.
 */
#include "editor/commands/MediaDialogs.h"

#include <QLoggingCategory>
#include <array>
#include <limits>
#include <string_view>

#include "editor/main/MainLink.h"
#include "foundation/MidiMixer.h"
#include "foundation/ProgramContext.h"

Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

namespace editor::commands {
namespace {

// An infinite upper bound leaves only the lower limit of a number check in force; the edit's
// maximum length then caps what can be typed.
constexpr double kHuge = std::numeric_limits<double>::infinity();
// Shared by the token check and by WaveFound, so both refuse a missing file in the same words.
constexpr char kNoWave[] = "Specified WAV File does not exist.  Please correct.";
// Paths leave room for the token around them within a script line's 255.
constexpr int kPathLength = 240;

// Whether the reopened line is a command these dialogs can read back.
bool Reopen(CommandDialog& d, const BridgeCall& call) {
  // The tests run left to right, so the record is read only when there is a line and it is a
  // command. A false result sends the opener to its own starting values for the kind.
  return call.Line && call.Line->Form == script::LineForm::Command && d.PresetFromToken(call.Line->Record);
}

}  // namespace

// ---------------------------------------------------------------- TDoVolume

std::vector<forms::RadioButton*> TDoVolume::Buttons() {
  // The position in this list is the contract: entry i pairs with kIds[i] in the constructor and
  // gets kind i + 1, and MediaBridges picks a button by the same position. AudioCenter at index 7
  // is thus kind 8.
  return {&AudioOff,    &AudioOn,   &AudioUp,  &AudioDown, &AudioMute, &AudioLeft, &AudioRight,
          &AudioCenter, &TrebleUp,  &TrebleDown, &MIDIOff, &MIDIOn,    &MIDIUp,    &MIDIDown,
          &MIDIMute,    &MIDILeft,  &MIDIRight, &MIDICenter, &BassUp,  &BassDown};
}

TDoVolume::TDoVolume(forms::Owner owner) : CommandDialog(owner, "Speaker Controls", 500, 370) {
  HelpKeyword = "Speaker Controls";
  Note.SetWordWrap(true);
  Button1.OnClick = [this] { Button1Click(); };
  // Runs parallel to Buttons(), so a change to one needs the same change in the other. Index 8,
  // for example, joins TrebleUp to TrebUp as kind 9.
  static constexpr std::array<TokenId, 20> kIds = {
      TokenId::AudOff,  TokenId::AudOn,    TokenId::AudUp,   TokenId::AudDown,  TokenId::AudMute,
      TokenId::AudLeft, TokenId::AudRight, TokenId::AudCenter, TokenId::TrebUp, TokenId::TrebDown,
      TokenId::MidiOff, TokenId::MidiOn,   TokenId::MidiUp,  TokenId::MidiDown, TokenId::MidiMute,
      TokenId::MidiLeft, TokenId::MidiRight, TokenId::MidiCenter, TokenId::BassUp, TokenId::BassDown};
  const std::vector<forms::RadioButton*> buttons = Buttons();
  DialogDescription d;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    d.Choices.emplace_back(buttons[i], static_cast<int>(i) + 1, std::vector<TokenId>{kIds[i]});
  d.Defaults = {{&AudioOff, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  Describe(std::move(d));
}

std::string AudioDeviceReport(platform::Platform& desktop) {
  // The mixer is opened for the test alone: what the sound card offers now.
  foundation::TMidiMixer mixer(desktop);
  // Only EMMError is absorbed. The report goes on after it, and HasControl answers from whatever
  // the mixer holds by then.
  try {
    mixer.Loaded();
  } catch (const foundation::EMMError& e) {
    // A control the card failed to report counts as missing.
    qCWarning(lcDialogs) << "mixer:" << e.what();
  }
  struct Test {
    int Control;
    std::string_view Name;
  };
  // A row added here adds a line to the report, in the same position.
  static constexpr Test kTests[] = {{foundation::mcSpeakersVolume, "Audio Volume and Balance Control"},
                                    {foundation::mcSpeakersMute, "Audio Mute"},
                                    {foundation::mcSpeakersTreble, "Audio Treble"},
                                    {foundation::mcSpeakersBass, "Audio Bass"},
                                    {foundation::mcSynthVolume, "MIDI Volume and Balance Control"},
                                    {foundation::mcSynthMute, "MIDI Mute"}};
  std::string text;
  for (const Test& t : kTests) {
    text += t.Name;
    text += mixer.HasControl(t.Control) ? " Supported." : " NOT Supported.";
    text += "\n\r";
  }
  return text;
}

void TDoVolume::Button1Click() { MessageBox(AudioDeviceReport(Ctx().Platform()), "Audio Device"); }

// ------------------------------------------------------------------- TDoAVI

TDoAVI::TDoAVI(forms::Owner owner) : CommandDialog(owner, "Play a Video Clip", 420, 196) {
  HelpKeyword = "AVI Files";
  ProgPath.SetMaxLength(kPathLength);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  // A path is its own short form here, so the clip's path goes in as typed.
  const Check exists = check::FileExists(ProgPath, "Specified AVI File does not exist.  Please correct.");
  // Kept by the choices after the constructor has returned, so it captures only the dialog. The
  // builder below may capture locals by reference because it runs only inside the constructor.
  auto outputs = [this](const TokenFields& f) { FilePath = f.Text("file"); };
  auto choice = [&](forms::RadioButton* radio, int kind, TokenId id) {
    Choice c{radio, kind, {id}};
    c.Focus = &ProgPath;
    c.Checks = {exists};
    c.Bindings = {bind::Trimmed("file", ProgPath)};
    c.Outputs = outputs;
    return c;
  };
  DialogDescription d;
  d.Choices = {choice(&Immediate, 1, TokenId::AviI), choice(&ExitDone, 2, TokenId::AviE),
               // With neither of the others checked the clip waits to play.
               choice(nullptr, 3, TokenId::Avi)};
  // This choice has no radio button of its own, so reading a token back must check WaitPlay here.
  // The writing half is empty because the token id alone says that the clip waits.
  d.Choices.back().Bindings.push_back(bind::Hook([](TokenFields&) {}, [this](const TokenFields&) {
    WaitPlay.SetChecked(true);
  }));
  d.Defaults = {{&Immediate, "1"}};
  d.KindOutput = &Kind;
  d.Focus = &ProgPath;
  Describe(std::move(d));
}

void TDoAVI::BrowseButtonClick() { BrowseFile(ProgPath, "AVI File", "AVI File (*.AVI)|*.AVI", "AVI", true); }

// ----------------------------------------------------------------- TDoCDRom

std::vector<forms::RadioButton*> TDoCDRom::Buttons() {
  // MediaBridges indexes this list with the kind less 56, and the constructor pairs it with kIds.
  // Kind 61 gives index 5, CDGoTo, whose own Kind is 6.
  return {&CDPlay, &CDStop, &CDPause, &CDNext, &CDPrev, &CDGoTo, &CDStep, &CDBack, &CDEject, &CDClose};
}

TDoCDRom::TDoCDRom(forms::Owner owner) : CommandDialog(owner, "Audio CD Controls", 316, 227) {
  HelpKeyword = "CDROM Commands";
  static constexpr std::array<TokenId, 10> kIds = {TokenId::CdPlay, TokenId::CdStop,  TokenId::CdPause,
                                                   TokenId::CdNext, TokenId::CdPrev,  TokenId::CdGoto,
                                                   TokenId::CdStep, TokenId::CdBack, TokenId::CdEject,
                                                   TokenId::CdClose};
  const std::vector<forms::RadioButton*> buttons = Buttons();
  DialogDescription d;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The plain commands use the short form, with the buttons moved up into the space of the
    // number panel. The numbered ones push both measures down by 34: 160 to 194 and 193 to 227.
    Choice c{buttons[i], static_cast<int>(i) + 1, {kIds[i]}};
    c.ButtonTop = 160;
    c.ClientHeight = 193;
    // Clears the number so that a command without one does not leave an earlier value behind.
    c.Outputs = [this](const TokenFields&) { NumberValue = 0; };
    d.Choices.push_back(std::move(c));
  }
  // Go to, step and back take their number from the one edit.
  auto numbered = [&](std::size_t i, std::string_view field, const char* message) {
    // Replaces the plain settings made in the loop, so it must run after the choices exist.
    Choice& c = d.Choices[i];
    c.Shown = {&Panel3};
    c.ButtonTop = 194;
    c.ClientHeight = 227;
    c.Focus = &Track;
    c.Checks = {check::Integer(Track, message, 1, kHuge)};
    c.Bindings = {bind::Number(field, Track)};
    // The stored function keeps `field` as a view, which must outlive the constructor; the string
    // literals passed below do.
    c.Outputs = [this, field](const TokenFields& f) { NumberValue = f.Int32(field); };
  };
  // The indexes are positions in Buttons(): 5 is CDGoTo, 6 CDStep and 7 CDBack. Reordering that
  // list without changing these would ask for a number on the wrong commands.
  numbered(5, "track", "Invalid track number specified.  Please correct.");
  numbered(6, "seconds", "Invalid seconds specified.  Please correct.");
  numbered(7, "seconds", "Invalid seconds specified.  Please correct.");
  d.Panels = {&Panel3};
  d.Defaults = {{&CDPlay, "1"}, {&Track, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  d.Layout = [this] {
    // The player reads a track in two digits and seconds in three.
    TrackLabel.SetCaption(CDGoTo.Checked() ? "Track Number" : "Seconds");
    Track.SetMaxLength(CDGoTo.Checked() ? 2 : 3);
  };
  Describe(std::move(d));
}

// ----------------------------------------------------------------- TDoSound

TDoSound::TDoSound(forms::Owner owner) : CommandDialog(owner, "Set Sound", 410, 150) {
  HelpKeyword = "Set Sound";
  ProgPath.SetMaxLength(kPathLength);
  Browse.OnClick = [this] { BrowseClick(); };
  Test.OnClick = [this] { TestClick(); };

  // Carries no check on the path, so text left in the file edit cannot hold up a beep.
  Choice beep{&Beep, 1, {TokenId::Beep}};
  beep.Focus = &Beep;
  Choice wave{&WaveFile, 2, {TokenId::Wav1, TokenId::Wav2}};
  // Returns an index into the two ids above: 0 is Wav1, which waits for the end, and 1 is Wav2,
  // which does not. The order of the ids therefore matters.
  wave.PickId = [this] { return WaitFor.Checked() ? std::size_t{0} : std::size_t{1}; };
  wave.Checks = {check::FileExists(ProgPath, kNoWave)};
  // Waiting is not a field of the token but part of its id. PickId writes it, so the hook has only
  // the reading half to do.
  wave.Bindings = {bind::Trimmed("file", ProgPath),
                   bind::Hook([](TokenFields&) {},
                              [this](const TokenFields& f) { WaitFor.SetChecked(f.Id == TokenId::Wav1); })};
  wave.Outputs = [this](const TokenFields& f) {
    FilePath = f.Text("file");
    WaitForEnd = f.Id == TokenId::Wav1;
  };

  DialogDescription d;
  d.Choices = {std::move(beep), std::move(wave)};
  d.Defaults = {{&Beep, "1"}};
  d.KindOutput = &Kind;
  Describe(std::move(d));
  // The alarm writes the settings instead of a token.
  OkButton.OnClick = [this] {
    // Tested at the click and not in the constructor, because the opener sets IsAlarm only after
    // the dialog is built.
    if (IsAlarm) AlarmOkClick();
    else OkButtonClick();
  };
}

// In alarm mode the settings are put into the controls before the base class shows the form; the
// help button is hidden after it.
void TDoSound::FormShow() {
  if (IsAlarm && Settings) {
    Beep.SetCaption("None");
    if (Settings->UseWaveFile) WaveFile.SetChecked(true);
    else Beep.SetChecked(true);
    // Loaded even when the alarm is set to "None", so the remembered file is there if the user
    // turns to Wave File.
    ProgPath.SetText(Settings->WaveFile.View());
    WaitFor.SetChecked(Settings->WaveFileWait);
    SetCaption("Scheduler Alarm");
    // Cleared so that the values just loaded stand instead of the constructor's default, Beep.
    UseDefaults = false;
  }
  CommandDialog::FormShow();
  // The alarm is no command: it has no help topic.
  if (IsAlarm && Settings) {
    HelpButton.Hide();
    HelpButton.SetEnabled(false);
  }
}

// Runs the wave choice's file check directly, for the alarm's OK and the Test button, which do not
// go through OkButtonClick. On failure the focus returns to the path.
bool TDoSound::WaveFound() {
  if (check::FileExists(ProgPath, kNoWave).Passes()) return true;
  MessageBox(kNoWave, "Error");
  ProgPath.SetFocus();
  return false;
}

// The modal result is set only on success, so a refused path keeps the dialog open. The file is
// checked before anything is written, which leaves the settings untouched after a refusal.
void TDoSound::AlarmOkClick() {
  if (!Settings) return;
  if (!WaveFile.Checked()) {
    // "None" silences the alarm but keeps its file for the next time.
    Settings->UseWaveFile = false;
    SetModalResult(forms::mrOk);
    return;
  }
  if (!WaveFound()) return;
  Settings->UseWaveFile = true;
  Settings->WaveFile = TrimBlanks(ProgPath.Text());
  Settings->WaveFileWait = WaitFor.Checked();
  SetModalResult(forms::mrOk);
}

void TDoSound::BrowseClick() {
  // Compared afterwards so that Wave File is selected only if browsing changed the path; an
  // unchanged text leaves the user's choice of Beep alone.
  const std::string before = ProgPath.Text();
  BrowseFile(ProgPath, "Select Wave File", "Wave Files (*.WAV)|*.WAV", "WAV", true);
  if (ProgPath.Text() != before) WaveFile.SetChecked(true);
}

// Tests the path in the edit whichever radio button is checked, and changes neither the choice nor
// the settings.
void TDoSound::TestClick() {
  if (!WaveFound()) return;
  // Played while the dialog stays open; a file that is no sound stays silent.
  Ctx().Platform().Media().PlaySoundFile(TrimBlanks(ProgPath.Text()), false);
}

// ----------------------------------------------------------------- openers

void EditAlarmSound(forms::Owner owner, MainLink& link) {
  // IsAlarm and Settings must be set before ShowModal, since FormShow reads them to fill the
  // controls.
  TDoSound d(owner);
  d.IsAlarm = true;
  d.Settings = &link.Program().Settings;
  // The result is not looked at: saving and posting follow a cancel too. Only AlarmOkClick writes
  // to the settings, so a cancel saves the values as they were.
  d.ShowModal();
  // Saved before the player is told, so that it finds the new values when it reads them.
  foundation::SaveSchedulerSettings(link.Program());
  link.PostToPlayer(foundation::TRunCommand::ReadSchedulerSettings);
}

// Each row joins a list of kinds to the function that opens their dialog. The dialog lives only
// for that call, and its token text is what the caller gets.
std::vector<BridgeRow> MediaBridges() {
  std::vector<BridgeRow> rows;
  rows.push_back({{85, 86, 87, 88, 89, 90, 91, 92}, [](const BridgeCall& call) {
                    TDoVolume d(call.Owner);
                    if (!Reopen(d, call)) {
                      // Holds positions counted from 1 in Buttons(), hence the - 1. Kind 86 takes
                      // entry 1, which is 8, and checks AudioCenter. The index is not tested, so
                      // the row's kinds and this table must keep the same length and order.
                      static constexpr int kButton[] = {1, 8, 5, 9, 19, 11, 18, 15};  // kinds 85 … 92
                      d.Buttons()[static_cast<std::size_t>(kButton[call.Kind - 85] - 1)]->SetChecked(true);
                    }
                    d.ShowModal();
                    return d.TokenText;
                  }});
  rows.push_back({{55}, [](const BridgeCall& call) {
                    TDoAVI d(call.Owner);
                    // One kind covers all three ways to play, so it names no button and the
                    // dialog's defaults apply.
                    if (!Reopen(d, call)) d.UseDefaults = true;
                    d.ShowModal();
                    return d.TokenText;
                  }});
  rows.push_back({{56, 57, 58, 59, 60, 61, 62, 63, 64, 65}, [](const BridgeCall& call) {
                    TDoCDRom d(call.Owner);
                    if (!Reopen(d, call)) {
                      // The ten kinds follow the order of Buttons(), so a subtraction is enough:
                      // 56 is CDPlay and 65 CDClose.
                      d.Buttons()[static_cast<std::size_t>(call.Kind - 56)]->SetChecked(true);
                      d.Track.SetText("1");
                    }
                    d.ShowModal();
                    return d.TokenText;
                  }});
  rows.push_back({{12, 13}, [](const BridgeCall& call) {
                    TDoSound d(call.Owner);
                    // Kind 12 starts on Beep and 13 on Wave File; a line that was read back keeps
                    // its own choice.
                    if (!Reopen(d, call)) (call.Kind == 12 ? d.Beep : d.WaveFile).SetChecked(true);
                    d.ShowModal();
                    return d.TokenText;
                  }});
  return rows;
}

}  // namespace editor::commands
