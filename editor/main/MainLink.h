#pragma once
// What the editor's dialogs ask of the main window, so that each builds and
// is tested with a test host and no main window: the program's settings, the
// commands posted to the tray program, and the few services the main window
// keeps (its sync timer, the sent-mail log viewer, the macro file and its
// lock, the macro list's selection and layout).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/main/CaptureRequest.h"
#include "editor/main/IconFiles.h"
#include "foundation/CommandCodes.h"
#include "foundation/MacroRec.h"
#include "foundation/MacroStore.h"
#include "platform/Types.h"

class QPixmap;

namespace foundation {
class TProgramContext;
}  // namespace foundation
namespace hook {
class TGlobData;
}

namespace editor {

class ProgramCache;

class MainLink {
 public:
  virtual ~MainLink() = default;
  // The settings record and its savers.
  virtual foundation::TProgramContext& Program() = 0;
  // WM_USER+11 to the tray program.
  virtual void PostToPlayer(foundation::TRunCommand code, std::int32_t arg = 0) = 0;
  // The network settings changed: with "Auto Sync" the sync timer runs (its
  // count restarting when auto sync was off before), without it it stops; a
  // network mode just switched on reads the sync record at once, so that the
  // next change is not taken for another user's.
  virtual void NetworkSettingsApplied(bool autoSyncBefore, bool networkModeBefore) = 0;
  // Shows the sent-mail log modally.
  virtual void ShowMailLog() = 0;
  // Shows the settings dialog modally (its OK saves [Misc] and tells the
  // tray program); nothing on a host without one.
  virtual void ShowSettings() {}
  // Where the dialogs that open and make macro files (Open, New, Export,
  // Import) start: the folder last chosen in one of them, else the current
  // macro file's folder, never the folder the program was started from.
  std::string MacroFileFolder();
  // A file chosen in one of them: the next opens in its folder.
  void MacroFileChosen(std::string_view file);

  // The open macro file.
  virtual foundation::TMacroStore& Store() = 0;
  // Reads macro n for a command the user gave on it. A macro the file no
  // longer holds as the editor knows it (another program changed or removed
  // it, or it can no longer be told from its copy) is refused with the words
  // a change of it meets, and the list then shows the file as it is
  // (Store().Refused() says so). False when it was not read.
  virtual bool ReadMacro(int n, foundation::TMacroRec& rec) { return Store().GetMacroRec(n, rec); }
  // A change of the editor's met the file moved and the store read it again
  // (TMacroStore::ReadAgain()): the list and the hot keys follow the file,
  // the chosen macro kept by what it held.
  virtual void FollowFileReadAgain() {}
  virtual int MacroCount() = 0;
  // The network lock: false when it is ours to change the file (a refusal
  // has been shown); given back with 1 after a change, 0 without one.
  virtual bool FileInUse() = 0;
  virtual void ReleaseSyncFile(int changed) = 0;
  // A command on the selected macro begins as every opener's does: its
  // number once the lock is taken and `CurrentMacro()` holds its record, or
  // 0 (refusals shown, lock given back). What LoomRun tells meanwhile waits
  // for EndMacroCommand; FileChangedUnderCommand says (in a box) whether it
  // renumbered or reloaded the file meanwhile, so nothing may be written.
  virtual int BeginMacroCommand() {
    const int n = SelectedMacro();
    if (n <= 0 || FileInUse()) return 0;
    if (ReadMacro(n, CurrentMacro())) return n;
    ReleaseSyncFile(0);
    return 0;
  }
  virtual void EndMacroCommand(int changed) { ReleaseSyncFile(changed); }
  virtual bool FileChangedUnderCommand(bool /*savedBefore*/ = false) { return false; }

  // The macro list: whether it shows no macro, and the macro of its selected
  // row (0 when no row is selected).
  virtual bool ListEmpty() = 0;
  virtual int SelectedMacro() = 0;
  // Rebuilds the list for the category shown, then sets the activate
  // command's caption, the buttons and the timed-macro item for its row.
  virtual void RefillList() = 0;
  // What the list's three text columns are wide now, and the categories
  // pane (0 while it is hidden).
  struct ListLayout {
    std::int32_t Col1 = 0, Col2 = 0, Col3 = 0, CatWidth = 0;
  };
  virtual ListLayout CurrentLayout() = 0;
  // The appearance settings changed: the main window takes the column
  // widths, icons, categories pane, fonts and button panels from the
  // settings record; a pane just hidden drops the category filter.
  virtual void AppearanceApplied(bool showCategoryBefore) = 0;
  // The sort settings changed: the list is rebuilt in the new order with
  // the same macro selected when it is still shown.
  virtual void SortApplied() = 0;

  // The installed programs, scanned at the first ask of this run of the
  // editor and kept for every later picker.
  virtual ProgramCache& InstalledPrograms() = 0;

  // Plays a sound file of the data folder without waiting, unless "Sound
  // Off" is set.
  virtual void DoWave(std::string_view file) = 0;
  // The two default pictures of the macro list.
  virtual const QPixmap& DefaultIcon(bool menu) = 0;
  // The icon routine: the chosen picture file put into the data folder's
  // Icons folder (IconFiles.h).
  virtual IconChoice ChooseIcon(std::string_view picture) = 0;

  // --- what the macro activation dialogs ask ---
  // The editor's image of the activation table, and the current-macro buffer.
  virtual const hook::TGlobData& Table() = 0;
  virtual foundation::TMacroRec& CurrentMacro() = 0;
  // Registers (on) or gives up the window that gets the hot keys pressed.
  virtual void SetSecWind(platform::Hwnd window, bool on) = 0;
  // `CurrentMacro` as a new macro: its defaults, then its append.
  virtual void NewMacro() = 0;
  virtual bool AppendNewMacro() = 0;
  // `recs` appended as new macros as AppendNewMacro appends each in turn from
  // `CurrentMacro`, stopping at the first it cannot; how many were appended.
  // The main window writes them to the file at once.
  virtual int AppendNewMacros(std::vector<foundation::TMacroRec> recs) {
    int appended = 0;
    for (foundation::TMacroRec& rec : recs) {
      CurrentMacro() = std::move(rec);
      if (!AppendNewMacro()) break;
      ++appended;
    }
    return appended;
  }
  // Macro n's activation in the image pushed to the hook library, and LoomRun
  // told to read it (code 8 with n).
  virtual void SetMacroActivation(int macro, std::uint16_t activation) = 0;
  virtual void SelectMacro(int macro) = 0;
  virtual void SetHotKeys() = 0;

  // --- a capture whose messages go to a window of the caller (the Quick
  // Wizard's sweepstakes entry) ---
  // LoomRun runs and watches the keyboard, so that a capture records.
  virtual bool CanCapture() { return false; }
  // The capture settings of `request` pushed, `window` made the capture
  // window, the capture switched on and the main window minimised; false (told
  // in a box) while another capture runs.
  virtual bool BeginCapture(platform::Hwnd, const CaptureRequest&) { return false; }
  // The capture switched off, its window forgotten, the main window shown.
  virtual void EndCapture() {}

  // --- the script editor's test run ---
  // What LoomRun says of the single-macro files it is handed
  // (foundation::TSingleMacroPlay) goes to `listener` from now on; an empty
  // one stops it.
  virtual void HearSingleMacroPlays(std::function<void(std::int64_t)> listener) { (void)listener; }

 private:
  std::string macroFileFolder_;
};

}  // namespace editor
