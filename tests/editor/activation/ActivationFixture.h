#pragma once
// The activation dialogs' world: a file with the five SYSTEM macros (titles
// "1" … "5") and a few macros of ours, a key sent to the field that holds
// the entry, and the boxes shown, one line each.
#include <string>
#include <vector>

#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "hook/EventEngine.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::activation::testing {

inline int Code(std::string_view name) { return foundation::HotKeyCodeOfName(name); }

inline foundation::TMacroRec Macro(int activation, foundation::TScopeCode scope, std::string_view snipword = {},
                                   std::string_view title = {}) {
  foundation::TMacroRec r = foundation::NewMacro();
  r.Activation = static_cast<foundation::TActivationCode>(activation);
  r.Scope = scope;
  r.Snipword = snipword;
  r.Title = title;
  r.Active = 1;
  r.IconName = "MAIN";
  return r;
}

// System macros for the commands of `titles`, macro n holding Ctrl+Shift+F<n>.
inline std::vector<foundation::TMacroRec> SystemMacros(std::string_view titles = "12345") {
  std::vector<foundation::TMacroRec> all;
  for (const char t : titles)
    all.push_back(Macro(Code("Ctrl+Shift+F" + std::string(1, static_cast<char>('1' + all.size()))),
                        foundation::scSystem, {}, std::string(1, t)));
  return all;
}

class ActivationTest : public LinkFixture {
 protected:
  // A key pressed while a key field holds the entry: the hook library's
  // message to the window registered.
  void Press(int code) {
    const auto window = static_cast<platform::Hwnd>(glob->Get(hook::gd::HotKeyEntryWindow));
    ASSERT_NE(glob->Get(hook::gd::HotKeyEntrySet), 0) << "no field holds the entry";
    program.Windows().PostMessage(window, hook::lmHotKeyEntry, static_cast<platform::WParam>(code), 0);
    program.Windows().ProcessMessages();
  }
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> boxes = Boxes();
    host.ClearMessages();
    return boxes;
  }
};

}  // namespace editor::activation::testing
