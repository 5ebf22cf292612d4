/*
 * Builds the dialogs that compose and reopen script commands for files, folders, web and FTP
 * addresses, network drives and dial-up. Each constructor describes its dialog as data (choices
 * with their checks, field bindings and outputs) and hands that to Describe. Reading a token fills
 * the controls, and the same bindings write them back as token fields. A value that belongs to a
 * list filled in FormShow waits in a member such as PresetDrive or EntryName until a preset looks
 * it up. FileBridges ties command numbers to the dialogs and preselects the matching mode.
 */
#include "editor/commands/FileDialogs.h"

#include <tuple>

#include "base/Text1252.h"
#include "editor/commands/DialogBridge.h"
#include "foundation/Cipher.h"

namespace editor::commands {

const char* const kPasswordDoesNotFit =
    "The password contains a character that cannot be stored in the command.  Please correct.";

// Gives each piece a check of its own, so that the message can name the piece that was found. The
// checks hold a reference to the control, which therefore has to outlive them.
std::vector<Check> SplitChecks(forms::Control& control, std::vector<std::string> pieces, std::function<bool()> used) {
  std::vector<Check> out;
  // Each lambda takes its own copy of the piece and of `used`, since the vector is gone by the
  // time a check runs.
  for (std::string& piece : pieces)
    out.push_back(check::Rule(control, CommandDialog::SplitMessage(piece), [&control, piece, used] {
      // True means the text passes. `used` is tested for being empty before it is called, because
      // calling an empty std::function throws; without one the text is checked unconditionally.
      return (used && !used()) || ControlText(control).find(piece) == std::string::npos;
    }));
  return out;
}

// Compares exactly, so case counts, and the first of several equal items wins. In a list of "A:"
// to "Z:", "F:" gives 5, while "f:" or an empty text gives -1, which callers hand to SetItemIndex
// to leave nothing chosen.
int ExactIndex(const forms::ItemList& list, std::string_view text) {
  const std::vector<std::string> items = list.Items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == text) return static_cast<int>(i);
  return -1;
}

int ChosenIndex(const forms::ListBox& list) {
  const int at = list.ItemIndex();
  // The range test comes first, so Selected is not asked about position -1.
  return at >= 0 && list.Selected(at) ? at : -1;
}

namespace {

// What a scrambled password would hold in its token.
std::string Scrambled(std::string_view clear) { return foundation::ScrambleText(clear).Str(); }

// Trims the text just as the hooks do before scrambling, so the form tested is the form that would
// be written. The typed text alone cannot decide this, since a character that is harmless in the
// clear may scramble into one the token cannot hold.
Check PasswordFits(forms::Edit& edit, std::function<bool()> used) {
  return check::Rule(edit, kPasswordDoesNotFit, [&edit, used] {
    return (used && !used()) || foundation::ScrambledTextFits(TrimBlanks(edit.Text()));
  });
}

}  // namespace

// -------------------------------------------------------------- TDoDOSFiles

TDoDOSFiles::TDoDOSFiles(forms::Owner owner) : CommandDialog(owner, "File Manipulation", 436, 224) {
  HelpKeyword = "File Commands";
  ProgPath.SetMaxLength(240);
  NewName.SetMaxLength(240);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };

  const Check noNewName = check::Required(NewName, "No new name specified.  Please correct.");
  const Check noFile = check::Required(ProgPath, "No file name entered.  Please correct.");
  // The path sits in a different field for each kind of token: "source" for copy and rename,
  // "file" for delete, "folder" for the two directory commands. Trying them in turn lets one
  // function serve all five choices.
  auto outputs = [this](const TokenFields& f) {
    FilePath = f.Find("source") ? f.Text("source") : f.Find("file") ? f.Text("file") : f.Text("folder");
    NewFileName = TrimBlanks(NewName.Text());
  };

  DialogDescription d;
  Choice change{&ChangeDir, 1, {TokenId::ChDir}};
  change.Bindings = {bind::Trimmed("folder", ProgPath)};
  d.Choices.push_back(std::move(change));

  // Copy and rename differ only in radio button, kind and token; both need the second name, so
  // both show Panel3.
  for (auto [radio, kind, id] : {std::tuple{&CopyFile, 2, TokenId::CopyFile}, {&RenameFile, 3, TokenId::RenFile}}) {
    Choice c{radio, kind, {id}};
    c.Checks = {noNewName, noFile};
    c.Bindings = {bind::Trimmed("source", ProgPath), bind::Trimmed("target", NewName)};
    c.Shown = {&Panel3};
    // Panel3 ends at 186 + 46 = 232, so the buttons move down to 240 and the form grows to 272 to
    // hold them.
    c.ButtonTop = 240;
    c.ClientHeight = 272;
    d.Choices.push_back(std::move(c));
  }

  Choice remove{&DeleteFile, 4, {TokenId::DelFile}};
  remove.Checks = {noFile};
  remove.Bindings = {bind::Trimmed("file", ProgPath)};
  d.Choices.push_back(std::move(remove));

  // Both bindings set "folder", so the hook has to stay second for its shortened path to be the
  // one that remains. Its read half is empty because the plain binding already fills the edit.
  Choice create{&CreateFolder, 5, {TokenId::MkDir}};
  create.Checks = {check::Required(ProgPath, "No path name entered.  Please correct.")};
  // One trailing "/" goes, except from the root itself, which has nothing else.
  create.Bindings = {bind::Trimmed("folder", ProgPath), bind::Hook(
                                                             [this](TokenFields& f) {
                                                               std::string path = TrimBlanks(ProgPath.Text());
                                                               // "/home/" becomes "/home", "/" stays, and "/a//"
                                                               // loses just one slash. The size test also keeps
                                                               // back() away from an empty string.
                                                               if (path.size() > 1 && path.back() == '/') path.pop_back();
                                                               f.SetText("folder", path);
                                                             },
                                                             {})};
  d.Choices.push_back(std::move(create));

  for (Choice& c : d.Choices) {
    // A negative ButtonTop marks a choice that set no measures of its own. Without Panel3 the
    // lowest control, the Browse button, ends at 156 + 25 = 181, so the buttons fit at 192 within
    // the form's initial height of 224.
    if (c.ButtonTop < 0) {
      c.ButtonTop = 192;
      c.ClientHeight = 224;
    }
    c.Focus = &ProgPath;
    c.Outputs = outputs;
  }
  d.Panels = {&Panel3};
  d.Defaults = {{&ChangeDir, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  d.Layout = [this] {
    FileLabel.SetCaption(ChangeDir.Checked() || CreateFolder.Checked() ? "Directory/Folder" : "Text File Path/Name");
  };
  Describe(std::move(d));
}

// The checked radio decides the picker: a folder for change and create, a file for copy, rename
// and delete. When no folder comes back, the typed path is left alone.
void TDoDOSFiles::BrowseButtonClick() {
  if (ChangeDir.Checked() || CreateFolder.Checked()) {
    forms::FolderDialog dialog;
    dialog.Title = "Please specify a directory";
    if (auto folder = SelectFolder(dialog)) ProgPath.SetText(*folder);
    return;
  }
  // "*.*" would hide the many files on this desktop that have no extension.
  BrowseFile(ProgPath, "All Files", "All Files (*.*)|*", "", true);
}

// --------------------------------------------------------------- TDoExplore

TDoExplore::TDoExplore(forms::Owner owner) : CommandDialog(owner, "Open Explorer", 436, 90) {
  HelpKeyword = "Explorer";
  ProgPath.SetMaxLength(240);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  // There is a single choice here, so it has no radio button and its kind is 0.
  Choice c{nullptr, 0, {TokenId::Explore}};
  // Unlike the paths of the file dialog, which need only be filled in, this folder has to exist.
  c.Checks = {check::FolderExists(ProgPath, "Specified folder does not exist.  Please correct.")};
  c.Bindings = {bind::Trimmed("folder", ProgPath)};
  c.Focus = &ProgPath;
  c.Outputs = [this](const TokenFields& f) { FolderPath = f.Text("folder"); };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
}

void TDoExplore::BrowseButtonClick() {
  forms::FolderDialog dialog;
  dialog.Title = "Please specify a directory";
  if (auto folder = SelectFolder(dialog)) ProgPath.SetText(*folder);
}

// -------------------------------------------------------------- TDoWebStuff

TDoWebStuff::TDoWebStuff(forms::Owner owner) : CommandDialog(owner, "Internet Web Site", 436, 90) {
  ProgPath.SetMaxLength(240);
  Choice c{nullptr, 0, {TokenId::Http, TokenId::Ftp}};
  // The result is a position in the id list above, 0 for Http and 1 for Ftp, so the two orders
  // must be kept in step.
  c.PickId = [this] { return IsFtp ? std::size_t{1} : std::size_t{0}; };
  c.Bindings = {bind::Trimmed("address", ProgPath), bind::Hook(
                                                        [this](TokenFields& f) {
                                                          // A web address typed from its "www" gets its scheme.
                                                          std::string address = TrimBlanks(ProgPath.Text());
                                                          // Upper-casing makes "www" and "Www" count alike.
                                                          // substr from 0 is valid for a short or empty text
                                                          // too, which then simply does not match. An FTP
                                                          // address is written as typed, apart from the
                                                          // trimming.
                                                          if (!IsFtp && base::UpperCase1252(address.substr(0, 3)) == "WWW")
                                                            address = "http://" + address;
                                                          f.SetText("address", address);
                                                        },
                                                        [this](const TokenFields& f) { IsFtp = f.Id == TokenId::Ftp; })};
  c.Focus = &ProgPath;
  c.Outputs = [this](const TokenFields& f) { Url = f.Text("address"); };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
}

// IsFtp has to be settled before this runs, by the bridge or by the read half of the hook, as
// captions and help depend on it. The bare scheme goes in after the base class has finished, and
// only with UseDefaults, because it replaces the whole text of the edit.
void TDoWebStuff::FormShow() {
  SetCaption(IsFtp ? "Internet FTP" : "Internet Web Site");
  HelpKeyword = IsFtp ? "Web FTP" : "Web Site URL";
  UrlLabel.SetCaption(IsFtp ? "FTP URL" : "Web Site URL");
  CommandDialog::FormShow();
  if (UseDefaults) ProgPath.SetText(IsFtp ? "ftp://" : "http://");
}

// --------------------------------------------------------------- TDoNetConn

TDoNetConn::TDoNetConn(forms::Owner owner) : CommandDialog(owner, "Map or Unmap  A Network Drive", 436, 500) {
  HelpKeyword = "Network Connection";
  ProgPath.SetMaxLength(240);
  LogName.SetMaxLength(100);
  LogPass.SetMaxLength(100);
  LogPass.SetPasswordChar('*');
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  Current.OnClick = [this] { CurrentClick(); };
  Bootup.OnClick = [this] { BootupClick(); };

  const Check drive = check::Chosen(DriveBox, "No drive has been chosen.  Please correct.");
  // Letters are added in the fixed order P, F, S. With all three boxes ticked a disconnect gives
  // "PFS" but a connect gives "PS": ForceDisc is hidden then, yet may still be ticked from the
  // other mode.
  auto options = [this](bool disconnect) {
    std::string o;
    if (MakePerm.Checked()) o += 'P';
    if (disconnect && ForceDisc.Checked()) o += 'F';
    if (DispStatus.Checked()) o += 'S';
    return o;
  };
  // Looks for each letter separately, so their order in the field does not matter.
  auto readOptions = [this](const TokenFields& f) {
    const std::string& o = f.Text("options");
    MakePerm.SetChecked(o.find('P') != std::string::npos);
    ForceDisc.SetChecked(o.find('F') != std::string::npos);
    DispStatus.SetChecked(o.find('S') != std::string::npos);
  };
  // With the default logon neither edit reaches the token, so text left behind in them must not
  // hold up OK.
  auto logonUsed = [this] { return !UseDefault.Checked(); };
  // DrivePath is just the drive, such as "F:", for a disconnect, but drive and path in one, such
  // as "F:/srv/data", for the other two. A disconnect has no logon, so its user and password come
  // out blank.
  auto outputs = [this](const TokenFields& f) {
    const bool disconnect = f.Id == TokenId::Nwd;
    DrivePath = disconnect ? f.Text("drive") : f.Text("resource");
    LogonName = disconnect ? std::string() : f.Text("user");
    LogonPassword = disconnect ? Scrambled("") : f.Text("password");
    Permanent = MakePerm.Checked();
    ForceOff = disconnect && ForceDisc.Checked();
    ShowStatus = DispStatus.Checked();
  };

  DialogDescription d;
  // Connect and toggle take the same input and differ in radio, kind and token. Kind 2, the
  // disconnect, is built separately below because it needs only a drive.
  for (auto [radio, choiceKind, id] : {std::tuple{&DoCon, 1, TokenId::Nwc}, {&DoToggle, 3, TokenId::Nwt}}) {
    const int kind = choiceKind;  // a copy: a structured binding cannot be captured everywhere
    Choice c{radio, kind, {id}};
    c.Checks = {check::Required(ProgPath, "No network path has been entered.  Please correct."), drive};
    // LogName reaches its field through the hook and not through a binding of its own, so its
    // refusals are added by hand.
    for (Check& s : SplitChecks(LogName, {">", "\x01", "\x02"}, logonUsed)) c.Checks.push_back(std::move(s));
    c.Checks.push_back(PasswordFits(LogPass, logonUsed));
    // The user and the password go in through the hook, while they are asked for.
    c.Texts = {{&LogName}, {&LogPass}};
    // The order counts in both directions. On writing, the hook replaces the bare path with drive
    // and path; on reading, it replaces the whole resource shown by the plain binding with the
    // part after the drive.
    c.Bindings = {bind::Kept(Keeping::Path, bind::Trimmed("resource", ProgPath)),
                  bind::Hook(
                      [this, options](TokenFields& f) {
                        f.SetText("options", options(false));
                        const bool logon = !UseDefault.Checked();
                        f.SetText("user", logon ? TrimBlanks(LogName.Text()) : std::string());
                        // The empty password is written scrambled too: it stays empty.
                        f.SetText("password", Scrambled(logon ? TrimBlanks(LogPass.Text()) : std::string()));
                        // "F:" and "/srv/data" are joined to "F:/srv/data" with no separator, so
                        // the read half depends on the drive being exactly two characters.
                        f.SetText("resource", DriveBox.Text() + TrimBlanks(ProgPath.Text()));
                      },
                      [this, readOptions, kind](const TokenFields& f) {
                        // FormShow turns Kind into the checked radio button.
                        Kind = kind;
                        readOptions(f);
                        const std::string& resource = f.Text("resource");
                        // The drive box gets its items in FormShow, so the drive waits here until
                        // Presets can look it up.
                        PresetDrive = resource.substr(0, 2);
                        // The size test matters because substr(2) throws on a text shorter than
                        // two characters.
                        ProgPath.SetText(resource.size() > 2 ? resource.substr(2) : std::string());
                        LogName.SetText(f.Text("user"));
                        // Scrambling a second time gives the clear text back, so one function
                        // serves both directions.
                        LogPass.SetText(Scrambled(f.Text("password")));
                        // Two empty fields are the token's only sign of the default logon. A user
                        // name without a password still counts as a logon of its own.
                        UseDefault.SetChecked(f.Text("user").empty() && f.Text("password").empty());
                      })};
    c.Outputs = outputs;
    d.Choices.push_back(std::move(c));
  }
  Choice off{&DoDisCon, 2, {TokenId::Nwd}};
  off.Checks = {drive};
  off.Bindings = {bind::Hook(
      [this, options](TokenFields& f) {
        // Passing true lets the force letter in.
        f.SetText("options", options(true));
        f.SetText("drive", DriveBox.Text());
      },
      [this, readOptions](const TokenFields& f) {
        Kind = 2;
        readOptions(f);
        PresetDrive = f.Text("drive");
      })};
  off.Outputs = outputs;
  d.Choices.push_back(std::move(off));

  d.Defaults = {{&DriveBox, "1"}, {&UseDefault, "1"}, {&DoCon, "1"}};
  d.KindOutput = &Kind;
  // The layout below depends on this box as well as on the radio buttons.
  d.LayoutBoxes = {&UseDefault};
  // An empty or unknown drive gives -1, so nothing is chosen and the drive check refuses OK until
  // the user picks one. The items must be in place when this runs, which is why FormShow fills the
  // box before calling the base class.
  d.Presets = [this] { DriveBox.SetItemIndex(ExactIndex(DriveBox, PresetDrive)); };
  d.Layout = [this] {
    // Toggling counts as connecting, since it too needs a path and a logon.
    const bool connects = !DoDisCon.Checked();
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &PathLabel, &ProgPath, &BrowseButton, &UseDefault, &LogNameLabel, &LogName, &LogPassLabel, &LogPass})
      c->SetVisible(connects);
    ForceDisc.SetVisible(!connects);
    DriveLabel.SetCaption(connects ? "Connect" : "Disconnect");
    MakePerm.SetCaption(connects ? "&Make Connection Permanent (Map Drive on Windows Bootup)"
                                 : "&Make Disconnection Permanent (Do not Map Drive on Bootup)");
    // A disconnect hides the logon edits, whereas the default logon only greys them.
    const bool logon = !UseDefault.Checked();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&LogNameLabel, &LogName, &LogPassLabel, &LogPass})
      c->SetEnabled(logon);
  };
  Describe(std::move(d));
}

void TDoNetConn::FormShow() {
  // Every letter: this desktop has no drives of its own, so a letter is
  // free for a share or already holds one.
  std::vector<std::string> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) drives.push_back(std::string(1, letter) + ":");
  DriveBox.SetItems(drives);
  CommandDialog::FormShow();
  // The array follows the numbering of Kind, so Kind 3 picks index 2, DoToggle. A value outside 1
  // to 3 leaves the radio buttons as they are.
  forms::RadioButton* radios[] = {&DoCon, &DoDisCon, &DoToggle};
  if (Kind >= 1 && Kind <= 3) radios[Kind - 1]->SetChecked(true);
  // The layout depends on the radio button just set, so it is brought up to date here.
  EnableDisable();
  DriveBox.SetFocus();
}

void TDoNetConn::BrowseButtonClick() {
  forms::FolderDialog dialog;
  dialog.Title = "Please choose a network drive";
  // The whole folder chosen is the path: a share mounted on this desktop is
  // reached by its full path, and nothing of it can be guessed away.
  if (auto folder = SelectFolder(dialog)) ProgPath.SetText(*folder);
}

// Emptying the list first means every tick shows a fresh query and unticking leaves it blank. If
// the drives cannot be read, the list just stays empty.
void TDoNetConn::CurrentClick() {
  CurrList.Clear();
  if (!Current.Checked()) return;
  if (auto drives = Ctx().Platform().NetworkDrives().ConnectedDrives())
    for (const platform::NetResource& r : *drives) {
      // A connection without a drive letter or a remote name cannot be shown as a mapping.
      if (r.LocalName.empty() || r.RemoteName.empty()) continue;
      CurrList.AddItem(r.LocalName + " mapped to " + r.RemoteName);
    }
}

void TDoNetConn::BootupClick() {
  // The desktop keeps no list of shares it maps at start, so there is none to show.
  BootList.Clear();
}

// ---------------------------------------------------------------- TDoDialup

TDoDialup::TDoDialup(forms::Owner owner) : CommandDialog(owner, "Dial-Up Networking", 436, 270) {
  HelpKeyword = "Dial-Up Networking";
  UserName.SetMaxLength(100);
  Password.SetMaxLength(100);
  Password.SetPasswordChar('*');
  Button1.OnClick = [this] { Button1Click(); };

  DialogDescription d;
  Choice dial{&Dial, 1, {TokenId::Dial}};
  // This rule has to stay ahead of the next one, which reads the item at the chosen index and
  // needs that index not to be -1.
  dial.Checks = {check::Rule(PhoneList, "No phone book entry has been selected.",
                             [this] { return ChosenIndex(PhoneList) >= 0; }),
                 // An entry named with ">" would end its token early.
                 check::Rule(PhoneList, SplitMessage(">"),
                             [this] { return PhoneList.Item(ChosenIndex(PhoneList)).find('>') == std::string::npos; }),
                 PasswordFits(Password, {})};
  dial.Texts = {{&Password}};
  dial.Bindings = {bind::Trimmed("user", UserName),
                   bind::Hook(
                       [this](TokenFields& f) {
                         f.SetText("password", Scrambled(TrimBlanks(Password.Text())));
                         // Relies on the checks having passed, since an index of -1 names no
                         // entry.
                         f.SetText("entry", PhoneList.Item(ChosenIndex(PhoneList)));
                       },
                       [this](const TokenFields& f) {
                         Password.SetText(Scrambled(f.Text("password")));
                         // Kept aside for Presets, which selects the entry in the list.
                         EntryName = f.Text("entry");
                       })};
  dial.Shown = {&Panel3};
  // Panel3 ends at 76 + 150 = 226, so the buttons go to 236. Hanging up hides the panel, and there
  // they follow the group box, which ends at 8 + 62 = 70, at 80.
  dial.ButtonTop = 236;
  dial.ClientHeight = 270;
  dial.Outputs = [this](const TokenFields& f) {
    EntryName = f.Text("entry");
    LogonName = f.Text("user");
    LogonPassword = f.Text("password");
  };
  d.Choices.push_back(std::move(dial));

  Choice hang{&Hang, 2, {TokenId::Hang}};
  hang.ButtonTop = 80;
  hang.ClientHeight = 114;
  // A hang-up token carries no logon, so values from an earlier dial are cleared and not passed
  // on.
  hang.Outputs = [this](const TokenFields&) {
    EntryName.clear();
    LogonName.clear();
    LogonPassword.clear();
  };
  d.Choices.push_back(std::move(hang));

  d.Panels = {&Panel3};
  d.Defaults = {{&Dial, "1"}};
  d.KindOutput = &Kind;
  d.NoChoiceCloses = true;
  d.Presets = [this] {
    // Without a name, the first entry selected by FormShow stands. A name that is no longer in the
    // phone book gives -1, so the user has to choose again and is not silently given another
    // entry.
    if (!EntryName.empty()) PhoneList.SetItemIndex(ExactIndex(PhoneList, EntryName));
  };
  Describe(std::move(d));
}

void TDoDialup::FormShow() {
  PhoneList.SetItems(Ctx().Platform().DialUp().PhoneBookEntries());
  // Preselects the first entry, or nothing when the phone book is empty, before the base class
  // runs and Presets may move the selection.
  PhoneList.SetItemIndex(PhoneList.Count() > 0 ? 0 : -1);
  CommandDialog::FormShow();
}

// Fills the edits from the logon stored with the chosen entry. When there is no stored logon both
// edits stay as they are, and when only the password is missing, a typed one is kept. The password
// is shown in its clear form and scrambled when the token is written.
void TDoDialup::Button1Click() {
  if (ChosenIndex(PhoneList) < 0) {
    MessageBox("No phone book entry has been selected.", "Error");
    PhoneList.SetFocus();
    return;
  }
  const auto logon = Ctx().Platform().DialUp().EntryLogon(PhoneList.Item(ChosenIndex(PhoneList)));
  if (!logon) return;
  UserName.SetText(logon->User);
  if (logon->HasPassword) Password.SetText(logon->Password);
}

// ------------------------------------------------------------------ bridges

void ShowRasMissing(forms::Owner owner) {
  owner.Ctx().MessageBox(
      "Dial-Up Connections cannot be performed on this computer. The necessary Windows files have not been "
      "installed.  Missing RASAPI32.DLL",
      "Warning", forms::MessageButtons::Ok, forms::MessageIcon::None, owner.OwnerForm());
}

// Each row pairs the command numbers it serves with a function that runs the dialog and returns
// its text. These numbers are not the dialogs' own Kind values: command 47, for example, is
// delete, which is Kind 4 inside TDoDOSFiles.
std::vector<BridgeRow> FileBridges() {
  std::vector<BridgeRow> rows;
  rows.push_back({{46, 47, 48, 49, 98}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoDOSFiles>(call, [&call](TDoDOSFiles& d) {
                      switch (call.Kind) {
                        case 47: d.DeleteFile.SetChecked(true); break;
                        case 48: d.CopyFile.SetChecked(true); break;
                        case 49: d.RenameFile.SetChecked(true); break;
                        case 98: d.CreateFolder.SetChecked(true); break;
                        // Command 46 ends up here, as the other four numbers of the row have cases
                        // of their own.
                        default: d.ChangeDir.SetChecked(true);
                      }
                    });
                  }});
  rows.push_back({{66}, [](const BridgeCall& call) { return RunDialogBridge<TDoExplore>(call, {}); }});
  rows.push_back({{43, 44}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoWebStuff>(
                        call, [](TDoWebStuff& d) { d.UseDefaults = true; },
                        [&call](TDoWebStuff& d) { d.IsFtp = call.Kind == 44; });
                  }});
  rows.push_back({{52, 53, 83}, [](const BridgeCall& call) {
                    return RunDialogBridge<TDoNetConn>(
                        call, [](TDoNetConn& d) { d.UseDefaults = true; },
                        [&call](TDoNetConn& d) { d.Kind = call.Kind == 53 ? 2 : call.Kind == 83 ? 3 : 1; });
                  }});
  rows.push_back({{94}, [](const BridgeCall& call) -> std::string {
                    // Without dial-up networking no dial-up line is made or changed;
                    // a line already in the script keeps its bytes.
                    if (!call.Owner.Ctx().Platform().DialUp().Available()) {
                      ShowRasMissing(call.Owner);
                      return {};
                    }
                    return RunDialogBridge<TDoDialup>(call, [](TDoDialup& d) { d.Dial.SetChecked(true); });
                  }});
  return rows;
}

}  // namespace editor::commands
