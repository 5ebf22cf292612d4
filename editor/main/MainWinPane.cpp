// The main window around its list: the categories pane beside it, the
// pictures in its icon column, Quick Info, the text import and the playable
// export of the File menu, and LoomRun's deactivations that wait for the lock.
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "base/OsPath.h"
#include "editor/main/InfoDialogs.h"
#include "editor/main/MainWin.h"
#include "editor/main/TextImport.h"
#include "editor/main/ViewDialogs.h"
#include "forms/Canvas.h"
#include "foundation/CommandCodes.h"
#include "foundation/CommandSwitches.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/QlxFile.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"

namespace editor {

namespace {

constexpr std::string_view kImportTextNotice =
    "The import of a text file requires the text file to be in a specific format. Improper format will cause "
    "unpredictable results.  See the help file for proper format.  Click OK if you wish to continue.";
constexpr std::string_view kTextUnreadableText = "The text file could not be read.";
constexpr std::string_view kDeactivateFailedText =
    "Keyloom asked to deactivate the macro \"%1\", but the macro file stayed in use by another user.  The macro is "
    "still active.";
// Tries of a deactivation that another user's lock holds up, one every two
// seconds: long enough for a lock whose holder is gone to be taken over.
constexpr int kDeactivationTries = 45;

bool EndsWithUpper(std::string_view name, std::string_view ext) {
  return foundation::UpperAscii(name).ends_with(ext);
}

}  // namespace

// ---- the categories pane ---------------------------------------------------

void TMainWin::WireCategories() {
  CatList.OnClick = [this] { Categories.CatListClick(CatList.ItemIndex()); };
  // Each command may change the entries: the list box shows them afresh.
  const auto then = [this](void (CategoryPane::*command)()) {
    return [this, command] {
      (Categories.*command)();
      ShowCategories();
    };
  };
  CatNew.OnClick = then(&CategoryPane::CatNewClick);
  CatRename.OnClick = then(&CategoryPane::CatRenameClick);
  CatRemove.OnClick = then(&CategoryPane::CatRemoveClick);
  MenuAddCat.OnClick = then(&CategoryPane::MenuAddCatClick);
  CatList.OnDragOver = [this](forms::Control& source, int x, int y) {
    return &source == &MyGrid && Categories.CatListDragOver(CatList.ItemAtPos(x, y));
  };
  CatList.OnDragDrop = [this](forms::Control& source, int x, int y) {
    if (&source != &MyGrid) return;
    Categories.CatListDragDrop(CatList.ItemAtPos(x, y));
    ShowCategories();
  };
}

void TMainWin::WireSpeedButtons() {
  // Pictures of the desktop's style: the buttons look like the rest of it.
  const auto icon = [](QStyle::StandardPixmap which) { return QApplication::style()->standardPixmap(which); };
  struct Speed {
    forms::SpeedButton& Button;
    const char* Hint;
    QStyle::StandardPixmap Picture;
    std::function<void()> Click;  // none: its command comes later
    bool GapBefore = false;
  };
  const Speed speeds[] = {
      {NewSpeed, "New Macro File", QStyle::SP_FileIcon, [this] { DoNew(); }},
      {OpenSpeed, "Open Macro File", QStyle::SP_DialogOpenButton, [this] { DoOpen(); }},
      {PrintSpeed, "Print Macro List", QStyle::SP_FileDialogListView, [this] { MenuPrint.Click(); }},
      {AddSpeed, "Add Macro", QStyle::SP_FileDialogNewFolder, [this] { MenuAdd.Click(); }, true},
      {ModifySpeed, "Modify Macro Directly", QStyle::SP_FileDialogContentsView, [this] { MenuModify.Click(); }},
      {ScriptSpeed, "Modify Macro Using Scripting Editor", QStyle::SP_FileDialogDetailedView, [this] { DoTheScript(); }},
      {CopySpeed, "Copy Macro", QStyle::SP_FileLinkIcon, [this] { MenuCopy.Click(); }},
      {MoveSpeed, "Change Macro Activation", QStyle::SP_ArrowRight, [this] { MenuMove.Click(); }},
      {CaptureSpeed, "Recapture Macro", QStyle::SP_MediaPlay, [this] { MenuRecapture.Click(); }},
      {DeleteSpeed, "Delete Macro", QStyle::SP_TrashIcon, [this] { DoClear(); }},
      {ActivateSpeed, "Activate Macro", QStyle::SP_DialogApplyButton, [this] { DoActivate(); }},
      {ImportSpeed, "Import Macros", QStyle::SP_ArrowDown, [this] { MenuImport.Click(); }, true},
      {ExportSpeed, "Export Macros", QStyle::SP_ArrowUp, [this] { MenuExport.Click(); }},
      {SortSpeed, "Sort Order", QStyle::SP_TitleBarShadeButton, [this] { MenuSort.Click(); }, true},
      {AppearSpeed, "Appearance", QStyle::SP_DesktopIcon, [this] { MenuAppear.Click(); }},
      {HelpSpeed, "Help", QStyle::SP_MessageBoxQuestion, [this] { MenuContents.Click(); }, true},
  };
  int left = 4;
  for (const Speed& s : speeds) {
    if (s.GapBefore) left += 8;
    s.Button.SetBounds({left, 4, 26, 26});
    left += 28;
    s.Button.SetHint(s.Hint);
    s.Button.SetGlyph(icon(s.Picture), 18);
    s.Button.OnClick = s.Click;
    s.Button.SetEnabled(static_cast<bool>(s.Click));
  }
}

void TMainWin::LoadCategories() {
  Categories.Load();
  ShowCategories();
}

void TMainWin::ShowCategories() {
  CatList.Clear();
  for (const foundation::TCategory& c : Categories.List.Items) CatList.AddObject(c.Name, c.Id);
  if (Categories.ItemIndex >= 0 && Categories.ItemIndex < CatList.Count()) CatList.SetItemIndex(Categories.ItemIndex);
}

void TMainWin::PlaceCatPanel() {
  const bool shown = program_.Settings.ShowCategory;
  CatPanel.SetVisible(shown);
  CatPanel.SetEnabled(shown);
  const int width = std::clamp(program_.Settings.CategoryWidth, 120, std::max(120, PageMacro.Width() / 2));
  // Beside the grid, below the speed buttons when they show.
  const int top = program_.Settings.UseSpeed ? 35 : 0;
  const int height = std::max(0, PageMacro.Height() - top);
  CatPanel.SetBounds({0, top, width, height});
  CatList.SetBounds({2, 22, width - 4, std::max(0, height - 88)});
  const int left = (width - 121) / 2;
  CatNew.SetBounds({left, height - 62, 58, 25});
  CatRemove.SetBounds({left + 60, height - 62, 58, 25});
  CatRename.SetBounds({left, height - 32, 58, 25});
}

// ---- the icon column -----------------------------------------------------------

const QPixmap& TMainWin::RowIcon(int macro) {
  if (macro < 1 || macro > hook::kMaxMacros) return DefaultIcon(false);
  const foundation::TMacroIcon& icon = store_->Icon(macro);
  if (icon.Kind != foundation::TMacroIcon::File) return DefaultIcon(icon.Kind == foundation::TMacroIcon::DefaultMenu);
  auto found = iconFiles_.find(icon.Path);
  if (found == iconFiles_.end()) {
    QPixmap picture;
    picture.load(QString::fromStdString(base::ToOsPath(icon.Path)));
    found = iconFiles_.emplace(icon.Path, picture).first;
  }
  // A picture that cannot be read is drawn as the default one.
  return found->second.isNull() ? DefaultIcon(false) : found->second;
}

const QPixmap& TMainWin::DefaultIcon(bool menu) {
  QPixmap& icon = menu ? menuIcon_ : macroIcon_;
  if (!icon.isNull()) return icon;
  // Drawn here, so the list needs no picture files: a key cap for a macro,
  // a list of entries for a menu.
  icon = QPixmap(32, 32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x30, 0x50), 2));
  p.setBrush(menu ? QColor(0xd8, 0xe4, 0xf4) : QColor(0xe8, 0xf0, 0xe0));
  p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
  if (menu) {
    for (int y : {10, 16, 22}) p.drawLine(9, y, 23, y);
  } else {
    QFont font = p.font();
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, "K");
  }
  return icon;
}

void TMainWin::AdjustGridSpacing() {
  gridFont_ = forms::ToQFont(SpecOf(program_.Settings.GridFont));
  titleFont_ = forms::ToQFont(SpecOf(program_.Settings.GridTitleFont));
  const QFontMetrics list(gridFont_), title(titleFont_);
  MyGrid.SetDefaultRowHeight(static_cast<int>(list.boundingRect("ZZYyjkla").height() * 1.1));
  MyGrid.SetRowHeights(0, title.boundingRect("ZZYyjkla").height());
  MyGrid.SetColWidths(colNumber, list.horizontalAdvance("9999"));
}

// ---- the list's mouse -----------------------------------------------------------

void TMainWin::MyGridMouseDown(forms::MouseButton button, int x, int y) {
  if (list_.ListEmpty()) return;
  int col = 0, row = -1;
  if (!MyGrid.MouseToCell(x, y, col, row)) row = -1;
  if (button == forms::MouseButton::Right) rightDownRow_ = row;
  // A macro's row held down and moved may be dropped on a category.
  if (button == forms::MouseButton::Left && row >= 1) MyGrid.BeginDrag(15);
}

void TMainWin::DoInfo(int row) {
  if (list_.ListEmpty()) return;
  const int n = list_.MacroAt(row);
  if (n <= 0) return;
  if (!ReadMacro(n, CurMacro)) {
    if (!store_->Refused()) MessageBox(foundation::kSavingFailedText, "Error");
    return;
  }
  TQuickInfo info(*this, *this, CurMacro);
  info.ShowModal();
}

void TMainWin::RefillList() {
  RefreshList();
  SetButtons(!list_.ListEmpty());
  if (!list_.ListEmpty()) CheckTimeItem(MyGrid.Row());
}

// ---- the File menu's imports and exports ---------------------------------------

void TMainWin::MenuExportSingleClick() {
  const int n = ChosenMacro();
  if (n == 0) return;
  foundation::TMacroRec rec;
  if (!ReadMacro(n, rec)) {
    if (!store_->Refused()) MessageBox(foundation::kSavingFailedText, "Error");
    return;
  }
  // The file holds the script in the clear: a guarded macro's password first.
  if (!PasswordGiven(*this, program_.Settings, rec.Script)) return;
  forms::FileDialog dialog;
  dialog.Title = "Export As Playable Macro";
  dialog.Filter = "Playable Macro (*.QLX)|*.QLX";
  dialog.OverwritePrompt = true;
  const std::optional<std::string> file = SaveFile(dialog);
  if (!file) return;
  if (!EndsWithUpper(*file, ".QLX")) return void(MessageBox(kInvalidTypeText, "Error"));
  foundation::WriteQlxFile(program_, *file, rec);
}

void TMainWin::MenuImportTextClick() {
  if (lock_->FileInUse()) return;
  ++commandDepth_;
  int changed = 0;
  const auto done = [&] {
    FillList();
    SetButtons(!list_.ListEmpty());
    if (changed) SetHotKeys();
    EndMacroCommand(changed);
  };
  if (MessageBox(kImportTextNotice, "Notice", forms::MessageButtons::OkCancel) != forms::mrOk) return done();
  forms::FileDialog dialog;
  dialog.Title = "Text File Import";
  dialog.Filter = "Text File (*.TXT)|*.TXT";
  dialog.FileMustExist = true;
  const std::optional<std::string> file = OpenFile(dialog);
  if (!file) return done();
  std::ifstream in(base::ToOsPath(*file), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || in.bad()) {
    MessageBox(kTextUnreadableText, "Error");
    return done();
  }
  const int count = MacroCount();
  std::vector<foundation::TActivationCode> inUse;
  for (int m = 1; m <= count; ++m) inUse.push_back(glob_->Get(hook::gd::MacroActivation, m));
  ImportAbbreviationText(
      bytes.str(), count, std::move(inUse), Ctx().Platform().Clock().Now(),
      [this](const ImportMessage& m) {
        if (m.AskMore) return MessageBox(m.Text, m.Caption, forms::MessageButtons::YesNo) == forms::mrYes;
        MessageBox(m.Text, m.Caption);
        return true;
      },
      [&](foundation::TMacroRec& rec) {
        if (FileChangedUnderCommand(changed != 0)) return false;
        CurMacro = rec;
        if (!AppendNewMacro()) return false;
        changed = 1;
        return true;
      });
  done();
}

// ---- LoomRun's deactivations ----------------------------------------------------

bool TMainWin::TryDeactivate(int n) {
  // A lock held by another user refuses quietly here: the user did not ask
  // for this, and it is tried again until the lock frees.
  const auto show = std::exchange(lock_->ShowMessage, nullptr);
  const bool refused = lock_->FileInUse();
  lock_->ShowMessage = show;
  if (refused) return false;
  glob_->Set(hook::gd::MacroEnabled, n, std::uint8_t{0});
  klx_->KlxUpItem(*glob_, n);
  PostToPlayer(foundation::TRunCommand::ReadItem, n);
  if (!store_->SetMacroActive(n, false)) {
    // The file keeps the macro active: so do the table and LoomRun.
    glob_->Set(hook::gd::MacroEnabled, n, std::uint8_t{1});
    klx_->KlxUpItem(*glob_, n);
    PostToPlayer(foundation::TRunCommand::ReadItem, n);
    lock_->ReleaseSyncFile(0);
    // The store has told of a macro LoomRun changed or removed meanwhile.
    if (store_->Refused()) ShowFileAgain();
    else MessageBox(foundation::kSavingFailedText, "Error");
    return true;
  }
  // A file that had moved was read again: LoomRun reads the record where
  // the file holds it (the whole file when its numbers were the editor's).
  const bool moved = store_->ReadAgain();
  if (moved) PostToPlayer(foundation::TRunCommand::ReadRecord, store_->WrittenAt());
  PostToPlayer(foundation::TRunCommand::RefreshFloatingMenus);
  SetHotKeys();
  if (moved) FillList();
  else RefreshList();
  lock_->ReleaseSyncFile(1);
  return true;
}

TMainWin::PendingDeactivation TMainWin::PendingOf(int n) const {
  return {n, glob_->Get(hook::gd::MacroActivation, n),
          std::string(program_.Settings.Macros[static_cast<std::size_t>(n - 1)].Nickname.View())};
}

void TMainWin::DeactivateFromPlayer(int n) {
  if (TryDeactivate(n)) return;
  const PendingDeactivation p = PendingOf(n);
  if (std::find(pendingDeactivations_.begin(), pendingDeactivations_.end(), p) == pendingDeactivations_.end())
    pendingDeactivations_.push_back(p);
  deactivationRetries_ = kDeactivationTries;
  deactivationTimer_.SetEnabled(true);
}

void TMainWin::RetryDeactivations() {
  // A box of a try pumps messages: the next tick waits, as LoomRun's reloads do.
  if (CommandOpen()) return;
  ++commandDepth_;
  const int count = MacroCount();
  std::vector<PendingDeactivation> still;
  for (const PendingDeactivation& p : std::exchange(pendingDeactivations_, {})) {
    // A reload or a removal meanwhile may have given the number to another
    // macro: only the macro LoomRun meant is deactivated.
    if (p.Macro > count || !(PendingOf(p.Macro) == p)) continue;
    if (!TryDeactivate(p.Macro)) still.push_back(p);
  }
  pendingDeactivations_ = std::move(still);
  --commandDepth_;
  const bool again = !pendingDeactivations_.empty() && --deactivationRetries_ > 0;
  if (!again) deactivationTimer_.SetEnabled(false);
  const std::vector<PendingDeactivation> failed = again ? std::vector<PendingDeactivation>{}
                                                        : std::exchange(pendingDeactivations_, {});
  RunDeferred();
  for (const PendingDeactivation& p : failed) {
    std::string text(kDeactivateFailedText);
    text.replace(text.find("%1"), 2, p.Nickname);
    MessageBox(text, "Macro Deactivate Error");
  }
}

}  // namespace editor
