/*
 * Holds the display name of each command kind and derives two lookups from that one table: the
 * name lengths by kind, and a list of names sorted for choosing. The kind number is the index into
 * the table, with 0 left empty, so names, lengths and choices agree as long as the table is right.
 * Both derived tables are built on first use and then shared by reference for the rest of the run.
 */
#include "editor/script/CommandNames.h"

#include <algorithm>

namespace editor::script {

// The position is the kind: 1 is "Text Type", 2 is "Date", 5 is "Pause". A name inserted in the
// middle renumbers all that follow. Too many names do not compile, but too few do, and leave empty
// names at the end.
const std::array<std::string_view, kCommandKinds + 1> CommandNames{
    "",
    "Text Type", "Date", "Time", "Delay", "Pause", "Repeat Start", "Repeat End", "Keystroke Speed",
    "Mouse Speed", "Window Activate", "Program Launch", "Sound Beep", "Sound Wave File", "Load New Macro File",
    "Load Text File", "Window Resize", "Window Reposition", "Window Maximize", "Window Minimize",
    "Window Restore", "Window Close", "Window Hide", "Window Show", "Mouse Move", "Mouse Left Button",
    "Mouse Right Button", "Mouse Middle Button", "Mouse Wheel", "Remark", "Clipboard Copy", "Clipboard Paste",
    "Repeat Counter", "Activate or Launch", "Launch and Activate", "Clipboard Start Copy", "Clipboard End Copy",
    "Clipboard File Copy", "Program Shut Down", "Control Key", "Alt Key", "Shift Key", "Win Key", "Web Site",
    "Web FTP", "Repeat Prompt Start", "Change Directory/Folder", "Delete File", "Copy File", "Rename File",
    "Macro Playback Speed", "Macro Run", "Network Connect", "Network Disconnect", "Window of Text",
    "Video Clip Play", "CD-Rom Play", "CD-Rom Stop", "CD-Rom Pause", "CD-Rom Next Track",
    "CD-Rom Previous Track", "CD-Rom Go To Track", "CD-Rom Step", "CD-Rom Back", "CD-Rom Eject",
    "CD-Rom Close Tray", "Open Folder In Explorer", "DeskTop Cascade", "DeskTop Tile", "DeskTop Minimize All",
    "DeskTop Restore All", "Clipboard Type Text", "Default Printer", "Default Display Size", "Logoff", "Reboot",
    "Shut Down", "Power Off", "Screen Saver", "Keyboard Repeat Speed", "Keyboard Delay", "Wallpaper",
    "Windows Sizing Border", "Network Toggle", "Clipboard Graphic Copy", "Audio Volume", "Audio Balance",
    "Audio Mute Toggle", "Audio Treble", "Audio Bass", "MIDI Volume", "MIDI Balance", "MIDI Mute Toggle",
    "Wait For Window Title", "Dial-Up Networking", "Macro Delete", "Macro Activate", "Macro Deactivate",
    "Create Directory/Folder", "Wait Window Lose Focus", "Wait Program Terminate", "Wait For Key Press",
    "Wait For Text", "Wait Left Mouse Click", "Wait Right Mouse Click", "Wait Middle Mouse Click",
    "Open Explorer To", "Run Dialog Window", "Undock Computer", "Suspend Computer", "Wait Text Playback",
    "Wait Time Elapse", "E-Mail Send", "Encrypted Text", "Clipboard Save Text", "Clipboard Append Text",
    "Clipboard Save Graphic", "Wait Time Delay", "Control Panel Open", "Control Panel Run",
    "ASCII File Begin Process", "ASCII File End Process", "Text File Begin Process", "Text File End Process",
    "Password Protection", "Set String Variable", "Set Integer Variable", "Set Decimal Variable",
    "Modify String Variable", "Modify Integer Variable", "Modify Decimal Variable", "Log Message", "Log Errors",
    "Multiple Choice Menu", "Repeat With Variable", "Repeat Until", "Repeat With Folder", "End If", "Else",
    "Macro Stop", "If Variable", "If File Exists", "If Folder Exists", "If Window", "If Program", "If Clipboard",
    "If Message", "If Not File Exists", "If Not Folder Exists", "If Not Window", "If Not Program",
    "Terminate Keyloom", "Caps Lock", "Num Lock", "Scroll Lock"};

// Kinds outside 1 to kCommandKinds give an empty view instead of an error. The range is tested
// before the cast, which would turn a negative kind into a huge index.
std::string_view CommandName(int kind) {
  return kind >= 1 && kind <= kCommandKinds ? CommandNames[static_cast<std::size_t>(kind)] : std::string_view{};
}

// Indexed by kind like the names, so entry 0 is 0 and entry 1 is 9 for "Text Type". The lengths
// are taken from the table itself and follow any change of a name.
const std::array<std::size_t, kCommandKinds + 1>& CommandNameLengths() {
  static const auto lengths = [] {
    std::array<std::size_t, kCommandKinds + 1> out{};
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = CommandNames[k].size();
    return out;
  }();
  return lengths;
}

// A position in this list is not a kind; the kind is the number stored beside each name and must
// be read from there.
const std::vector<OptionItem>& OptionBox() {
  static const auto items = [] {
    std::vector<OptionItem> out;
    // Starts at 1 so that the empty name of kind 0 is not offered as a choice.
    for (int k = 1; k <= kCommandKinds; ++k) out.push_back({CommandNames[static_cast<std::size_t>(k)], k});
    // Compares plain characters, so capitals come before small letters: "ASCII File Begin Process"
    // stands before "Activate or Launch", and "CD-Rom Play" before "Caps Lock".
    std::sort(out.begin(), out.end(), [](const OptionItem& a, const OptionItem& b) { return a.Name < b.Name; });
    return out;
  }();
  return items;
}

}  // namespace editor::script
