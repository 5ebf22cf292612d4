#pragma once
// Choosing a macro's or menu's picture: the file is copied into the data
// folder's "Icons" folder, where the macro record names it by a name of at
// most 12 characters. Every dialog with an icon button uses this one routine,
// so a record never names a picture that is not there.
#include <string>
#include <string_view>

namespace editor {

inline constexpr std::size_t kMaxIconName = 12;
inline constexpr std::string_view kIconTypeText = "Invalid file type selected.";
inline constexpr std::string_view kIconOpenText = "Icon could not be opened.";

// The outcome: the name for `IconName`, or the message (caption "Error") and
// no name.
struct IconChoice {
  std::string IconName;
  std::string Error;
};

// `progDir` the data folder, `picture` the chosen file (1252 paths). A
// picture that already lies in the Icons folder under a short enough name is
// used where it is; any other is copied there under its own name shortened
// to fit, with a number in place of its last characters when a different
// file has that name already. An identical file of that name is used as it is.
IconChoice ChooseIcon(std::string_view progDir, std::string_view picture);

}  // namespace editor
