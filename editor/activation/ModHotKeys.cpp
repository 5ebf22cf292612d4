/*
 * Runs the dialog that edits one macro: its script in a memo and its activation, scope, icon and
 * nickname on a properties page. The constructor builds buttons and menu entries from the tables
 * in Commands and Popups; their clicks end in RunCommand, which gets a token from a command's
 * dialog and inserts it in the memo. FormShow fills the controls from the record, and
 * SaveButtonClick checks them and writes the record back in one step. While the window is open it
 * also answers the player's question whether it may end, and hands that role back on closing.
 */
#include "editor/activation/ModHotKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "editor/activation/ScriptFile.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/KeptText.h"
#include "editor/commands/KeystrokeText.h"
#include "editor/commands/Pickers.h"
#include "editor/commands/ScriptLimit.h"
#include "editor/main/MainLink.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/Scripting.h"
#include "forms/Text.h"
#include "foundation/FileBytes.h"
#include "foundation/HotKeys.h"
#include "foundation/Schedule.h"
#include "foundation/Utils.h"
#include "platform/Platform.h"

namespace editor::activation {

namespace {

// Shared by the table row and the heading check in RunCommand, so the two cannot drift apart.
constexpr int kTextBoxKind = 54;
constexpr std::string_view kTooLongQuestion =
    "The size of the macro exceeds the 5,000 character limit.  The macro will be truncated to 5,000 characters. "
    "Would you like to exit and have the macro truncated?";

// The panel beside the arrows holds these three commands; the rest stand on
// the command panel.
bool BesideArrows(std::string_view button) {
  return button == "ACTIVATE" || button == "ASCII FILE" || button == "AUDIO CD";
}

// The caption without its accelerator mark, for sorting the Actions menus.
std::string Plain(std::string_view caption) {
  std::string out;
  for (char c : caption)
    if (c != '&') out += c;
  return out;
}

// A code outside the name table gives an empty string instead of reading past its end; a negative
// code becomes a huge index in the cast and fails the same test.
std::string HotKeyName(foundation::TActivationCode code) {
  const auto& names = foundation::HotKeyNames();
  const auto at = static_cast<std::size_t>(code);
  return at < names.size() ? std::string(names[at].View()) : std::string();
}

}  // namespace

// A row gives the button caption, the menu caption, the kind, the extra count and the dialog's
// name. Row order sets the place of the buttons on the panel, but not that of the menu entries,
// which are sorted. Kind 0 has no dialog of its own here and goes to InsertSymbol.
const std::vector<PaletteCommand>& TModHotKeys::Commands() {
  static const std::vector<PaletteCommand> commands = {
      {"AVI", "A&VI", 55, 0, "TDoAVI"},
      // The copy and paste kinds make their token at once; this one opens
      // the dialog.
      {"CLIPBOARD", "&Clipboard", 37, 0, "TDoClipboard"},
      {"DATE", "&Date", 2, 0, "TDateOrTime"},
      {"DELAY", "Dela&y", 4, 0, "TDoDelay2"},
      {"DESKTOP", "Des&ktop", 67, 0, "TDoRecycle"},
      {"EXPLORER", "&Explorer", 66, 0, "TDoExplore"},
      {"FILES", "&Files", 46, 0, "TDoDOSFiles"},
      {"FTP", "FT&P", 44, 0, "TDoWebStuff"},
      {"LOAD TEXT", "&Load Text", 15, 0, "TDoTextInsert"},
      {"MACROS", "&Macros", 51, 0, "TDoNick"},
      {"MOUSE", "M&ouse", 24, 0, "TDoMouse"},
      {"NETWORK", "&Network", 52, 0, "TDoNetConn"},
      {"PRINTER", "&Printer", 72, 0, "TDoDefPrint"},
      {"PAUSE", "Pa&use", 5, 0, "TDoPausePos"},
      {"REBOOT", "Re&boot", 75, 0, "TDoReboot"},
      {"REMARK", "Rem&ark", 29, 0, "TDoRemark"},
      {"REPEAT", "&Repeat", 6, 0, "TDoRepeat"},
      {"SCREEN", "S&creen", 73, 0, "TDoScreen"},
      {"SIZE / POS", "Si&ze and Position", 16, 0, "TDoSizeIt"},
      {"SOUND", "S&ound", 12, 0, "TDoSound"},
      {"SPEED", "S&peed", 8, 0, "TDoSpeed"},
      {"SWAP FILE", "Swap &File", 14, 0, "TDoSwap"},
      {"SYMBOLS", "&Symbols", 0, 0, "TDoSpecial"},
      {"SYS CTRLS", "S&ystem Controls", 78, 0, "TDoSysControls"},
      // The box goes in only with a heading; its count is two more than
      // the token.
      {"TEXT BOX", "Text &Box", kTextBoxKind, 2, "TDoTBox"},
      {"TIME", "&Time", 3, 0, "TDateOrTime"},
      {"WEB SITE", "&Web Site", 43, 0, "TDoWebStuff"},
      {"WIN CTRLS", "Win&dow Controls", 18, 0, "TDoSystemCommand"},
      {"VOLUME", "&Volume", 85, 0, "TDoVolume"},
      {"WAIT", "Wa&it", 93, 0, "TDoWaitWin"},
      {"DIAL-UP", "Dial-Up Net&working", 94, 0, "TDoDialup"},
      {"E-MAIL", "E-Ma&il", 112, 1, "TDoTheEmail"},
      {"CTRL PAN", "Co&ntrol Panel", 118, 0, "TDoCPanel"},
      {"TEXT FILE", "Te&xt File", 122, 0, "TDoASCIIFile"},
      {"LOG FILE", "Log &File", 131, 1, "TDoLogToFile"},
      {"MENUS", "M&enus", 133, 1, "TDoAMenu"},
      {"ACTIVATE", "&Activate", 10, 0, "TDoActive"},
      {"ASCII FILE", "ASCII Fi&le", 120, 0, "TDoASCIIFile"},
      {"AUDIO CD", "A&udio CD", 56, 0, "TDoCDRom"},
  };
  return commands;
}

// The constructor picks these groups and their items by position to build its sub-menus, so a row
// moved or inserted here must be followed there. The table is static because click handlers keep
// pointers and references into it.
const std::vector<PalettePopup>& TModHotKeys::Popups() {
  static const std::vector<PalettePopup> popups = {
      {"KEY UP/ DN",
       {{"&Alt, Win, Ctrl, Shift Keys Up or Down", 39, 0, "TDoKeyUpDown"},
        {"&Caps Lock, Num Lock, Scroll Lock On or Off", 152, 0, "TDoToggleKeys"}}},
      {"ENCRYPT", {{"&Encrypt Text", 113, 0, "TDoEncrypt"}, {"&Password Protect", 124, 0, "TDoPassProtect"}}},
      {"VARIABLES",
       {{"Set &Text String Variables", 125, 1, "TSetStringVars"},
        {"Set &Integer Variables", 126, 1, "TSetIntegerVars"},
        {"Set &Decimal Variables", 127, 1, "TSetdecimalVars"},
        {"&Manipulate Text String Variables", 128, 1, "TManStringVars"},
        {"M&anipulate Integer Variables", 129, 1, "TManIntegerVars"},
        {"Ma&nipulate Decimal Variables", 130, 1, "TManDecimalVars"}}},
      {"IF / THEN",
       {{"If &Variables", 140, 0, "TIfVariable"},
        {"If &Other", 141, 0, "TIfOtherCondition"},
        {"If &Message", 146, 1, "TIfMessage"},
        {"&Endif", 137, 0, ""},
        {"El&se", 138, 0, ""},
        {"S&top Macro", 139, 0, ""},
        {"T&erminate Keyloom", 151, 0, ""}}},
  };
  return popups;
}

// What the form layer gives no event for: Escape in the memo and the right
// click on the icon buttons.
class TModHotKeys::Watcher : public QObject {
 public:
  explicit Watcher(TModHotKeys& form) : form_(form) {
    form.NewFormat.Widget()->installEventFilter(this);
    form.MySpeed.Widget()->installEventFilter(this);
    form.MySpeed3.Widget()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // Qt sends ShortcutOverride before the key press. Accepting it makes Escape arrive as an
      // ordinary key instead of firing a shortcut. MemoEscape runs on the KeyPress alone, or one
      // press would ask its question twice.
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress: {
        if (watched != form_.NewFormat.Widget()) return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) form_.MemoEscape();
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        if (watched != form_.MySpeed.Widget() && watched != form_.MySpeed3.Widget()) return false;
        // Press and release come as separate events, so the flag between them lives in the form,
        // where IconReset clears it.
        return script::IconMouse(*event, form_.IconRightDown, [this] { form_.IconReset(); });
      }
      default: return false;
    }
  }

 private:
  TModHotKeys& form_;
};

TModHotKeys::TModHotKeys(forms::Owner owner, MainLink& link, foundation::TMacroRec& curMacro)
    : MacroPropertiesForm(owner, "&Editor"), KeystrokeMemo(*this, NewFormat), link_(link), cur_(curMacro) {
  SetCaption("Modify Hot Key");
  MainPage.SetBounds({0, 0, 720, 470});
  NormalPanel.SetBounds({0, 0, 712, 440});
  SetBorderStyle(forms::BorderStyle::Dialog);
  // The parts are stacked from the top: with a menu 20 high, the page starts at 20 and the button
  // panel at 490. The client height then follows from the sum, so a change of the page height
  // moves the rest along.
  const int menu = MainMenu1.Height();
  MainPage.SetTop(menu);
  ButtonPanel.SetTop(menu + MainPage.Height());
  SetClientSize(MainPage.Width(), menu + MainPage.Height() + ButtonPanel.Height());
  MainMenu1.SetWidth(ClientWidth());
  NewFormat.SetScrollBars(forms::ScrollBars::Vertical);
  NickName.SetMaxLength(50);
  for (forms::Edit* e : {&MTop, &MLeft, &MBottom, &MRight}) e->SetMaxLength(6);
  MiscLabel.SetFocusControl(MiscBox);
  VarLabel.SetFocusControl(VarBox);
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Modify Hot Key"); };

  // The key palette: buttons on their panels, entries in Keys and FKeys.
  int onPanel[4] = {0, 0, 0, 0};
  // onPanel counts the buttons already on each of the four panels: 0 for the other keys, 1 for the
  // editing keys, 2 for the arrows and 3 for the function keys. The count is raised inside the
  // bounds, so the third function key lands at 2 + 2 * 39 = 80.
  for (const commands::PaletteKey& key : commands::PaletteKeys()) {
    const std::string_view t = key.Token;
    const int panel = key.Function ? 3
                      : (t == "<ESC>" || t == "<PAGE DOWN>" || t == "<PAGE UP>" || t == "<INSERT>" ||
                         t == "<DELETE>" || t == "<HOME>" || t == "<END>")
                          ? 1
                      : t.ends_with(" ARROW>") ? 2
                                               : 0;
    forms::Panel* panels[] = {&Panel2, &Panel3, &Panel6, &Panel7};
    const int width = key.Function ? 38 : panel == 2 ? 90 : 66;
    auto button = std::make_unique<forms::Button>(*panels[panel], key.Button,
                                                  forms::Bounds{2 + onPanel[panel]++ * (width + 1), 2, width, 25});
    auto insert = [this, token = key.Token] { Insert(token); };
    button->OnClick = insert;
    buttons_.push_back(std::move(button));
    auto item = std::make_unique<forms::MenuEntry>(key.Function ? MenuFKeys : MenuKeys, key.Item);
    item->OnClick = insert;
    items_.push_back(std::move(item));
  }

  // The command palette and its entries in the three Actions menus, each
  // menu in the order of its entries' names.
  struct MenuAction {
    // Caption is the sort key. Add makes the menu entry, and is run only after the sort so that
    // entries are created in their final order.
    std::string Caption;
    std::function<void(forms::MenuEntry&)> Add;
  };
  std::vector<MenuAction> actions;
  int onPanel13 = 0;
  int besideArrows = 0;
  for (const PaletteCommand& command : Commands()) {
    auto run = [this, kind = command.Kind, extra = command.Extra] { RunCommand(kind, extra); };
    // The panel has two columns of 110 and rows of 19: the sixth command (count 5) goes to column
    // 1, row 2, at x 112 and y 40. The three beside the arrows stand at x 2, 93 and 184, below the
    // arrow buttons, and do not use up a place in the grid.
    forms::Bounds at = BesideArrows(command.Button)
                           ? forms::Bounds{2 + besideArrows++ * 91, 30, 90, 25}
                           : forms::Bounds{2 + (onPanel13 % 2) * 110, 2 + (onPanel13 / 2) * 19, 108, 19};
    if (!BesideArrows(command.Button)) ++onPanel13;
    auto button = std::make_unique<forms::Button>(BesideArrows(command.Button) ? Panel6 : Panel13, command.Button, at);
    button->OnClick = run;
    buttons_.push_back(std::move(button));
    actions.push_back({std::string(command.Item), [this, caption = command.Item, run](forms::MenuEntry& menu) {
                         auto item = std::make_unique<forms::MenuEntry>(menu, caption);
                         item->OnClick = run;
                         items_.push_back(std::move(item));
                       }});
  }
  for (const PalettePopup& popup : Popups()) {
    // The pop-up buttons carry on the same grid. The table puts 36 commands there, so the first
    // pop-up comes at column 0, row 18, at y 344.
    const forms::Bounds at{2 + (onPanel13 % 2) * 110, 2 + (onPanel13 / 2) * 19, 108, 19};
    ++onPanel13;
    auto button = std::make_unique<forms::Button>(Panel13, popup.Button, at);
    // The raw pointer stays good after the move below: buttons_ takes over the button, which
    // itself does not move in memory.
    forms::Button* shown = button.get();
    button->OnClick = [this, &popup, shown] { PopupAt(popup, *shown); };
    buttons_.push_back(std::move(button));
  }
  // The main menu's ways to the pop-up commands: the key pop-up itself, the
  // others as sub-menus.
  const PalettePopup& keyPopup = Popups()[0];
  actions.push_back({"&Key Up / Down", [this, &keyPopup](forms::MenuEntry& menu) {
                       auto item = std::make_unique<forms::MenuEntry>(menu, "&Key Up / Down");
                       item->OnClick = [this, &keyPopup] { PopupAt(keyPopup, *PaletteButton(keyPopup.Button)); };
                       items_.push_back(std::move(item));
                     }});
  struct SubMenu {
    std::string_view Caption;
    std::vector<std::pair<std::string_view, const PopupCommand*>> Items;
  };
  // The positions here must match the order in Popups. The If / Then sub-menu offers just the
  // first two items of its group; the others are reached through the IF / THEN button.
  const auto& p = Popups();
  const std::vector<SubMenu> subMenus = {
      {"Enc&rypt", {{"&Encrypted Text", &p[1].Items[0]}, {"&Password Protection", &p[1].Items[1]}}},
      {"If / &Then", {{"If &Variable", &p[3].Items[0]}, {"If &Other", &p[3].Items[1]}}},
      {"Variab&les",
       {{"Set &Text Strings", &p[2].Items[0]},
        {"Set &Integers", &p[2].Items[1]},
        {"Set &Decimals", &p[2].Items[2]},
        {"-", nullptr},
        {"&Manipulate Text Strings", &p[2].Items[3]},
        {"M&anipulate Integers", &p[2].Items[4]},
        {"Ma&nipulate Decimals", &p[2].Items[5]}}},
  };
  for (const SubMenu& sub : subMenus)
    actions.push_back({std::string(sub.Caption), [this, sub](forms::MenuEntry& menu) {
                         auto top = std::make_unique<forms::MenuEntry>(menu, sub.Caption);
                         for (const auto& entry : sub.Items) {
                           auto item = std::make_unique<forms::MenuEntry>(*top, entry.first);
                           // A copy the click keeps (a structured binding cannot be captured).
                           const auto* command = entry.second;
                           // The "-" row has no command and so gets no click handler.
                           if (command)
                             item->OnClick = [this, command] { RunCommand(command->Kind, command->Extra); };
                           items_.push_back(std::move(item));
                         }
                         items_.push_back(std::move(top));
                       }});
  // Without Plain, "&Files" would sort ahead of "A&VI", since the mark comes before the letters.
  // The comparison is by byte, so capitals precede small letters: "ASCII File", "AVI", "Activate",
  // "Audio CD". Equal captions keep their table order.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const MenuAction& a, const MenuAction& b) { return Plain(a.Caption) < Plain(b.Caption); });
  for (MenuAction& action : actions) {
    // The first letter picks the menu: "Delay" goes to MenuAJ, "Key Up / Down" to MenuKR and
    // "Sound" to MenuSZ. A caption must have at least one character besides the mark, as front()
    // needs one.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(Plain(action.Caption).front())));
    action.Add(first <= 'J' ? MenuAJ : first <= 'R' ? MenuKR : MenuSZ);
  }

  OkButton.OnClick = [this] { OkButtonClick(); };
  OkVarButton.OnClick = [this] { OkVarButtonClick(); };
  MenuImport.OnClick = [this] { MenuImportClick(); };
  MenuExport.OnClick = [this] { MenuExportClick(); };
  MenuUpdate.OnClick = [this] { SaveButtonClick(); };
  MenuExit.OnClick = [this] { CancelButtonClick(); };
  MenuCut.OnClick = [this] { CutText(); };
  MenuCopy.OnClick = [this] { CopyText(); };
  MenuPaste.OnClick = [this] { PasteText(); };
  MenuDelete.OnClick = [this] { DeleteText(); };
  MenuFind.OnClick = [this] { FindFirst(); };
  MenuFindAgain.OnClick = [this] { FindAgain(); };
  SearchandReplace1.OnClick = [this] { SearchAndReplace(); };
  MainPage.OnChange = [this] {
    EnableDisableMenu();
    PageChanged();
  };

  SaveButton.OnClick = [this] { SaveButtonClick(); };
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  ChooseWinProg.OnClick = [this] { ChooseWinProgClick(); };
  SetSchedule.OnClick = [this] { SetScheduleClick(); };
  ChangeType.OnClick = [this] { ChangeTypeClick(); };
  MySpeed.OnClick = [this] { MySpeedClick(); };
  MySpeed3.OnClick = [this] { MySpeedClick(); };
  for (forms::RadioButton* scope : {&Global, &Specific, &ProgExe})
    scope->OnClick = [this] {
      ChooseWinProg.SetEnabled(!Global.Checked());
      SetWinProgSelect();
    };
  for (forms::RadioButton* choice : {&ScreenArea, &WindowPart, &LeftButton, &RightButton, &MiddleButton})
    choice->OnClick = [this, choice] {
      script::PropertyControls c = Props();
      // filling_ goes along because it is true while FormShow or DoSetup writes to the controls.
      script::MouseChoiceClick(*this, c, *choice, filling_);
    };
  watcher_ = std::make_unique<Watcher>(*this);
  Created();
}

TModHotKeys::~TModHotKeys() {
  // The quit query captures this form, so it must be gone before the form is. The watcher goes
  // next, while the widgets it filters still exist.
  LetPlayerEndAsBefore();
  watcher_.reset();
}

// Takes the first match, or null when there is none. The key buttons come first in buttons_, so a
// command caption equal to a key's would find the key.
forms::Button* TModHotKeys::PaletteButton(std::string_view caption) const {
  for (const auto& button : buttons_)
    if (button->Caption() == caption) return button.get();
  return nullptr;
}

// ---- show ------------------------------------------------------------------------

void TModHotKeys::FormShow() {
  closed_ = false;
  // The query is installed once per opening. A second show before a close would otherwise save
  // this form's own query as the earlier one, and PlayerEnds would then call itself without end.
  if (!std::exchange(askedAtPlayersEnd_, true))
    playersEndBefore_ = Ctx().Platform().Windows().SetQuitQuery([this] { return PlayerEnds(); });
  filling_ = true;
  Saved = 0;
  SearchPos = 0;
  LastFind.clear();
  std::vector<std::string> names;
  for (const MiscKey& key : MiscKeys()) names.emplace_back(key.Name);
  MiscBox.SetItems(names);
  VarBox.SetItems(commands::VariableNames(commands::VarList::Mixed));
  // With any other value than 1 in IsModify the memo starts empty and the timer fields get their
  // defaults from the present time.
  NewFormat.SetText(IsModify == 1 ? std::string_view(cur_.Script) : std::string_view());
  if (IsModify != 1) DefaultTimer(cur_, Ctx().Platform().Clock().Now());
  script::PropertyControls c = Props();
  IconName = script::LoadProperties(c, NickName, IsModify == 1, MacroType, KeyShared != 0, cur_, link_, MySpeed,
                                    MySpeed3);
  // A command whose dialog has not come yet is offered nowhere.
  for (const PaletteCommand& command : Commands())
    if (forms::Button* button = PaletteButton(command.Button))
      button->SetEnabled(command.Kind == 0 || HasBridge(command.Kind));
  NewFormat.SetFocus();
  DoSetup();
  MainPage.SetActivePage(ScriptEditor);
  EnableDisableMenu();
  DoCaption();
  // Read back from the memo rather than from the record, so that TextChanged compares like with
  // like. It has to come after the text is set, or opening the dialog would already count as a
  // change.
  shownText_ = NewFormat.Text();
  filling_ = false;
}

// ---- the palette -----------------------------------------------------------------

void TModHotKeys::RunCommand(int kind, int extra) {
  if (kind == 0) return InsertSymbol(AltKeypad);
  // The palette buttons are enabled by kind in FormShow, but menu and pop-up entries arrive here
  // without that, so the kind is tested again.
  if (!HasBridge(kind)) return;
  const std::string token = RunBridge({.Owner = *this, .Link = &link_, .Kind = kind, .Line = nullptr});
  // An empty token means there is nothing to insert, and the memo stays as it was.
  if (token.empty()) return;
  // A text box goes in only with its heading.
  if (kind == kTextBoxKind && token.starts_with("<TBOX:<HEAD:>")) return;
  // The second argument is the token's length plus the command's extra: a text box token of 30
  // characters is passed with 32, one with no extra with 30.
  Insert(token, token.size() + static_cast<std::size_t>(extra));
}

void TModHotKeys::PopupAt(const PalettePopup& popup, forms::Button& button) {
  std::vector<forms::MenuItem> items;
  for (const PopupCommand& command : popup.Items) {
    forms::MenuItem item;
    item.Caption = std::string(command.Caption);
    item.OnClick = [this, kind = command.Kind, extra = command.Extra] { RunCommand(kind, extra); };
    items.push_back(std::move(item));
  }
  // The menu opens at the button's lower left corner, turned into screen coordinates.
  const QPoint at = button.Widget()->mapToGlobal(QPoint(0, button.Widget()->height()));
  Ctx().PopupMenu(items, at.x(), at.y());
}

void TModHotKeys::EnableDisableMenu() {
  // These entries act on the script memo, so they are off while another page is in front. Code
  // that switches the page itself calls this as well as relying on OnChange.
  const bool editor = MainPage.ActivePage() == &ScriptEditor;
  for (forms::MenuEntry* m : {&MenuKeys, &MenuFKeys, &MenuAJ, &MenuKR, &MenuSZ, &SearchandReplace1, &MenuFind,
                              &MenuFindAgain})
    m->SetEnabled(editor);
}

// ---- the Properties page ---------------------------------------------------------------

void TModHotKeys::DoSetup() {
  // The old value is put back instead of false, because FormShow calls this while it is still
  // filling and must stay so until its own end.
  const bool wasFilling = std::exchange(filling_, true);
  script::PropertyControls c = Props();
  script::ShowProperties(c, MacroType, cur_);
  ChooseWinProg.SetEnabled(!Global.Checked());
  SetSchedule.SetVisible(MacroType == script::mtTimed);
  // The callbacks are optional: without EditSchedule or MoveMacro their buttons are greyed, and
  // the click handlers test them again.
  SetSchedule.SetEnabled(MacroType == script::mtTimed && EditSchedule != nullptr);
  ChangeType.SetEnabled(MoveMacro != nullptr);
  filling_ = wasFilling;
}

void TModHotKeys::DoCaption() {
  SetCaption("Modify Directly Editor  (" + script::ActivationText(MacroType, cur_) + ")");
}

void TModHotKeys::SetWinProgSelect() {
  script::PropertyControls c = Props();
  script::ShowWinProg(c, MacroType, cur_);
}

void TModHotKeys::ChooseWinProgClick() {
  if (script::ChooseScopeTarget(*this, link_, MacroType, ProgExe.Checked(), cur_)) DoCaption();
  // Shown again whether or not a target was chosen, so the controls match the record in both
  // cases.
  SetWinProgSelect();
}

void TModHotKeys::SetScheduleClick() {
  if (!EditSchedule) return;
  // This works on the record itself, not on the copy made by SaveButtonClick, so the schedule is
  // changed before Save is pressed.
  EditSchedule(cur_);
  // The description beside "Schedule:" follows what the dialog set.
  HotKeyLabel.SetCaption(foundation::ScheduleText(cur_));
}

void TModHotKeys::ChangeTypeClick() {
  if (!MoveMacro) return;
  std::string heading;
  // The heading names what is moved: a macro with the snipword "btw" gives "MOVE btw TO". Timed,
  // mouse, window title and unassigned macros have no short name and get a fixed text; the rest
  // are taken as hot-key codes.
  switch (cur_.Activation) {
    case foundation::acTimedMacro: heading = "MOVE Timed Macro TO"; break;
    case foundation::acMouseClick:
    case foundation::acWindowTitle:
    case foundation::acNone: heading = "MOVE Macro TO"; break;
    case foundation::acSnipword: heading = "MOVE " + std::string(cur_.Snipword.View()) + " TO"; break;
    default: heading = "MOVE " + HotKeyName(cur_.Activation) + " TO";
  }
  if (!MoveMacro(cur_, heading)) return;
  // The type follows the new activation and must be set before DoSetup and DoCaption, which both
  // choose what to show by it.
  MacroType = script::MacroTypeOf(cur_.Activation);
  if (MacroType == script::mtSnipword) SnipwordName.SetText(cur_.Snipword.View());
  else if (MacroType == script::mtWindowTitle) SnipwordName.SetText(cur_.Title.View());
  else if (MacroType == script::mtNone) HotKeyLabel.SetCaption("None");
  else if (MacroType == script::mtHotKey) HotKeyLabel.SetCaption(HotKeyName(cur_.Activation));
  DoSetup();
  DoCaption();
}

void TModHotKeys::MySpeedClick() {
  const script::IconPick pick = script::ChooseIcon(*this, link_, MySpeed, MySpeed3);
  // An empty name means no icon was picked, and the former one stays.
  if (!pick.Name.empty()) IconName = pick.Name;
}

void TModHotKeys::IconReset() {
  // Cleared first, so the flag is down even when ResetIcon returns false and the icon stays.
  IconRightDown = false;
  if (script::ResetIcon(*this, link_, MySpeed, MySpeed3)) IconName = "MAIN";
}

// ---- text files ------------------------------------------------------------------------

void TModHotKeys::MenuImportClick() {
  forms::FileDialog dialog;
  dialog.Title = "Load From Text File";
  dialog.Filter = "Text Files (*.TXT)|*.TXT;*.txt;*.Txt";
  dialog.FileMustExist = true;
  const std::optional<std::string> file = OpenFile(dialog);
  if (!file) return;
  // Binary mode hands the line ends to ReadScriptText just as the file has them.
  std::ifstream in(base::ToOsPath(*file), std::ios::binary);
  if (!in) {
    MessageBox("The text file " + *file + " could not be opened.", "Error");
    return;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    MessageBox("The text file " + *file + " could not be read.", "Error");
    return;
  }
  const ImportedScript got = ReadScriptText(bytes);
  if (got.TooLong &&
      MessageBox("This text file contains more than 5000 characters.  Only the first 5000 characters will be "
                 "imported.  Continue?",
                 "Warning", forms::MessageButtons::YesNo) != forms::mrYes)
    return;
  if (got.NulsDropped) MessageBox(kNulDroppedText, "Warning");
  // The import replaces the whole memo text. The record does not change until Save, and a No to
  // the length question above leaves even the memo alone.
  NewFormat.SetText(got.TooLong ? got.Fitted : got.Text);
}

void TModHotKeys::MenuExportClick() {
  forms::FileDialog dialog;
  dialog.Title = "Save To Text File";
  dialog.Filter = "Text File (*.TXT)|*.TXT;*.txt;*.Txt";
  dialog.DefaultExt = "TXT";
  // A new file may be named; an existing one is replaced only when the user
  // says so.
  dialog.OverwritePrompt = true;
  const std::optional<std::string> file = SaveFile(dialog);
  if (!file) return;
  // Written beside the file and moved over it: a full disk leaves the old
  // file whole. A new file is the user's alone.
  const bool existed = foundation::FileExists(*file);
  // What goes out is the memo's present text, saved or not. The file's existence was tested before
  // the write, so the message can tell a failed replacement from a failed creation.
  if (!foundation::ReplaceFileBytes(*file, ScriptFileBytes(NewFormat.Text())))
    MessageBox("The text file " + *file + (existed ? " could not be written." : " could not be created."), "Error");
}

// ---- Save and close ------------------------------------------------------------------

bool TModHotKeys::Refuse(std::string_view message, forms::Control& focus) {
  MessageBox(message, "Error");
  // The page comes to the front before the focus is set, because the control cannot take the focus
  // while its page is hidden.
  MainPage.SetActivePage(ScriptProperties);
  EnableDisableMenu();
  focus.SetFocus();
  return false;
}

void TModHotKeys::SaveButtonClick() {
  // Everything goes into a copy first: a refusal leaves `CurMacro` as it was.
  foundation::TMacroRec rec = cur_;
  std::string name;
  script::PropertyControls c = Props();
  // The checks run in the order activation, nickname, characters, length. Each one that fails
  // returns with the window open and Saved still 0, after nothing but the local copy has been
  // touched.
  if (const std::optional<script::PropertyRefusal> refused = script::ReadActivation(c, MacroType, rec, name))
    return (void)Refuse(refused->Message, *refused->Focus);
  if (!script::NicknameKept(*this, NickName, [this](forms::Control&) {
        MainPage.SetActivePage(ScriptProperties);
        EnableDisableMenu();
      }))
    return;
  // A character the file has no byte for is never lost without a word.
  if (!commands::TextsKept(*this, {{&NewFormat}}, "The script", "a macro", [this](forms::Control&) {
        MainPage.SetActivePage(ScriptEditor);
        EnableDisableMenu();
      }))
    return;
  // Tabs become keys however many there are; the limit applies to the result.
  std::string script = commands::TabsAsKeys(NewFormat.Text());
  // A script of exactly the limit passes. The test uses the text after the tabs were replaced, so
  // a script that fitted in the memo may be too long here.
  if (script.size() > commands::kScriptLimit) {
    // On No the user is back in the editor with the full text, since only the local string would
    // have been cut.
    if (MessageBox(kTooLongQuestion, "Warning", forms::MessageButtons::YesNo) != forms::mrYes) return;
    // Never inside a token: what is kept still plays as written.
    script = commands::CutToLimit(script);
  }
  script::StoreProperties(c, MacroType, NickName.Text(), IconName, name, rec);
  rec.Script = script;
  rec.LastModified = Ctx().Platform().Clock().Now();
  if (IsModify == 0) rec.Active = 1;
  // The one place where Save touches the caller's record, reached after all the checks. Saved is
  // set before Close, so whatever runs on closing already sees the macro as taken.
  cur_ = rec;
  Saved = 1;
  Close();
}

bool TModHotKeys::TextChanged() const {
  // A character with no byte in the file's code page counts as a change by itself, even if the
  // converted text equals the one first shown. Edits on the properties page do not count.
  return NewFormat.Text() != shownText_ || !NewFormat.WithoutByte().empty();
}

bool TModHotKeys::PlayerEnds() {
  if (Saved == 0 && TextChanged()) {
    if (MessageBox(script::kSaveQuestionText, "Save Data", forms::MessageButtons::YesNo) == forms::mrYes)
      SaveButtonClick();  // closes the window once the macro is taken
    else
      Close();
    // A refused Save leaves the window open, so the player is told not to end yet. endWhenClosed_
    // remembers the wish, and FormClose carries it out.
    if (!closed_) {
      endWhenClosed_ = true;
      return false;
    }
  }
  const std::function<bool()> before = playersEndBefore_;
  // With no unsaved text the answer is that of the query installed before this form, or yes when
  // there was none.
  return !before || before();
}

void TModHotKeys::LetPlayerEndAsBefore() {
  // Both FormClose and the destructor call this. The flag lets only the first call through; a
  // second would install an empty query over the one just restored.
  if (!std::exchange(askedAtPlayersEnd_, false)) return;
  Ctx().Platform().Windows().SetQuitQuery(std::exchange(playersEndBefore_, {}));
}

void TModHotKeys::FormClose() {
  // closed_ tells PlayerEnds, which may be waiting on the Close it called, that the window is
  // gone. The earlier query is restored before the quit message is posted, and the flag is cleared
  // so that a later showing does not end the player.
  closed_ = true;
  LetPlayerEndAsBefore();
  if (std::exchange(endWhenClosed_, false)) Ctx().Platform().Windows().PostQuitMessage(0);
}

void TModHotKeys::MemoEscape() {
  // Unchanged text closes without a question; with changes, any answer but Yes keeps the editor
  // open.
  if (TextChanged() &&
      MessageBox(kDiscardQuestionText, "Warning", forms::MessageButtons::YesNo) != forms::mrYes)
    return;
  CancelButtonClick();
}

}  // namespace editor::activation
