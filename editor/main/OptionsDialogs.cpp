/*
 * Runs five option dialogs over one settings record, shared through link_.Program(). FormShow
 * copies a section of the record into the controls, and the OK handler checks the input where a
 * check exists, writes the values back, saves the section and posts a command to the player.
 * Checks come before the first assignment, so a refused OK leaves the record as it was and the
 * dialog open. TNetworkConsiderations differs: it stores its values in FormClose and not in the
 * click handler.
 */
#include "editor/main/OptionsDialogs.h"

#include "base/Number.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/DialogButtons.h"
#include "foundation/ProgramContext.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"

namespace editor {
namespace {

using foundation::TrimStr;
using foundation::TRunCommand;

// A file's folder must exist for the player to write or read the file there.
bool FolderExists(std::string_view path) {
  // Only the folder is tested, not the file: "/home/a/log.txt" asks for "/home/a". A bare name
  // such as "log.txt" names no folder and is refused. For "/log.txt" the part before the slash is
  // empty, so the root is accepted without asking the disk.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return false;
  return slash == 0 || foundation::DirExists(std::string(path.substr(0, slash)));
}

}  // namespace

// Settings ------------------------------------------------------------------

TPreference::TPreference(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Settings");
  SetClientSize(400, 225);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  Created();
}

void TPreference::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  (s.UseTray ? DoTray : DoHide).SetChecked(true);
  EMailPath.SetText(s.EMailPath.View());
  EMailLog.SetText(s.EMailLogPath.View());
  ErrorLog.SetText(s.ErrorLogPath.View());
  StartEditor.SetChecked(s.StartEditor);
  SoundOff.SetChecked(s.SoundOff);
  AutoHooks.SetChecked(s.AutoHooks);
  DefEditor.SetChecked(s.DefaultEditor);
  TAPageControl.SetActivePage(PathsPage);
}

// Blank paths pass the folder test, so a file can be left unset. The loop stops at the first bad
// path, which gives one message at a time.
void TPreference::OkButtonClick() {
  for (forms::Edit* edit : {&EMailPath, &EMailLog, &ErrorLog}) {
    const std::string path = TrimStr(edit->Text()).Str();
    if (path.empty() || FolderExists(path)) continue;
    MessageBox("The folder of the file \"" + path + "\" does not exist.  Please enter a file in an existing folder.",
               "Error");
    // OK can be pressed from another tab, so the page with the field has to come forward before
    // the field takes the focus.
    TAPageControl.SetActivePage(PathsPage);
    edit->SetFocus();
    return;
  }
  // The callback brings the paths page forward, since all three fields checked here lie on it.
  if (!commands::TextsKept(*this, {{&EMailPath, commands::Keeping::Path}, {&EMailLog, commands::Keeping::Path},
                                   {&ErrorLog, commands::Keeping::Path}},
                           "The text", "the settings", [this](forms::Control&) { TAPageControl.SetActivePage(PathsPage); }))
    return;
  foundation::TSettingsRec& s = link_.Program().Settings;
  s.UseTray = DoTray.Checked();
  // This command carries the new value itself, 1 or 0, so it can go out before the settings are
  // saved. The one at the end carries none and has to follow the save.
  link_.PostToPlayer(TRunCommand::MainTrayIcon, s.UseTray ? 1 : 0);
  s.DefaultEditor = DefEditor.Checked();
  s.AutoHooks = AutoHooks.Checked();
  s.SoundOff = SoundOff.Checked();
  s.StartEditor = StartEditor.Checked();
  s.EMailPath = TrimStr(EMailPath.Text()).View();
  s.EMailLogPath = TrimStr(EMailLog.Text()).View();
  s.ErrorLogPath = TrimStr(ErrorLog.Text()).View();
  foundation::SaveMiscSettings(link_.Program());
  link_.PostToPlayer(TRunCommand::ReadMiscSettings);
  SetModalResult(forms::mrOk);
}

// Network Considerations ----------------------------------------------------

TNetworkConsiderations::TNetworkConsiderations(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Network Considerations");
  SetClientSize(288, 134);
  Minutes.SetMaxLength(2);
  // The only button is both the default and the cancel button, in keeping with a dialog that
  // offers no way to discard changes.
  OKButton.SetDefault(true);
  OKButton.SetCancel(true);
  OKButton.OnClick = [this] { OKButtonClick(); };
  NetworkOption.OnClick = [this] { NetworkOptionClick(); };
  Created();
}

void TNetworkConsiderations::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  // Both old values are kept because FormClose overwrites the record and then still has to report
  // what was set before.
  networkBefore_ = s.NetworkMode;
  autoSyncBefore_ = s.AutoSync;
  NetworkOption.SetChecked(s.NetworkMode);
  AutoSync.SetChecked(s.AutoSync);
  Minutes.SetText(foundation::NumToStrCommas(1, 0, s.SyncMinutes).View());
  // Puts the dependent fields in the right state for the loaded value, before the user has clicked
  // anything.
  NetworkOptionClick();
}

// Only the enabled state changes here. A ticked AutoSync stays ticked while greyed, and FormClose
// stores it even when NetworkOption is off.
void TNetworkConsiderations::NetworkOptionClick() {
  AutoSync.SetEnabled(NetworkOption.Checked());
  Minutes.SetEnabled(NetworkOption.Checked());
}

void TNetworkConsiderations::OKButtonClick() { SetModalResult(forms::mrOk); }

// The dialog has no Cancel: its close box means the same as OK, so what the
// user set is never applied in memory yet lost to the file and the player.
void TNetworkConsiderations::FormClose() {
  foundation::TSettingsRec& s = link_.Program().Settings;
  s.NetworkMode = NetworkOption.Checked();
  s.AutoSync = AutoSync.Checked();
  s.SyncMinutes = static_cast<std::uint16_t>(base::ReadLenientInt(TrimStr(Minutes.Text()).View()) & 0xFFFF);
  // An interval of zero switches automatic updating off whatever the box says: "0" stores 0
  // minutes and false, while "15" leaves the box's value alone.
  if (s.SyncMinutes == 0) s.AutoSync = false;
  // Called once the record holds the new values, with the old ones passed along because they can
  // no longer be found there.
  link_.NetworkSettingsApplied(autoSyncBefore_, networkBefore_);
  foundation::SaveNetworkSettings(link_.Program());
  link_.PostToPlayer(TRunCommand::ReadNetworkSettings);
}

// E-Mail Options ------------------------------------------------------------

TMyEmailOptions::TMyEmailOptions(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("E-Mail Options");
  SetClientSize(358, 217);
  SMTPHost.SetMaxLength(50);
  SMTPPort.SetMaxLength(5);
  EmailName.SetMaxLength(50);
  EmailAddress.SetMaxLength(50);
  // The order matters, because the item index is the stored value: 0 for MIME, 1 for UUEncode.
  Encoding.SetItems({"MIME", "UUEncode"});
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  ViewLog.OnClick = [this] { link_.ShowMailLog(); };
  Created();
}

void TMyEmailOptions::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  SMTPHost.SetText(s.SMTPHost.View());
  SMTPPort.SetText(std::to_string(s.SMTPPort));
  EmailName.SetText(s.EMailName.View());
  EmailAddress.SetText(s.EMailAddress.View());
  // Any stored value other than 1 is shown as MIME.
  Encoding.SetItemIndex(s.AttachmentEncoding == 1 ? 1 : 0);
  KeepLog.SetChecked(s.KeepLog);
}

void TMyEmailOptions::OkButtonClick() {
  bool whole = false;
  const std::int64_t port = base::ReadLenientInt(TrimStr(SMTPPort.Text()).View(), &whole);
  // Five characters still allow 99999, so the range needs its own test: 65535 passes and 65536
  // does not. It is made on the 64-bit value, before the narrowing to 32 bits below.
  if (!whole || port < 0 || port > 65535) {
    MessageBox("Invalid port specified.  Normal port number for e-mail is 25.", "Error");
    SMTPPort.SetFocus();
    return;
  }
  if (!commands::TextsKept(*this, {{&SMTPHost}, {&EmailName}, {&EmailAddress}}, "The text", "the settings")) return;
  foundation::TSettingsRec& s = link_.Program().Settings;
  s.SMTPHost = TrimStr(SMTPHost.Text()).View();
  s.SMTPPort = static_cast<std::int32_t>(port);
  s.EMailName = TrimStr(EmailName.Text()).View();
  s.EMailAddress = TrimStr(EmailAddress.Text()).View();
  // A negative index, meaning no item is chosen, is stored as 0, the same as MIME.
  s.AttachmentEncoding = std::max(Encoding.ItemIndex(), 0);
  s.KeepLog = KeepLog.Checked();
  foundation::SaveEMailSettings(link_.Program());
  link_.PostToPlayer(TRunCommand::ReadEMailSettings);
  SetModalResult(forms::mrOk);
}

// Snipword Options ----------------------------------------------------------

TSnipwordOptions::TSnipwordOptions(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Snipword Options");
  SetClientSize(416, 399);
  PrefixKeys.SetMaxLength(2);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  UsePrefix.OnClick = [this] { EnableDisable(); };
  UseSuffix.OnClick = [this] { EnableDisable(); };
  // The check can open a message box and move the focus, so text changed while the form is not
  // visible skips it.
  PrefixKeys.OnChange = [this] {
    if (Visible()) PrefixKeysValid();
  };
  PrefixKeys.OnExit = [this] { PrefixKeysValid(); };
  Created();
}

void TSnipwordOptions::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  Solitary.SetChecked(s.SolitaryUsage);
  (s.UseSuffix ? UseSuffix : UsePrefix).SetChecked(true);
  (s.CaseSensative == 1 ? CaseMatch : s.CaseSensative == 2 ? CaseSense : CaseNone).SetChecked(true);
  PrefixKeys.SetText(s.PrefixKeys.View());
  Punct.SetChecked(s.UsePunctuation);
  RetypeSuffix.SetChecked(s.RetypeSuffix);
  NoRemove.SetChecked(s.NoRemove);
  EnableDisable();
}

// The prefix field and the two suffix boxes are enabled in turn, never together. Greyed controls
// keep their values, and OK saves them as well.
void TSnipwordOptions::EnableDisable() {
  const bool prefix = UsePrefix.Checked();
  PrefixKeys.SetEnabled(prefix);
  Punct.SetEnabled(!prefix);
  RetypeSuffix.SetEnabled(!prefix);
}

// The prefix is typed before a Snipword, so it holds what a Snipword may hold:
// one set, whether typing, leaving the field or pressing OK.
bool TSnipwordOptions::PrefixKeysValid() {
  // The text shows "?" for a character the code page lacks, which no key typed gives.
  if (PrefixKeys.WithoutByte().empty() && foundation::IsSnipwordText(TrimStr(PrefixKeys.Text()).View().substr(0, 5)))
    return true;
  MessageBox("The Prefix Keys has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 and ' ! @ # $ "
             "% ^ & _ = < > ? . ; , * - / + \\",
             "Error");
  PrefixKeys.SetFocus();
  return false;
}

void TSnipwordOptions::OkButtonClick() {
  // The prefix is checked in suffix mode too, because it is stored in either mode.
  if (!PrefixKeysValid()) return;
  foundation::TSettingsRec& s = link_.Program().Settings;
  s.SolitaryUsage = Solitary.Checked();
  // The codes mirror FormShow: 1 is CaseMatch, 2 is CaseSense and 3 is CaseNone. FormShow also
  // shows any other number as CaseNone, so OK turns it into 3.
  s.CaseSensative = CaseSense.Checked() ? 2 : CaseMatch.Checked() ? 1 : 3;
  s.UseSuffix = UseSuffix.Checked();
  // Trimming comes before the cut, so a blank does not use up one of the two places: " #" is
  // stored as "#".
  s.PrefixKeys = TrimStr(PrefixKeys.Text()).View().substr(0, 2);
  s.NoRemove = NoRemove.Checked();
  s.UsePunctuation = Punct.Checked();
  s.RetypeSuffix = RetypeSuffix.Checked();
  foundation::SaveSnipwordSettings(link_.Program());
  link_.PostToPlayer(TRunCommand::ReadSnipwordSettings);
  SetModalResult(forms::mrOk);
}

// Capture Defaults ----------------------------------------------------------

TCaptureDefaults::TCaptureDefaults(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Capture Defaults");
  SetClientSize(316, 353);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Capture Defaults"); };
  // These are the controls that others depend on. The three radio buttons are among them because
  // DoSize follows ToWindow.
  for (forms::CheckControl* c : std::initializer_list<forms::CheckControl*>{&DoKey, &DoMouse, &DoTime, &ToScreen,
                                                                             &ToWindow, &ToPosition})
    c->OnClick = [this] { EnableDisable(); };
  Created();
}

void TCaptureDefaults::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  (s.CaptureGlobal ? GlobalButton : ProgramButton).SetChecked(true);
  DoKey.SetChecked(s.CaptureKeys);
  DoDouble.SetChecked(s.CaptureDoubleAlt);
  DoMouse.SetChecked(s.CaptureMouse);
  forms::RadioButton* relative[] = {&ToScreen, &ToWindow, &ToPosition};
  // Stored values count from 1, so 2 checks ToWindow at index 1. A value outside 1 to 3 checks
  // none of them, and OK then stores 3.
  for (int i = 0; i < 3; ++i) relative[i]->SetChecked(s.CaptureRelativeToScreen == i + 1);
  ClicksOnly.SetChecked(s.CaptureClicksOnly);
  DoSize.SetChecked(s.CaptureWindowSize);
  DoTime.SetChecked(s.CaptureTime);
  forms::RadioButton* speed[] = {&ActualSpeed, &HalfSpeed, &DoubleSpeed, &QuadSpeed};
  // Same counting from 1: 3 checks DoubleSpeed. With no button checked, OK falls back to 1,
  // ActualSpeed.
  for (int i = 0; i < 4; ++i) speed[i]->SetChecked(s.CaptureSpeed == i + 1);
  DoPrompt.SetChecked(s.CapturePrompt);
  EnableDisable();
}

void TCaptureDefaults::EnableDisable() {
  DoDouble.SetEnabled(DoKey.Checked());
  const bool mouse = DoMouse.Checked();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ToScreen, &ToWindow, &ToPosition, &ClicksOnly})
    c->SetEnabled(mouse);
  // The window size needs both conditions: mouse capture on, and positions taken relative to the
  // window.
  DoSize.SetEnabled(mouse && ToWindow.Checked());
  for (forms::Control* c : std::initializer_list<forms::Control*>{&ActualSpeed, &HalfSpeed, &DoubleSpeed, &QuadSpeed})
    c->SetEnabled(DoTime.Checked());
}

// No input here can be refused, so OK goes straight to storing. Boxes greyed by EnableDisable are
// stored with the ticks they still show.
void TCaptureDefaults::OkButtonClick() {
  foundation::TSettingsRec& s = link_.Program().Settings;
  s.CaptureKeys = DoKey.Checked();
  s.CaptureDoubleAlt = DoDouble.Checked();
  s.CaptureMouse = DoMouse.Checked();
  s.CaptureRelativeToScreen = ToScreen.Checked() ? 1 : ToWindow.Checked() ? 2 : 3;
  s.CaptureClicksOnly = ClicksOnly.Checked();
  s.CaptureWindowSize = DoSize.Checked();
  s.CaptureTime = DoTime.Checked();
  s.CaptureGlobal = GlobalButton.Checked();
  s.CaptureSpeed = QuadSpeed.Checked() ? 4 : DoubleSpeed.Checked() ? 3 : HalfSpeed.Checked() ? 2 : 1;
  s.CapturePrompt = DoPrompt.Checked();
  foundation::SaveCaptureSettings(link_.Program());
  link_.PostToPlayer(TRunCommand::ReadCaptureSettings);
  SetModalResult(forms::mrOk);
}

}  // namespace editor
