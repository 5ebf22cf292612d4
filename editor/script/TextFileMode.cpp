// The script editor's text-file mode: the window edits a text file of
// tokens that a Load Text File line plays. The macro's own lines stay in
// memory meanwhile (LOOMRUN.TMP is only a copy of its script should the
// editor die); Save writes the file and brings the macro's lines back with
// the Load Text File line to confirm, Cancel brings them back unwritten.
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "base/OsPath.h"
#include "editor/main/MainLink.h"
#include "editor/script/Scripting.h"
#include "foundation/FileBytes.h"
#include "foundation/ProgramContext.h"
#include "platform/ReplaceFile.h"

namespace editor::script {

namespace {

constexpr int kLoadTextFileKind = 15;
constexpr char kTempFileName[] = "LOOMRUN.TMP";

void RemoveFile(const std::string& path) { ::unlink(base::ToOsPath(path).c_str()); }

}  // namespace

commands::BridgeCall TDoScripting::Call(int kind, const ScriptLine* line) {
  commands::BridgeCall call{.Owner = *this, .Link = &link_, .Kind = kind, .Line = line};
  // A text file's own Load Text File lines are not opened from inside it.
  if (EditTextFile == 0) call.TextFile = &textFile_;
  askedNew_ = line == nullptr;
  return call;
}

void TDoScripting::EnterAskedTextFile() {
  if (!askedTextFile_) return;
  const std::string path = *std::exchange(askedTextFile_, std::nullopt);
  TextReturnNew = askedNew_;
  TextReturnStyle = AddStyle;
  TextReturnIndex = WorkIndex;
  EnterTextFile(path);
}

void TDoScripting::SetEditTFile() {
  const bool on = EditTextFile == 1;
  NormalPanel.SetVisible(!on);
  NormalPanel.SetEnabled(!on);
  TextName.SetVisible(on);
  TextName.SetEnabled(on);
}

bool TDoScripting::LoadFile(const std::string& path) {
  const std::optional<std::string> text = foundation::ReadFileBytes(path);
  if (!text) {
    MessageBox("The text file " + path + " could not be read.", "Error");
    return false;
  }
  Lines = {};
  BuildTheScript(Lines, *text, true);
  Lines.CurLine = -1;
  SetIndents();
  ShowLines();
  EnableDisable();
  return true;
}

bool TDoScripting::EnterTextFile(const std::string& typedPath) {
  if (EditTextFile == 1) return false;
  // An unreadable file is found before anything moves.
  if (!foundation::ReadFileBytes(typedPath)) {
    MessageBox("The text file " + typedPath + " could not be read.", "Error");
    return false;
  }
  if (!SaveIt(1)) return false;
  macroLines_ = std::exchange(Lines, {});
  EditTextFile = 1;
  SetEditTFile();
  TextFileName = typedPath;
  TextNameLabel.SetCaption("Edit Text File: " + typedPath);
  if (!LoadFile(TextFileName)) {
    LeaveTextFile();
    return false;
  }
  TextFileEntry = typedPath;
  return true;
}

bool TDoScripting::SaveToTempFile() {
  foundation::TMacroRec checked = cur_;
  std::string name;
  PropertyControls c = Props();
  if (const std::optional<PropertyRefusal> refused = ReadActivation(c, MacroType, checked, name))
    return Refuse(refused->Message, *refused->Focus);
  const std::string path = link_.Program().ProgDir + "/" + kTempFileName;
  // A file left behind would lend the new one its mode: the script may hold
  // ciphers and scrambled passwords.
  RemoveFile(path);
  if (!platform::ReplaceFileAtomically(base::ToOsPath(path), ScriptText(Lines.Lines), 0600)) {
    MessageBox("The file " + path + " could not be written.  The text file was not opened.", "Error");
    return false;
  }
  tempFile_ = path;
  return true;
}

void TDoScripting::LeaveTextFile() {
  if (!tempFile_.empty()) RemoveFile(std::exchange(tempFile_, {}));
  if (EditTextFile == 0) return;
  Lines = std::exchange(macroLines_, {});
  EditTextFile = 0;
  SetEditTFile();
  SetIndents();
  ShowLines();
  EnableDisable();
}

bool TDoScripting::SaveTextFile(const std::string& text) {
  // Written through a link to the file it names, the link staying a link;
  // the file is replaced whole, so a failed write leaves it as it was.
  std::filesystem::path os(base::ToOsPath(TextFileName));
  std::error_code ec;
  if (const std::filesystem::path real = std::filesystem::canonical(os, ec); !ec) os = real;
  if (!platform::ReplaceFileAtomically(os.string(), text, 0600)) {
    MessageBox("The text file " + TextFileName + " could not be written.", "Error");
    return false;
  }
  LeaveTextFile();
  WorkIndex = TextReturnIndex;
  AddStyle = TextReturnStyle;
  // The Load Text File line is confirmed again, with the path as typed.
  textFile_.Path = TextFileEntry;
  const int count = static_cast<int>(Lines.Lines.size());
  if (TextReturnNew) {
    Lines.CurLine = WorkIndex < count ? WorkIndex : -1;
    AddCommand(kLoadTextFileKind);
  } else if (WorkIndex >= 0 && WorkIndex < count) {
    ModifyLine();
  }
  textFile_.Path.clear();
  return true;
}

void TDoScripting::CancelButtonClick() {
  if (EditTextFile == 1) return LeaveTextFile();
  Close();
}

}  // namespace editor::script
