/*
 * Puts a shortcut for the selected macro on the desktop, in two stages. The click handler first
 * checks that the macro can be found by its nickname: one must be there, and no other macro may
 * share it. The second stage then reads the full record, picks a picture, and hands the finished
 * shortcut to the platform's shell. Macro numbers count from 1 throughout, while the settings
 * array counts from 0.
 */
#include "editor/main/DesktopLink.h"

#include <algorithm>

#include "foundation/FileAssociation.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "foundation/ProgramData.h"
#include "foundation/Utils.h"

namespace editor {

void MenuOnDesktopClick(forms::Owner owner, MainLink& link) {
  if (link.ListEmpty()) return;
  const int n = link.SelectedMacro();
  const auto& macros = link.Program().Settings.Macros;
  // The count is held within the settings array, so no index below can run past its end.
  const int count = std::clamp(link.MacroCount(), 0, static_cast<int>(macros.size()));
  if (n <= 0 || n > count) return;
  const std::string nickname(macros[static_cast<std::size_t>(n - 1)].Nickname.View());
  forms::Context& ctx = owner.Ctx();
  // Trimming serves only this test, so a nickname of blanks counts as none; the comparison and the
  // shortcut use the nickname untrimmed.
  if (foundation::TrimStr(nickname).View().empty())
    return void(ctx.MessageBox(kDesktopNoNicknameText, "Error", forms::MessageButtons::Ok, forms::MessageIcon::None,
                               owner.OwnerForm()));
  for (int other = 1; other <= count; ++other) {
    if (other != n && macros[static_cast<std::size_t>(other - 1)].Nickname.View() == nickname)
      return void(ctx.MessageBox(kDesktopSameNicknameText, "Error", forms::MessageButtons::Ok,
                                 forms::MessageIcon::None, owner.OwnerForm()));
  }
  DoTheLink(owner, link, nickname, n);
}

void DoTheLink(forms::Owner owner, MainLink& link, std::string_view nickname, int n) {
  forms::Context& ctx = owner.Ctx();
  const auto box = [&](std::string_view text, std::string_view caption) {
    ctx.MessageBox(text, caption, forms::MessageButtons::Ok, forms::MessageIcon::None, owner.OwnerForm());
  };
  foundation::TMacroRec rec;
  if (!link.ReadMacro(n, rec)) {
    if (!link.Store().Refused()) box("The macro could not be read from the macro file.", "Error");
    return;
  }

  const foundation::TProgramContext& program = link.Program();
  // The macro's own picture, or the program's where it has none.
  std::string icon =
      foundation::ProgramDataDir(ctx.Platform().Processes()) + "/" + std::string(foundation::kLoomRunIcon);
  // "MAIN" and "MENU" keep the program's picture. Any other name must be a plain file name, so the
  // path built from it stays in the Icons folder.
  const std::string_view iconName = rec.IconName.View();
  if (iconName != "MAIN" && iconName != "MENU" && foundation::IsPlainFileName(iconName) &&
      foundation::FileExists(program.InProgDir("Icons/" + std::string(iconName))))
    icon = program.InProgDir("Icons/" + std::string(iconName));
  if (!foundation::FileExists(icon)) icon.clear();

  platform::DesktopShortcut shortcut;
  shortcut.Name = std::string(nickname);
  shortcut.Program = ctx.Platform().Processes().ExecutableDir() + "/" + std::string(foundation::kLoomRunProgram);
  shortcut.Args = {"/A" + std::string(nickname)};
  shortcut.Icon = icon;
  shortcut.WorkDir = program.ProgDir;
  // An empty string means success; otherwise the text is the reason shown to the user.
  const std::string failure = ctx.Platform().Shell().PlaceOnDesktop(shortcut);
  if (!failure.empty()) return box("The desktop icon could not be added.  " + failure, "Error");
  box(kDesktopAddedText, "");
}

}  // namespace editor
