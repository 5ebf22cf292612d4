/*
 * Refuses the calls of the system, mixer, CD, video, network-drive, dial-up and mail services, for
 * a desktop that lacks them. Each class implements one service interface and refuses in that
 * interface's own terms: false, an empty list or optional, or an error code. The classes are
 * hidden in the unnamed namespace, and callers reach them through the accessor functions at the
 * end, which return the interface type. No class declares a data member, so calls may come in any
 * order and none changes a later answer.
 */
#include "platform/Unavailable.h"

namespace platform {
namespace {

class NoSystemImpl final : public SystemService {
 public:
  std::vector<DisplayMode> DisplayModes() override { return {}; }
  // A trial is refused just like a real change. Failed, unlike BadMode, does not put the blame on
  // the mode asked for.
  DisplayChange ChangeDisplayMode(const DisplayMode&, bool) override { return DisplayChange::Failed; }
  bool SetKeyboardDelay(int) override { return false; }
  bool SetKeyboardSpeed(int) override { return false; }
  bool SetScreenSaveTimeout(int) override { return false; }
  bool ScreenSaveActive() override { return false; }
  bool SetScreenSaveActive(bool) override { return false; }
  bool StartScreenSaver() override { return false; }
  bool SetBorderWidth(int) override { return false; }
  bool SetWallpaper(const Wallpaper&) override { return false; }
  // The base class answers true, so without this override a caller would be told that a wallpaper
  // can be set while SetWallpaper refuses it.
  bool WallpaperAvailable() override { return false; }
  std::vector<std::string> Printers() override { return {}; }
  bool SetDefaultPrinter(std::string_view) override { return false; }
  bool OpenControlPanel(std::string_view, char) override { return false; }
  bool MayEndSession(SessionEnd) override { return false; }
  bool EndSession(SessionEnd) override { return false; }
  bool HasShellFunctions() override { return false; }
  bool RunShellFunction(ShellFunction) override { return false; }
  bool ExploreFolder(std::string_view) override { return false; }
  bool ExploreSpecialFolder(SpecialFolder) override { return false; }
  bool ArrangeWindows(Arrangement) override { return false; }
  void Beep() override {}
};

class NoMixerImpl final : public MixerService {
 public:
  // The handle is left as the caller passed it, so only the return code tells the outcome. Since
  // no handle is ever given out here, the calls below that return a code answer InvalHandle
  // whatever handle they get.
  std::uint32_t Open(int, Hwnd, Handle&) override { return mmerr::BadDeviceId; }
  void Close(Handle) override {}
  std::uint32_t Destinations(Handle, std::vector<MixerLine>&) override { return mmerr::InvalHandle; }
  std::uint32_t Sources(Handle, std::uint32_t, std::vector<MixerLine>&) override { return mmerr::InvalHandle; }
  std::uint32_t FindControl(Handle, std::uint32_t, MixerControlKind, MixerControl&) override {
    return mmerr::InvalHandle;
  }
  std::uint32_t GetValues(Handle, std::uint32_t, std::uint32_t, std::vector<std::uint32_t>&) override {
    return mmerr::InvalHandle;
  }
  std::uint32_t SetValues(Handle, std::uint32_t, const std::vector<std::uint32_t>&) override {
    return mmerr::InvalHandle;
  }
};

class NoCdAudioImpl final : public CdAudioService {
 public:
  bool Available() override { return false; }
  std::vector<char> CdDrives() override { return {}; }
  bool Open(std::string_view) override { return false; }
  bool IsOpen() override { return false; }
  void Close() override {}
  bool Play() override { return false; }
  bool Stop() override { return false; }
  bool Pause() override { return false; }
  bool NextTrack() override { return false; }
  bool PreviousTrack() override { return false; }
  // No position at all, rather than a zero one that could pass for a real place on a disc.
  std::optional<CdPosition> Position() override { return std::nullopt; }
  int TrackCount() override { return 0; }
  int TrackSeconds(int) override { return 0; }
  bool Seek(const CdPosition&) override { return false; }
  bool Eject() override { return false; }
  bool CloseDoor() override { return false; }
};

class NoVideoImpl final : public VideoService {
 public:
  bool Available() override { return false; }
  std::optional<Size> OpenClip(std::string_view, Hwnd) override { return std::nullopt; }
  bool Play(bool) override { return false; }
  // Does nothing, so a caller may close even after OpenClip gave no size.
  void CloseClip() override {}
};

class NoNetworkDrivesImpl final : public NetworkDriveService {
 public:
  std::uint32_t AddConnection(const NetResource&, std::string_view, std::string_view, bool) override {
    return neterr::NoNetwork;
  }
  // AddConnection never succeeds here, so there is no connection to cancel, and the code says that
  // instead of NoNetwork.
  std::uint32_t CancelConnection(std::string_view, bool, bool) override { return neterr::NotConnected; }
  // Nullopt differs from an empty list, which would mean that the drives were looked up and none
  // was connected.
  std::optional<std::vector<NetResource>> ConnectedDrives() override { return std::nullopt; }
  bool Available() override { return false; }
};

class NoDialUpImpl final : public DialUpService {
 public:
  bool Available() override { return false; }
  // The last argument is not written: the caller's variable keeps the value it had.
  std::uint32_t Dial(std::string_view, std::string_view, std::string_view, std::uint32_t&) override { return 1; }
  std::uint32_t HangUp(std::uint32_t) override { return 1; }
  std::optional<std::vector<std::uint32_t>> Connections() override { return std::nullopt; }
};

class NoMailImpl final : public MailService {
 public:
  bool Available() override { return false; }
  // Replaces whatever `error` held. It returns at once, without calling the progress callback or
  // looking at the stop token.
  MailResult Send(const MailServer&, const MailMessage&, const Progress&, std::string& error,
                  std::stop_token) override {
    error = "no internet connections on this desktop";
    return MailResult::NoSockets;
  }
};

}  // namespace

// The local static is built on the first call, once even if several threads arrive together, and
// lives until the program exits. The caller must not delete it. The accessors below work the same
// way.
SystemService& NoSystem() {
  static NoSystemImpl none;
  return none;
}
MixerService& NoMixer() {
  static NoMixerImpl none;
  return none;
}
CdAudioService& NoCdAudio() {
  static NoCdAudioImpl none;
  return none;
}
VideoService& NoVideo() {
  static NoVideoImpl none;
  return none;
}
NetworkDriveService& NoNetworkDrives() {
  static NoNetworkDrivesImpl none;
  return none;
}
DialUpService& NoDialUp() {
  static NoDialUpImpl none;
  return none;
}
// Each call returns the same object, so comparing a service's address with this one's tells
// whether mail is unavailable.
MailService& NoMail() {
  static NoMailImpl none;
  return none;
}

}  // namespace platform
