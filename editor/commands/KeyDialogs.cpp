/*
 * Describes two dialogs in which each radio button stands for one finished command, so there are
 * no values to check. Kinds are counted up in list order, and KeyBridges offers both dialogs as
 * rows.
 */
#include "editor/commands/KeyDialogs.h"

namespace editor::commands {

TDoKeyUpDown::TDoKeyUpDown(forms::Owner owner) : CommandDialog(owner, "Keys Up Or Down", 330, 140) {
  HelpKeyword = "Keys Up Or Down";
  DialogDescription d;
  int kind = 1;
  // The order sets the kinds, from 1 for CtrlDown to 8 for WinUp. The first entry names the pair
  // type, which the bare braces after it then take.
  for (auto [radio, id] : {std::pair{&CtrlDown, TokenId::CtlD}, {&CtrlUp, TokenId::CtlU}, {&AltDown, TokenId::AltD},
                           {&AltUp, TokenId::AltU}, {&ShiftDown, TokenId::ShfD}, {&ShiftUp, TokenId::ShfU},
                           {&WinDown, TokenId::WinD}, {&WinUp, TokenId::WinU}})
    d.Choices.emplace_back(radio, kind++, std::vector<TokenId>{id});
  d.KindOutput = &Kind;
  d.Focus = &CtrlDown;
  d.NoChoiceCloses = true;
  Describe(std::move(d));
}

TDoToggleKeys::TDoToggleKeys(forms::Owner owner) : CommandDialog(owner, "Toggle Keys", 330, 120) {
  HelpKeyword = "Toggle Keys";
  DialogDescription d;
  int kind = 1;
  for (forms::RadioButton* radio : {&CapsOn, &CapsOff, &NumOn, &NumOff, &ScrollOn, &ScrollOff}) {
    Choice c{radio, kind, {TokenId::Tog}};
    // The same number serves as the choice's kind and its lock state, so ScrollOn is 5 in both.
    // The increment has to come after both uses.
    c.Bindings = {bind::Constant("lock", kind++)};
    d.Choices.push_back(std::move(c));
  }
  d.KindOutput = &Kind;
  d.Focus = &CapsOn;
  // Nothing checked builds no token: a lock state of 0 means nothing to the player.
  d.NoChoiceCloses = true;
  Describe(std::move(d));
}

std::vector<BridgeRow> KeyBridges() {
  return {DialogRow<TDoKeyUpDown>({39, 40, 41, 42}), DialogRow<TDoToggleKeys>({152, 153, 154})};
}

}  // namespace editor::commands
