#include "foundation/DesktopHelp.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "foundation/CommandCodes.h"
#include "foundation/Utils.h"

namespace foundation {

namespace {
constexpr std::string_view kHelpContents = "help/index.html";

// The dialogs' topic keywords by the page of the help folder that holds
// them; the topic is the page's section whose id is the keyword in lower
// case with dashes for blanks.
constexpr std::string_view kTypingTopics[] = {
    "Text Insertion", "Date Format", "Time Format", "Keys Up Or Down", "Toggle Keys", "Clipboard Options",
    "Insert Text File", "Encrypted Text", "Password Protection",
};
constexpr std::string_view kWindowsTopics[] = {
    "Activating Windows", "System Commands", "Size or Position", "Wait For Window", "Mouse Commands",
};
constexpr std::string_view kFlowTopics[] = {
    "Repeat Options", "Set Delays", "Macro Pause", "Keyboard and Mouse Speed", "Remarks", "Connect Macro",
    "Swap Macro File", "Text Box", "ASCII Delimited File", "Text File", "Log To File", "Create A Menu",
};
constexpr std::string_view kVariablesTopics[] = {
    "Set String Variables", "Set Integer Variables", "Set Decimal Variables", "Modify String Variables",
    "Modify Integer Variables", "Modify Decimal Variables", "If Variable", "If Message", "If Other",
};
constexpr std::string_view kSystemTopics[] = {
    "File Commands", "Explorer", "Web Site URL", "Web FTP", "Network Connection", "Dial-Up Networking",
    "E-Mail Commands", "Desktop Commands", "Default Printer", "Screen Setting", "Reboot", "System Controls",
    "Control Panel", "Speaker Controls", "AVI Files", "CDROM Commands", "Set Sound",
};
constexpr std::string_view kEditorTopics[] = {
    "Capture Macro", "Capture Complete", "Capture Defaults", "Sort Order", "Import Macros", "Export Macros",
    "Keyboard Remapper", "Password Security", "Set Window Title", "Set Program Name", "Command Wizard",
    "SYSTEM Hot Keys", "Scripting Editor", "Modify Hot Key", "Build Macro Menu", "Copy Macro", "Move Macro",
};
struct HelpPage {
  std::string_view Page;
  std::span<const std::string_view> Keywords;
};
constexpr HelpPage kPages[] = {
    {"help/typing.html", kTypingTopics},
    {"help/windows.html", kWindowsTopics},
    {"help/flow.html", kFlowTopics},
    {"help/variables.html", kVariablesTopics},
    {"help/system.html", kSystemTopics},
    {"help/editor.html", kEditorTopics},
};

std::string Anchor(std::string_view keyword) {
  std::string id;
  for (char c : keyword) id += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

// A file address the desktop's opener takes whole: the characters that
// would end the path or start a query are escaped.
std::string FileAddress(std::string_view path, std::string_view anchor) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 128 && !std::isalnum(u) && std::string_view("/-._~").find(c) == std::string_view::npos) {
      address += '%';
      address += kHex[u >> 4];
      address += kHex[u & 15];
    } else {
      address += c;
    }
  }
  return address + "#" + std::string(anchor);
}

HelpFailure Unopened(const std::string& page) {
  return {"Error", "The help page \"" + page + "\" could not be opened."};
}
}  // namespace

HelpFailure LaunchMouseLocator(const TProgramContext& program, platform::Platform& platform) {
  platform::LaunchRequest launch;
  // The data folder first (where a user may keep a copy), else beside the
  // running program, where an installed Keyloom keeps its programs.
  launch.Program = program.InProgDir(kMouseLocatorProgram);
  if (const std::string beside = platform.Processes().ExecutableDir() + "/" + std::string(kMouseLocatorProgram);
      !FileExists(launch.Program) && FileExists(beside))
    launch.Program = beside;
  launch.Args = {std::string(kMouseLocatorArg)};
  if (!FileExists(launch.Program) || !platform.Processes().Launch(launch).Ok())
    return {"Launch Error", "\"" + launch.Program + "\" failed to launch."};
  return {};
}

HelpFailure OpenHelpContents(const TProgramContext& program, platform::Platform& platform) {
  return OpenHelpTopic(program.ProgDir, {}, platform);
}

HelpFailure OpenHelpTopic(std::string_view progDir, std::string_view keyword, platform::Platform& platform) {
  std::string_view page = kHelpContents;
  for (const HelpPage& p : kPages)
    if (std::find(p.Keywords.begin(), p.Keywords.end(), keyword) != p.Keywords.end()) page = p.Page;
  const std::string path = std::string(progDir) + "/" + std::string(page);
  // The pages come with the data folder; one the user removed is said, not
  // left to the browser's own "file not found".
  if (!FileExists(path)) return Unopened(path);
  const std::string target = page == kHelpContents ? path : FileAddress(path, Anchor(keyword));
  if (!platform.Shell().OpenDocument(target).Ok()) return Unopened(path);
  return {};
}

}  // namespace foundation
