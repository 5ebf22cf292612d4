// Settings of the computer, the shell's desktop functions, sound volume, the
// CD player and video clips.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/Number.h"
#include "player/DeviceCommands.h"
#include "player/TDoPlayAVI.h"

namespace player {
namespace {

using platform::Arrangement;
using platform::SessionEnd;
using platform::ShellFunction;
using platform::SpecialFolder;
using platform::WallpaperStyle;

constexpr std::string_view kExecError = "Macro Execution Error";

// The clamp comes before the narrowing to int and leaves room for later arithmetic: even the
// largest value times 60, as for "<SSTIME:", still fits.
int Num(std::string_view s) {
  return static_cast<int>(std::clamp<std::int64_t>(base::ReadLenientInt(s), -1000000, 1000000));
}

enum class Act {
  Screen, KeyDel, KeySpd, SsTime, WbSize, SsOn, SsOff, Wall, WallP, DefPrt, Explore, CpOpen, CpRun, Session,
  Arrange, EmptyBin, Beep, Shell, Volume, Balance, Tone, Mute, Cd, Video,
};

// What a CD command does.
enum class Cd { Play, Stop, Pause, Next, Prev, Goto, Step, Back, Eject, Close };

// One row of the token table. The last character of Name tells RunSystemCommand how to read on: a
// ":" is followed by a parameter up to the next ">", while a name ending in ">" is the whole
// token.
struct SystemToken {
  std::string_view Name;
  Act What;
  int Code = 0;               // style, session end, arrangement, shell code, action, CD command, video mode
  bool Flag = false;          // the speakers (not the synthesizer); treble (not bass)
  std::string_view Caption = {};  // shell functions: the name in the error caption
};

// Each name ends at its first ":" or ">", so no name is the beginning of another and the order of
// the rows does not matter. The meaning of Code depends on the action: 2 raises a volume or tone
// but moves a balance to the left.
constexpr SystemToken kTokens[] = {
    {"<SCREEN:", Act::Screen},
    {"<KEYDEL:", Act::KeyDel},
    {"<KEYSPD:", Act::KeySpd},
    {"<SSTIME:", Act::SsTime},
    {"<WBSIZE:", Act::WbSize},
    {"<SSON>", Act::SsOn},
    {"<SSOFF>", Act::SsOff},
    {"<WALLT:", Act::Wall, static_cast<int>(WallpaperStyle::Tiled)},
    {"<WALLC:", Act::Wall, static_cast<int>(WallpaperStyle::Centred)},
    {"<WALLS:", Act::Wall, static_cast<int>(WallpaperStyle::Stretched)},
    {"<WALLP:", Act::WallP, static_cast<int>(WallpaperStyle::Placed)},
    {"<DEFPRT:", Act::DefPrt},
    {"<EXPLORE:", Act::Explore},
    {"<CPOPEN>", Act::CpOpen},
    {"<CPRUN:", Act::CpRun},
    {"<LOGOFF>", Act::Session, static_cast<int>(SessionEnd::LogOff)},
    {"<REBOOT>", Act::Session, static_cast<int>(SessionEnd::Reboot)},
    {"<SHUTDOWN>", Act::Session, static_cast<int>(SessionEnd::Shutdown)},
    {"<POWEROFF>", Act::Session, static_cast<int>(SessionEnd::PowerOff)},
    {"<CASCDESK>", Act::Arrange, static_cast<int>(Arrangement::Cascade)},
    {"<TILHDESK>", Act::Arrange, static_cast<int>(Arrangement::TileHorizontal)},
    {"<TILVDESK>", Act::Arrange, static_cast<int>(Arrangement::TileVertical)},
    {"<EMPTYBIN>", Act::EmptyBin},
    {"<BEEP>", Act::Beep},
    {"<MINIDESK>", Act::Shell, 4, false, "Minimize All"},
    {"<RESTDESK>", Act::Shell, 5, false, "Undo Minimize All"},
    {"<SUSPEND>", Act::Shell, 6, false, "Suspend"},
    {"<UNDOCK>", Act::Shell, 7, false, "Eject PC"},
    {"<RUNDT>", Act::Shell, 8, false, "Run Set Time"},
    {"<RUNFC>", Act::Shell, 9, false, "Run Find Computer"},
    {"<RUNFF>", Act::Shell, 10, false, "Run Find Files"},
    {"<RUNRP>", Act::Shell, 11, false, "Run File Run"},
    {"<EXPCP>", Act::Shell, 12, false, "Open Explorer"},
    {"<EXPDT>", Act::Shell, 13, false, "Open Explorer"},
    {"<EXPDP>", Act::Shell, 14, false, "Open Explorer"},
    {"<EXPFV>", Act::Shell, 15, false, "Open Explorer"},
    {"<EXPFT>", Act::Shell, 16, false, "Open Explorer"},
    {"<EXPMC>", Act::Shell, 17, false, "Open Explorer"},
    {"<EXPNW>", Act::Shell, 18, false, "Open Explorer"},
    {"<EXPPR>", Act::Shell, 19, false, "Open Explorer"},
    {"<EXPPF>", Act::Shell, 20, false, "Open Explorer"},
    {"<EXPRD>", Act::Shell, 21, false, "Open Explorer"},
    {"<EXPRB>", Act::Shell, 22, false, "Open Explorer"},
    {"<EXPSM>", Act::Shell, 23, false, "Open Explorer"},
    {"<EXPSU>", Act::Shell, 24, false, "Open Explorer"},
    {"<EXPUD>", Act::Shell, 25, false, "Open Explorer"},
    {"<AUDOFF>", Act::Volume, 0, true},
    {"<AUDON>", Act::Volume, 1, true},
    {"<AUDUP>", Act::Volume, 2, true},
    {"<AUDDOWN>", Act::Volume, 3, true},
    {"<MIDIOFF>", Act::Volume, 0, false},
    {"<MIDION>", Act::Volume, 1, false},
    {"<MIDIUP>", Act::Volume, 2, false},
    {"<MIDIDOWN>", Act::Volume, 3, false},
    {"<AUDLEFT>", Act::Balance, 2, true},
    {"<AUDRIGHT>", Act::Balance, 3, true},
    {"<AUDCENTER>", Act::Balance, 4, true},
    {"<MIDILEFT>", Act::Balance, 2, false},
    {"<MIDIRIGHT>", Act::Balance, 3, false},
    {"<MIDICENTER>", Act::Balance, 4, false},
    {"<TREBUP>", Act::Tone, 2, true},
    {"<TREBDOWN>", Act::Tone, 3, true},
    {"<BASSUP>", Act::Tone, 2, false},
    {"<BASSDOWN>", Act::Tone, 3, false},
    {"<AUDMUTE>", Act::Mute, 0, true},
    {"<MIDIMUTE>", Act::Mute, 0, false},
    {"<CDPLAY>", Act::Cd, static_cast<int>(Cd::Play)},
    {"<CDSTOP>", Act::Cd, static_cast<int>(Cd::Stop)},
    {"<CDPAUSE>", Act::Cd, static_cast<int>(Cd::Pause)},
    {"<CDNEXT>", Act::Cd, static_cast<int>(Cd::Next)},
    {"<CDPREV>", Act::Cd, static_cast<int>(Cd::Prev)},
    {"<CDGOTO:", Act::Cd, static_cast<int>(Cd::Goto)},
    {"<CDSTEP:", Act::Cd, static_cast<int>(Cd::Step)},
    {"<CDBACK:", Act::Cd, static_cast<int>(Cd::Back)},
    {"<CDEJECT>", Act::Cd, static_cast<int>(Cd::Eject)},
    {"<CDCLOSE>", Act::Cd, static_cast<int>(Cd::Close)},
    {"<AVI:", Act::Video, 3},
    {"<AVII:", Act::Video, 1},
    {"<AVIE:", Act::Video, 2},
};

// The shell function or special folder of each shell code from 4 on.
void RunShellCode(platform::SystemService& system, int code) {
  // Indexed by code - 12, so the order here must follow the codes in kTokens: "<EXPRB>" has 22 and
  // takes entry 10, the recycle bin. The 14 entries cover the codes 12 to 25; a further code needs
  // an entry at the end.
  static constexpr std::array<SpecialFolder, 14> kFolders = {
      SpecialFolder::ControlPanel, SpecialFolder::Desktop,  SpecialFolder::DesktopFolder, SpecialFolder::Favorites,
      SpecialFolder::Fonts,        SpecialFolder::MyComputer, SpecialFolder::Network,   SpecialFolder::Printers,
      SpecialFolder::Programs,     SpecialFolder::Recent,   SpecialFolder::RecycleBin,   SpecialFolder::StartMenu,
      SpecialFolder::Startup,      SpecialFolder::Personal};
  // Codes up to 11 are cast as they stand, so the numbers in kTokens have to match the enumerators
  // of ShellFunction.
  if (code <= 11)
    system.RunShellFunction(static_cast<ShellFunction>(code));
  else
    system.ExploreSpecialFolder(kFolders[code - 12]);
}

// A mixer control of the player: opened on first use, with the report for a
// control the device lacks.
foundation::TMidiMixer* MixerWith(CommandHost& host, TDeviceState& state, int control, std::string_view missing) {
  OpenMixer(host, state);
  if (!state.Mixer->HasControl(control)) {
    host.ReportError("Macro Error", missing);
    return nullptr;
  }
  return state.Mixer.get();
}

// One step is a twentieth of the control's range and at least 1, so a step is never zero: 0 to
// 65535 gives 3276, 0 to 10 gives 1. Testing max > min first keeps the unsigned subtraction from
// wrapping.
std::uint32_t StepOf(const foundation::TMidiMixer& m, int control) {
  std::uint32_t min = m.GetControlMin(control), max = m.GetControlMax(control);
  return std::max<std::uint32_t>(max > min ? (max - min) / 20 : 0, 1);
}

void Mute(CommandHost& host, TDeviceState& state, bool audio) {
  OpenMixer(host, state);
  int control = audio ? foundation::mcSpeakersMute : foundation::mcSynthMute;
  bool& muted = audio ? state.AudioMuted : state.MidiMuted;
  foundation::TMidiMixer& m = *state.Mixer;
  // The player's own toggle decides; the device's state is not read.
  m.SetControlValue(control, 0, muted ? m.GetControlMin(control) : m.GetControlMax(control));
  // Flipped only after the mixer has taken the value; if that call throws, the flag keeps its old
  // state.
  muted = !muted;
}

// The device is opened by whichever command comes first and is left open for the next, except that
// stop and eject close it, so the command after them opens it again. `seconds` is a track number
// for Cd::Goto, a distance for Cd::Step and Cd::Back, and unused otherwise.
void CdCommand(CommandHost& host, TDeviceState& state, Cd what, int seconds) {
  platform::CdAudioService& cd = host.Desktop().CdAudio();
  if (!cd.IsOpen()) {
    std::string drive;
    GetCDDrive(host, state, drive);
    cd.Open(drive);
  }
  switch (what) {
    case Cd::Play: cd.Play(); break;
    case Cd::Stop: cd.Stop(); cd.Close(); break;
    case Cd::Pause: cd.Pause(); break;
    case Cd::Next: cd.NextTrack(); break;
    case Cd::Prev: cd.PreviousTrack(); break;
    case Cd::Goto: cd.Seek({seconds, 0, 0, 0}); cd.Play(); break;
    case Cd::Step:
    case Cd::Back: {
      std::optional<platform::CdPosition> at = cd.Position();
      if (!at) break;
      // Whole seconds into the track; a step past either end of the track
      // goes on in the next or previous track.
      int track = at->Track;
      // With tracks of 120 seconds, stepping 30 from 1:50 in track 2 gives 140; the first loop
      // takes off 120 and lands at 0:20 of track 3. Going back 30 from 0:10 in track 3 gives -20;
      // the second loop adds the 120 of track 2 and lands at 1:40 there.
      long total = at->Minutes * 60L + at->Seconds + (what == Cd::Step ? seconds : -seconds);
      int frames = at->Frames;
      int count = cd.TrackCount();
      while (total >= cd.TrackSeconds(track) && track < count) total -= cd.TrackSeconds(track++);
      while (total < 0 && track > 1) total += cd.TrackSeconds(--track);
      // Going back past the start of the first track stops at that start; the frames are dropped
      // too, or the position would lie a little after it.
      if (total < 0) total = 0, frames = 0;
      cd.Seek({track, static_cast<int>(total / 60), static_cast<int>(total % 60), frames});
      cd.Play();
      break;
    }
    case Cd::Eject: cd.Eject(); cd.Close(); break;
    case Cd::Close: cd.CloseDoor(); break;
  }
}

// Plays one clip in a modal form, so the call returns only once that form is closed. A clip
// already open or a computer without video ends the command with a report, before the application
// is shown.
void PlayVideo(CommandHost& host, TDeviceState& state, std::string_view file, int mode) {
  if (state.VideoWindowOpen) {
    host.ReportError("Error", "AVI Player currently in use.");
    return;
  }
  if (!host.Desktop().Video().Available()) {
    host.ReportError("Error", "Video clips cannot be played on this computer.");
    return;
  }
  host.ShowApplication(true);
  {
    TDoPlayAVI form(host.RunTimeOwner(), state, host.Desktop());
    form.VideoFile = file;
    form.VideoMode = mode;
    form.ShowModal();
  }
  host.ShowApplication(false);
}

}  // namespace

// Only text that contains "%T" goes through the host's expansion; all other text is copied
// unchanged.
std::string ExpandIf(CommandHost& host, std::string_view s) {
  return s.find("%T") == std::string_view::npos ? std::string(s) : host.Expand(s);
}

// Cuts out the parameter that starts at `from` and gives the position after its ">". For
// "<SSTIME:5>x" and 8 that is "5" and 10. Without a ">" the rest of the text is the parameter and
// the position is the end of the text.
TokenParam ParamAfter(std::string_view text, std::size_t from) {
  std::size_t close = text.find('>', from);
  if (close == std::string_view::npos) return {text.substr(std::min(from, text.size())), text.size()};
  return {text.substr(from, close - from), close + 1};
}

// `index` counts from 0 in the list the system gives at this moment. The change is made in two
// calls: the one with true must come back Done before the one with false is tried. A needed
// restart is therefore a failure in the first call but only a warning in the second.
void SetDisplayMode(CommandHost& host, int index) {
  platform::SystemService& system = host.Desktop().System();
  std::vector<platform::DisplayMode> modes = system.DisplayModes();
  if (index < 0 || index >= static_cast<int>(modes.size())) {
    host.ReportError(kExecError, "The specified Screen Display Settings does not exist on this computer.");
    return;
  }
  constexpr std::string_view kFailed = "The attempt to switch to the specified Screen Display Settings failed.";
  if (system.ChangeDisplayMode(modes[index], true) != platform::DisplayChange::Done) {
    host.ReportError(kExecError, kFailed);
    return;
  }
  switch (system.ChangeDisplayMode(modes[index], false)) {
    case platform::DisplayChange::Done: break;
    case platform::DisplayChange::RestartNeeded:
      host.ReportError("Warning", "System must be rebooted before new display settings take effect.");
      break;
    default: host.ReportError(kExecError, kFailed);
  }
}

void SetDefaultPrinter(CommandHost& host, std::string_view name) {
  platform::SystemService& system = host.Desktop().System();
  std::vector<std::string> printers = system.Printers();
  if (std::find(printers.begin(), printers.end(), name) == printers.end()) {
    host.ReportError(kExecError, "The specified Default Printer does not exist on this computer.");
    return;
  }
  system.SetDefaultPrinter(name);
}

// The mixer is made at the first command that needs it and then kept in the device state, so later
// commands return at once here.
void OpenMixer(CommandHost& host, TDeviceState& state) {
  if (state.Mixer) return;
  state.Mixer = std::make_unique<foundation::TMidiMixer>(host.Desktop());
  state.Mixer->SetMidiDeviceID(-2);
}

void SetVolume(CommandHost& host, TDeviceState& state, int action, bool audio) {
  int control = audio ? foundation::mcSpeakersVolume : foundation::mcSynthVolume;
  foundation::TMidiMixer* m = MixerWith(host, state, control,
                                        audio ? "Audio volume control is not supported by your Audio Device."
                                              : "MIDI volume control is not supported by your Audio Device.");
  if (!m) return;
  std::uint32_t max = m->GetControlMax(control), min = m->GetControlMin(control);
  std::uint32_t left = m->GetControlValue(control, 0), right = m->GetControlValue(control, 1);
  std::uint32_t step = StepOf(*m, control);
  switch (action) {
    case 0: left = right = min; break;
    case 1: left = right = max; break;
    case 2:
      // Once either channel is at the top, neither moves, so further steps up do not level out the
      // balance. At 0 to 100 with a step of 5, 100 and 80 stay as they are, while 97 and 80 become
      // 100 and 85.
      if (left != max && right != max) {
        left = std::min(left + step, max);
        right = std::min(right + step, max);
      }
      break;
    case 3:
      if (left != min && right != min) {
        // The distance to the minimum is compared before subtracting, as the values are unsigned:
        // 2 less a step of 5 would wrap to a huge volume instead of ending at the minimum.
        left = left - min < step ? min : left - step;
        right = right - min < step ? min : right - step;
      }
      break;
  }
  m->SetControlValues(control, left, right);
}

// Moves the balance by raising the chosen side while it is the quieter one, and otherwise by
// lowering the other side. The louder level is thus never exceeded. With a step of 5, moving left
// from 50 and 60 gives 55 and 60, then 60 and 60, then 60 and 55.
void SetBalance(CommandHost& host, TDeviceState& state, int action, bool audio) {
  int control = audio ? foundation::mcSpeakersVolume : foundation::mcSynthVolume;
  foundation::TMidiMixer* m = MixerWith(host, state, control,
                                        audio ? "Audio volume control is not supported by your Audio Device."
                                              : "MIDI volume control is not supported by your Audio Device.");
  if (!m) return;
  std::uint32_t min = m->GetControlMin(control);
  std::uint32_t left = m->GetControlValue(control, 0), right = m->GetControlValue(control, 1);
  std::uint32_t louder = std::max(left, right), step = StepOf(*m, control);
  auto down = [&](std::uint32_t v) { return v < min + step ? min : v - step; };
  switch (action) {
    case 2:
      if (left < right) left = std::min(left + step, louder);
      else right = down(right);
      break;
    case 3:
      if (right < left) right = std::min(right + step, louder);
      else left = down(left);
      break;
    case 4: left = right = louder; break;
  }
  m->SetControlValues(control, left, right);
}

// Tone has one level for both sides: channel 0 is read and the result is written to both. When the
// level is already at the limit it is moving towards, nothing is written at all.
void SetToneLevel(CommandHost& host, TDeviceState& state, int action, bool treble) {
  int control = treble ? foundation::mcSpeakersTreble : foundation::mcSpeakersBass;
  foundation::TMidiMixer* m = MixerWith(host, state, control,
                                        treble ? "Treble volume control is not supported by your Audio Device."
                                               : "Bass volume control is not supported by your Audio Device.");
  if (!m) return;
  std::uint32_t max = m->GetControlMax(control), min = m->GetControlMin(control);
  std::uint32_t v = m->GetControlValue(control, 0), step = StepOf(*m, control);
  if (action == 2 && v != max) v = std::min(v + step, max);
  else if (action == 3 && v != min) v = v < min + step ? min : v - step;
  else return;
  m->SetControlValues(control, v, v);
}

// The first drive with a letter from B to Z is remembered in the device state as, for example,
// "D:". When none is found, `drive` is left as the caller passed it and nothing is remembered, so
// the next call looks again.
void GetCDDrive(CommandHost& host, TDeviceState& state, std::string& drive) {
  if (state.CDDriveKnown) {
    drive = state.CDDrive;
    return;
  }
  for (char letter : host.Desktop().CdAudio().CdDrives())
    if (letter >= 'B' && letter <= 'Z') {
      state.CDDrive = std::string{letter, ':'};
      state.CDDriveKnown = true;
      drive = state.CDDrive;
      return;
    }
}

// Runs the system token at `pos`. An empty result means that no token of the table starts there;
// otherwise the result says to go on behind the token, also when the command failed and was
// reported, so an error here does not end the macro's text.
std::optional<CommandResult> RunSystemCommand(CommandHost& host, TDeviceState& state, std::string_view text,
                                              std::size_t pos) {
  std::string_view at = text.substr(std::min(pos, text.size()));
  const SystemToken* token = nullptr;
  for (const SystemToken& t : kTokens)
    if (at.starts_with(t.Name)) token = &t;
  if (!token) return std::nullopt;
  TokenParam p{{}, pos + token->Name.size()};
  if (token->Name.back() == ':') p = ParamAfter(text, pos + token->Name.size());
  platform::SystemService& system = host.Desktop().System();
  try {
    switch (token->What) {
      case Act::Screen: SetDisplayMode(host, Num(p.Text)); break;
      case Act::KeyDel: system.SetKeyboardDelay(Num(p.Text)); break;
      case Act::KeySpd: system.SetKeyboardSpeed(Num(p.Text)); break;
      case Act::SsTime: system.SetScreenSaveTimeout(Num(p.Text) * 60); break;
      case Act::WbSize: system.SetBorderWidth(Num(p.Text)); break;
      case Act::SsOn:
        if (system.ScreenSaveActive()) system.StartScreenSaver();
        break;
      case Act::SsOff: system.SetScreenSaveActive(false); break;
      case Act::Wall:
        system.SetWallpaper({ExpandIf(host, p.Text), static_cast<WallpaperStyle>(token->Code)});
        break;
      case Act::WallP: {
        std::string_view v = p.Text;
        // The parameter has fixed columns: four characters of the first number, one that is
        // skipped, four of the second, then the file. "1000,2000a.bmp" gives 1000, 2000 and a.bmp.
        // A part past the end comes back empty, where substr alone could throw.
        auto part = [&](std::size_t from, std::size_t n) { return from < v.size() ? v.substr(from, n) : ""; };
        system.SetWallpaper({ExpandIf(host, part(9, std::string_view::npos)), WallpaperStyle::Placed,
                             Num(part(0, 4)), Num(part(5, 4))});
        break;
      }
      case Act::DefPrt: SetDefaultPrinter(host, ExpandIf(host, p.Text)); break;
      case Act::Explore: system.ExploreFolder(ExpandIf(host, p.Text)); break;
      case Act::CpOpen: system.OpenControlPanel("", 0); break;
      case Act::CpRun: {
        // The applet runs up to the last ":"; one page character follows.
        std::size_t colon = p.Text.rfind(':');
        std::string_view applet = colon == std::string_view::npos ? p.Text : p.Text.substr(0, colon);
        // The page is passed as a character, not as a number: "main.cpl:1" gives main.cpl and '1'.
        // With no character after a ":" it is 0, as for "<CPOPEN>".
        char page = colon == std::string_view::npos || colon + 1 >= p.Text.size() ? 0 : p.Text[colon + 1];
        system.OpenControlPanel(ExpandIf(host, applet), page);
        break;
      }
      case Act::Session: {
        auto how = static_cast<SessionEnd>(token->Code);
        // Ending the machine's session asks the session manager first; only
        // when it allows this user is the end asked for.
        if (how == SessionEnd::LogOff || system.MayEndSession(how)) system.EndSession(how);
        break;
      }
      case Act::Arrange: system.ArrangeWindows(static_cast<Arrangement>(token->Code)); break;
      case Act::EmptyBin: break;
      case Act::Beep: system.Beep(); break;
      case Act::Shell:
        // The shell tokens need functions that the system may lack. This case logs and shows its
        // text in two separate steps, each under its own setting, and cuts only the logged line to
        // 255 bytes.
        if (!system.HasShellFunctions()) {
          std::string caption = std::string(token->Caption) + " Error";
          std::string message =
              "This function requires Windows 98 or NT.  Vevu requires Windows 95 that has Internet Explore 4.0 or "
              "greater installed. It appears that your system does not meet these requirements.";
          if (host.LogErrors()) host.LogError((caption + ". " + message).substr(0, 255));
          if (host.ShowErrors()) host.DoAMessage(caption, message);
        } else {
          RunShellCode(system, token->Code);
        }
        break;
      case Act::Volume: SetVolume(host, state, token->Code, token->Flag); break;
      case Act::Balance: SetBalance(host, state, token->Code, token->Flag); break;
      case Act::Tone: SetToneLevel(host, state, token->Code, token->Flag); break;
      case Act::Mute: Mute(host, state, token->Flag); break;
      case Act::Cd: CdCommand(host, state, static_cast<Cd>(token->Code), Num(p.Text)); break;
      case Act::Video: PlayVideo(host, state, ExpandIf(host, p.Text), token->Code); break;
    }
  } catch (const foundation::EMMError& e) {
    // A failing mixer ends the command, never the program.
    host.ReportError("Macro Error", e.what());
  }
  return CommandResult{CommandEnd::Continue, p.Next};
}

}  // namespace player
