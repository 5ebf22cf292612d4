/*
 * Answers the device calls of simulated programs from plain state that a test can set up and
 * inspect. Devices::For gives a program a set of service objects bound to its pid; they work on
 * the one shared Devices, so a change by one program is seen by the others, and only the open-clip
 * flag is kept per set. Requests such as CdPlay or NetAdd are recorded as effects before they are
 * checked, so refused attempts appear in the log too. A mixer change is also posted to the windows
 * registered with open handles.
 */
#include "platform/sim/SimDevices.h"

#include <algorithm>

#include "platform/sim/Effects.h"
#include "platform/sim/SimMessages.h"

namespace platform::sim {
namespace {

// An empty part in the middle still gets its separator, so {"NetAdd", "", "x"} gives two spaces
// between the words and the gap stays visible in the log.
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}
std::string N(long long n) { return std::to_string(n); }
std::string B(bool b) { return b ? "1" : "0"; }

// These words end up in the recorded calls, so changing one changes the text that a comparison of
// the log sees.
const char* SessionName(SessionEnd how) {
  switch (how) {
    case SessionEnd::LogOff: return "LogOff";
    case SessionEnd::Reboot: return "Reboot";
    case SessionEnd::Shutdown: return "Shutdown";
    case SessionEnd::PowerOff: return "PowerOff";
  }
  return "?";
}

const char* ArrangementName(Arrangement how) {
  switch (how) {
    case Arrangement::Cascade: return "Cascade";
    case Arrangement::TileHorizontal: return "TileHorizontal";
    case Arrangement::TileVertical: return "TileVertical";
  }
  return "?";
}

// A mode of 800 by 600 with 16 bits at 60 reads "800x600x16@60".
std::string ModeText(const DisplayMode& m) {
  return N(m.Width) + "x" + N(m.Height) + "x" + N(m.BitsPerPixel) + "@" + N(m.Frequency);
}

// A uniform control stores one value for all channels, the others one per channel: with two
// channels a uniform Mute holds one value and a Volume two. The size of Values later limits how
// many values GetValues and SetValues accept. Min keeps its default.
SimMixerControl MakeControl(std::uint32_t id, MixerControlKind kind, bool uniform, std::uint32_t channels,
                            std::uint32_t max, std::uint32_t value) {
  SimMixerControl c;
  c.Id = id;
  c.Kind = kind;
  c.Uniform = uniform;
  c.Max = max;
  c.Values.assign(uniform ? 1 : channels, value);
  return c;
}

}  // namespace

Devices::Devices(EffectsLog& effects, MessageSystem& messages) : effects_(effects), messages_(messages) {}
Devices::~Devices() = default;

void Devices::Record(std::uint32_t pid, std::string call) { effects_.Add(pid, DeviceEffect{std::move(call)}); }

// Control finds a control by its id alone, so ids must be unique over the whole mixer, not just
// within a line. The wave volume is 7 because 5 and 6 belong to the synthesizer, and it stays 7
// when there is none.
SimMixerDevice Devices::StandardMixer(bool synthesizer) {
  SimMixerDevice d;
  SimMixerLine speakers;
  speakers.Id = 1;
  speakers.Kind = MixerLineKind::Speakers;
  speakers.Channels = 2;
  speakers.Controls = {MakeControl(1, MixerControlKind::Volume, false, 2, 65535, 32768),
                       MakeControl(2, MixerControlKind::Mute, true, 2, 1, 0),
                       MakeControl(3, MixerControlKind::Treble, false, 2, 65535, 32768),
                       MakeControl(4, MixerControlKind::Bass, false, 2, 65535, 32768)};
  SimMixerLine wave;
  wave.Id = 2;
  wave.Channels = 2;
  wave.Controls = {MakeControl(7, MixerControlKind::Volume, false, 2, 65535, 1000)};
  speakers.Sources.push_back(wave);
  if (synthesizer) {
    SimMixerLine synth;
    synth.Id = 3;
    synth.Kind = MixerLineKind::Synthesizer;
    synth.Channels = 2;
    synth.Controls = {MakeControl(5, MixerControlKind::Volume, false, 2, 65535, 16384),
                      MakeControl(6, MixerControlKind::Mute, true, 2, 1, 0)};
    speakers.Sources.push_back(synth);
  }
  // push_back copies, so each line has to be complete, sources included, before it is added to its
  // parent.
  d.Destinations.push_back(speakers);
  return d;
}

// Looks through all destinations and their nested sources and returns a pointer into Mixers, which
// holds only until the lines or controls there are added to or removed. When nothing matches, the
// result is nullptr and lineOut is left as it was.
SimMixerControl* Devices::Control(int mixer, std::uint32_t id, SimMixerLine** lineOut) {
  if (mixer < 0 || mixer >= static_cast<int>(Mixers.size())) return nullptr;
  SimMixerControl* found = nullptr;
  // The lambda gets itself as its first argument because it has no name to call itself by.
  auto search = [&](auto& self, SimMixerLine& line) -> void {
    for (SimMixerControl& c : line.Controls)
      if (c.Id == id) {
        found = &c;
        if (lineOut) *lineOut = &line;
      }
    for (SimMixerLine& s : line.Sources) self(self, s);
  };
  for (SimMixerLine& d : Mixers[mixer].Destinations) search(search, d);
  return found;
}

// Posts to the window of each handle open on this mixer, including one held by the program that
// made the change. The message carries the handle and the control id, not the new value, which the
// receiver has to fetch.
void Devices::Notify(int mixer, std::uint32_t control, std::uint32_t from) {
  for (const auto& [handle, open] : OpenMixers)
    if (open.Mixer == mixer && open.Notify != kNoWindow)
      messages_.Post(from, open.Notify, MM_MIXM_CONTROL_CHANGE, handle, static_cast<LParam>(control));
}

void Devices::ChangeControl(int mixer, std::uint32_t control, std::vector<std::uint32_t> values) {
  SimMixerControl* c = Control(mixer, control);
  if (!c) return;
  // Fits the list to the control: for two channels {500} becomes {500, 500}, {1, 2, 3} becomes {1,
  // 2}, and an empty list becomes zeros. The range is not checked here, unlike in SetValues.
  values.resize(c->Values.size(), values.empty() ? 0 : values.back());
  c->Values = std::move(values);
  Notify(mixer, control, 0);
}

namespace {

class SystemImpl final : public SystemService {
 public:
  SystemImpl(Devices& d, std::function<void(std::string)> rec) : d_(d), rec_(std::move(rec)) {}
  std::vector<DisplayMode> DisplayModes() override { return s().Modes; }
  DisplayChange ChangeDisplayMode(const DisplayMode& mode, bool testOnly) override {
    rec_(Join({"ChangeDisplayMode", ModeText(mode), testOnly ? "test" : "set"}));
    auto at = std::find(s().Modes.begin(), s().Modes.end(), mode);
    if (at == s().Modes.end()) return DisplayChange::BadMode;
    // ModeAnswers is keyed by the position in Modes, counted from 0, so an answer under 2 belongs
    // to the third mode. Reordering Modes moves the answers to other modes.
    auto answer = s().ModeAnswers.find(static_cast<int>(at - s().Modes.begin()));
    DisplayChange result = answer == s().ModeAnswers.end() ? DisplayChange::Done : answer->second;
    // A test changes nothing, so a mode that would need a restart counts as usable. In a real
    // change RestartNeeded is returned and Current keeps the old mode.
    if (testOnly) return result == DisplayChange::RestartNeeded ? DisplayChange::Done : result;
    if (result == DisplayChange::Done) s().Current = mode;
    return result;
  }
  bool SetKeyboardDelay(int delay) override {
    rec_("SetKeyboardDelay " + N(delay));
    // Out of range the old delay stays, though the attempt is already in the log; SetKeyboardSpeed
    // does the same with 0 to 31.
    if (delay < 0 || delay > 3) return false;
    s().KeyboardDelay = delay;
    return true;
  }
  bool SetKeyboardSpeed(int speed) override {
    rec_("SetKeyboardSpeed " + N(speed));
    if (speed < 0 || speed > 31) return false;
    s().KeyboardSpeed = speed;
    return true;
  }
  bool SetScreenSaveTimeout(int seconds) override {
    rec_("SetScreenSaveTimeout " + N(seconds));
    s().ScreenSaveTimeout = seconds;
    return true;
  }
  bool ScreenSaveActive() override { return s().ScreenSaveActive; }
  bool SetScreenSaveActive(bool active) override {
    rec_("SetScreenSaveActive " + B(active));
    s().ScreenSaveActive = active;
    return true;
  }
  bool StartScreenSaver() override {
    rec_("StartScreenSaver");
    s().ScreenSaverRunning = true;
    return true;
  }
  bool SetBorderWidth(int width) override {
    rec_("SetBorderWidth " + N(width));
    s().BorderWidth = width;
    return true;
  }
  bool SetWallpaper(const Wallpaper& w) override {
    rec_(Join({"SetWallpaper", w.File, N(static_cast<int>(w.Style)), N(w.X), N(w.Y)}));
    s().Paper = w;
    return true;
  }
  bool WallpaperAvailable() override { return s().WallpaperAvailable; }
  std::vector<std::string> Printers() override { return s().Printers; }
  bool SetDefaultPrinter(std::string_view name) override {
    rec_("SetDefaultPrinter " + std::string(name));
    if (std::find(s().Printers.begin(), s().Printers.end(), name) == s().Printers.end()) return false;
    s().DefaultPrinter = name;
    return true;
  }
  bool OpenControlPanel(std::string_view applet, char page) override {
    // The page is logged only together with an applet; without one it is ignored.
    rec_(applet.empty() ? std::string("OpenControlPanel") : "OpenControlPanel " + std::string(applet) + " " + page);
    return true;
  }
  bool MayEndSession(SessionEnd how) override {
    rec_(Join({"MayEndSession", SessionName(how)}));
    // Asks the same set that EndSession checks, so the two agree unless the set is changed between
    // the calls.
    return s().SessionEndsAllowed.count(how) != 0;
  }
  bool EndSession(SessionEnd how) override {
    rec_(Join({"EndSession", SessionName(how)}));
    if (!s().SessionEndsAllowed.count(how)) return false;
    // The end is only noted, in the order of the calls; no process is stopped here.
    s().SessionEnded.push_back(how);
    return true;
  }
  bool HasShellFunctions() override { return s().ShellFunctions; }
  bool RunShellFunction(ShellFunction f) override {
    // Shell functions and special folders are logged as enum numbers, so reordering those enums
    // changes the recorded text.
    rec_("RunShellFunction " + N(static_cast<int>(f)));
    return s().ShellFunctions;
  }
  bool ExploreFolder(std::string_view folder) override {
    rec_("ExploreFolder " + std::string(folder));
    return true;
  }
  bool ExploreSpecialFolder(SpecialFolder f) override {
    rec_("ExploreSpecialFolder " + N(static_cast<int>(f)));
    return s().ShellFunctions;
  }
  bool ArrangeWindows(Arrangement how) override {
    rec_(Join({"ArrangeWindows", ArrangementName(how)}));
    return true;
  }
  void Beep() override {
    rec_("Beep");
    ++s().Beeps;
  }

 private:
  SimSystemState& s() { return d_.System; }
  Devices& d_;
  std::function<void(std::string)> rec_;
};

// The per-program services.
class DeviceServicesImpl final : public Devices::Services {
 public:
  DeviceServicesImpl(Devices& d, std::uint32_t pid);
  SystemService& System() override { return system_; }
  MixerService& Mixer() override;
  CdAudioService& CdAudio() override;
  VideoService& Video() override;
  NetworkDriveService& NetworkDrives() override;
  DialUpService& DialUp() override;
  MailService& Mail() override;

  // Public because the service classes below reach the shared state and the caller's pid through
  // their reference to this object.
  Devices& d;
  std::uint32_t pid;
  void Rec(std::string call) { d.Record(pid, std::move(call)); }

 private:
  SystemImpl system_;
  // Held by interface, since the implementing classes are defined further down and themselves need
  // this class; the constructor that creates them therefore comes after them.
  std::unique_ptr<MixerService> mixer_;
  std::unique_ptr<CdAudioService> cd_;
  std::unique_ptr<VideoService> video_;
  std::unique_ptr<NetworkDriveService> net_;
  std::unique_ptr<DialUpService> dial_;
  std::unique_ptr<MailService> mail_;
};

// A handle is a key into the shared OpenMixers, and calls on it look the entry up anew. Results
// are error codes, and a call that fails leaves its output arguments untouched.
class MixerImpl final : public MixerService {
 public:
  explicit MixerImpl(DeviceServicesImpl& o) : o_(o) {}
  std::uint32_t Open(int device, Hwnd notify, Handle& handle) override {
    o_.Rec("MixerOpen " + N(device));
    int mixer = device;
    // Device -2 goes straight to the first mixer; other numbers are translated by MidiToMixer, so
    // with an entry 1 to 0, device 1 also opens Mixers[0].
    if (device != -2) {
      auto m = o_.d.MidiToMixer.find(device);
      if (m == o_.d.MidiToMixer.end()) return mmerr::BadDeviceId;
      mixer = m->second;
    } else {
      mixer = 0;
    }
    // Must come before Fails, which indexes Mixers without a check. It also catches -2 when there
    // are no mixers at all.
    if (mixer < 0 || mixer >= static_cast<int>(o_.d.Mixers.size())) return mmerr::BadDeviceId;
    if (std::uint32_t e = Fails(mixer, "Open")) return e;
    handle = o_.d.NextHandle++;
    // The window is what Notify posts to later; kNoWindow means that this handle gets no change
    // messages.
    o_.d.OpenMixers[handle] = {mixer, o_.pid, notify};
    return mmerr::NoError;
  }
  void Close(Handle handle) override {
    // Only a handle that was really open is logged, so a second Close leaves no trace.
    if (o_.d.OpenMixers.erase(handle)) o_.Rec("MixerClose");
  }
  std::uint32_t Destinations(Handle handle, std::vector<MixerLine>& lines) override {
    SimMixerDevice* dev = Device(handle);
    if (!dev) return mmerr::InvalHandle;
    lines.clear();
    for (const SimMixerLine& l : dev->Destinations) lines.push_back({l.Id, l.Kind, l.Channels});
    return mmerr::NoError;
  }
  std::uint32_t Sources(Handle handle, std::uint32_t destination, std::vector<MixerLine>& lines) override {
    SimMixerDevice* dev = Device(handle);
    if (!dev) return mmerr::InvalHandle;
    // Only destinations are matched; the id of a source line gives InvalidLine even though
    // FindControl would accept it.
    for (const SimMixerLine& d : dev->Destinations)
      if (d.Id == destination) {
        lines.clear();
        for (const SimMixerLine& l : d.Sources) lines.push_back({l.Id, l.Kind, l.Channels});
        return mmerr::NoError;
      }
    return mmerr::InvalidLine;
  }
  std::uint32_t FindControl(Handle handle, std::uint32_t line, MixerControlKind kind, MixerControl& out) override {
    SimMixerDevice* dev = Device(handle);
    if (!dev) return mmerr::InvalHandle;
    // operator[] would add an entry for an unknown handle, so the Device check above has to come
    // first.
    if (std::uint32_t e = Fails(o_.d.OpenMixers[handle].Mixer, "FindControl")) return e;
    const SimMixerLine* found = nullptr;
    // Unlike Sources this also descends into source lines, so a control of the wave line can be
    // asked for by that line's id.
    auto search = [&](auto& self, const SimMixerLine& l) -> void {
      if (l.Id == line) found = &l;
      for (const SimMixerLine& s : l.Sources) self(self, s);
    };
    for (const SimMixerLine& d : dev->Destinations) search(search, d);
    if (!found) return mmerr::InvalidLine;
    // The first control of the kind in list order is returned; the caller uses its id for
    // GetValues and SetValues.
    for (const SimMixerControl& c : found->Controls)
      if (c.Kind == kind) {
        out = {c.Id, c.Uniform, 0, c.Min, c.Max};
        return mmerr::NoError;
      }
    return mmerr::InvalidControl;
  }
  std::uint32_t GetValues(Handle handle, std::uint32_t control, std::uint32_t channels,
                          std::vector<std::uint32_t>& values) override {
    if (!Device(handle)) return mmerr::InvalHandle;
    int mixer = o_.d.OpenMixers[handle].Mixer;
    if (std::uint32_t e = Fails(mixer, "GetValues")) return e;
    SimMixerControl* c = o_.d.Control(mixer, control);
    if (!c) return mmerr::InvalidControl;
    // A uniform control holds a single value, so asking it for two channels gives InvalParam,
    // while asking for one works.
    if (channels == 0 || channels > c->Values.size()) return mmerr::InvalParam;
    values.assign(c->Values.begin(), c->Values.begin() + channels);
    return mmerr::NoError;
  }
  std::uint32_t SetValues(Handle handle, std::uint32_t control, const std::vector<std::uint32_t>& values) override {
    if (!Device(handle)) return mmerr::InvalHandle;
    int mixer = o_.d.OpenMixers[handle].Mixer;
    std::string call = "MixerSet " + N(control);
    for (std::uint32_t v : values) call += " " + N(v);
    // Logged before any further check, so values that are then refused still show up, for example
    // "MixerSet 1 500 600".
    o_.Rec(call);
    if (std::uint32_t e = Fails(mixer, "SetValues")) return e;
    SimMixerControl* c = o_.d.Control(mixer, control);
    if (!c) return mmerr::InvalidControl;
    if (values.empty() || values.size() > c->Values.size()) return mmerr::InvalParam;
    // All values are checked before the first is stored, so a refused call changes nothing.
    for (std::uint32_t v : values)
      if (v < c->Min || v > c->Max) return mmerr::InvalidValue;
    std::vector<std::uint32_t> next = values;
    // Missing channels take the last value given: {20000} on a two-channel volume stores {20000,
    // 20000}.
    next.resize(c->Values.size(), values.back());
    c->Values = next;
    o_.d.Notify(mixer, control, o_.pid);
    return mmerr::NoError;
  }

 private:
  SimMixerDevice* Device(Handle handle) {
    auto it = o_.d.OpenMixers.find(handle);
    if (it == o_.d.OpenMixers.end()) return nullptr;
    // Open has checked this index, so Mixers must not lose entries while a handle to them is open.
    return &o_.d.Mixers[it->second.Mixer];
  }
  // Looks up the error that a test has prepared for a call on this mixer; 0 lets the call go on.
  // The names asked for are "Open", "FindControl", "GetValues" and "SetValues", and a key spelled
  // otherwise has no effect.
  std::uint32_t Fails(int mixer, const std::string& call) {
    auto& f = o_.d.Mixers[mixer].Failures;
    auto it = f.find(call);
    return it == f.end() ? 0 : it->second;
  }
  DeviceServicesImpl& o_;
};

// There is one drive state for all programs, so once one has opened it, IsOpen is true for the
// others too. The calls here never leave Playing and Paused both set, and playing does not move
// Position.
class CdImpl final : public CdAudioService {
 public:
  explicit CdImpl(DeviceServicesImpl& o) : o_(o) {}
  bool Available() override { return cd().Available; }
  std::vector<char> CdDrives() override { return cd().Drives; }
  bool Open(std::string_view drive) override {
    o_.Rec("CdOpen " + std::string(drive));
    // The name must have exactly two characters and the first is matched with case: with 'D'
    // listed, "D:" opens, while "d:" and "D" do not.
    if (drive.size() != 2 || std::find(cd().Drives.begin(), cd().Drives.end(), drive[0]) == cd().Drives.end())
      return false;
    cd().Open = true;
    return true;
  }
  bool IsOpen() override { return cd().Open; }
  void Close() override {
    o_.Rec("CdClose");
    cd().Open = cd().Playing = cd().Paused = false;
  }
  bool Play() override { return Act("CdPlay", [&] { cd().Playing = true, cd().Paused = false; }); }
  bool Stop() override { return Act("CdStop", [&] { cd().Playing = cd().Paused = false; }); }
  // Works as a toggle: playing becomes paused and paused becomes playing. When stopped it changes
  // nothing but still returns true.
  bool Pause() override {
    return Act("CdPause", [&] {
      if (cd().Paused) {
        cd().Paused = false, cd().Playing = true;
      } else if (cd().Playing) {
        cd().Paused = true, cd().Playing = false;
      }
    });
  }
  bool NextTrack() override {
    return Act("CdNext", [&] {
      // On the last track the position stays as it is, and the call still succeeds.
      if (cd().Position.Track < TrackCount()) cd().Position = {cd().Position.Track + 1, 0, 0, 0};
    });
  }
  bool PreviousTrack() override {
    return Act("CdPrev", [&] {
      CdPosition& p = cd().Position;
      // Within the first seconds of a track the previous track; later the start of this one.
      if (p.Minutes == 0 && p.Seconds < 3 && p.Track > 1) --p.Track;
      // Track 4 at 0:02 thus goes to the start of track 3, and at 0:03 to the start of track 4.
      // Track 1 has none before it and restarts.
      p = {p.Track, 0, 0, 0};
    });
  }
  std::optional<CdPosition> Position() override {
    if (!cd().Open) return std::nullopt;
    return cd().Position;
  }
  int TrackCount() override { return static_cast<int>(cd().TrackSeconds.size()); }
  int TrackSeconds(int track) override {
    if (track < 1 || track > TrackCount()) return 0;
    // Tracks count from 1, the vector from 0.
    return cd().TrackSeconds[track - 1];
  }
  bool Seek(const CdPosition& p) override {
    o_.Rec("CdSeek " + N(p.Track) + ":" + N(p.Minutes) + ":" + N(p.Seconds) + ":" + N(p.Frames));
    if (!cd().Open || p.Track < 1 || p.Track > TrackCount()) return false;
    cd().Position = p;
    return true;
  }
  // Ejecting ends playing but leaves the device open, so CloseDoor can follow without another
  // Open.
  bool Eject() override { return Act("CdEject", [&] { cd().DoorOpen = true, cd().Playing = false; }); }
  bool CloseDoor() override { return Act("CdCloseDoor", [&] { cd().DoorOpen = false; }); }

 private:
  SimCdState& cd() { return o_.d.Cd; }
  // Records the call, then runs f only if the device is open. The result tells just that, not
  // whether f changed anything.
  template <class F>
  bool Act(const char* call, F f) {
    o_.Rec(call);
    if (!cd().Open) return false;
    f();
    return true;
  }
  DeviceServicesImpl& o_;
};

class VideoImpl final : public VideoService {
 public:
  explicit VideoImpl(DeviceServicesImpl& o) : o_(o) {}
  bool Available() override { return o_.d.VideoAvailable; }
  std::optional<Size> OpenClip(std::string_view file, Hwnd) override {
    o_.Rec("VideoOpen " + std::string(file));
    auto it = o_.d.Clips.find(std::string(file));
    if (it == o_.d.Clips.end()) return std::nullopt;
    // Set only on success; a failed OpenClip leaves a clip opened earlier as it was.
    open_ = true;
    return it->second;
  }
  bool Play(bool toEnd) override {
    o_.Rec(toEnd ? "VideoPlay toEnd" : "VideoPlay");
    return open_;
  }
  void CloseClip() override {
    // Logged only if a clip is open, so closing twice gives one entry.
    if (open_) o_.Rec("VideoClose");
    open_ = false;
  }

 private:
  DeviceServicesImpl& o_;
  bool open_ = false;
};

class NetworkImpl final : public NetworkDriveService {
 public:
  explicit NetworkImpl(DeviceServicesImpl& o) : o_(o) {}
  std::uint32_t AddConnection(const NetResource& r, std::string_view password, std::string_view user,
                              bool remember) override {
    o_.Rec(Join({"NetAdd", r.LocalName, r.RemoteName, std::string(user), std::string(password), B(remember)}));
    SimNetworkState& n = o_.d.Network;
    // The first check that fails decides the error, so their order matters: a wrong user with a
    // wrong password gives AccessDenied, not InvalidPassword, and a letter in use is reported
    // before either.
    if (!n.NetworkPresent) return neterr::NoNetwork;
    // "Z:" passes, "z:" and "Z" give BadDevice. Connected and Remembered are therefore filled here
    // with capital letters only.
    if (r.LocalName.size() != 2 || r.LocalName[1] != ':' || r.LocalName[0] < 'A' || r.LocalName[0] > 'Z')
      return neterr::BadDevice;
    auto share = n.Shares.find(r.RemoteName);
    if (share == n.Shares.end()) return neterr::BadNetName;
    if (n.Connected.count(r.LocalName[0])) return neterr::AlreadyAssigned;
    // A share without a user accepts any user name, but the password must still match.
    if (!share->second.User.empty() && share->second.User != user) return neterr::AccessDenied;
    if (share->second.Password != password) return neterr::InvalidPassword;
    n.Connected[r.LocalName[0]] = r.RemoteName;
    if (remember) n.Remembered.insert(r.LocalName[0]);
    return neterr::NoError;
  }
  std::uint32_t CancelConnection(std::string_view drive, bool remember, bool force) override {
    o_.Rec(Join({"NetCancel", std::string(drive), B(remember), B(force)}));
    SimNetworkState& n = o_.d.Network;
    // Only the first character counts, so "Z" and "Z:" mean the same drive.
    if (drive.empty() || !n.Connected.count(drive[0])) return neterr::NotConnected;
    // Open files block the disconnection unless it is forced; a forced one also drops the
    // open-files mark below.
    if (n.OpenFiles.count(drive[0]) && !force) return neterr::OpenFiles;
    n.Connected.erase(drive[0]);
    n.OpenFiles.erase(drive[0]);
    // Here remember means that the stored connection is forgotten as well; without it the letter
    // stays in Remembered although the drive is gone.
    if (remember) n.Remembered.erase(drive[0]);
    return neterr::NoError;
  }
  bool Available() override { return o_.d.Network.NetworkPresent; }
  std::optional<std::vector<NetResource>> ConnectedDrives() override {
    // No value means that the listing failed, an empty list that no drive is connected.
    if (o_.d.Network.ListingFails) return std::nullopt;
    std::vector<NetResource> out;
    // The braces build the string from two characters, giving "Z:"; parentheses would repeat the
    // colon as many times as the letter's code.
    for (const auto& [letter, remote] : o_.d.Network.Connected) out.push_back({std::string{letter, ':'}, remote});
    return out;
  }

 private:
  DeviceServicesImpl& o_;
};

class DialUpImpl final : public DialUpService {
 public:
  explicit DialUpImpl(DeviceServicesImpl& o) : o_(o) {}
  bool Available() override { return o_.d.DialUp.Available; }
  std::uint32_t Dial(std::string_view entry, std::string_view user, std::string_view password,
                     std::uint32_t& connection) override {
    o_.Rec(Join({"Dial", std::string(entry), std::string(user), std::string(password)}));
    SimDialUpState& s = o_.d.DialUp;
    if (!s.Available) return 1;
    auto it = s.Entries.find(std::string(entry));
    std::uint32_t error = it == s.Entries.end() ? 623 : it->second;  // 623: no such phone-book entry
    // A failed dial uses up a number too and hands it to the caller, but only a successful one is
    // listed in Connections. When dial-up is unavailable the argument is not touched.
    connection = o_.d.NextConnection++;
    if (error == 0) s.Connections.push_back(connection);
    return error;
  }
  std::uint32_t HangUp(std::uint32_t connection) override {
    o_.Rec("HangUp " + N(connection));
    SimDialUpState& s = o_.d.DialUp;
    // A connection marked to fail stays listed; hanging up an unknown number succeeds and changes
    // nothing.
    if (s.HangUpFails.count(connection)) return 1;
    std::erase(s.Connections, connection);
    return 0;
  }
  std::optional<std::vector<std::uint32_t>> Connections() override {
    if (o_.d.DialUp.ListingFails) return std::nullopt;
    return o_.d.DialUp.Connections;
  }
  std::vector<std::string> PhoneBookEntries() override {
    std::vector<std::string> names;
    // A failed listing looks like an empty phone book here, whereas Connections reports it as no
    // value.
    if (o_.d.DialUp.ListingFails) return names;
    for (const auto& [name, answer] : o_.d.DialUp.Entries) names.push_back(name);
    return names;
  }
  std::optional<StoredLogon> EntryLogon(std::string_view entry) override {
    auto it = o_.d.DialUp.Logons.find(std::string(entry));
    if (it == o_.d.DialUp.Logons.end()) return std::nullopt;
    return it->second;
  }

 private:
  DeviceServicesImpl& o_;
};

class MailImpl final : public MailService {
 public:
  explicit MailImpl(DeviceServicesImpl& o) : o_(o) {}
  // Without a real service, mail counts as available unless the prepared answer is NoSockets;
  // other failures appear only on sending.
  bool Available() override { return o_.d.Mail.Real ? o_.d.Mail.Real->Available() : o_.d.Mail.Answer != MailResult::NoSockets; }
  MailResult Send(const MailServer& server, const MailMessage& m, const Progress& progress, std::string& error,
                  std::stop_token stop) override {
    o_.Rec("MailSend " + server.Host + ":" + N(server.Port));
    SimMailState& s = o_.d.Mail;
    // Kept for each attempt, failed ones included, while Delivered gets only messages that were
    // sent.
    s.Servers.push_back(server);
    // A real service takes over completely: the prepared answer is not used, Delivered stays
    // unchanged, and only here does the stop token have an effect.
    if (s.Real) return s.Real->Send(server, m, progress, error, stop);
    if (progress) progress(MailStage::Connecting, 0);
    MailResult r = s.Answer;
    // A prepared success still needs a sender address and at least one To, Cc or Bcc entry, so Bcc
    // alone is enough. A prepared failure is returned as it is.
    if (r == MailResult::Sent && ((m.To.empty() && m.Cc.empty() && m.Bcc.empty()) || m.Sender.Address.empty()))
      r = MailResult::NoRecipients;
    if (r != MailResult::Sent) {
      error = s.Error;
      return r;
    }
    // The callback may be empty, so it is tested before use. After a failure the caller has seen
    // only Connecting.
    if (progress) {
      progress(MailStage::Encoding, 0);
      progress(MailStage::Sending, 0);
      progress(MailStage::Progress, 100);
      progress(MailStage::Sent, 100);
      progress(MailStage::Closing, 100);
    }
    s.Delivered.push_back(m);
    return r;
  }

 private:
  DeviceServicesImpl& o_;
};

// The services keep references to this object and the recorder captures its address, so it must
// stay where it was built; For creates it on the heap.
DeviceServicesImpl::DeviceServicesImpl(Devices& devices, std::uint32_t p)
    : d(devices),
      pid(p),
      system_(devices, [this](std::string call) { Rec(std::move(call)); }),
      mixer_(std::make_unique<MixerImpl>(*this)),
      cd_(std::make_unique<CdImpl>(*this)),
      video_(std::make_unique<VideoImpl>(*this)),
      net_(std::make_unique<NetworkImpl>(*this)),
      dial_(std::make_unique<DialUpImpl>(*this)),
      mail_(std::make_unique<MailImpl>(*this)) {}

MixerService& DeviceServicesImpl::Mixer() { return *mixer_; }
CdAudioService& DeviceServicesImpl::CdAudio() { return *cd_; }
VideoService& DeviceServicesImpl::Video() { return *video_; }
NetworkDriveService& DeviceServicesImpl::NetworkDrives() { return *net_; }
DialUpService& DeviceServicesImpl::DialUp() { return *dial_; }
MailService& DeviceServicesImpl::Mail() { return *mail_; }

}  // namespace

// Each call makes a new set with no clip open. The set refers to this Devices and must not outlive
// it.
std::unique_ptr<Devices::Services> Devices::For(std::uint32_t pid) {
  return std::make_unique<DeviceServicesImpl>(*this, pid);
}

}  // namespace platform::sim
