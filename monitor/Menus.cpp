// The macro menus ("Choose A Macro" as a pop-up or a floating menu, and the
// menu of the macros of the window in front) and the tray: the main icon
// with its menu, and one icon per pop-up menu placed in the tray.
#include <algorithm>

#include "base/OsPath.h"
#include "foundation/DesktopHelp.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/Settings.h"
#include "foundation/TaskIcon.h"
#include "foundation/Utils.h"
#include "hook/HookLibrary.h"
#include "monitor/CommandText.h"
#include "monitor/MainWin.h"
#include "monitor/TDoAMenu.h"

namespace monitor {
namespace {

using namespace hook::gd;
using foundation::TEditorCommand;

// The picture of a menu in the tray when it names no icon file of its own.
constexpr std::string_view kMenuPicture = "keyloom-menu";
constexpr int kMaxMenuIcons = 15;
constexpr int kMaxWindowMenuEntries = 36;
constexpr std::string_view kNoWindowMacrosText =
    "There are no macros defined with a specific window title or program name that match the current top most "
    "active window.";
constexpr std::string_view kCannotDeactivateText = "Cannot deactivate floating menu because the macro file is in use.";
// The home page is the installed help's index unless this setting names
// another address.
constexpr std::string_view kHomePageKey = "Home Page";
constexpr std::string_view kAboutText = "Keyloom\r\nVersion 2.0";

// What a menu row shows of a script: its start, on one line.
std::string ScriptStart(std::string_view script) {
  std::string line(script.substr(0, 120));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return line;
}

}  // namespace

// ---- "Choose A Macro" ---------------------------------------------------------------

std::unique_ptr<TDoAMenu> TMainWin::MakeMenu(bool floating, int macro) {
  auto menu = std::make_unique<TDoAMenu>(forms_);
  menu->SetFloating(floating);
  menu->MenuMacro = macro;
  menu->Menu = MacroBuffer;
  menu->Place = MenuPlace;
  // An item read from the file may name any number: only the file's macros are offered.
  const int count = MacrosInTable();
  const std::size_t items = std::min<std::size_t>(MacroBuffer.MenuCount, MacroBuffer.MenuItems.size());
  for (std::size_t i = 0; i < items; ++i) {
    const int n = MacroBuffer.MenuItems[i];
    foundation::TMacroRec rec;
    if (n < 1 || n > count || !store_->GetMacroRec(n, rec)) continue;
    TMenuEntry e;
    e.Macro = n;
    e.Nickname = rec.Nickname.Str();
    e.Title = rec.Title.Str();
    e.Snipword = rec.Snipword.Str();
    e.ScriptStart = ScriptStart(rec.Script);
    e.Scope = rec.Scope;
    e.Activation = rec.Activation;
    e.Icon = store_->Icon(n);
    menu->Entries.push_back(std::move(e));
  }
  return menu;
}

int TMainWin::PopUpMenu() {
  std::unique_ptr<TDoAMenu> menu = MakeMenu(false, CurrentMacro);
  PopupMenuShown = true;
  menu->ShowModal();
  PopupMenuShown = false;
  if (menu->Chosen <= 0 || closed_) return -1;
  // The chosen macro plays into the window the menu was called up from.
  platform::WindowService& windows = platform_.Windows();
  if (LastActivatedWindow != window_ && windows.IsWindow(LastActivatedWindow) &&
      windows.GetForegroundWindow() != LastActivatedWindow)
    windows.SetForegroundWindow(LastActivatedWindow);
  return menu->Chosen;
}

std::string TMainWin::ProgramOfWindow(platform::Hwnd w) {
  const std::uint32_t pid = platform_.Windows().GetWindowProcessId(w);
  if (pid == 0) return {};
  // That process alone: a scan of every process would keep the keys of the
  // window just come to the front from us for as long as it takes.
  const std::optional<platform::ProcessInfo> p = platform_.Processes().FindProcess(pid);
  return p ? UpperAscii(p->ExeName) : std::string();
}

void TMainWin::MenuTopWindow() {
  platform::WindowService& windows = platform_.Windows();
  const platform::Hwnd front = windows.GetForegroundWindow();
  const std::string title = UpperAscii(windows.TitleToCompare(front));
  const std::string program = ProgramOfWindow(front);
  foundation::TMacroRec menu;
  menu.Scope = foundation::scPopupMenu;
  menu.Active = 1;
  const int style = std::clamp(program_.Settings.SystemMenu, 1, 3);
  menu.Snipword = std::string("N") + static_cast<char>('0' + style) + "2 ";
  const int count = MacrosInTable();
  for (int n = 1; n <= count && menu.MenuCount < kMaxWindowMenuEntries; ++n) {
    const std::int16_t scope = glob_->Get(MacroScope, n);
    const std::string scopeText(glob_->Get(MacroScopeText, n).View());
    if ((scope == foundation::scWindow && ScopeHolds(title, scopeText)) ||
        (scope == foundation::scProgram && ScopeHolds(program, scopeText)))
      menu.MenuItems[menu.MenuCount++] = static_cast<std::uint16_t>(n);
  }
  if (menu.MenuCount == 0) return Warn(kNoWindowMacrosText);
  MacroBuffer = menu;
  const int chosen = PopUpMenu();
  if (chosen <= 0) return;
  CurrentMacro = chosen;
  RunHotKeyMacro();
}

// ---- floating menus ----------------------------------------------------------------------

namespace {

// Floating menu `macro`'s count among the file's floating menus, active or
// not: the number its place is kept under (0 beyond the places kept).
int FloatSlotOf(const hook::TGlobData& glob, int macro) {
  int n = 0;
  for (int m = 1; m <= macro; ++m)
    if (glob.Get(MacroScope, m) == foundation::scFloatingMenu) ++n;
  return n <= foundation::kFloatingMenuPlaces ? n : 0;
}

}  // namespace

void TMainWin::LoadUpFloaters() {
  if (menuHandlers_ == 0) retired_.clear();
  const int count = MacrosInTable();
  const foundation::TSettingsRec& s = program_.Settings;
  for (int m = 1; m <= count; ++m) {
    if (glob_->Get(MacroScope, m) != foundation::scFloatingMenu || glob_->Get(MacroEnabled, m) == 0) continue;
    const int slot = FloatSlotOf(*glob_, m);
    if (slot == 0) {
      AddFloater(m, 0, -1, 0, 0, false);
      continue;
    }
    const auto i = static_cast<std::size_t>(slot - 1);
    // No place saved (0, 0: what a settings file without one reads as):
    // centred, on the screen and clear of the tray at its edge.
    const bool saved = s.FloatLeft[i] != 0 || s.FloatTop[i] != 0;
    AddFloater(m, slot, saved ? -2 : -1, s.FloatLeft[i], s.FloatTop[i], s.FloatMin[i]);
  }
}

void TMainWin::AddMenuOnTop(int macro) {
  const int count = MacrosInTable();
  if (macro < 1 || macro > count) return;
  if (glob_->Get(MacroScope, macro) != foundation::scFloatingMenu || glob_->Get(MacroEnabled, macro) == 0) return;
  AddFloater(macro, FloatSlotOf(*glob_, macro), -1, 0, 0, false);
}

void TMainWin::AddFloater(int macro, int slot, int place, int left, int top, bool minimised) {
  if (!store_->GetMacroRec(macro, MacroBuffer)) return;
  MenuPlace = place;
  std::unique_ptr<TDoAMenu> window = MakeMenu(true, macro);
  window->FloatLeft = left;
  window->FloatTop = top;
  window->FloatMinimised = minimised;
  // A choice plays while the window stays; what the play does may close the
  // floating menus, so none is freed before its handler has ended.
  window->OnFloatChoice = [this](int chosen) {
    ++menuHandlers_;
    if (LastForeignWindow != window_ && platform_.Windows().IsWindow(LastForeignWindow))
      platform_.Windows().SetForegroundWindow(LastForeignWindow);
    CurrentMacro = chosen;
    DoFloatMacro();
    --menuHandlers_;
  };
  window->OnCloseAsked = [this, macro] {
    ++menuHandlers_;
    FloatCloseAsked(macro);
    --menuHandlers_;
  };
  window->Show();
  Floaters.push_back({std::move(window), macro, slot});
}

void TMainWin::SaveFloaterPlace(const TFloater& floater) {
  if (floater.Slot < 1 || floater.Slot > foundation::kFloatingMenuPlaces) return;
  foundation::TSettingsRec& s = program_.Settings;
  const auto i = static_cast<std::size_t>(floater.Slot - 1);
  const std::int32_t left = floater.Window->Left(), top = floater.Window->Top();
  const bool minimised = floater.Window->Minimized();
  floatPlacesMoved_ |= s.FloatLeft[i] != left || s.FloatTop[i] != top || s.FloatMin[i] != minimised;
  s.FloatLeft[i] = left;
  s.FloatTop[i] = top;
  s.FloatMin[i] = minimised;
}

void TMainWin::RetireFloater(TFloater& floater) {
  floater.Window->Dialog()->hide();
  if (menuHandlers_ == 0)
    floater.Window.reset();
  else
    retired_.push_back(std::move(floater.Window));
}

void TMainWin::ClearMenuOnTop() {
  for (auto it = Floaters.rbegin(); it != Floaters.rend(); ++it) {
    SaveFloaterPlace(*it);
    RetireFloater(*it);
  }
  Floaters.clear();
  // Every reading of the macro file comes here: the settings file is
  // written only when a menu was moved.
  if (std::exchange(floatPlacesMoved_, false)) foundation::SaveFloatingMenuSettings(program_);
}

void TMainWin::DelMenuOnTop(int macro) {
  const auto it = std::find_if(Floaters.begin(), Floaters.end(), [macro](const TFloater& f) { return f.Macro == macro; });
  if (it == Floaters.end()) return;
  SaveFloaterPlace(*it);
  RetireFloater(*it);
  Floaters.erase(it);
}

void TMainWin::ModMenuOnTop(int macro) {
  const auto it = std::find_if(Floaters.begin(), Floaters.end(), [macro](const TFloater& f) { return f.Macro == macro; });
  if (it == Floaters.end()) return;
  const int slot = it->Slot, left = it->Window->Left(), top = it->Window->Top();
  const bool minimised = it->Window->Minimized();
  DelMenuOnTop(macro);
  if (glob_->Get(MacroEnabled, macro) != 0) AddFloater(macro, slot, -2, left, top, minimised);
}

void TMainWin::FloatCloseAsked(int macro) {
  const int count = MacrosInTable();
  if (macro < 1 || macro > count) return;
  // The editor switches it off itself and tells us back.
  if (!EditorStillThere()) GetEditor();
  if (EditorFound) return TellEditor(TEditorCommand::DeactivateMacro, macro);
  if (lock_->FileInUse()) return player_.DoAMessage("Macro Deactivate Error", kCannotDeactivateText);
  glob_->Set(MacroEnabled, macro, 0);
  klx_->KlxUpItem(*glob_, macro);
  // A macro the editor changed or removed meanwhile is refused (and told):
  // the table then shows the file as it is. One the file had moved is
  // switched where it stands, and the file read again.
  const bool switched = store_->SetMacroActive(macro, false);
  if (!switched && store_->Refused()) store_->ReloadMacroFile();
  if (switched && store_->ReadAgain()) FollowFileReadAgain();
  SetHotKeys();
  lock_->ReleaseSyncFile(1);
  if (!switched || !store_->ReadAgain())
    TellSelf(static_cast<std::uint32_t>(foundation::TRunCommand::RefreshFloatingMenus), macro);
}

// ---- the tray --------------------------------------------------------------------

bool TMainWin::CanDoMenu() const {
  return glob_->Get(CaptureOn) == 0 && !player_.State.PauseWindowOpen && !PopupMenuShown;
}

void TMainWin::TaskIcon1Click() {
  if (!player_.State.MacroRunning && CanDoMenu()) ActivateMe();
}

void TMainWin::TaskIcon1RightClick(int x, int y) {
  if (player_.State.MacroRunning) return player_.RequestAbort();
  // The menu takes the input itself; our main window is no window of the
  // desktop's that could be brought to the front for it.
  if (CanDoMenu()) forms_.PopupMenu(MyPopUp(), x, y);
}

std::vector<forms::MenuItem> TMainWin::MyPopUp() {
  using forms::MenuItem;
  return {
      MenuItem{"&Open Editor", {}, [this] { ActivateMe(); }},
      MenuItem{"&Tools",
               {MenuItem{"&Restore Keyboard and Mouse Hooks", {}, [this] { RestoreHooks(); }},
                MenuItem{"&Launch Mouse Locator", {}, [this] { LaunchMouseLocator(); }}},
               {}},
      MenuItem{"&Help", {}, [this] { ShowHelp(); }},
      MenuItem{"&About", {}, [this] { ShowAbout(); }},
      MenuItem{"-", {}, {}},
      MenuItem{"&Keyloom Home Page", {}, [this] { ShowHomePage(); }},
      MenuItem{"-", {}, {}},
      MenuItem{"&Terminate Keyloom", {}, [this] { Close(); }},
  };
}

void TMainWin::LaunchMouseLocator() {
  if (const auto failed = foundation::LaunchMouseLocator(program_, platform_)) player_.DoAMessage(failed.Caption, failed.Text);
}

void TMainWin::ShowHelp() {
  foundation::OpenHelpContents(
      platform_, [this](const foundation::HelpFailure& failed) { player_.DoAMessage(failed.Caption, failed.Text); });
}

void TMainWin::ShowHomePage() {
  const std::string address =
      foundation::TrimStr(platform_.Profile().GetString("Misc", kHomePageKey, "", 255, foundation::kSettingsFile)).Str();
  if (address.empty()) return ShowHelp();
  auto failed = [this, address](const std::string& what) {
    player_.DoAMessage("Error", "The home page \"" + address + "\" could not be opened: " + what + ".");
  };
  if (!platform_.Shell().OpenDocument(address, failed).Ok())
    failed("this desktop has no program that shows web pages (its opener, xdg-open of xdg-utils, is missing)");
}

void TMainWin::ShowAbout() {
  if (AboutOpen) return;
  AboutOpen = true;
  forms_.MessageBox(kAboutText, "About");
  AboutOpen = false;
}

void TMainWin::ClearMenuTaskIcon() { MenuIcons.clear(); }

void TMainWin::DoMenuTaskIcon() {
  ClearMenuTaskIcon();
  const int count = MacrosInTable();
  for (int n = 1; n <= count && static_cast<int>(MenuIcons.size()) < kMaxMenuIcons; ++n) {
    const std::string_view options = program_.Settings.Macros[static_cast<std::size_t>(n - 1)].Snipword.View();
    if (glob_->Get(MacroScope, n) != foundation::scPopupMenu || options.empty() || options[0] != 'Y' ||
        glob_->Get(MacroEnabled, n) == 0)
      continue;
    foundation::TMacroRec rec;
    if (!store_->GetMacroRec(n, rec)) continue;
    const foundation::TMacroIcon& picture = store_->Icon(n);
    auto icon = std::make_unique<foundation::TTaskIcon>(platform_);
    icon->SetIcon(picture.Kind == foundation::TMacroIcon::File ? std::string_view(picture.Path) : kMenuPicture);
    icon->SetToolTip(rec.Nickname.View());
    icon->SetTaskIconID(static_cast<std::uint32_t>(n));
    icon->OnRightClick = [this, n](int x, int) { MenuIconRightClick(n, x); };
    icon->SetActive(true);
    MenuIcons.push_back(std::move(icon));
  }
}

void TMainWin::MenuIconRightClick(int macro, int x) {
  if (PopupMenuShown) return;
  LastActivatedWindow = LastWindow;
  MenuPlace = x;
  WMHotKey(static_cast<platform::WParam>(macro) | kMacroNumberBit, 0);
}

}  // namespace monitor
