/*
 * Builds the desktop and system dialogs by describing them as data: each constructor fills a
 * DialogDescription with choices, tokens, checks, bindings and outputs and hands it to Describe.
 * In a hooked binding the first function writes the controls into token fields and the second
 * reads a token's fields back, while the outputs copy the finished token into public members.
 * Lists that come from the system or the applet table are filled in FormShow before the base
 * class's FormShow, since presets and defaults select by position. SystemBridges ties command
 * kinds to these dialogs and supplies the setup that marks the matching button.
 */
#include "editor/commands/SystemDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "editor/commands/DialogBridge.h"
#include "editor/commands/FileDialogs.h"

namespace editor::commands {

namespace {

// The largest display mode number "<SCREEN:" holds.
constexpr int kLastMode = 999;

void ShowNoShell(forms::Owner owner) {
  owner.Ctx().MessageBox(
      "This function requires Windows 98 or NT.  Keyloom requires Windows 95 that has Internet Explore 4.0 or "
      "greater installed. It appears that your system does not meet these requirements.",
      "Warning", forms::MessageButtons::Ok, forms::MessageIcon::None, owner.OwnerForm());
}

bool ShellFunctionsAvailable(forms::Context& context) { return context.Platform().System().HasShellFunctions(); }

}  // namespace

// --------------------------------------------------------------- TDoRecycle

std::vector<forms::RadioButton*> TDoRecycle::Buttons() {
  // The position in this list decides both the command number and the token, so an entry may move
  // only together with its token in the constructor.
  return {&Cascade, &Vertical,     &Horizontal, &Minimize, &Restore, &Suspend,  &Undock,  &Date,  &FindComp,
          &FindFiles, &RunProg,    &ControlPanel, &Desktop, &DeskProgs, &Favorites, &Fonts, &MyComp, &Network,
          &Printers, &Progs,       &Recent,     &Recycle,  &StartMenu, &Startup, &UserDocs};
}

TDoRecycle::TDoRecycle(forms::Owner owner) : CommandDialog(owner, "Desktop", 616, 400) {
  HelpKeyword = "Desktop Commands";
  static constexpr TokenId kTokens[] = {
      TokenId::CascDesk, TokenId::TilVDesk, TokenId::TilHDesk, TokenId::MiniDesk, TokenId::RestDesk,
      TokenId::Suspend,  TokenId::Undock,   TokenId::RunDT,    TokenId::RunFC,    TokenId::RunFF,
      TokenId::RunRP,    TokenId::ExpCP,    TokenId::ExpDT,    TokenId::ExpDP,    TokenId::ExpFV,
      TokenId::ExpFT,    TokenId::ExpMC,    TokenId::ExpNW,    TokenId::ExpPR,    TokenId::ExpPF,
      TokenId::ExpRD,    TokenId::ExpRB,    TokenId::ExpSM,    TokenId::ExpSU,    TokenId::ExpUD};
  const std::vector<forms::RadioButton*> buttons = Buttons();
  // This counts the tokens only. The loop below runs over the length of Buttons(), so a button
  // added there needs a token here too, or kTokens is read past its end.
  static_assert(std::size(kTokens) == 25);
  DialogDescription d;
  // Button and token are paired by position: Date stands at index 7, so it gets number 8 and
  // TokenId::RunDT.
  for (std::size_t i = 0; i < buttons.size(); ++i) d.Choices.emplace_back(buttons[i], static_cast<int>(i) + 1,
                                                                          std::vector<TokenId>{kTokens[i]});
  d.Defaults = {{&Cascade, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  // Without the shell's desktop functions only the window arrangements work.
  d.Layout = [this] {
    const bool shell = ShellFunctionsAvailable(Ctx());
    const std::vector<forms::RadioButton*> all = Buttons();
    // Index 3 is Minimize; the three before it, Cascade, Vertical and Horizontal, stay enabled
    // whatever the shell offers.
    for (std::size_t i = 3; i < all.size(); ++i) all[i]->SetEnabled(shell);
  };
  // The description is moved from here, so every part of it must be set before this line.
  Describe(std::move(d));
}

// -------------------------------------------------------------- TDoDefPrint

TDoDefPrint::TDoDefPrint(forms::Owner owner) : CommandDialog(owner, "Default Printer", 356, 230) {
  HelpKeyword = "Default Printer";
  Choice c{nullptr, 0, {TokenId::DefPrt}};
  // The second check reads the chosen item's text and so depends on a selection, which is what the
  // first one tests.
  c.Checks = {{nullptr, "No printer setting selected.", [this] { return ChosenIndex(SettingBox) >= 0; }},
              // A printer named with ">" would end its token early.
              {&SettingBox, SplitMessage(">"),
               [this] { return SettingBox.Item(ChosenIndex(SettingBox)).find('>') == std::string::npos; }}};
  c.Bindings = {bind::Hook([this](TokenFields& f) { f.SetText("printer", SettingBox.Item(ChosenIndex(SettingBox))); },
                           [this](const TokenFields& f) { PrinterName = f.Text("printer"); })};
  c.Focus = &SettingBox;
  c.Outputs = [this](const TokenFields& f) { PrinterName = f.Text("printer"); };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  d.Defaults = {{&SettingBox, "0"}};
  // Selecting by name rather than position keeps the right printer when the order of the list
  // changes.
  d.Presets = [this] { SettingBox.SetItemIndex(ExactIndex(SettingBox, PrinterName)); };
  Describe(std::move(d));
}

void TDoDefPrint::FormShow() {
  // The printers are listed before the base class shows the form, because both the default "0" and
  // the preset name need entries to select.
  SettingBox.SetItems(Ctx().Platform().System().Printers());
  CommandDialog::FormShow();
}

// ---------------------------------------------------------------- TDoScreen

std::string DisplayModeText(const platform::DisplayMode& mode) {
  // Keeps the shift below within its 64 bits; shifting by a negative count or by 64 is undefined.
  // A depth of 16 gives 65536 colors, and 0 gives 1.
  const int bits = std::clamp(mode.BitsPerPixel, 0, 63);
  char text[96];
  std::snprintf(text, sizeof text, "%4d x %4d  %llu Colors  %d hertz", mode.Width, mode.Height,
                static_cast<unsigned long long>(1ull << bits), mode.Frequency);
  return text;
}

TDoScreen::TDoScreen(forms::Owner owner) : CommandDialog(owner, "Screen Display Setting", 436, 260) {
  NoteLabel.SetWordWrap(true);
  HelpKeyword = "Screen Setting";
  Choice c{nullptr, 0, {TokenId::Screen}};
  // The list position itself is the mode number, so entry 0 is valid and entry 999 is the last
  // that can be written.
  c.Checks = {{nullptr, "No display setting selected.", [this] { return ChosenIndex(SettingBox) >= 0; }},
              {nullptr, "Value must be no larger than " + std::to_string(kLastMode) + ".",
               [this] { return ChosenIndex(SettingBox) <= kLastMode; }}};
  c.Bindings = {bind::Hook([this](TokenFields& f) { f.SetInt("mode", ChosenIndex(SettingBox)); },
                           [this](const TokenFields& f) { ModeIndex = f.Int32("mode"); })};
  c.Focus = &SettingBox;
  c.Outputs = [this](const TokenFields& f) { ModeIndex = f.Int32("mode"); };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  d.Defaults = {{&SettingBox, "0"}};
  // A stored number may lie beyond the modes listed now. With 20 modes, ModeIndex 25 selects
  // nothing instead of a wrong entry.
  d.Presets = [this] { SettingBox.SetItemIndex(ModeIndex >= 0 && ModeIndex < SettingBox.Count() ? ModeIndex : -1); };
  Describe(std::move(d));
}

void TDoScreen::FormShow() {
  // The same list, in the same order, as the player switches by: a mode's
  // place in it is its number in "<SCREEN:".
  std::vector<std::string> entries;
  for (const platform::DisplayMode& mode : Ctx().Platform().System().DisplayModes())
    entries.push_back(DisplayModeText(mode));
  // Nothing is filtered or sorted on the way, since dropping one entry would shift the number of
  // each mode after it.
  SettingBox.SetItems(entries);
  CommandDialog::FormShow();
}

// ---------------------------------------------------------------- TDoReboot

TDoReboot::TDoReboot(forms::Owner owner) : CommandDialog(owner, "Reboot or Shut Down", 276, 160) {
  HelpKeyword = "Reboot";
  DialogDescription d;
  int kind = 1;
  // The numbers 1 to 4 follow the order of this list. Its first element is spelled as a pair
  // because the list's type is deduced from it.
  for (auto [radio, id] : {std::pair{&Logoff, TokenId::LogOff}, {&Reboot, TokenId::Reboot},
                           {&ShutDown, TokenId::Shutdown}, {&PowerOff, TokenId::PowerOff}})
    d.Choices.emplace_back(radio, kind++, std::vector<TokenId>{id});
  d.Defaults = {{&Logoff, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  Describe(std::move(d));
}

// ----------------------------------------------------------- TDoSysControls

TDoSysControls::TDoSysControls(forms::Owner owner) : CommandDialog(owner, "System Controls", 436, 222) {
  HelpKeyword = "System Controls";
  Number.SetMaxLength(2);
  XPos.SetMaxLength(4);
  YPos.SetMaxLength(4);
  Track.SetMaxLength(240);
  Browse.OnClick = [this] { BrowseClick(); };
  for (forms::RadioButton* r : {&Center, &Stretch, &Position}) r->OnClick = [this] { CheckWallStuff(); };

  DialogDescription d;
  d.Choices.emplace_back(&ScreenOn, 1, std::vector<TokenId>{TokenId::SsOn});
  d.Choices.emplace_back(&ScreenOff, 2, std::vector<TokenId>{TokenId::SsOff});
  // Four commands share one number field. Each row gives the button, command number, token, token
  // field, allowed range and message; a range must stay within the two characters Number accepts.
  for (auto [radio, kind, id, field, low, high, message] :
       {std::tuple{&ScreenTimer, 3, TokenId::SsTime, "minutes", 1, 60,
                   "Invalid minutes specified.  Valid values or 1 to 60.  Please correct."},
        {&KeyDelay, 4, TokenId::KeyDel, "delay", 0, 3,
         "Invalid factor specified.  Valid values or 0 to 3.  0 = shortest delay.  Please correct."},
        {&KeySpeed, 5, TokenId::KeySpd, "speed", 0, 31,
         "Invalid factor specified.  Valid values or 0 to 31.  0 = slowest speed.  Please correct."},
        {&WinSize, 7, TokenId::WbSize, "width", 1, 10,
         "Invalid value specified.  Valid values or 1 to 10.  Please correct."}}) {
    Choice c{radio, kind, {id}};
    c.Checks = {check::Integer(Number, message, low, high)};
    c.Bindings = {bind::Number(field, Number)};
    c.Shown = {&ThePanel};
    // ThePanel starts at 190 and is 30 high, so it ends at 220 and the buttons fit below it at
    // 226.
    c.ButtonTop = 226;
    c.ClientHeight = 258;
    c.Focus = &Number;
    // The view stays valid after the loop because each field name in the table is a string
    // literal.
    c.Outputs = [this, field = std::string_view(field)](const TokenFields& f) { NumberValue = f.Int32(field); };
    d.Choices.push_back(std::move(c));
  }

  // The position must fit the four places of its field, the sign first.
  auto coordinate = [this](forms::Edit& edit, std::string message) {
    return check::Rule(edit, std::move(message), [this, &edit] {
      // An unused coordinate passes whatever it holds, so leftover text in a disabled field cannot
      // block a tiled or centered wallpaper.
      if (Tile.Checked() || !Position.Checked()) return true;
      const TypedNumber n = ReadInteger(TrimBlanks(edit.Text()));
      // Four places hold 9999 but only three digits after a minus sign, hence the uneven range.
      return n.Valid && n.Value >= -999 && n.Value <= 9999;
    });
  };
  Choice wall{&DeskWall, 6, {TokenId::WallT, TokenId::WallC, TokenId::WallS, TokenId::WallP}};
  // Returns an index into the four tokens listed above. Tile is tested first because it overrides
  // the style buttons, which keep their marks while disabled; Center is the fallback.
  wall.PickId = [this]() -> std::size_t {
    if (Tile.Checked()) return 0;
    if (Stretch.Checked()) return 2;
    if (Position.Checked()) return 3;
    return 1;
  };
  wall.Checks = {coordinate(XPos, "Invalid X Coordinate specified. Please correct."),
                 coordinate(YPos, "Invalid Y Coordinate specified. Please correct."),
                 check::FileExists(Track, "Specified bitmap file does not exist.  Please correct.")};
  wall.Bindings = {bind::Trimmed("file", Track),
                   bind::Hook(
                       [this](TokenFields& f) {
                         if (f.Id != TokenId::WallP) return;
                         f.SetInt("x", static_cast<std::int64_t>(ReadInteger(TrimBlanks(XPos.Text())).Value));
                         f.SetInt("y", static_cast<std::int64_t>(ReadInteger(TrimBlanks(YPos.Text())).Value));
                       },
                       [this](const TokenFields& f) {
                         // A tiled token also marks Center, so that clearing Tile leaves a style
                         // selected.
                         Tile.SetChecked(f.Id == TokenId::WallT);
                         (f.Id == TokenId::WallS ? Stretch : f.Id == TokenId::WallP ? Position : Center).SetChecked(true);
                         if (f.Id == TokenId::WallP) {
                           XPos.SetText(std::to_string(f.Int("x")));
                           YPos.SetText(std::to_string(f.Int("y")));
                         }
                       })};
  wall.Shown = {&WallPanel};
  wall.ButtonTop = 326;
  wall.ClientHeight = 358;
  wall.Focus = &Track;
  wall.Outputs = [this](const TokenFields& f) {
    BitmapPath = f.Text("file");
    // These numbers match the indexes PickId returns.
    WallStyle = f.Id == TokenId::WallT ? 0 : f.Id == TokenId::WallC ? 1 : f.Id == TokenId::WallS ? 2 : 3;
    // Only the positioned wallpaper's token is given x and y; the other styles report 0 rather
    // than values left from an earlier run.
    WallX = WallStyle == 3 ? f.Int32("x") : 0;
    WallY = WallStyle == 3 ? f.Int32("y") : 0;
  };
  d.Choices.push_back(std::move(wall));
  // Keep the choices in the order of the command numbers.
  std::sort(d.Choices.begin(), d.Choices.end(), [](const Choice& a, const Choice& b) { return a.Kind < b.Kind; });

  // The screen saver on and off choices show no panel and set no button position, so their buttons
  // go where the panels would start, at 190.
  for (Choice& c : d.Choices)
    if (c.ButtonTop < 0) {
      c.ButtonTop = 190;
      c.ClientHeight = 222;
    }
  d.Panels = {&ThePanel, &WallPanel};
  d.Defaults = {{&ScreenOn, "1"}, {&Number, "1"}, {&Center, "1"}, {&Tile, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  d.LayoutBoxes = {&Tile};
  d.Layout = [this] {
    NumberLabel.SetCaption(ScreenTimer.Checked() ? "Minutes" : "Factor");
    CheckWallStuff();
  };
  Describe(std::move(d));
}

// Tile takes precedence over the three styles, and the coordinates are usable only with Position
// marked and Tile clear. Controls are only enabled or disabled here, so marks and typed
// coordinates are still there when Tile is cleared.
void TDoSysControls::CheckWallStuff() {
  const bool tiled = Tile.Checked();
  for (forms::RadioButton* r : {&Center, &Stretch, &Position}) r->SetEnabled(!tiled);
  const bool placed = !tiled && Position.Checked();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&PositionLabel, &XPos, &YPos}) c->SetEnabled(placed);
}

void TDoSysControls::BrowseClick() { BrowseFile(Track, "Bitmap Files", "Bitmap (*.BMP)|*.BMP;*.bmp", "BMP", true); }

// ---------------------------------------------------------------- TDoCPanel

const std::vector<ControlApplet>& AppletTable() {
  // Built once, on the first call. A row's index is also its index in the AppName list, and row 0
  // is special to FirstTab, so new rows belong after it. File names must stay unique, since a
  // token is matched to the first row with its file.
  static const std::vector<ControlApplet> table = {
      {"Accessibility Options", "access.cpl", {"Keyboard", "Sound", "Mouse", "General"}},
      {"Add/Remove Program Properties", "appwiz.cpl", {}},
      {"Console Window Properties", "console.cpl", {}},
      {"Date/Time Properties", "timedate.cpl", {"Date and Time", "Time Zone"}},
      {"Dialing Properties (NT)", "telephon.cpl", {}},
      {"Dialup Networking Monitor (NT)", "rascpl.cpl", {}},
      {"Display Properties", "desk.cpl", {"Background", "Screen Saver", "Appearance", "Settings"}},
      {"Internet Settings", "inetcpl.cpl", {"General", "Security", "Content", "Connections", "Programs", "Advanced"}},
      {"Modem Properties", "modem.cpl", {}},
      {"Mouse Properties", "main.cpl", {}},
      {"Multimedia Properties", "mmsys.cpl", {"Audio", "Video", "MIDI", "CD-Music", "Devices"}},
      {"Network (NT)", "ncpa.cpl", {"Identification", "Services", "Protocols", "Adapters", "Bindings"}},
      {"Network (95)", "netcpl.cpl", {"Identification", "Services", "Protocols", "Adapters", "Bindings"}},
      {"Ports (NT)", "ports.cpl", {}},
      {"Regional Setting Properties", "intl.cpl", {"Regional Setting", "Number", "Currency", "Time", "Date", "Input Locales"}},
      {"System Properties", "sysdm.cpl",
       {"General", "Performance", "Environment", "Startup/Shut Down", "Hardware Profiles", "User Profiles"}},
  };
  return table;
}

namespace {
// The applets' tabs count from 0, except the first applet's, which count from 1.
int FirstTab(std::size_t applet) { return applet == 0 ? 1 : 0; }
// Applied both as the edit's length limit and again when the token is filled.
constexpr std::size_t kAppletFileMax = 30;
}  // namespace

TDoCPanel::TDoCPanel(forms::Owner owner) : CommandDialog(owner, "Control Panel", 436, 190) {
  HelpKeyword = "Control Panel";
  AppNameEdit.SetMaxLength(static_cast<int>(kAppletFileMax));
  AppStartEdit.SetMaxLength(1);
  AppName.OnChange = [this] { SetStartTab(); };
  for (forms::RadioButton* r : {&ChooseApp, &EnterApp}) r->OnClick = [this] { EnableDisable(); };

  DialogDescription d;
  Choice open{&OpenPanel, 1, {TokenId::CpOpen}};
  // This command names no applet, so the results of an earlier run are cleared instead of being
  // left for the caller.
  open.Outputs = [this](const TokenFields&) {
    StartTab = 0;
    AppletFile.clear();
    Accepted = true;
  };
  d.Choices.push_back(std::move(open));

  auto entered = [this] { return EnterApp.Checked(); };
  Choice run{&RunPanel, 2, {TokenId::CpRun}};
  run.Checks = {check::Rule(AppName, "No applet has been chosen.",
                            [this] { return EnterApp.Checked() || AppName.ItemIndex() >= 0; })};
  for (Check& c : SplitChecks(AppNameEdit, {">", "\x01", "\x02", ":"}, entered)) run.Checks.push_back(std::move(c));
  run.Texts = {{&AppNameEdit, Keeping::Path}};
  run.Bindings = {bind::Hook(
      [this](TokenFields& f) {
        std::string file;
        int tab = 0;
        if (EnterApp.Checked()) {
          file = TrimBlanks(AppNameEdit.Text()).substr(0, kAppletFileMax);
          const std::string digit = AppStartEdit.Text();
          // Only a single digit from 1 to 9 counts; an empty field, 0 or a letter leaves the page
          // at 0.
          if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') tab = digit[0] - '0';
        } else {
          // The cast relies on the check that an applet is chosen, as -1 would become a huge
          // index.
          const auto applet = static_cast<std::size_t>(AppName.ItemIndex());
          file = AppletTable()[applet].File;
          // The third tab of the first applet is written as 3, the third tab of Display Properties
          // as 2. With no tab selected the page stays 0.
          if (!AppletTable()[applet].Tabs.empty() && AppStart.ItemIndex() >= 0)
            tab = AppStart.ItemIndex() + FirstTab(applet);
        }
        f.SetText("applet", file);
        f.SetText("page", std::to_string(tab));
      },
      [this](const TokenFields& f) {
        const std::string& file = f.Text("applet");
        const TypedNumber page = ReadInteger(f.Text("page"));
        // Any page a script holds, however long, reads as a number the lists can compare.
        const int tab = page.Valid ? static_cast<int>(std::clamp(page.Value, -1e6, 1e6)) : 0;
        const std::vector<ControlApplet>& table = AppletTable();
        for (std::size_t r = 0; r < table.size(); ++r) {
          if (table[r].File != file) continue;
          const int count = static_cast<int>(table[r].Tabs.size());
          // Turns the token's page back into a list position: for access.cpl page 3 becomes 2, the
          // Mouse tab, and page 0 becomes -1, which selects no tab.
          const int at = tab - FirstTab(r);
          // A tab the list offers, or none (which writes 0); any other
          // number is kept by entering the applet by name.
          const bool listed = count == 0 ? tab == 0 : (tab == 0 || (at >= 0 && at < count));
          // For desk.cpl page 5 is beyond its four tabs, so the search stops and the file name and
          // digit go into the edits.
          if (!listed) break;
          ChooseApp.SetChecked(true);
          // Only noted here, because AppStart may still hold another applet's tabs; the presets
          // select both once the list is rebuilt.
          PresetApplet = static_cast<int>(r);
          // Page 0 is the first tab of an applet whose tabs count from 0.
          PresetTab = at >= 0 && at < count ? at : -1;
          return;
        }
        EnterApp.SetChecked(true);
        AppNameEdit.SetText(file);
        AppStartEdit.SetText(tab >= 1 && tab <= 9 ? std::to_string(tab) : std::string());
      })};
  run.Outputs = [this](const TokenFields& f) {
    AppletFile = f.Text("applet");
    StartTab = static_cast<int>(ReadInteger(f.Text("page")).Value);
    Accepted = true;
  };
  d.Choices.push_back(std::move(run));

  d.Defaults = {{&OpenPanel, "1"}, {&ChooseApp, "1"}, {&AppName, "0"}};
  d.KindOutput = &Kind;
  d.Presets = [this] {
    // The order matters: SetStartTab fills in the tabs of the applet just selected and marks the
    // first, and only then can PresetTab replace that mark.
    AppName.SetItemIndex(PresetApplet);
    SetStartTab();
    AppStart.SetItemIndex(PresetTab);
  };
  d.Layout = [this] {
    const bool run = RunPanel.Checked();
    const bool choose = ChooseApp.Checked();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&ChooseApp, &EnterApp, &AppLabel, &AppName,
                                                                    &AppNameEdit, &AppStartEdit})
      c->SetEnabled(run);
    // Reads what SetStartTab last put in the list, so after a change of applet that must run
    // before the layout.
    const bool tabs = AppStart.Count() > 0;
    AppStart.SetEnabled(run && tabs);
    StartLabel.SetEnabled(run && (tabs || !choose));
    // The lists and the edits occupy the same spots, so one pair is hidden whenever the other is
    // shown.
    AppName.SetVisible(choose);
    AppStart.SetVisible(choose);
    AppNameEdit.SetVisible(!choose);
    AppStartEdit.SetVisible(!choose);
  };
  Describe(std::move(d));
}

void TDoCPanel::FormShow() {
  std::vector<std::string> names;
  for (const ControlApplet& a : AppletTable()) names.emplace_back(a.Name);
  AppName.SetItems(names);
  Accepted = false;
  CommandDialog::FormShow();
  // With defaults in use the tabs are filled in for the default applet here, and EnableDisable
  // follows because the layout reads the tab count.
  if (UseDefaults) {
    SetStartTab();
    EnableDisable();
  }
}

// Rebuilds the tab list for the selected applet and marks its first tab. No applet, or one without
// tabs, leaves the list empty and disabled.
void TDoCPanel::SetStartTab() {
  AppStart.Clear();
  const int applet = AppName.ItemIndex();
  const bool tabs = applet >= 0 && !AppletTable()[static_cast<std::size_t>(applet)].Tabs.empty();
  if (tabs) {
    for (std::string_view tab : AppletTable()[static_cast<std::size_t>(applet)].Tabs) AppStart.AddItem(tab);
    AppStart.SetItemIndex(0);
  }
  AppStart.SetEnabled(tabs && RunPanel.Checked());
  StartLabel.SetEnabled(tabs && RunPanel.Checked());
}

// ------------------------------------------------------------------ bridges

std::vector<BridgeRow> SystemBridges() {
  std::vector<BridgeRow> rows;
  // These are command kinds of the caller, not the dialog's own numbers 1 to 25; the table below
  // translates them, for example 107 to the Date button.
  rows.push_back({{67, 68, 69, 70, 106, 107, 108, 109}, [](const BridgeCall& call) -> std::string {
                    const bool needsShell = call.Kind >= 69 && call.Kind != 67 && call.Kind != 68;
                    // The buttons for these kinds are among those the layout disables without the
                    // shell functions, so the message takes the dialog's place and an empty result
                    // goes back.
                    if (needsShell && !ShellFunctionsAvailable(call.Owner.Ctx())) {
                      ShowNoShell(call.Owner);
                      return {};
                    }
                    return RunDialogBridge<TDoRecycle>(call, [&call](TDoRecycle& d) {
                      for (auto [kind, radio] : {std::pair{67, &d.Cascade}, {68, &d.Vertical}, {69, &d.Minimize},
                                                 {70, &d.Restore}, {106, &d.ControlPanel}, {107, &d.Date},
                                                 {108, &d.Undock}, {109, &d.Suspend}})
                        if (kind == call.Kind) radio->SetChecked(true);
                    });
                  }});
  rows.push_back({{72}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoDefPrint>(call, [](TDoDefPrint& d) { d.UseDefaults = true; });
                  }});
  rows.push_back({{73}, [](const BridgeCall& call) { return RunDialogBridge<TDoScreen>(call, {}); }});
  rows.push_back({{74, 75, 76, 77}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoReboot>(call, [&call](TDoReboot& d) {
                      forms::RadioButton* radios[] = {&d.Logoff, &d.Reboot, &d.ShutDown, &d.PowerOff};
                      // Kind 76 gives index 2, ShutDown. The clamp keeps the index inside the
                      // array.
                      radios[std::clamp(call.Kind - 74, 0, 3)]->SetChecked(true);
                    });
                  }});
  rows.push_back({{78, 79, 80, 81, 82}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoSysControls>(call, [&call](TDoSysControls& d) {
                      // The order follows kinds 78 to 82, not the dialog's numbers: 79 is
                      // KeySpeed, which the dialog numbers 5, and 80 is KeyDelay, numbered 4.
                      forms::RadioButton* radios[] = {&d.ScreenOn, &d.KeySpeed, &d.KeyDelay, &d.DeskWall, &d.WinSize};
                      radios[std::clamp(call.Kind - 78, 0, 4)]->SetChecked(true);
                    });
                  }});
  rows.push_back({{118, 119}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoCPanel>(call, [&call](TDoCPanel& d) {
                      (call.Kind == 119 ? d.RunPanel : d.OpenPanel).SetChecked(true);
                      // Set for both kinds, so that a user who switches from OpenPanel to RunPanel
                      // starts from the first applet and tab.
                      d.ChooseApp.SetChecked(true);
                      d.PresetApplet = 0;
                      d.PresetTab = 0;
                    });
                  }});
  return rows;
}

}  // namespace editor::commands
