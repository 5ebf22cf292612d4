#include "foundation/DesktopHelp.h"

#include <cctype>

#include "foundation/CommandCodes.h"
#include "foundation/Utils.h"

namespace foundation {

namespace {
constexpr std::string_view kHelpContents = "help/index.html";

// The dialogs' topic keywords and the page of the help folder that holds
// each; the topic is the page's section whose id is the keyword in lower
// case with dashes for blanks.
struct HelpTopic {
  std::string_view Keyword;
  std::string_view Page;
};
constexpr HelpTopic kTopics[] = {
    {"Text Insertion", "help/typing.html"},
    {"Date Format", "help/typing.html"},
    {"Time Format", "help/typing.html"},
    {"Keys Up Or Down", "help/typing.html"},
    {"Toggle Keys", "help/typing.html"},
    {"Clipboard Options", "help/typing.html"},
    {"Insert Text File", "help/typing.html"},
    {"Encrypted Text", "help/typing.html"},
    {"Password Protection", "help/typing.html"},
    {"Activating Windows", "help/windows.html"},
    {"System Commands", "help/windows.html"},
    {"Size or Position", "help/windows.html"},
    {"Wait For Window", "help/windows.html"},
    {"Mouse Commands", "help/windows.html"},
    {"Repeat Options", "help/flow.html"},
    {"Set Delays", "help/flow.html"},
    {"Macro Pause", "help/flow.html"},
    {"Keyboard and Mouse Speed", "help/flow.html"},
    {"Remarks", "help/flow.html"},
    {"Connect Macro", "help/flow.html"},
    {"Swap Macro File", "help/flow.html"},
    {"Text Box", "help/flow.html"},
    {"ASCII Delimited File", "help/flow.html"},
    {"Text File", "help/flow.html"},
    {"Log To File", "help/flow.html"},
    {"Create A Menu", "help/flow.html"},
    {"Set String Variables", "help/variables.html"},
    {"Set Integer Variables", "help/variables.html"},
    {"Set Decimal Variables", "help/variables.html"},
    {"Modify String Variables", "help/variables.html"},
    {"Modify Integer Variables", "help/variables.html"},
    {"Modify Decimal Variables", "help/variables.html"},
    {"If Variable", "help/variables.html"},
    {"If Message", "help/variables.html"},
    {"If Other", "help/variables.html"},
    {"File Commands", "help/system.html"},
    {"Explorer", "help/system.html"},
    {"Web Site URL", "help/system.html"},
    {"Web FTP", "help/system.html"},
    {"Network Connection", "help/system.html"},
    {"Dial-Up Networking", "help/system.html"},
    {"E-Mail Commands", "help/system.html"},
    {"Desktop Commands", "help/system.html"},
    {"Default Printer", "help/system.html"},
    {"Screen Setting", "help/system.html"},
    {"Reboot", "help/system.html"},
    {"System Controls", "help/system.html"},
    {"Control Panel", "help/system.html"},
    {"Speaker Controls", "help/system.html"},
    {"AVI Files", "help/system.html"},
    {"CDROM Commands", "help/system.html"},
    {"Set Sound", "help/system.html"},
    {"Capture Macro", "help/editor.html"},
    {"Capture Complete", "help/editor.html"},
    {"Capture Defaults", "help/editor.html"},
    {"Sort Order", "help/editor.html"},
    {"Import Macros", "help/editor.html"},
    {"Export Macros", "help/editor.html"},
    {"Keyboard Remapper", "help/editor.html"},
    {"Password Security", "help/editor.html"},
    {"Set Window Title", "help/editor.html"},
    {"Set Program Name", "help/editor.html"},
    {"Command Wizard", "help/editor.html"},
    {"SYSTEM Hot Keys", "help/editor.html"},
    {"Scripting Editor", "help/editor.html"},
    {"Modify Hot Key", "help/editor.html"},
    {"Build Macro Menu", "help/editor.html"},
    {"Copy Macro", "help/editor.html"},
    {"Move Macro", "help/editor.html"},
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
  for (const HelpTopic& t : kTopics)
    if (t.Keyword == keyword) page = t.Page;
  const std::string path = std::string(progDir) + "/" + std::string(page);
  // The pages come with the data folder; one the user removed is said, not
  // left to the browser's own "file not found".
  if (!FileExists(path)) return Unopened(path);
  const std::string target = page == kHelpContents ? path : FileAddress(path, Anchor(keyword));
  if (!platform.Shell().ShellOpen({target, {}, {}, false, false}).Ok()) return Unopened(path);
  return {};
}

}  // namespace foundation
