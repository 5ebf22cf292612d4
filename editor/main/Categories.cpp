#include "editor/main/Categories.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "editor/main/InfoDialogs.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"

namespace editor {

namespace {
constexpr std::string_view kNoMacrosText = "No hot keys have been added yet.  Please add one first.";
constexpr std::string_view kNoMacroSelectedText = "No hot key selected.  Please select one.";
constexpr std::string_view kNoCategorySelectedText = "No category has been selected.";
}  // namespace

CategoryPane::CategoryPane(forms::Owner owner, MainLink& link) : owner_(owner), link_(link) {}

forms::ModalResult CategoryPane::Box(std::string_view text, std::string_view caption, forms::MessageButtons buttons) {
  return owner_.Ctx().MessageBox(text, caption, buttons, forms::MessageIcon::None, owner_.OwnerForm());
}

std::optional<std::string> CategoryPane::CatFileName() const {
  return foundation::CompanionFileName(link_.Program().Settings.CurrentFile.View(), ".KLC");
}

void CategoryPane::Load() {
  foundation::GetCatFile(link_.Program().Settings.CurrentFile.View(), List);
  ItemIndex = 0;
  CurCategory = -1;
}

bool CategoryPane::SaveCategories() {
  const std::optional<std::string> file = CatFileName();
  if (!file) return true;  // a macro file without companions keeps its categories in memory
  if (List.SaveCatFile(*file)) return true;
  Box("The category file " + *file + " could not be saved.", "Error");
  List.LoadCatFile(*file);
  KeepChosen();
  return false;
}

void CategoryPane::Reload() {
  foundation::GetCatFile(link_.Program().Settings.CurrentFile.View(), List);
  KeepChosen();
}

void CategoryPane::KeepChosen() {
  int kept = 0;
  for (int i = 1; CurCategory != -1 && i < static_cast<int>(List.Items.size()) && kept == 0; ++i)
    if (List.Items[static_cast<std::size_t>(i)].Id == CurCategory) kept = i;
  Choose(kept);
}

void CategoryPane::Choose(int index) {
  ItemIndex = index;
  CurCategory = index <= 0 ? -1 : List.Items[static_cast<std::size_t>(index)].Id;
  link_.RefillList();
}

// One above every id the list or a macro uses, so a number that macros
// still carry is never handed to a new category. Above the largest id there
// is no room (a file may hold it): then the lowest id nobody uses, of which
// there is always one, since the list and the macros hold few.
std::int32_t CategoryPane::NextCategoryId() {
  std::vector<std::int32_t> used;
  for (const foundation::TCategory& c : List.Items) used.push_back(c.Id);
  const auto& macros = link_.Program().Settings.Macros;
  const int count = std::clamp(link_.MacroCount(), 0, static_cast<int>(macros.size()));
  for (int i = 0; i < count; ++i) used.push_back(macros[static_cast<std::size_t>(i)].Category);
  std::int32_t highest = std::max<std::int32_t>(List.HighestId, 1);
  for (const std::int32_t u : used) highest = std::max(highest, u);
  if (highest < INT32_MAX) return highest + 1;
  std::ranges::sort(used);
  std::int32_t id = 1;
  for (const std::int32_t u : used) {
    if (u > id) break;
    if (u == id) ++id;
  }
  return id;
}

bool CategoryPane::UserEntrySelected(std::string_view action) {
  if (ItemIndex < 0 || ItemIndex >= static_cast<int>(List.Items.size())) {
    Box(kNoCategorySelectedText, "Error");
    return false;
  }
  if (ItemIndex <= 1) {
    Box("Cannot " + std::string(action) + " the \"" + (ItemIndex == 0 ? "All Categories" : "Unassigned") +
            "\" category.",
        "Error");
    return false;
  }
  return true;
}

bool CategoryPane::FileMacro(int n, std::int32_t category) {
  foundation::TMacroRec rec;
  if (!link_.ReadMacro(n, rec)) {
    if (!link_.Store().Refused()) Box(foundation::kSavingFailedText, "Error");
    return false;
  }
  rec.Category = category;
  if (!link_.Store().PutMacroRec(n, rec, true)) return false;
  // A file that had moved was read again: the list follows it.
  if (link_.Store().ReadAgain()) link_.FollowFileReadAgain();
  return true;
}

void CategoryPane::CatListClick(int index) {
  if (index < 0 || index >= static_cast<int>(List.Items.size())) return;
  Choose(index);
}

void CategoryPane::CatNewClick() {
  if (link_.FileInUse()) return;
  TDoCategory dialog(owner_);
  dialog.ShowModal();
  if (dialog.CategoryName.empty()) return link_.ReleaseSyncFile(0);
  const std::int32_t id = NextCategoryId();
  List.Items.push_back({dialog.CategoryName, id});
  List.HighestId = std::max(List.HighestId, id);
  link_.ReleaseSyncFile(SaveCategories() ? 1 : 0);
}

void CategoryPane::CatRenameClick() {
  if (!UserEntrySelected("rename")) return;
  if (link_.FileInUse()) return;
  // The lock may have reloaded the list: the entry must still be there.
  if (ItemIndex >= static_cast<int>(List.Items.size())) return link_.ReleaseSyncFile(0);
  foundation::TCategory& entry = List.Items[static_cast<std::size_t>(ItemIndex)];
  TDoCategory dialog(owner_);
  dialog.CategoryName = entry.Name;
  dialog.CatName.SetText(entry.Name);
  if (dialog.ShowModal() != forms::mrOk || dialog.CategoryName == entry.Name) return link_.ReleaseSyncFile(0);
  entry.Name = dialog.CategoryName;
  link_.ReleaseSyncFile(SaveCategories() ? 1 : 0);
}

void CategoryPane::CatRemoveClick() {
  if (!UserEntrySelected("remove")) return;
  if (link_.FileInUse()) return;
  // Asked under the lock, so the name asked about is the one removed.
  if (ItemIndex >= static_cast<int>(List.Items.size())) return link_.ReleaseSyncFile(0);
  const std::string name = List.Items[static_cast<std::size_t>(ItemIndex)].Name;
  if (Box("Are you sure you want to delete the \"" + name + "\" category?", "Remove Category",
          forms::MessageButtons::YesNo) != forms::mrYes)
    return link_.ReleaseSyncFile(0);
  const std::int32_t id = List.Items[static_cast<std::size_t>(ItemIndex)].Id;

  bool changed = false;
  const auto& macros = link_.Program().Settings.Macros;
  for (int n = 1; n <= std::clamp(link_.MacroCount(), 0, static_cast<int>(macros.size())); ++n) {
    if (macros[static_cast<std::size_t>(n - 1)].Category != id) continue;
    const bool filed = FileMacro(n, 0);
    changed = filed || changed;
    // Read again, the file numbers the macros afresh: the walk starts over,
    // and those filed already are passed by.
    if (filed ? link_.Store().ReadAgain() : link_.Store().Refused()) n = 0;
  }

  List.Items.erase(List.Items.begin() + ItemIndex);
  ItemIndex = std::min(ItemIndex, static_cast<int>(List.Items.size()) - 1);
  // A category file that could not be saved has been read again and its
  // entry chosen; else the entry now in the removed one's place is.
  const bool saved = SaveCategories();
  link_.ReleaseSyncFile(saved || changed ? 1 : 0);
  if (saved) Choose(ItemIndex);
}

void CategoryPane::MenuAddCatClick() {
  if (link_.ListEmpty()) return void(Box(kNoMacrosText, "Error"));
  const int n = link_.SelectedMacro();
  if (n <= 0) return void(Box(kNoMacroSelectedText, "Error"));
  if (List.Items.size() <= 2) return void(Box("No categories have been created yet.", "Error"));
  // The macro is taken before the chooser opens, as every opener takes it:
  // one another program removed is refused here, and a file renumbered
  // while the chooser is open files nothing.
  const int at = link_.BeginMacroCommand();
  if (at == 0) return;

  TChooseCategory dialog(owner_, List);
  dialog.ShowModal();
  const auto entry = std::find_if(List.Items.begin(), List.Items.end(), [&](const foundation::TCategory& c) {
    return c.Id != 0 && !dialog.ChosenCategory.empty() && c.Name == dialog.ChosenCategory;
  });
  if (entry == List.Items.end() || link_.FileChangedUnderCommand()) return link_.EndMacroCommand(0);
  const bool written = FileMacro(at, entry->Id);
  link_.EndMacroCommand(written ? 1 : 0);
  if (CurCategory != -1) link_.RefillList();
}

bool CategoryPane::CatListDragOver(int index) const {
  return index >= 0 && index < static_cast<int>(List.Items.size());
}

void CategoryPane::CatListDragDrop(int index) {
  if (!CatListDragOver(index)) return;
  const int n = link_.SelectedMacro();
  if (n <= 0) return;
  if (link_.FileInUse()) return;
  if (!CatListDragOver(index)) return link_.ReleaseSyncFile(0);
  const bool written = FileMacro(n, List.Items[static_cast<std::size_t>(index)].Id);
  if (written) link_.DoWave(kDropSound);
  link_.ReleaseSyncFile(written ? 1 : 0);
  if (CurCategory != -1) link_.RefillList();
}

}  // namespace editor
