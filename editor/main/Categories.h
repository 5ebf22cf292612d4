#pragma once
// The categories pane: the user's categories of the open macro file, the one
// whose macros the list shows, and the commands that create, rename and
// remove categories and file a macro in one. The main window draws the list
// box from `List` and hands the pane's clicks and drops to it.
//
// Every change takes the network lock, so that two users sharing the file
// never write the category file over each other, and a removed category's
// macros become unassigned under the same lock: its number is then free and
// a later category that takes it adopts no stray macros.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/main/MainLink.h"
#include "foundation/CompanionFiles.h"
#include "forms/Forms.h"

namespace editor {

inline constexpr std::string_view kDropSound = "FLOOP.WAV";

class CategoryPane {
 public:
  CategoryPane(forms::Owner owner, MainLink& link);

  foundation::TCategoryList List;
  // The selected entry of the list box (-1: none).
  int ItemIndex = 0;
  // -1 while " *All Categories* " is chosen, else the chosen entry's id.
  std::int32_t CurCategory = -1;

  // The category file of the current macro file; the first entry chosen.
  // Runs whenever the macro file is opened or reloaded.
  void Load();
  // The category file read again: the category shown stays chosen where the
  // file still holds it, else every macro is shown.
  void Reload();

  void CatListClick(int index);
  void CatNewClick();
  void CatRenameClick();
  void CatRemoveClick();
  void MenuAddCatClick();
  // A macro of the grid may be dropped on an existing entry.
  bool CatListDragOver(int index) const;
  // Files the grid's current macro in the entry's category; the fixed
  // entries make it unassigned.
  void CatListDragDrop(int index);

 private:
  std::optional<std::string> CatFileName() const;
  // Writes the category file; on failure tells the user and takes the list
  // back from the file, so it shows what is stored.
  bool SaveCategories();
  // After the list was read again: the category shown stays chosen where the
  // list holds it; else every macro is shown.
  void KeepChosen();
  // The entry `index` becomes the chosen one, and the macro list shows its
  // macros: what the list box highlights, the list shows and the commands
  // act on are one entry.
  void Choose(int index);
  // The selected entry, when it is one of the user's; else tells why not.
  bool UserEntrySelected(std::string_view action);
  // Writes macro n with `category`; false when it could not.
  bool FileMacro(int n, std::int32_t category);
  std::int32_t NextCategoryId();
  forms::ModalResult Box(std::string_view text, std::string_view caption,
                         forms::MessageButtons buttons = forms::MessageButtons::Ok);

  forms::Owner owner_;
  MainLink& link_;
};

}  // namespace editor
