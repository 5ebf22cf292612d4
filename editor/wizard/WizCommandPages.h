#pragma once
// What the command pages open beside the command dialogs: the choice between
// the three kinds of variable a macro can set, asked before the dialog of
// that kind opens.
#include "forms/Forms.h"

namespace editor::wizard {

class VariableChooser : public forms::Form {
 public:
  explicit VariableChooser(forms::Owner owner);

  forms::Label Prompt{*this, "Which kind of variable would you like to set?", {8, 8, 300, 17}};
  forms::RadioButton StringVars{*this, "Set &Text String Variables", {16, 32, 260, 20}};
  forms::RadioButton IntegerVars{*this, "Set &Integer Variables", {16, 56, 260, 20}};
  forms::RadioButton DecimalVars{*this, "Set &Decimal Variables", {16, 80, 260, 20}};
  forms::Button OkButton{*this, "&Ok", {60, 114, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {160, 114, 80, 25}};

  // The command kind of the set-variable dialog chosen; 0 after Cancel.
  int ChosenKind = 0;
};

}  // namespace editor::wizard
