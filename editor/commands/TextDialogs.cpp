/*
 * Builds the dialogs that turn a user's choices about clipboard, file and secret text into macro
 * command tokens, and that load an existing token back into their controls. Each constructor
 * collects Choice records (token ids, checks, bindings, outputs) in a DialogDescription and hands
 * it to Describe as its last step. Bindings work both ways: one half writes controls into token
 * fields, the other restores controls from them, while outputs copy the fields into the public
 * members. The two secret dialogs share the enciphering helpers through a CipherLink. TextBridges
 * maps command kinds to the dialogs.
 */
#include "editor/commands/TextDialogs.h"

#include "editor/main/MainLink.h"
#include "foundation/ProgramContext.h"

namespace editor::commands {

// ------------------------------------------------------------- TDoClipboard

TDoClipboard::TDoClipboard(forms::Owner owner) : CommandDialog(owner, "Clipboard", 420, 373) {
  HelpKeyword = "Clipboard Options";
  ProgPath.SetMaxLength(240);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  DialogDescription d;
  // Numbers the choices in the order they are added below, so moving a call renumbers those after
  // it: StartClip gets 1, CopyFile 3, TypeText 7 and SaveText 9, because 8 is skipped.
  int kind = 1;
  // The builder lambdas hold d and kind by reference and run only inside this constructor. The
  // callbacks they store in a choice outlive it, so those must not capture these locals by
  // reference.
  auto plain = [&](forms::RadioButton& radio, TokenId id) {
    Choice c{&radio, kind++, {id}};
    c.ButtonTop = 294;
    c.ClientHeight = 318;
    c.Outputs = [this](const TokenFields&) {
      // Both outputs are reset so that nothing from a choice made earlier remains in them.
      IgnoreCRLF = 0;
      FileName.clear();
    };
    d.Choices.push_back(std::move(c));
  };
  // The choices that name a file: the path panel, and the file as a result.
  auto withPath = [&](forms::RadioButton& radio, TokenId id) {
    Choice c{&radio, kind++, {id}};
    c.Bindings = {bind::Trimmed("file", ProgPath)};
    c.Shown = {&PathPanel};
    c.ButtonTop = 349;
    c.ClientHeight = 373;
    c.Outputs = [this](const TokenFields& f) {
      IgnoreCRLF = 0;
      FileName = f.Text("file");
    };
    // Returned without being added to d, because copy and save must still attach their own checks.
    return c;
  };
  auto copy = [&](forms::RadioButton& radio, TokenId id, const char* missing) {
    Choice c = withPath(radio, id);
    c.Checks = {check::FileExists(ProgPath, missing)};
    d.Choices.push_back(std::move(c));
  };
  constexpr std::string_view kPrompt = ":PROMPT:";
  auto save = [&](forms::RadioButton& radio, TokenId id) {
    Choice c = withPath(radio, id);
    // A ticked prompt box makes the path optional. Otherwise the path needs more than blanks, but
    // the file itself need not exist, unlike for the copy choices.
    c.Checks = {check::Rule(ProgPath, "No file name specified.  Please correct.",
                            [this] { return SavePrompt.Checked() || !TrimBlanks(ProgPath.Text()).empty(); })};
    // Appended after the path binding because both use the field "file": the marker has to replace
    // the typed path when writing. When reading, the marker ticks the box and is cleared from the
    // path field, where it would otherwise show as a file name.
    c.Bindings.push_back(bind::Hook(
        [this, kPrompt](TokenFields& f) {
          if (SavePrompt.Checked()) f.SetText("file", std::string(kPrompt));
        },
        [this, kPrompt](const TokenFields& f) {
          const bool prompt = f.Text("file") == kPrompt;
          SavePrompt.SetChecked(prompt);
          if (prompt) ProgPath.SetText("");
        }));
    d.Choices.push_back(std::move(c));
  };
  plain(StartClip, TokenId::BegClip);
  plain(EndClip, TokenId::EndClip);
  copy(CopyFile, TokenId::ClipF, "Specified Text File does not exist.  Please correct.");
  plain(CopyCommand, TokenId::ClipC);
  plain(PasteCommand, TokenId::ClipP);
  copy(CopyBit, TokenId::ClipB, "Specified Bitmap File does not exist.  Please correct.");
  {
    Choice c{&TypeText, kind++, {TokenId::ClipType, TokenId::ClipTypeI}};
    kind++;  // 8: the same choice ignoring line ends
    // The result is an index into the two ids above: 0 picks ClipType, 1 picks ClipTypeI.
    c.PickId = [this] { return IgnoreCR.Checked() ? std::size_t{1} : std::size_t{0}; };
    // Nothing is written, since the token id alone carries the flag; reading restores the check
    // box from that id.
    c.Bindings = {bind::Hook([](TokenFields&) {},
                             [this](const TokenFields& f) { IgnoreCR.SetChecked(f.Id == TokenId::ClipTypeI); })};
    c.ButtonTop = 294;
    c.ClientHeight = 318;
    c.Outputs = [this](const TokenFields& f) {
      IgnoreCRLF = f.Id == TokenId::ClipTypeI ? 1 : 0;
      // The choice itself carries only 7, so the variant is added here: ClipTypeI gives 7 + 1 = 8,
      // ClipType stays 7.
      Kind = 7 + IgnoreCRLF;
      FileName.clear();
    };
    d.Choices.push_back(std::move(c));
  }
  save(SaveText, TokenId::ClipST);
  save(AppendText, TokenId::ClipAT);
  save(SaveBit, TokenId::ClipSG);
  d.Panels = {&PathPanel};
  d.Defaults = {{&StartClip, "1"}};
  d.KindOutput = &Kind;
  d.Focus = &StartClip;
  d.NoChoiceCloses = true;
  d.LayoutBoxes = {&SavePrompt};
  d.Layout = [this] {
    const bool saving = SaveText.Checked() || AppendText.Checked() || SaveBit.Checked();
    SavePrompt.SetEnabled(saving);
    // False only when a save choice is active and the prompt box is ticked. A tick left over from
    // a save choice therefore does not lock the path of a copy choice.
    const bool typed = !(saving && SavePrompt.Checked());
    for (forms::Control* c : std::initializer_list<forms::Control*>{&PathLabel, &ProgPath, &BrowseButton})
      c->SetEnabled(typed);
    IgnoreCR.SetEnabled(TypeText.Checked());
    PathLabel.SetCaption(CopyBit.Checked() || SaveBit.Checked() ? "Graphic File Path/Name" : "Text File Path/Name");
  };
  Describe(std::move(d));
}

void TDoClipboard::BrowseButtonClick() {
  const bool graphic = CopyBit.Checked() || SaveBit.Checked();
  // The final argument is true for the two copy choices, whose check demands an existing file, and
  // false for saving, where the name may be new.
  BrowseFile(ProgPath, graphic ? "Graphic Files" : "Text Files",
             graphic ? "Graphic Files|*.BMP;*.bmp;*.JPG;*.jpg;*.PNG;*.png" : "Text Files|*.TXT;*.txt",
             graphic ? "BMP" : "TXT", CopyFile.Checked() || CopyBit.Checked());
}

// ------------------------------------------------------------ TDoTextInsert

namespace {
constexpr char kNoTextFile[] = "Specified Path and Program does not exist.  Unable to open text file.";
}  // namespace

TDoTextInsert::TDoTextInsert(forms::Owner owner) : CommandDialog(owner, "Load Text from a Text File", 420, 130) {
  HelpKeyword = "Insert Text File";
  ProgPath.SetMaxLength(240);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  EditText.OnClick = [this] { EditTextClick(); };
  EditScript.Hide();
  EditScript.SetEnabled(false);
  // The dialog has a single choice, so there is no radio button to tie it to.
  Choice c{nullptr, 0, {TokenId::TFile}};
  c.Focus = &ProgPath;
  // A file that is not there yet may be kept: the macro reports it when it plays.
  c.Checks = {check::Rule(ProgPath, "", [this] {
    // An existing file passes without a question. For a missing one, Yes means the user wants to
    // correct the path, so the rule fails; No or any other answer passes and keeps the path. The
    // rule's own message is empty because the box has already asked.
    if (check::FileExists(ProgPath, "").Passes()) return true;
    return MessageBox("Specified Path and Program does not exist.  Do you wish to correct?", "Warning",
                      forms::MessageButtons::YesNo) != forms::mrYes;
  })};
  c.Bindings = {bind::Trimmed("file", ProgPath)};
  c.Outputs = [this](const TokenFields& f) { FileName = f.Text("file"); };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
}

void TDoTextInsert::BrowseButtonClick() {
  BrowseFile(ProgPath, "Text Files", "Text Files|*.TXT;*.txt|Any Files|*", "TXT", true);
}

bool TDoTextInsert::TypedFileExists() {
  // The check is used only for its result; the message and the return of focus to the path follow
  // here, for both edit buttons.
  if (check::FileExists(ProgPath, "").Passes()) return true;
  MessageBox(kNoTextFile, "Error");
  ProgPath.SetFocus();
  return false;
}

void TDoTextInsert::OfferScriptEditor(const TextFileEditing& editing) {
  // The callback is copied, so it does not depend on the lifetime of `editing`. The button gets
  // its handler only in this method, which is why the constructor leaves it hidden and disabled.
  editInScript_ = editing.Edit;
  EditScript.Show();
  EditScript.SetEnabled(true);
  EditScript.OnClick = [this] { EditScriptClick(); };
  if (!editing.Path.empty()) ProgPath.SetText(editing.Path);
}

void TDoTextInsert::EditScriptClick() {
  // The callback is tested first: calling an empty std::function throws, and without a callback
  // there is no reason to report a missing file.
  if (!editInScript_ || !TypedFileExists()) return;
  editInScript_(TrimBlanks(ProgPath.Text()));
  // The emptied token and the cancel result both tell the caller that there is nothing to insert.
  TokenText.clear();
  SetModalResult(forms::mrCancel);
}

void TDoTextInsert::EditTextClick() {
  if (!TypedFileExists()) return;
  // Opened for editing with the program the desktop gives its type, never
  // run: text files on some file systems all carry the execute bit. The
  // opener's failure may come after this dialog closed: the box is the program's.
  const std::string file = TrimBlanks(ProgPath.Text());
  forms::Context& context = Ctx();
  // Captures the program's context and its own copy of the path, never `this`, because it may run
  // after the dialog is gone.
  auto failed = [&context, file](const std::string& what) {
    context.MessageBox("The file \"" + file + "\" could not be opened: " + what + ".", "Error");
  };
  // Failure can arrive in two ways: a result that is not Ok is reported at once by the call below,
  // while a later one comes through the callback.
  if (!context.Platform().Shell().OpenDocument(file, failed).Ok())
    failed("this desktop has no program to open it with (its opener, xdg-open of xdg-utils, is missing)");
}

// ------------------------------------------------------- secrets in tokens

namespace {

// The cipher text of a plain text, or nothing when it would not fit.
std::optional<std::string> Encipher(const CipherLink& link, std::string_view plain) {
  // A missing cipher or key settings gives nothing, as does any result other than Ok, not just a
  // text that is too long.
  if (!link.Cipher || !link.Settings) return std::nullopt;
  base::ShortString<> out;
  if (foundation::EncryptIt(*link.Cipher, *link.Settings, plain, out) != foundation::TCipherResult::Ok)
    return std::nullopt;
  return out.Str();
}

std::string Decipher(const CipherLink& link, std::string_view cipherText) {
  // Failure yields an empty text, so a token that cannot be deciphered opens with an empty field.
  if (!link.Cipher || !link.Settings) return {};
  base::ShortString<> out;
  if (foundation::DecryptIt(*link.Cipher, *link.Settings, cipherText, out) != foundation::TCipherResult::Ok) return {};
  return out.Str();
}

// A text whose cipher would be too long for its token is refused whole.
Check CipherFits(forms::Edit& edit, const CipherLink& link) {
  // Enciphers the text as a trial and discards the result. It trims exactly as the writing hooks
  // do, so the text tested is the text stored. The edit is held by reference and must live as long
  // as the check.
  return check::Rule(edit, std::string(foundation::CipherResultText(foundation::TCipherResult::TooLong)),
                     [&edit, link] { return Encipher(link, TrimBlanks(edit.Text())).has_value(); });
}

}  // namespace

TDoEncrypt::TDoEncrypt(forms::Owner owner, CipherLink link)
    : CommandDialog(owner, "Encrypted Text", 400, 120), link_(link) {
  HelpKeyword = "Encrypted Text";
  Password.SetPasswordChar('*');
  Password.SetMaxLength(255);
  // Shared by both choices. The empty fallback stands for a failed enciphering, which the
  // CipherFits check on each choice tests for.
  auto write = [this](TokenFields& f) { f.SetText("cipher", Encipher(link_, TrimBlanks(Password.Text())).value_or("")); };
  Choice toVar{&UseVar, 1, {TokenId::EText2}};
  toVar.Checks = {check::Chosen(VarName, "No variable selected.  Please choose one."), CipherFits(Password, link_)};
  toVar.Bindings = {bind::Variable("variable", VarName, &VarIndex),
                    bind::Hook(write, [this](const TokenFields& f) { Password.SetText(Decipher(link_, f.Text("cipher"))); })};
  toVar.Texts = {{&Password}};
  toVar.Outputs = [this](const TokenFields& f) {
    VarNo = f.Int32("variable");
    EncText = f.Text("cipher");
  };
  // The form without a variable has no control of its own; it stands for UseVar being unticked.
  Choice typed{nullptr, 0, {TokenId::EText}};
  typed.Checks = {CipherFits(Password, link_)};
  typed.Bindings = {bind::Hook(write, [this](const TokenFields& f) {
    // This token has no variable, so the box must be unticked explicitly when one is loaded.
    UseVar.SetChecked(false);
    Password.SetText(Decipher(link_, f.Text("cipher")));
  })};
  typed.Texts = {{&Password}};
  typed.Outputs = [this](const TokenFields& f) {
    VarNo = 0;
    EncText = f.Text("cipher");
  };
  DialogDescription d;
  d.Choices.push_back(std::move(toVar));
  d.Choices.push_back(std::move(typed));
  d.Lists = {{&VarName, VarList::Text99}};
  d.Focus = &Password;
  d.Layout = [this] {
    VarLabel.SetEnabled(UseVar.Checked());
    VarName.SetEnabled(UseVar.Checked());
  };
  Describe(std::move(d));
}

TDoPassProtect::TDoPassProtect(forms::Owner owner, CipherLink link)
    : CommandDialog(owner, "Password Protection", 320, 140), link_(link) {
  HelpKeyword = "Password Protection";
  for (forms::Edit* e : {&Password, &Pass2}) {
    e->SetPasswordChar('*');
    e->SetMaxLength(255);
  }
  Choice c{nullptr, 0, {TokenId::PassP}};
  c.Checks = {check::Rule(Password, "Typed in passwords do not match.  Please Renter.",
                          [this] {
                            // Compared after trimming, so "abc " matches "abc". On a mismatch only
                            // the second field is emptied and the first entry stays.
                            if (TrimBlanks(Password.Text()) == TrimBlanks(Pass2.Text())) return true;
                            Pass2.SetText("");
                            return false;
                          }),
              CipherFits(Password, link_)};
  c.Bindings = {bind::Hook(
      [this](TokenFields& f) { f.SetText("password", Encipher(link_, TrimBlanks(Password.Text())).value_or("")); },
      [this](const TokenFields& f) {
        // Both fields receive the deciphered text, so a reopened command that is left unchanged
        // passes the match rule.
        const std::string plain = Decipher(link_, f.Text("password"));
        Password.SetText(plain);
        Pass2.SetText(plain);
      })};
  c.Texts = {{&Password}};
  c.Outputs = [this](const TokenFields& f) { EncPassword = f.Text("password"); };
  c.Focus = &Password;
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
}

// ------------------------------------------------------------------ bridges

namespace {

// The cipher and keys a call gives, else the editor's own cipher with the
// settings of the main window.
CipherLink CipherOf(const BridgeCall& call) {
  // Static, so the pointer placed in the link stays valid after this function returns; calls
  // without a cipher share this one object.
  static foundation::TBrisEncryption own;
  CipherLink link{call.Cipher ? call.Cipher : &own, call.Settings};
  // If the call has neither settings nor a main window, the pointer stays null and the helpers
  // above produce nothing.
  if (!link.Settings && call.Link) link.Settings = &call.Link->Program().Settings;
  return link;
}

template <class D>
BridgeRow SecretRow(int kind) {
  // These dialogs need a CipherLink besides the owner, hence the custom factory. The link is
  // worked out at each call, not when the table is built.
  return DialogRow<D>({kind}, {}, [](const BridgeCall& call) {
                        return std::make_unique<D>(call.Owner, CipherOf(call));
                      });
}

}  // namespace

std::vector<BridgeRow> TextBridges() {
  std::vector<BridgeRow> rows;
  // The copy and paste keys, the copy block's ends and typing the clipboard
  // need nothing more: a new line of them is made at once.
  BridgeRow clip = DialogRow<TDoClipboard>({30, 31, 35, 36, 37, 71, 84, 114, 115, 116});
  // The original runner is moved into the capture before Run is replaced, so the wrapper can still
  // open the dialog.
  clip.Run = [dialog = std::move(clip.Run)](const BridgeCall& call) {
    for (int kind : {30, 31, 35, 36, 71})
      if (!call.Line && call.Kind == kind) return PlainToken(kind);
    return dialog(call);
  };
  rows.push_back(std::move(clip));
  rows.push_back(DialogRow<TDoTextInsert>({15}, [](TDoTextInsert& d, const BridgeCall& call) {
    // Without a TextFile in the call, the script editor button stays hidden.
    if (call.TextFile) d.OfferScriptEditor(*call.TextFile);
  }));
  rows.push_back(SecretRow<TDoEncrypt>(113));
  rows.push_back(SecretRow<TDoPassProtect>(124));
  return rows;
}

}  // namespace editor::commands
