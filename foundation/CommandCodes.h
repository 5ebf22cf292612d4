#pragma once
// The commands our two programs post each other as WM_USER+11 (code in
// wParam, argument in lParam). The same number means different things in
// the two directions, so each direction has its own table.
#include <cstdint>
#include <string_view>

namespace foundation {

// WM_USER+11: the command message between the editor and the tray program.
inline constexpr std::uint32_t kCommandMessage = 0x0400 + 11;

// The tray program starts the editor with this as its first argument; the
// editor refuses to start without it.
inline constexpr std::string_view kEditorLaunchToken = "KLED";
// The tray program's main window class: the editor checks that the window
// it was handed is one, and finds it by it when it was handed none.
inline constexpr std::string_view kPlayerWindowClass = "TLoomRunMain";
// The editor's program file, in the tray program's own folder; file names
// are case-sensitive here, so this is exactly the name the build gives it.
inline constexpr std::string_view kEditorProgramFile = "LoomEdit";

// The mouse locator, a program of the data folder, is started with this
// argument; it refuses to start without it.
inline constexpr std::string_view kMouseLocatorProgram = "PTRSPOT";
inline constexpr std::string_view kMouseLocatorArg = "KLP";

// The sweepstakes aid, a program of the data folder that the Quick Wizard
// starts while it captures an entry form: this argument, then the wizard's
// window handle in decimal. When the user is done it posts WM_USER+4 to that
// window, as the hook library does at the end of a capture.
inline constexpr std::string_view kEntryAidProgram = "ENTRYAID";
inline constexpr std::string_view kEntryAidArg = "KLW";
inline constexpr std::uint32_t kCaptureEndMessage = 0x0400 + 4;

// What the tray program is told (by the editor, and by itself).
enum class TRunCommand : std::uint32_t {
  ReloadRemap = 1,            // read the key-remap file again
  ReloadAll = 2,              // settings' current file, macros, remap, menus, schedules
  RecomputeTimed = 3,         // rebuild the schedule table
  EditorClosed = 4,           // forget the editor's window
  RebuildTrayMenus = 5,       // remove and rebuild the per-macro tray icons
  ReadGroup = 6,              // pull group lParam of the activation table
  Hooks = 7,                  // 1 hook / 2 unhook the keyboard, 3 hook / 4 unhook the mouse
  ReadItem = 8,               // pull macro lParam's entries of the activation table
  MainTrayIcon = 9,           // 0 hide, 1 show the main tray icon
  ReadSnipwordSettings = 10,  // re-read one settings section …
  ReadCaptureSettings = 11,
  ReadNetworkSettings = 12,
  ReadEMailSettings = 13,
  ReadSchedulerSettings = 14,
  ReadMiscSettings = 15,
  ReadPrintListFont = 16,
  ReadMainWindowSettings = 17,
  ReadRecord = 20,            // read record lParam from the macro file
  MacroRemoved = 21,          // lParam > 0: the per-macro tray icons change too
  ShowFloatingMenu = 25,      // floating menu lParam
  RefreshFloatingMenus = 26,
  CloseFloatingMenu = 27,     // floating menu lParam
  MouseClicksChanged = 28,
  ReadScriptPageSettings = 29,
  Terminate = 30,
};

// What the editor is told by the tray program.
enum class TEditorCommand : std::uint32_t {
  Repaint = 1,          // a macro's active byte changed
  ReopenFile = 3,       // another macro file became current
  ReadGroup = 6,        // pull group lParam of the activation table
  ReadItem = 8,         // pull macro lParam's entries
  ReadRecord = 20,      // re-read record lParam
  ReloadAll = 21,       // a macro was removed
  DeactivateMacro = 22,  // a floating menu asked to be deactivated
  SingleMacroPlay = 23,  // a single-macro file handed in: lParam a TSingleMacroPlay
};

// The argument of TEditorCommand::ReloadAll when the file LoomRun read ends
// with a piece of a macro and the user works in the editor: the editor says
// so (once) rather than LoomRun. Any other argument: LoomRun has said it.
inline constexpr std::int32_t kReloadTellsDamage = 1;

// What LoomRun says of a single-macro file it was handed: the script editor's
// test run waits for it.
enum TSingleMacroPlay : std::int32_t {
  smNotPlayed = 0,     // not played: unreadable or refused; after smAnotherPlays, that play is over
  smBegins = 1,        // its play begins
  smOver = 2,          // its play is over and every key of it has gone out
  smAnotherPlays = 3,  // not played: another macro plays; smNotPlayed follows once every key of that is out
};

}  // namespace foundation
