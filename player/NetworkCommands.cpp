// Network drives and dial-up networking.
#include <algorithm>
#include <span>

#include "foundation/Cipher.h"
#include "player/DeviceCommands.h"
#include "player/TEMailStatus.h"

namespace player {
namespace {

namespace neterr = platform::neterr;

// Shared by DialUp and HangUp, which both report it and give up when the dial-up service says it
// is not available.
constexpr std::string_view kRasMissing =
    "Dial-Up Connections cannot be performed on this computer. The necessary Windows files have not been "
    "installed.  Missing RASAPI32.DLL";
constexpr std::string_view kDialError = "Dial-Up Error";

// One row of the tables below: a result code of the drive service and the words for it. A row that
// leaves out LogGap takes the default of two spaces after the period.
struct StatusText {
  std::uint32_t Code;
  std::string_view Shown;
  // Between the caption and the text in the error log: two of the texts
  // have always been logged with a single space there.
  std::string_view LogGap = ".  ";
};

constexpr StatusText kMapTexts[] = {
    {neterr::AccessDenied, "Map Failed.  Access to the nework device was denied.", ". "},
    {neterr::BadDevType, "Map Failed.  Nework device specified is not compatible with a drive."},
    {neterr::BadNetName, "Map Failed.  The specified networkd device was invalid."},
    {neterr::AlreadyAssigned, "Map Failed.  Drive was already assigned to a nework device.", ". "},
    {neterr::InvalidPassword, "Map Failed.  The specified password was invalid."},
    {neterr::Busy, "Map Failed.  The network router was busy--possibly initializing.  Try again."},
    {neterr::BadDevice, "Map Failed.  The specified drive was invalid."},
    {neterr::NoNetwork, "Map Failed.  No network exists."},
};

// A result found in neither row set for its command is not lost: ShowStatus appends its number to
// the fallback text.
constexpr StatusText kUnmapTexts[] = {
    {neterr::DeviceInUse, "Unmap Failed.  Nework device is in use by an active process."},
    {neterr::NotConnected, "Unmap Failed.  Drive is not currently connected to a nework device."},
    {neterr::OpenFiles, "Unmap Failed.  There are open files on the network device and the \"Force\" option was not used."},
};

// The status of a map or unmap: the box whatever ShowErrors says, the log
// line only when LogErrors.
void ShowStatus(CommandHost& host, std::span<const StatusText> texts, std::string_view caption, std::uint32_t result,
                std::string_view success, std::string_view unknown) {
  // Success is shown but not logged, and leaves before the table lookup, so NoError needs no row.
  if (result == neterr::NoError) {
    host.DoAMessage(caption, success);
    return;
  }
  const auto known = std::find_if(texts.begin(), texts.end(), [&](const StatusText& t) { return t.Code == result; });
  const bool listed = known != texts.end();
  // An unlisted result keeps its number: 9999 from a map reads "Map Failed.  Unknown Error #9999".
  const std::string shown = listed ? std::string(known->Shown) : std::string(unknown) + std::to_string(result);
  // The default-made StatusText supplies the usual gap, so that the spacing is written down in one
  // place only.
  const std::string_view gap = listed ? known->LogGap : StatusText{}.LogGap;
  if (host.LogErrors()) host.LogError(std::string(caption) + std::string(gap) + shown);
  host.DoAMessage(caption, shown);
}

// user "><PASS:" password ">" third ">", starting at `from`.
struct Credentials {
  // Views, not copies: the text they were read from must outlive them. Third is the drive and
  // share for the drive commands, and the connection's entry name for dialling.
  std::string_view User, Password, Third;
  std::size_t Next = 0;
};
// Reads the fields strictly in order, as each one starts where the one before it ended. Next ends
// up behind the last field, where the script goes on.
Credentials ReadCredentials(std::string_view text, std::size_t from) {
  Credentials c;
  TokenParam user = ParamAfter(text, from);
  c.User = user.Text;
  // The limit to the text's size keeps a token cut short after the user name from starting the
  // next read beyond the end.
  TokenParam password = ParamAfter(text, std::min(text.size(), user.Next + 6));  // after "<PASS:"
  c.Password = password.Text;
  TokenParam third = ParamAfter(text, password.Next);
  c.Third = third.Text;
  c.Next = third.Next;
  return c;
}

}  // namespace

// The resource holds drive and share run together: "X:\\server\share" becomes the local name "X:"
// and the remote name "\\server\share". The password is expected still scrambled.
void MapNetworkDrive(CommandHost& host, std::string_view user, std::string_view password, std::string_view resource,
                     bool showStatus, bool permanent) {
  // substr throws when it starts beyond the end, hence the min: a resource of one character gives
  // an empty remote name instead.
  platform::NetResource r{std::string(resource.substr(0, 2)), std::string(resource.substr(std::min<std::size_t>(2, resource.size())))};
  std::string clear = foundation::ScrambleText(password).Str();
  std::uint32_t result = host.Desktop().NetworkDrives().AddConnection(r, clear, user, permanent);
  // Without the status option a failure goes unmentioned, in the log as well, and the macro plays
  // on either way.
  if (!showStatus) return;
  ShowStatus(host, kMapTexts, "Map " + r.LocalName + " to " + r.RemoteName, result, "Drive mapped succesfully.",
             "Map Failed.  Unknown Error #");
}

void UnmapNetworkDrive(CommandHost& host, std::string_view drive, bool permanent, bool force, bool showStatus) {
  // 29 characters leave room for the terminating null. The caption further down still shows the
  // name in full.
  std::string name(drive.substr(0, 29));  // the drive travels in a buffer of 30 characters
  std::uint32_t result = host.Desktop().NetworkDrives().CancelConnection(name, permanent, force);
  if (!showStatus) return;
  ShowStatus(host, kUnmapTexts, "Unmap Network Drive " + std::string(drive), result, "Drive succesfully unmapped.",
             "Unmap Failed.  Unknown Error #");
}

// True only for an entry with both a local and a remote name. The letter is compared exactly, so
// its case counts.
bool IsDriveConnected(CommandHost& host, char letter) {
  std::optional<std::vector<platform::NetResource>> drives = host.Desktop().NetworkDrives().ConnectedDrives();
  // A list that cannot be read counts as not connected, which makes ToggleNetworkDrive try to map.
  if (!drives) return false;
  return std::any_of(drives->begin(), drives->end(), [&](const platform::NetResource& r) {
    return !r.RemoteName.empty() && !r.LocalName.empty() && r.LocalName[0] == letter;
  });
}

// The first character of the resource decides: for "X:\\server\share" a connected X is unmapped as
// "X:", otherwise the whole resource is mapped. Force is off for the unmap, so open files can make
// it fail.
void ToggleNetworkDrive(CommandHost& host, std::string_view user, std::string_view password,
                        std::string_view resource, bool showStatus, bool permanent) {
  if (!resource.empty() && IsDriveConnected(host, resource[0]))
    UnmapNetworkDrive(host, resource.substr(0, 2), permanent, false, showStatus);
  else
    MapNetworkDrive(host, user, password, resource, showStatus, permanent);
}

// Returns false when the service is missing or the dialling fails; RunNetworkCommand then ends the
// text being played.
bool DialUp(CommandHost& host, std::string_view entry, std::string_view user, std::string_view password) {
  host.PauseForNoSpeed(300);
  platform::DialUpService& dial = host.Desktop().DialUp();
  if (!dial.Available()) {
    host.ReportError("Warning", kRasMissing);
    return false;
  }
  // Undone by ShowApplication(false) below on success and failure alike; a new early return in
  // between would have to undo it too.
  host.ShowApplication(true);
  bool ok = true;
  {
    // The inner block destroys the status window before the application is hidden again.
    TEMailStatus status(host.RunTimeOwner());
    status.SetCaption("Keyloom Dial-Up Networking");
    host.SetMainWin(status);
    status.Show();
    status.SetStatus("Attempting Dial-Up Network Connection");
    std::uint32_t connection = 0;
    std::string clear = foundation::ScrambleText(password).Str();
    std::uint32_t e = dial.Dial(entry, user, clear, connection);
    if (e != 0) {
      ok = false;
      // A failed dial can still leave a connection handle open, and it has to be hung up before
      // the port can be used again.
      if (connection != 0) dial.HangUp(connection);
      std::string key = std::to_string(e);
      // The error number is the key in the "RAS Errors" section; a number with no entry there
      // gives the empty default, replaced below.
      std::string reason = host.Desktop().Profile().GetString("RAS Errors", key, "", 250, host.ProgDir() + "/KLRAS.INI");
      if (reason.empty()) reason = "Unknown Erorr";
      std::string message = ("Dial-Up Network Connection to " + std::string(entry) + " failed.  Error code: " + key +
                             ": " + reason + "  Macro will abort.")
                                .substr(0, 255);
      // Log and message box are switched separately, and both get the same text, cut to 255
      // characters.
      if (host.LogErrors()) host.LogError(message);
      if (host.ShowErrors()) host.MyMessage(kDialError, message);
    }
    status.Close();
  }
  host.ShowApplication(false);
  return ok;
}

// Ends only the first connection listed. Failures are reported, but nothing is returned, so the
// script continues after them.
void HangUp(CommandHost& host) {
  platform::DialUpService& dial = host.Desktop().DialUp();
  if (!dial.Available()) {
    host.ReportError("Warning", kRasMissing);
    return;
  }
  std::optional<std::vector<std::uint32_t>> connections = dial.Connections();
  // No list at all means the query failed, which is told apart from a list that is empty.
  if (!connections) {
    host.ReportError(kDialError, "Dial-Up Networking Hang Up failed.");
  } else if (connections->empty()) {
    host.ReportError(kDialError, "There are no Dial-Up Networking connections to hang up.");
  } else if (dial.HangUp(connections->front()) != 0) {
    host.ReportError(kDialError, "Dial-Up Networking Hang Up failed.");
  }
}

// Returns nothing when the text at pos is no network command; otherwise the result carries the
// position at which play resumes.
std::optional<CommandResult> RunNetworkCommand(CommandHost& host, TDeviceState&, std::string_view text,
                                               std::size_t pos) {
  std::string_view at = text.substr(std::min(pos, text.size()));
  if (at.starts_with("<HANG>")) {
    HangUp(host);
    return CommandResult{CommandEnd::Continue, pos + 6};
  }
  if (at.starts_with("<DIAL:<NAME:")) {
    // 12 is the length of "<DIAL:<NAME:", so reading starts at the user name.
    Credentials c = ReadCredentials(text, pos + 12);
    bool ok = DialUp(host, c.Third, ExpandIf(host, c.User), ExpandIf(host, c.Password));
    // A failed dial skips all the remaining text by placing the position at its end.
    return CommandResult{ok ? CommandEnd::Continue : CommandEnd::EndText, ok ? c.Next : text.size()};
  }
  bool map = at.starts_with("<NWC"), toggle = at.starts_with("<NWT"), unmap = at.starts_with("<NWD");
  if (!map && !toggle && !unmap) return std::nullopt;
  // Option letters up to ":" (P permanent, F force, S show the status).
  std::size_t colon = std::min(text.find_first_of(":>", pos + 4), text.size());
  // Stopping at ">" as well as ":" keeps letters of later script text from being taken for
  // options. "<NWCPS:" gives "PS": permanent, with status.
  std::string_view options = text.substr(pos + 4, colon - (pos + 4));
  bool permanent = options.find('P') != std::string_view::npos;
  bool force = options.find('F') != std::string_view::npos;
  bool show = options.find('S') != std::string_view::npos;
  if (unmap) {
    TokenParam drive = ParamAfter(text, std::min(colon + 1, text.size()));
    UnmapNetworkDrive(host, ExpandIf(host, drive.Text), permanent, force, show);
    return CommandResult{CommandEnd::Continue, drive.Next};
  }
  Credentials c = ReadCredentials(text, std::min(colon + 7, text.size()));  // after ":<NAME:"
  std::string user = ExpandIf(host, c.User), password = ExpandIf(host, c.Password);
  if (map)
    MapNetworkDrive(host, user, password, ExpandIf(host, c.Third), show, permanent);
  else
    ToggleNetworkDrive(host, user, password, c.Third, show, permanent);
  return CommandResult{CommandEnd::Continue, c.Next};
}

}  // namespace player
