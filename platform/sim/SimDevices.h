#pragma once
// The devices of the simulated desktop: system settings, a sound mixer, a CD
// drive, video clips, network shares, dial-up entries and a mail server. The
// test sets them up and changes them; the programs reach them through their
// Platform, and every call they make is recorded as a DeviceEffect.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/CdAudioService.h"
#include "platform/DialUpService.h"
#include "platform/MailService.h"
#include "platform/MixerService.h"
#include "platform/NetworkDriveService.h"
#include "platform/SystemService.h"
#include "platform/VideoService.h"

namespace platform::sim {

class EffectsLog;
class MessageSystem;

struct SimSystemState {
  std::vector<DisplayMode> Modes;
  DisplayMode Current{};
  // What a change to a mode answers (a test answer only, never a real change).
  std::map<int, DisplayChange> ModeAnswers;  // by the mode's place; missing: Done
  int KeyboardDelay = 1, KeyboardSpeed = 31;
  int ScreenSaveTimeout = 600;
  bool ScreenSaveActive = true;
  bool ScreenSaverRunning = false;
  int BorderWidth = 1;
  Wallpaper Paper;
  std::vector<std::string> Printers;
  std::string DefaultPrinter;
  std::set<SessionEnd> SessionEndsAllowed{SessionEnd::LogOff, SessionEnd::Reboot, SessionEnd::Shutdown,
                                          SessionEnd::PowerOff};
  std::vector<SessionEnd> SessionEnded;
  bool ShellFunctions = true;
  bool WallpaperAvailable = true;
  int Beeps = 0;
};

struct SimMixerControl {
  std::uint32_t Id = 0;
  MixerControlKind Kind = MixerControlKind::Volume;
  bool Uniform = false;
  std::uint32_t Min = 0, Max = 65535;
  std::vector<std::uint32_t> Values;  // one per channel of its line
};

struct SimMixerLine {
  std::uint32_t Id = 0;
  MixerLineKind Kind = MixerLineKind::Other;
  std::uint32_t Channels = 2;
  std::vector<SimMixerControl> Controls;
  std::vector<SimMixerLine> Sources;
};

struct SimMixerDevice {
  std::vector<SimMixerLine> Destinations;
  // Calls that fail with a code: "Open", "FindControl", "GetValues", "SetValues".
  std::map<std::string, std::uint32_t> Failures;
};

struct SimCdState {
  bool Available = true;               // the desktop plays audio CDs at all
  std::vector<char> Drives;            // letters of the CD drives
  std::vector<int> TrackSeconds;       // the disc in the drive
  bool Open = false, Playing = false, Paused = false, DoorOpen = false;
  CdPosition Position{};
};

struct SimShare {
  std::string User, Password;  // empty: anyone
};

struct SimNetworkState {
  bool NetworkPresent = true;
  std::map<std::string, SimShare> Shares;    // by remote name
  std::map<char, std::string> Connected;     // drive letter -> remote name
  std::set<char> OpenFiles;                  // drives with files open on them
  std::set<char> Remembered;                 // mappings kept for the next start
  bool ListingFails = false;
};

struct SimDialUpState {
  bool Available = true;
  std::map<std::string, std::uint32_t> Entries;  // entry -> error its dial answers (0 connects)
  std::map<std::string, DialUpService::StoredLogon> Logons;  // what the phone book keeps per entry
  std::vector<std::uint32_t> Connections;        // active, first made first
  std::set<std::uint32_t> HangUpFails;
  bool ListingFails = false;
};

struct SimMailState {
  MailResult Answer = MailResult::Sent;
  std::string Error;
  std::vector<MailServer> Servers;      // the server of every send
  std::vector<MailMessage> Delivered;   // every message sent
  MailService* Real = nullptr;          // set: sends go through it (a real SMTP server)
};

class Devices {
 public:
  Devices(EffectsLog& effects, MessageSystem& messages);
  ~Devices();

  SimSystemState System;
  std::vector<SimMixerDevice> Mixers;   // mixer 0, 1, …
  std::map<int, int> MidiToMixer{{-1, 0}, {0, 0}};
  SimCdState Cd;
  bool VideoAvailable = true;
  std::map<std::string, Size> Clips;    // video clips that open, with their size
  SimNetworkState Network;
  SimDialUpState DialUp;
  SimMailState Mail;

  // A mixer with speakers (volume, mute, treble, bass) and, when asked, a
  // synthesizer source (volume, mute); controls numbered from 1 in that order.
  static SimMixerDevice StandardMixer(bool synthesizer = true);
  // A control changed by someone else: every open handle on the mixer is told.
  void ChangeControl(int mixer, std::uint32_t control, std::vector<std::uint32_t> values);

  // The services as program `pid` sees them.
  class Services;
  std::unique_ptr<Services> For(std::uint32_t pid);

  // For the per-program services.
  struct OpenMixer {
    int Mixer = 0;
    std::uint32_t Pid = 0;
    Hwnd Notify = kNoWindow;
  };
  SimMixerControl* Control(int mixer, std::uint32_t id, SimMixerLine** line = nullptr);
  void Notify(int mixer, std::uint32_t control, std::uint32_t from);
  void Record(std::uint32_t pid, std::string call);
  std::map<std::uint32_t, OpenMixer> OpenMixers;
  std::uint32_t NextHandle = 1;
  std::uint32_t NextConnection = 1;

 private:
  EffectsLog& effects_;
  MessageSystem& messages_;
};

class Devices::Services {
 public:
  virtual ~Services() = default;
  virtual SystemService& System() = 0;
  virtual MixerService& Mixer() = 0;
  virtual CdAudioService& CdAudio() = 0;
  virtual VideoService& Video() = 0;
  virtual NetworkDriveService& NetworkDrives() = 0;
  virtual DialUpService& DialUp() = 0;
  virtual MailService& Mail() = 0;
};

}  // namespace platform::sim
