#include "editor/main/ImportExport.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPalette>
#include <QPainter>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "base/OsPath.h"
#include "editor/activation/MacroOpener.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/MacroList.h"
#include "editor/main/TextImport.h"
#include "forms/Text.h"
#include "foundation/FileBytes.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/GlobData.h"

namespace editor {

using namespace foundation;

namespace {

// The folder part of a path, without its last slash; empty for a bare name.
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, std::max<std::size_t>(slash, 1)));
}

}  // namespace

std::string MainLink::MacroFileFolder() {
  return macroFileFolder_.empty() ? FolderOf(Program().Settings.CurrentFile.View()) : macroFileFolder_;
}

void MainLink::MacroFileChosen(std::string_view file) {
  if (std::string folder = FolderOf(file); !folder.empty()) macroFileFolder_ = std::move(folder);
}

namespace {

constexpr int kItemHeight = 18;

// The text cut from its end until it fits `width` pixels.
QString FitTextToWidth(const QFontMetrics& metrics, QString text, int width) {
  while (!text.isEmpty() && metrics.horizontalAdvance(text) > width) text.chop(1);
  return text;
}

// The import file while OK takes the chosen records from it. While the file
// is as it was listed, the listed bytes serve; otherwise a few records at a
// time are read again into one small buffer, since the chosen ones mostly
// follow each other in the file.
class ImportRecordReader {
 public:
  // `listed`: the file's bytes as listed, read while its stamp was `stamp`.
  ImportRecordReader(const std::string& path, std::size_t size, const std::string& listed, const FileStamp& stamp)
      : size_(size) {
    if (StampOfFile(path) == stamp) {
      listed_ = &listed;
      return;
    }
    // Non-blocking: a pipe put in the file's place cannot hold the import.
    fd_ = ::open(base::ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    window_.resize(kWindow * size);
  }
  ~ImportRecordReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  ImportRecordReader(const ImportRecordReader&) = delete;
  ImportRecordReader& operator=(const ImportRecordReader&) = delete;

  bool Open() const { return listed_ || fd_ >= 0; }
  // Record n (from 1); nothing when the file no longer holds it whole.
  const std::uint8_t* Read(int n) {
    if (n < 1 || size_ == 0) return nullptr;
    const auto index = static_cast<std::size_t>(n - 1);
    if (listed_) {
      if (index >= listed_->size() / size_) return nullptr;
      return reinterpret_cast<const std::uint8_t*>(listed_->data()) + index * size_;
    }
    if (index < first_ || index >= first_ + held_) {
      first_ = index;
      std::size_t done = 0;
      const auto at = static_cast<off_t>(index * size_);
      while (done < window_.size()) {
        const ssize_t got = ::pread(fd_, window_.data() + done, window_.size() - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
      }
      held_ = done / size_;
      if (held_ == 0) return nullptr;
    }
    return window_.data() + (index - first_) * size_;
  }

 private:
  static constexpr std::size_t kWindow = 16;
  const std::string* listed_ = nullptr;
  std::size_t size_;
  int fd_ = -1;
  std::vector<std::uint8_t> window_;
  std::size_t first_ = 0, held_ = 0;  // the records the window holds
};

}  // namespace

MacroPickList::MacroPickList(forms::Container& parent, const forms::Bounds& bounds) : ListBox(parent, bounds) {
  SetMultiSelect(true);
  // A click toggles one entry, no modifier keys needed.
  view()->setSelectionMode(QAbstractItemView::MultiSelection);
  SetOwnerDraw(kItemHeight);
  OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect, bool selected) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    const ListedMacro& row = rows_[static_cast<std::size_t>(index)];
    const int w = rect.width() / 7;
    const QPalette& colors = view()->palette();
    canvas.fillRect(rect, selected ? colors.highlight() : colors.base());
    canvas.setPen(selected ? colors.highlightedText().color() : colors.text().color());
    QFont font = canvas.font();
    font.setBold(false);
    font.setItalic(false);
    canvas.setFont(font);
    const QFontMetrics metrics(font);
    const auto at = [&](double x) { return rect.left() + static_cast<int>(std::nearbyint(x)); };
    const int baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
    canvas.drawText(rect.left() + 2, baseline, forms::ToQt(row.Activation));
    canvas.drawText(at(2.5 * w), baseline, FitTextToWidth(metrics, forms::ToQt(row.Nickname), 3 * w));
    canvas.drawText(at(5.5 * w), baseline, forms::ToQt(row.Scope));
  };
}

void MacroPickList::SetRows(std::vector<ListedMacro> rows) {
  rows_ = std::move(rows);
  std::vector<std::string> items;
  for (const ListedMacro& r : rows_) items.push_back(r.Activation + "  " + r.Nickname + "  " + r.Scope);
  SetItems(items);
}

QListWidget* MacroPickList::view() const { return static_cast<QListWidget*>(Widget()); }

// As whole ranges: entry by entry, a list of 500 costs a selection change each.
void MacroPickList::SelectAll(bool on) {
  if (on) view()->selectAll();
  else view()->clearSelection();
}

std::vector<int> MacroPickList::Chosen() const {
  std::vector<int> rows;
  for (const QModelIndex& index : view()->selectionModel()->selectedIndexes()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// ---- Export ---------------------------------------------------------------------

TMyExport::TMyExport(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Export Macros");
  SetClientSize(456, 349);
  SelectAll.OnClick = [this] { ListBox1.SelectAll(true); };
  Clear.OnClick = [this] { ListBox1.SelectAll(false); };
  SaveFile.OnClick = [this] { SaveFileClick(); };
  ExitButton.SetCancel(true);
  ExitButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Export Macros"); };
  Created();
}

void TMyExport::FormShow() {
  macros_.clear();
  std::vector<ListedMacro> rows;
  for (const MacroListItem& m : MacroListItems(link_.Table(), link_.Program().Settings)) {
    if (m.Scope == scSystem) continue;
    macros_.push_back(m.Macro);
    rows.push_back({ImportActivationText(m.Activation, m.Snipword), m.Nickname, ImportScopeText(m.Scope, m.ScopeTitle)});
  }
  ListBox1.SetRows(std::move(rows));
}

void TMyExport::SaveFileClick() {
  std::vector<int> chosen;
  for (int row : ListBox1.Chosen()) chosen.push_back(macros_[static_cast<std::size_t>(row)]);
  if (chosen.empty()) return void(MessageBox(kNoExportText, "Error"));
  forms::FileDialog dialog;
  dialog.Title = "Save Macro File";
  dialog.Filter = "Keyloom File (*.KLX)|*.KLX";
  dialog.DefaultExt = "KLX";
  dialog.OverwritePrompt = true;
  dialog.InitialDir = link_.MacroFileFolder();
  const std::optional<std::string> file = Form::SaveFile(dialog);
  if (!file) return;
  link_.MacroFileChosen(*file);
  std::string bytes;
  bytes.reserve(chosen.size() * kMacroRecSize);
  for (int n : chosen) {
    TMacroRec rec;
    if (!link_.ReadMacro(n, rec)) {
      if (!link_.Store().Refused()) MessageBox(kExportReadText, "Error");
      return;
    }
    // The new file holds the chosen macros in list order, so a menu's items
    // become their places there; items left behind leave the menu.
    if (rec.IsMenu()) RenumberExportedMenu(rec, chosen);
    const TMacroRecBytes b = rec.Encode();
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  // Written whole under another name and moved into place: a failed export
  // leaves no piece of a macro file behind.
  if (!ReplaceFileBytes(*file, bytes)) return void(MessageBox(kExportCreateText, "Error"));
  MessageBox("Export Complete", "ok");
  SetModalResult(forms::mrOk);
}

void MenuExportClick(forms::Form& owner, MainLink& link) {
  TMyExport dialog(owner, link);
  dialog.ShowModal();
}

// ---- Import ---------------------------------------------------------------------

TMyImport::TMyImport(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Import Macros");
  SetClientSize(456, 349);
  OpenFile.OnClick = [this] { OpenFileClick(); };
  SelectAll.OnClick = [this] { ListBox1.SelectAll(true); };
  Clear.OnClick = [this] { ListBox1.SelectAll(false); };
  OkButton.OnClick = [this] { OkClick(); };
  Button1.SetCancel(true);
  Button1.OnClick = [this] { SetModalResult(forms::mrCancel); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Import Macros"); };
  Created();
}

void TMyImport::FormShow() {
  for (forms::Button* b : {&SelectAll, &Clear, &OkButton}) b->SetEnabled(false);
  TrayMenuImported = false;
  FloatMenuImported = false;
  Imported = false;
}

void TMyImport::OpenFileClick() {
  forms::FileDialog dialog;
  dialog.Title = "Import Keyloom Files";
  dialog.Filter = "Keyloom (*.KLX)|*.KLX|Keyquill (*.KQ2)|*.KQ2|Snipwords (*.SNP)|*.SNP";
  dialog.DefaultExt = "KLX";
  dialog.FileMustExist = true;
  dialog.InitialDir = link_.MacroFileFolder();
  if (const std::optional<std::string> file = Form::OpenFile(dialog)) {
    link_.MacroFileChosen(*file);
    OpenImportFile(*file);
  }
}

void TMyImport::OpenImportFile(const std::string& file) {
  const ImportFileType type = ImportTypeOfName(file);
  if (type == ImportFileType::Unknown) return void(MessageBox(kImportTypeText, "Error"));
  // Stamped before it is read: a change while it is read shows at OK.
  const FileStamp stamp = StampOfFile(file);
  std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes) return void(MessageBox(kImportOpenText, "Error"));
  file_ = file;
  type_ = type;
  ImportListing listing = ListImportFile(*bytes, type);
  listed_ = std::move(*bytes);
  listedStamp_ = stamp;
  entries_ = std::move(listing.Entries);
  if (const std::string notes = ImportListingNotes(listing); !notes.empty()) MessageBox(notes, "Warning");
  std::vector<ListedMacro> rows;
  for (const ImportEntry& e : entries_)
    rows.push_back({ImportActivationText(e.Activation, e.Snipword), e.Nickname, ImportScopeText(e.Scope, e.Title)});
  ListBox1.SetRows(std::move(rows));
  for (forms::Button* b : {&SelectAll, &Clear, &OkButton}) b->SetEnabled(true);
}

void TMyImport::ShowItemBoxes(const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A box for each of many items would keep the user clicking: when more
    // follow, the box asks whether to show them.
    if (i + 1 == texts.size()) {
      MessageBox(texts[i], "Warning");
      return;
    }
    const std::string text = texts[i] + "\n\n" + std::string(kImportMoreText);
    if (MessageBox(text, "Warning", forms::MessageButtons::YesNo) != forms::mrYes) return;
  }
}

void TMyImport::OkClick() {
  const hook::TGlobData& table = link_.Table();
  const int countBefore = std::clamp(link_.MacroCount(), 0, kMaxMacros);
  bool excluded = false;
  // A global hot key (or a pop-up menu's) that a macro here already has would
  // take that macro's key, and so would one that a macro imported before it
  // in this run has.
  std::vector<TActivationCode> taken;
  for (int m = 1; m <= countBefore; ++m) taken.push_back(table.Get(hook::gd::MacroActivation, m));
  std::vector<std::string> duplicates;
  for (int row : ListBox1.Chosen()) {
    const ImportEntry& e = entries_[static_cast<std::size_t>(row)];
    const bool checked = (e.Scope == scGlobal || e.Scope == scPopupMenu) && IsHotKeyCode(e.Activation);
    if (!checked || std::find(taken.begin(), taken.end(), e.Activation) == taken.end()) {
      if (checked) taken.push_back(e.Activation);
      continue;
    }
    duplicates.push_back("A Global Hot Key for " + HotKeyNames()[e.Activation].Str() +
                         " already exists.  This macro will not be imported.");
    ListBox1.SetSelected(row, false);
    excluded = true;
  }
  ShowItemBoxes(duplicates);
  const std::vector<int> rows = ListBox1.Chosen();
  if (rows.empty()) return void(MessageBox(kNothingFlaggedText, "Error"));
  const int over = static_cast<int>(rows.size()) + countBefore - kMaxMacros;
  if (over > 0) {
    MessageBox("The maximum capacity of macros per file will be exceeded. The last " + std::to_string(over) +
                   " macros selected will not be imported.",
               "Warning");
    excluded = true;
  }
  if (excluded && MessageBox(kExcludedText, "Warning", forms::MessageButtons::YesNo) != forms::mrYes) return;

  Imported = true;
  std::vector<int> chosenRecords;
  for (int row : rows) chosenRecords.push_back(entries_[static_cast<std::size_t>(row)].Record);
  const std::size_t size = ImportRecordSize(type_);
  ImportRecordReader in(file_, size, listed_, listedStamp_);
  const double now = Ctx().Platform().Clock().Now();
  const TSettingsRec& settings = link_.Program().Settings;
  const TRangeDefaults defaults{static_cast<std::uint16_t>(settings.CaseSensative),
                                static_cast<std::int16_t>(settings.NoRemove ? 2 : 1)};
  std::vector<std::string> refusals;
  bool failed = !in.Open();
  // Converted first and appended together: one write of the macro file
  // however many macros come.
  std::vector<TMacroRec> made;
  made.reserve(chosenRecords.size());
  const auto room = static_cast<std::size_t>(kMaxMacros - countBefore);
  for (std::size_t i = 0; i < chosenRecords.size() && !failed && made.size() < room; ++i) {
    // The file may have changed since it was listed: a record it no longer
    // holds ends the import.
    const std::uint8_t* record = in.Read(chosenRecords[i]);
    if (!record) {
      failed = true;
      break;
    }
    // (An ImportedMacro; the text import's function of that name hides the type here.)
    auto converted = ConvertImportRecord(type_, record, chosenRecords, countBefore, now, defaults);
    if (!converted.Rec) {
      refusals.push_back(std::move(converted.Refusal));
      continue;
    }
    TrayMenuImported = TrayMenuImported || converted.TrayMenu;
    FloatMenuImported = FloatMenuImported || converted.FloatMenu;
    made.push_back(std::move(*converted.Rec));
  }
  ShowItemBoxes(refusals);
  // A refused write was reported by the append, and ends it there.
  link_.AppendNewMacros(std::move(made));
  if (failed) MessageBox(kImportReadText, "Error");
  link_.RefillList();
  link_.SetHotKeys();
  SetModalResult(forms::mrOk);
}

void MenuImportClick(activation::MacroOpener& frame) {
  if (!frame.BeginNewCommand()) return;
  TMyImport dialog(frame.Owner(), frame.Link());
  dialog.ShowModal();
  frame.EndCommand(1);
  MainLink& link = frame.Link();
  if (dialog.TrayMenuImported) link.PostToPlayer(TRunCommand::RebuildTrayMenus);
  if (dialog.FloatMenuImported) link.PostToPlayer(TRunCommand::ShowFloatingMenu, 0);
  // LoomRun reads the file whole, so that it holds every record that reached
  // it, also when a read error ended the import half-way.
  if (dialog.Imported) link.PostToPlayer(TRunCommand::ReloadAll);
}

}  // namespace editor
