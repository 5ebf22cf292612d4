#include "editor/wizard/WizRun.h"

#include "editor/main/MainLink.h"
#include "editor/wizard/QuickWiz.h"

namespace editor::wizard {

WizResult RunQuickWizard(forms::Owner owner, MainLink& link, int kind) {
  TQuickWiz form(owner, link);
  form.WizKind = kind;
  if (form.ShowModal() != forms::mrOk) return {};
  return form.Result;
}

}  // namespace editor::wizard
