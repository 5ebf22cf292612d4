#pragma once
// The option dialogs of the menu "&Options": each shows its section of the
// settings, saves it at OK and tells the tray program to re-read it.
#include "editor/main/MainLink.h"
#include "forms/Forms.h"

namespace editor {

// "Settings": the tray icon, start-up, sounds, hooks, the default editor and
// the three files the player writes or reads. A file in a folder that does
// not exist is refused, because the player could neither write nor read it.
class TPreference : public forms::Form {
 public:
  TPreference(forms::Owner owner, MainLink& link);

  forms::PageControl TAPageControl{*this, {8, 8, 384, 176}};
  forms::TabSheet PlayerPage{TAPageControl, "Keyloom &Player"};
  forms::TabSheet PathsPage{TAPageControl, "&File Paths"};
  forms::TabSheet MiscPage{TAPageControl, "&Miscellaneous"};
  forms::RadioButton DoTray{PlayerPage, "Show In &System Tray", {16, 16, 200, 20}};
  forms::RadioButton DoHide{PlayerPage, "Completely &Hide", {16, 44, 200, 20}};
  forms::Label EMailPathLabel{PathsPage, "File Containing E-Mail Recipient List", {8, 6, 360, 16}};
  forms::Edit EMailPath{PathsPage, {8, 22, 360, 21}};
  forms::Label EMailLogLabel{PathsPage, "File Containing E-Mail Out Log", {8, 48, 360, 16}};
  forms::Edit EMailLog{PathsPage, {8, 64, 360, 21}};
  forms::Label ErrorLogLabel{PathsPage, "Default Error Log File", {8, 90, 360, 16}};
  forms::Edit ErrorLog{PathsPage, {8, 106, 360, 21}};
  forms::CheckBox StartEditor{MiscPage, "St&art Editor on startup of Keyloom", {16, 12, 340, 20}};
  forms::CheckBox SoundOff{MiscPage, "&Turn off sound effects", {16, 36, 340, 20}};
  forms::CheckBox AutoHooks{MiscPage, "&Auto Restore Keyboard Hooks", {16, 60, 340, 20}};
  forms::CheckBox DefEditor{MiscPage, "&Make \"Modify Directly\" the default editor", {16, 84, 340, 20}};
  forms::Button OkButton{*this, "&Ok", {236, 192, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {317, 192, 75, 25}};

  void OkButtonClick();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
};

// "Network Considerations": file locking and automatic reloading. However the
// window is closed, OK or its close box, the values are applied, saved and
// told to the tray program.
class TNetworkConsiderations : public forms::Form {
 public:
  TNetworkConsiderations(forms::Owner owner, MainLink& link);

  forms::CheckBox NetworkOption{*this, "&File Locking of Macro Files", {16, 12, 260, 20}};
  forms::CheckBox AutoSync{*this, "&Automatic Synchronization Updating", {16, 40, 260, 20}};
  forms::Label SyncLabel{*this, "Synchronize every", {34, 70, 110, 16}};
  forms::Edit Minutes{*this, {146, 67, 30, 21}};
  forms::Label MinutesLabel{*this, "minutes", {182, 70, 60, 16}};
  forms::Button OKButton{*this, "&Ok", {106, 100, 75, 25}};

  void OKButtonClick();
  void NetworkOptionClick();

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  MainLink& link_;
  bool networkBefore_ = false;
  bool autoSyncBefore_ = false;
};

// "E-Mail Options": the mail server, the sender and the attachment encoding.
class TMyEmailOptions : public forms::Form {
 public:
  TMyEmailOptions(forms::Owner owner, MainLink& link);

  forms::Label HostLabel{*this, "SMTP Host", {8, 8, 120, 16}};
  forms::Edit SMTPHost{*this, {130, 6, 220, 21}};
  forms::Label PortLabel{*this, "SMTP Port", {8, 36, 120, 16}};
  forms::Edit SMTPPort{*this, {130, 34, 60, 21}};
  forms::Label PortNote{*this, "(normally 25)", {196, 36, 100, 16}};
  forms::Label NameLabel{*this, "EMail Name", {8, 64, 120, 16}};
  forms::Edit EmailName{*this, {130, 62, 220, 21}};
  forms::Label AddressLabel{*this, "EMail Address", {8, 92, 120, 16}};
  forms::Edit EmailAddress{*this, {130, 90, 220, 21}};
  forms::Label EncodingLabel{*this, "Attachment Encoding", {8, 120, 120, 16}};
  forms::ComboBox Encoding{*this, {130, 118, 120, 21}};
  forms::CheckBox KeepLog{*this, "&Keep E-Mail Log", {8, 148, 160, 20}};
  forms::Button ViewLog{*this, "&View Log", {180, 146, 90, 25}};
  forms::Button OkButton{*this, "&Ok", {194, 184, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {275, 184, 75, 25}};

  void OkButtonClick();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
};

// "Snipword Options": how typed Snipwords are recognised, and the defaults of
// new Snipword macros.
class TSnipwordOptions : public forms::Form {
 public:
  TSnipwordOptions(forms::Owner owner, MainLink& link);

  forms::GroupBox GlobalBox{*this, "Global Options--Applies to All Snipwords", {8, 8, 400, 176}};
  forms::GroupBox WhenBox{GlobalBox, "When To Activate", {8, 18, 384, 106}};
  forms::RadioButton UsePrefix{WhenBox, "Use &Prefix Keys", {8, 20, 150, 20}};
  forms::RadioButton UseSuffix{WhenBox, "Use &Suffix Key", {8, 48, 150, 20}};
  forms::Label PrefixLabel{WhenBox, "Prefix Keys", {170, 22, 80, 16}};
  forms::Edit PrefixKeys{WhenBox, {250, 20, 40, 21}};
  forms::CheckBox Punct{WhenBox, "&Include Punctuation Chars", {170, 48, 206, 20}};
  forms::CheckBox RetypeSuffix{WhenBox, "R&etype Suffix Key", {170, 76, 206, 20}};
  forms::GroupBox GlobalOtherBox{GlobalBox, "Other", {8, 128, 384, 42}};
  forms::CheckBox Solitary{GlobalOtherBox, "Solitary &Usage", {8, 16, 200, 20}};
  forms::GroupBox DefaultsBox{*this, "Initial Default Values For New Snipwords", {8, 190, 400, 168}};
  forms::GroupBox CaseBox{DefaultsBox, "Case Sensitivity", {8, 18, 384, 96}};
  forms::RadioButton CaseMatch{CaseBox, "&Match Uppercase First Char Between Snipword &&Text", {8, 20, 368, 20}};
  forms::RadioButton CaseSense{CaseBox, "&Require Exact Upper/Lowercase Match on Snipword", {8, 44, 368, 20}};
  forms::RadioButton CaseNone{CaseBox, "&None", {8, 68, 368, 20}};
  forms::GroupBox DefaultsOtherBox{DefaultsBox, "Other", {8, 120, 384, 42}};
  forms::CheckBox NoRemove{DefaultsOtherBox, "&Do Not Remove Keystrokes Typed", {8, 16, 300, 20}};
  forms::Button OkButton{*this, "&Ok", {252, 366, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {333, 366, 75, 25}};

  void OkButtonClick();
  void EnableDisable();
  // The prefix keys hold Snipword characters only; false (after the box,
  // with the focus back in the field) when they do not.
  bool PrefixKeysValid();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
};

// "Capture Defaults": what a capture records unless told otherwise.
class TCaptureDefaults : public forms::Form {
 public:
  TCaptureDefaults(forms::Owner owner, MainLink& link);

  forms::GroupBox ScopeBox{*this, "Scope", {8, 8, 300, 48}};
  forms::RadioButton GlobalButton{ScopeBox, "&Global", {8, 20, 100, 20}};
  forms::RadioButton ProgramButton{ScopeBox, "&Program", {120, 20, 100, 20}};
  forms::CheckBox DoKey{*this, "Capture &Keystrokes", {16, 64, 280, 20}};
  forms::CheckBox DoDouble{*this, "Capture &Double <ALT> for Menus", {32, 88, 280, 20}};
  forms::CheckBox DoMouse{*this, "Capture &Mouse Relative To", {16, 112, 280, 20}};
  forms::Panel RelativePanel{*this, {32, 136, 280, 24}};
  forms::RadioButton ToScreen{RelativePanel, "&Screen", {0, 2, 80, 20}};
  forms::RadioButton ToWindow{RelativePanel, "&Window", {90, 2, 80, 20}};
  forms::RadioButton ToPosition{RelativePanel, "Positio&n", {180, 2, 90, 20}};
  forms::CheckBox ClicksOnly{*this, "Onl&y Capture Mouse Clicks", {32, 164, 280, 20}};
  forms::CheckBox DoSize{*this, "Capture Window Si&ze", {32, 188, 280, 20}};
  forms::CheckBox DoTime{*this, "Captur&e At", {16, 212, 280, 20}};
  forms::Panel SpeedPanel{*this, {32, 236, 280, 48}};
  forms::RadioButton ActualSpeed{SpeedPanel, "&Actual Speed", {0, 2, 130, 20}};
  forms::RadioButton HalfSpeed{SpeedPanel, "&Half Speed", {140, 2, 130, 20}};
  forms::RadioButton DoubleSpeed{SpeedPanel, "Do&uble Speed", {0, 26, 130, 20}};
  forms::RadioButton QuadSpeed{SpeedPanel, "&Quadruple Speed", {140, 26, 130, 20}};
  forms::CheckBox DoPrompt{*this, "P&rompt on Capture", {16, 290, 280, 20}};
  forms::Button OkButton{*this, "&Ok", {71, 320, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {152, 320, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {233, 320, 75, 25}};

  void OkButtonClick();
  void EnableDisable();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
};

}  // namespace editor
