#include "foundation/DesktopHelp.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

#include "foundation/CommandCodes.h"
#include "foundation/ProgramData.h"
#include "foundation/Utils.h"

namespace foundation {

namespace {
constexpr std::string_view kHelpContents = "index.html";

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
    {"typing.html", kTypingTopics},     {"windows.html", kWindowsTopics}, {"flow.html", kFlowTopics},
    {"variables.html", kVariablesTopics}, {"system.html", kSystemTopics}, {"editor.html", kEditorTopics},
};

const HelpPage* PageOf(std::string_view keyword) {
  for (const HelpPage& p : kPages)
    if (std::find(p.Keywords.begin(), p.Keywords.end(), keyword) != p.Keywords.end()) return &p;
  return nullptr;
}

HelpFailure Missing(const std::string& file) {
  return {"Error", "The help page \"" + file +
                       "\" could not be opened: the file is not there.  Installing Keyloom again puts it back."};
}

// Said where the desktop found nothing to show the page with (`what`), so
// that the user can open it by hand and knows what to install.
HelpFailure NotShown(const std::string& page, std::string_view keyword, const std::string& what) {
  std::string text = "The help page \"" + page + "\"";
  if (!keyword.empty()) text += " (section \"" + std::string(keyword) + "\")";
  return {"Error", text + " could not be opened: " + what +
                       ".  Open the page in a web browser, or install xdg-utils and a web browser."};
}
}  // namespace

std::string HelpFolder(std::string_view progDir) { return std::string(progDir) + "/help"; }

std::string TutorialFile(std::string_view progDir) {
  return HelpFolder(progDir) + "/" + std::string(kTutorialFile);
}

std::string HelpAnchor(std::string_view keyword) {
  std::string id;
  for (char c : keyword) id += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

std::vector<HelpTopic> HelpTopics() {
  std::vector<HelpTopic> topics;
  for (const HelpPage& p : kPages)
    for (std::string_view keyword : p.Keywords) topics.push_back({keyword, p.Page});
  return topics;
}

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

void OpenHelpContents(platform::Platform& platform, const TellHelpFailure& tell) {
  OpenHelpTopic(ProgramDataDir(platform.Processes()), {}, platform, tell);
}

void OpenHelpTopic(std::string_view progDir, std::string_view keyword, platform::Platform& platform,
                   const TellHelpFailure& tell) {
  const std::string folder = HelpFolder(progDir);
  const HelpPage* topic = PageOf(keyword);
  const std::string page = folder + "/" + std::string(topic ? topic->Page : kHelpContents);
  // The pages come with Keyloom; one that is gone is said, not left to the
  // browser's own "file not found".
  if (!FileExists(page)) return tell(Missing(page));
  // The desktop's opener may drop "#section" from a file address (xdg-open
  // does outside a full desktop): each topic has a small page of its own
  // that sends the browser on to the section.
  std::string target = page;
  if (topic) {
    target = folder + "/" + std::string(kTopicFolder) + "/" + HelpAnchor(keyword) + ".html";
    if (!FileExists(target)) return tell(Missing(target));
  }
  const std::string section(topic ? keyword : "");
  const platform::LaunchResult opened = platform.Shell().OpenDocument(
      target, [tell, page, section](const std::string& what) { tell(NotShown(page, section, what)); });
  if (!opened.Ok())
    tell(NotShown(page, section, "this desktop has no program that shows web pages (its opener, xdg-open of "
                                 "xdg-utils, is missing)"));
}

}  // namespace foundation
