/*
 * Runs the small modal dialogs of the main window and reads the password that a macro's script can
 * carry. A dialog's FormShow prepares its controls, and its OK handler checks the entry, stores
 * the result in a public field and only then closes, so the opener reads the fields after
 * ShowModal. For a guarded macro, MacroPassword deciphers the token, PasswordGiven hands the text
 * to the prompt, and TQuickInfo reveals the script only when that call returns true.
 */
#include "editor/main/InfoDialogs.h"

#include <QPixmap>
#include <algorithm>
#include <array>

#include "base/DateTime.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/DialogButtons.h"
#include "base/OsPath.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/ScriptLines.h"
#include "foundation/Cipher.h"
#include "foundation/DesktopHelp.h"
#include "foundation/HotKeys.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"

namespace editor {
namespace {

using foundation::TrimStr;

constexpr std::string_view kPassToken = "<PASSP";
// One more than the length of kPassToken, because the search leaves out the colon while the cipher
// text starts after it.
constexpr std::size_t kPassHead = 7;  // "<PASSP:"

constexpr std::array<std::string_view, 8> kWindowParts = {
    "Maximize Button",       "Minimize Button", "System Menu", "Vertical Scroll Bar",
    "Horizontal Scroll Bar", "Title Bar",       "Menu Bar",    "Window Border"};

std::string_view ButtonText(std::uint8_t button) {
  switch (button) {
    case 1: return " (Left Button)";
    case 2: return " (Middle Button)";
    case 3: return " (Right Button)";
    default: return "";
  }
}

std::string MouseText(const foundation::TMacroRec& m) {
  if (m.MouseByPart) {
    // For a click on a window part, AreaTop holds a part number counted from 1, not a coordinate:
    // 1 gives "Maximize Button" and 8 "Window Border". Numbers outside 1 to 8 give an empty name
    // instead of reading past the array.
    const int part = m.AreaTop;
    const std::string_view name =
        part >= 1 && part <= static_cast<int>(kWindowParts.size()) ? kWindowParts[static_cast<std::size_t>(part - 1)] : "";
    return "Window Part: " + std::string(name) + std::string(ButtonText(m.MouseButton));
  }
  return "Top: " + std::to_string(m.AreaTop) + " Left: " + std::to_string(m.AreaLeft) + " Bottom: " +
         std::to_string(m.AreaBottom) + " Right: " + std::to_string(m.AreaRight) + std::string(ButtonText(m.MouseButton));
}

std::string ScopeLine(const foundation::TMacroRec& m) {
  using namespace foundation;
  const std::string title(m.Title.View());
  switch (m.Scope) {
    case scGlobal: return "GLOBAL";
    case scWindow: return title + (m.TopmostOnly ? " \"Window\" (Topmost Only)" : " \"Window\" (If Running)");
    case scPopupMenu: return "Popup Menu";
    case scSystem: return "SYSTEM";
    case scFloatingMenu: return "Floating Menu";
    // Takes program scope and also any code not listed above, so an unexpected scope still gives a
    // readable line.
    default: return title + (m.TopmostOnly ? " \"Program\" (Topmost Only)" : " \"Program\" (If Running)");
  }
}

}  // namespace

std::optional<std::string> MacroPassword(const foundation::TSettingsRec& settings, std::string_view script) {
  const std::size_t at = script.find(kPassToken);
  if (at == std::string_view::npos) return std::nullopt;
  // The clamp matters when the script ends right after "<PASSP": at + 7 would then be one past the
  // size, and substr throws for a start beyond the end.
  const std::size_t from = std::min(script.size(), at + kPassHead);
  const std::size_t end = script.find('>', from);
  // In "<PASSP:abc>" at the start of a script, from is 7 and end is 10, which leaves "abc".
  // Without a closing '>' the rest of the script is taken as cipher text.
  const std::string_view cipherText = script.substr(from, end == std::string_view::npos ? end : end - from);
  foundation::TBrisEncryption cipher;
  base::ShortString<> plain;
  // A token that does not decipher guards the macro with a password nobody
  // can type: refusing is the safe reading of a damaged guard.
  if (foundation::DecryptIt(cipher, settings, cipherText, plain) != foundation::TCipherResult::Ok)
    return std::string("\x01", 1);
  return std::string(plain.View());
}

// Security Alert -------------------------------------------------------------

TDoPassSecurity::TDoPassSecurity(forms::Owner owner) : Form(owner) {
  SetCaption("Security Alert");
  SetClientSize(354, 136);
  Notice.SetWordWrap(true);
  Password.SetPasswordChar('*');
  Password.SetMaxLength(255);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Password Security"); };
  Created();
}

void TDoPassSecurity::FormShow() {
  // Cleared on each showing, so that leaving by Cancel counts as a refusal.
  PasswordOk = false;
  Password.SetFocus();
}

void TDoPassSecurity::OkButtonClick() {
  // A wrong entry returns without a modal result, which keeps the dialog open for another try.
  // TrimStr is applied to the typed text only, not to ExpectedPassword.
  if (TrimStr(Password.Text()).View() != ExpectedPassword) {
    MessageBox("Incorrect Password Entered.", "Error");
    Password.SetFocus();
    return;
  }
  PasswordOk = true;
  SetModalResult(forms::mrOk);
}

bool PasswordGiven(forms::Owner owner, const foundation::TSettingsRec& settings, std::string_view script) {
  const std::optional<std::string> expected = MacroPassword(settings, script);
  // Only a script without the token skips the prompt. A token that deciphers to an empty text
  // still yields a value, and the user is asked.
  if (!expected) return true;
  TDoPassSecurity prompt(owner);
  // Must be set before ShowModal, since OkButtonClick compares against it. The answer is then
  // taken from PasswordOk, not from the modal result.
  prompt.ExpectedPassword = *expected;
  prompt.ShowModal();
  return prompt.PasswordOk;
}

// Quick Info -------------------------------------------------------------------

TQuickInfo::TQuickInfo(forms::Owner owner, MainLink& link, const foundation::TMacroRec& macro)
    : Form(owner), link_(link), macro_(macro) {
  SetCaption("Quick Info");
  SetClientSize(468, 346);
  LastMod.SetAlignment(forms::Alignment::Right);
  Line6.SetReadOnly(true);
  Line6.SetScrollBars(forms::ScrollBars::Vertical);
  OkButton.SetDefault(true);
  // The same button is default and cancel, so Enter and Escape both close the dialog.
  OkButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  ShowScript.OnClick = [this] { ShowScriptClick(); };
  Created();
}

// Icon and the glyph on MySpeed are set together here and in the two loaders below, so that Icon
// describes the picture on show.
void TQuickInfo::LoadInMainIcon() {
  Icon = {foundation::TMacroIcon::DefaultMacro, {}};
  MySpeed.SetGlyph(link_.DefaultIcon(false), 16);
}

void TQuickInfo::LoadInMenuIcon() {
  Icon = {foundation::TMacroIcon::DefaultMenu, {}};
  MySpeed.SetGlyph(link_.DefaultIcon(true), 16);
}

void TQuickInfo::LoadInIcon(const std::string& file) {
  QPixmap picture;
  // A picture that cannot be read falls back to the main icon before Icon is touched, so Icon
  // never names a file that is not displayed.
  if (!picture.load(QString::fromStdString(base::ToOsPath(file)))) return LoadInMainIcon();
  Icon = {foundation::TMacroIcon::File, file};
  MySpeed.SetGlyph(picture, 16);
}

void TQuickInfo::FormShow() {
  using namespace foundation;
  // The dialog keeps a reference to the record, not a copy, and ShowScriptClick reads it again
  // later. The record must therefore outlive the dialog.
  const TMacroRec& m = macro_;
  LastMod.SetCaption("Last Modified On " + base::ShortDateText(m.LastModified) + " " +
                     base::LongTimeText(m.LastModified));

  const std::string_view iconName = m.IconName.View();
  // "MENU" and "MAIN" are reserved words for the built-in pictures. Any other name goes through
  // the store, and the main icon stands in when that does not resolve to a file.
  if (iconName == "MENU") {
    LoadInMenuIcon();
  } else if (iconName == "MAIN") {
    LoadInMainIcon();
  } else {
    base::ShortString<12> name = m.IconName;
    const TMacroIcon icon = link_.Store().ResolveIcon(name, scGlobal);
    if (icon.Kind == TMacroIcon::File)
      LoadInIcon(icon.Path);
    else
      LoadInMainIcon();
  }

  std::string lab, line;
  // A label ends in a colon only where a value follows it in line; for the others line stays
  // empty.
  switch (m.Activation) {
    case acNone: lab = "None"; break;
    case acFloatingMenu: lab = "Floating Menu"; break;
    case acWindowTitle: lab = "Window Title:", line = m.Title.View(); break;
    case acMouseClick: lab = "Mouse Click:", line = MouseText(m); break;
    case acTimedMacro: lab = "Timed Macro:", line = GetSched(m); break;
    case acSnipword: lab = "Snipword:", line = m.Snipword.View(); break;
    default:
      lab = "Hot Key:";
      // The bound keeps an unknown activation code from indexing past the hot key names; such a
      // code shows "Hot Key:" with nothing after it.
      if (m.Activation <= kLastHotKeyCode) line = HotKeyNames()[m.Activation].View();
  }
  Lab1.SetCaption(lab);
  Line1.SetCaption(line);
  Line2.SetCaption(m.Nickname.View());
  Line3.SetCaption(ScopeLine(m));
  Line4.SetCaption(m.Active ? "Yes" : "No");

  const bool menuOrSystem = m.Scope == scPopupMenu || m.Scope == scSystem || m.Scope == scFloatingMenu;
  // A password guards the script against reading as much as against
  // editing: the text stays hidden until the password is given.
  const bool guarded = !menuOrSystem && m.Script.find(kPassToken) != std::string::npos;
  Lab6.SetCaption(menuOrSystem ? "" : "Macro Text:");
  Line6.SetVisible(!menuOrSystem);
  Line6.SetEnabled(!menuOrSystem);
  Line6.SetText(menuOrSystem || guarded ? "" : script::ScriptAsText(m.Script));
  ShowScript.SetVisible(guarded);
  ShowScript.SetEnabled(guarded);
}

void TQuickInfo::ShowScriptClick() {
  // A refusal leaves the text empty and the button in place, so the user can try again.
  if (!PasswordGiven(*this, link_.Program().Settings, macro_.Script)) return;
  Line6.SetText(script::ScriptAsText(macro_.Script));
  ShowScript.SetVisible(false);
  ShowScript.SetEnabled(false);
}

void TQuickInfo::OkButtonClick() { SetModalResult(forms::mrOk); }

// Category Maintenance -----------------------------------------------------------

TDoCategory::TDoCategory(forms::Owner owner) : Form(owner) {
  SetCaption("Category Maintenance");
  SetClientSize(284, 100);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  Created();
}

void TDoCategory::FormShow() { CatName.SetFocus(); }

void TDoCategory::OkButtonClick() {
  // The name is trimmed before the test, and the trimmed form is what CategoryName receives.
  const std::string name = TrimStr(CatName.Text()).Str();
  if (name.empty()) {
    MessageBox("No name has been entered for the category.", "Error");
    CatName.SetFocus();
    return;
  }
  // Stopping here leaves CategoryName unchanged and the dialog open.
  if (!commands::TextsKept(*this, {{&CatName}}, "The name")) return;
  CategoryName = name;
  SetModalResult(forms::mrOk);
}

// Categories -------------------------------------------------------------------

TChooseCategory::TChooseCategory(forms::Owner owner, const foundation::TCategoryList& categories)
    : Form(owner), categories_(categories) {
  SetCaption("Categories");
  SetClientSize(244, 238);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  Created();
}

void TChooseCategory::FormShow() {
  std::vector<std::string> names;
  for (const foundation::TCategory& c : categories_.Items)
    if (c.Id != 0) names.push_back(c.Name);
  // Sorts a copy, so the order of categories_ stays as it is. The comparison is by byte: "Zeta"
  // comes before "alpha".
  std::sort(names.begin(), names.end());
  CatList.SetItems(names);
  // Cleared so that a cancelled dialog leaves no choice from an earlier showing.
  ChosenCategory.clear();
  CatList.SetFocus();
  if (!names.empty()) CatList.SetItemIndex(0);
}

void TChooseCategory::OkButtonClick() {
  const int index = CatList.ItemIndex();
  // Reached when nothing is selected, as with an empty list, where FormShow selects no row.
  if (index < 0) {
    MessageBox("No category has been selected.", "Error");
    return;
  }
  ChosenCategory = CatList.Item(index);
  SetModalResult(forms::mrOk);
}

// User Manual Notice -------------------------------------------------------------

TUserManual::TUserManual(forms::Owner owner, std::string progDir) : Form(owner), progDir_(std::move(progDir)) {
  SetCaption("User Manual Notice");
  SetClientSize(354, 152);
  // Reads the member because the parameter of the constructor has already been moved from.
  Note2.SetCaption("The tutorial is the file " + foundation::TutorialFile(progDir_) + ".");
  Note1.SetWordWrap(true);
  Note2.SetWordWrap(true);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  Created();
}

void TUserManual::OkButtonClick() {
  const std::string file = foundation::TutorialFile(progDir_);
  if (foundation::FileExists(file)) {
    // This notice is closed when a failure of the opener comes: the box is the program's.
    forms::Context& context = Ctx();
    // Holds the context by reference and the path by value, but not this, because it may run after
    // the dialog is gone.
    auto failed = [&context, file](const std::string& what) {
      context.MessageBox("The Tutorial / User Manual \"" + file + "\" could not be opened: " + what +
                             ".  Open the file in a PDF reader, or install xdg-utils and a PDF reader.",
                         "Error");
    };
    // A failure known at once goes through the same handler as one reported later, so both show
    // the same kind of message.
    if (!context.Platform().Shell().OpenDocument(file, failed).Ok())
      failed("this desktop has no program that shows PDF documents (its opener, xdg-open of xdg-utils, is missing)");
  } else {
    MessageBox("The Tutorial / User Manual could not be located.  Please make sure that it was installed.", "Error");
  }
  SetModalResult(forms::mrOk);
}

TAboutBox::TAboutBox(forms::Owner owner) : Form(owner) {
  SetCaption("About");
  SetClientSize(280, 132);
  Button1.OnClick = [this] { Close(); };
  Created();
}

}  // namespace editor
