// The Quick Wizard joined to the main window: the form's hooks filled from
// the loaders, the answer checks and the build, each given what it needs of
// the main window through its context.
#include "editor/wizard/WizRun.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/DateTime.h"
#include "base/Text1252.h"
#include "editor/activation/HotKeyPicker.h"
#include "editor/commands/KeptText.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizBuild.h"
#include "editor/wizard/WizCaptureRun.h"
#include "editor/wizard/WizChecks.h"
#include "editor/wizard/WizFirstUse.h"
#include "editor/wizard/WizFlow.h"
#include "editor/wizard/WizLoaders.h"
#include "editor/wizard/WizPages.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"

namespace editor::wizard {
namespace {

// Puts what a loader found into the page's controls. A sorted list keeps
// each row with what it stands for, so the row to select is found again by
// both.
void Apply(TQuickWiz& form, const PageLoad& load) {
  for (const auto& [name, list] : load.Lists) {
    form.SetRows(name, list.Items, list.Data);
    if (list.Selected < 0 || list.Selected >= static_cast<int>(list.Items.size())) continue;
    const auto at = static_cast<std::size_t>(list.Selected);
    const std::string& item = list.Items[at];
    const std::string meant = at < list.Data.size() ? list.Data[at] : std::string();
    const std::vector<std::string> items = form.Items(name);
    const std::vector<std::string> data = form.Data(name);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] != item || (i < data.size() ? data[i] : std::string()) != meant) continue;
      if (auto* box = dynamic_cast<forms::ListBox*>(form.Find(name))) box->SetItemIndex(static_cast<int>(i));
      if (auto* combo = dynamic_cast<forms::ComboBox*>(form.Find(name))) combo->SetItemIndex(static_cast<int>(i));
      break;
    }
  }
  for (const auto& [name, text] : load.Texts) {
    forms::Control* c = form.Find(name);
    if (auto* edit = dynamic_cast<forms::Edit*>(c)) edit->SetText(text);
    else if (auto* memo = dynamic_cast<forms::Memo*>(c)) memo->SetText(text);
    else if (auto* label = dynamic_cast<forms::Label*>(c)) label->SetCaption(text);
    else if (auto* combo = dynamic_cast<forms::ComboBox*>(c)) combo->SetText(text);
  }
  for (const std::string& name : load.Choose) {
    forms::Control* c = form.Find(name);
    if (auto* radio = dynamic_cast<forms::RadioButton*>(c)) radio->SetChecked(true);
    else if (auto* box = dynamic_cast<forms::CheckBox*>(c)) box->SetChecked(true);
  }
}

// The symbol grid (laid out by the form as it is built) on the preset symbol.
void SelectSymbolCell(TQuickWiz& form) {
  auto& grid = form.Get<forms::DrawGrid>("P4SymbolGrid");
  grid.SetCol(form.SymbolIndex / 8);
  grid.SetRow(form.SymbolIndex % 8);
}


CheckContext ChecksFor(TQuickWiz& form, MainLink& link) {
  CheckContext c;
  c.Kind = form.WizKind;
  c.Now = [&form] { return form.Ctx().Platform().Clock().Now(); };
  c.KeyUsedGlobally = [&form](int code) {
    return code >= 0 && code < static_cast<int>(form.KeyUsedGlobally.size()) &&
           form.KeyUsedGlobally[static_cast<std::size_t>(code)];
  };
  c.SnipwordInUse = [&link](const std::string& snipword) {
    const std::string wanted = base::UpperCase1252(snipword);
    const int count = std::clamp(link.MacroCount(), 0, static_cast<int>(hook::kMaxMacros));
    const auto& macros = link.Program().Settings.Macros;
    for (int n = 0; n < count; ++n)
      if (!wanted.empty() && base::UpperCase1252(macros[static_cast<std::size_t>(n)].Snipword.View()) == wanted) return true;
    return false;
  };
  c.FileExists = [](const std::string& path) { return foundation::FileExists(path); };
  c.DirExists = [](const std::string& path) { return foundation::DirExists(path); };
  c.Ask = [&form](const std::string& question, const std::string& caption) {
    return form.MessageBox(question, caption, forms::MessageButtons::YesNo) == forms::mrYes;
  };
  return c;
}

// How a page's text meets a character the code page lacks, where it is not
// free text (which asks): a Snipword or prefix is matched against what is
// typed, a title against the windows, a file, folder or program looked for.
commands::KeptField KeptOf(forms::Control& control, const std::string& name) {
  using commands::Keeping;
  static const std::set<std::string> kTitles = {"P8Title", "P33Title", "P37Title", "P40Title"};
  static const std::set<std::string> kPaths = {"P6ProgPath", "P8Path",  "P12Path",  "P23Bit",      "P24Path",
                                               "P25Path",    "P26ProgPath", "P31Path", "P32Path", "P34Path",
                                               "P46FName",   "P49NewName",  "P49Path", "P83FileName", "P86AppNameEdit"};
  if (name == "P3SnipwordName") return {&control, Keeping::Own, std::string(foundation::kSnipwordInvalidText)};
  if (kTitles.count(name)) return {&control, Keeping::Title};
  if (kPaths.count(name)) return {&control, Keeping::Path};
  return {&control};
}

// The texts of the page that its answers take: every edit, memo and combo
// box shown and enabled.
std::vector<commands::KeptField> PageTexts(TQuickWiz& form, int page) {
  std::vector<commands::KeptField> texts;
  if (page < 1 || page > static_cast<int>(WizPages().size())) return texts;
  for (const CtlDesc* d : NamedControls(WizPages()[static_cast<std::size_t>(page - 1)])) {
    if (d->Kind != CtlKind::Edit && d->Kind != CtlKind::Memo && d->Kind != CtlKind::Combo) continue;
    forms::Control* c = form.Find(d->Name);
    if (c && c->Enabled() && c->Widget()->isVisibleTo(c->Widget()->window())) texts.push_back(KeptOf(*c, d->Name));
  }
  return texts;
}

// Shows a refusal and moves the focus; true when the page may be left.
bool Settle(TQuickWiz& form, const std::string& message, const std::string& caption, const std::string& focus) {
  if (!message.empty()) form.MessageBox(message, caption);
  if (!focus.empty())
    if (forms::Control* c = form.Find(focus)) c->SetFocus();
  return false;
}

bool Check(TQuickWiz& form, MainLink& link, int page) {
  // Capture kinds: leaving the sweepstakes instructions starts the entry's capture.
  if (page == 72 && form.WizKind == 18) return DoTheSweep(form, link);
  if (page == 3) form.CheckForGlobals();
  const CheckOutcome outcome = ValidData(page, form, ChecksFor(form, link));
  if (outcome.Refused) return Settle(form, outcome.Refused->Message, outcome.Refused->Caption, outcome.Refused->Focus);
  if (!commands::TextsKept(form, PageTexts(form, page))) return false;
  // A hot key a global macro has may only play in one window.
  if (outcome.Scope == ScopeChoice::GlobalOpen) {
    form.Get<forms::RadioButton>("P7Global").SetEnabled(true);
  } else if (outcome.Scope == ScopeChoice::WindowOnly) {
    auto& global = form.Get<forms::RadioButton>("P7Global");
    if (global.Checked()) form.Get<forms::RadioButton>("P7SpecWin").SetChecked(true);
    global.SetEnabled(false);
  }
  return true;
}

bool Finish(TQuickWiz& form, MainLink& link) {
  const foundation::TSettingsRec& settings = link.Program().Settings;
  const int count = std::clamp(link.MacroCount(), 0, static_cast<int>(hook::kMaxMacros));
  BuildContext c;
  c.SymbolIndex = form.SymbolIndex;
  c.Macros = std::span<const foundation::TMacroSummary>(settings.Macros.data(), static_cast<std::size_t>(count));
  // A capture by example takes its hot key without the reserved-key question.
  c.ReservedKeyRefused = [&form](int code) { return form.WizKind != 7 && activation::CheckBad(form, code); };
  c.ScopeProgram = ChosenProgram(form, "P8InstallBox");
  c.StartProgram = ChosenProgram(form, "P32InstallBox");
  c.IconName = form.IconName;
  c.CaseSensative = settings.CaseSensative;
  c.NoRemove = settings.NoRemove;
  c.Now = form.Ctx().Platform().Clock().Now();
  c.ChosenCommand = form.ChosenCommand;
  WizBuild built = FinishUp(form.WizKind, form, c);
  if (!built.Built) return Settle(form, built.Message, "Error", built.Focus);
  // Capture kinds: the recording's part of the macro (WizCapturePages.cpp).
  if (form.WizKind == 7 && !FinishCapture(form, link, built)) return false;
  if (form.WizKind == 18 && !FinishSweep(form, built)) return false;
  link.CurrentMacro() = std::move(built.Macro);
  form.Result = built.Result;
  return true;
}

}  // namespace

void FillLoaders(TQuickWiz& form, MainLink& link) {
  forms::Context& ctx = form.Ctx();
  platform::Platform& platform = ctx.Platform();
  auto& on = form.Loaders;
  on[3] = [&form, &link] {
    Apply(form, LoadP3(link.Table()));
    const auto used = KeysUsedGlobally(link.Table());
    std::copy(used.begin(), used.end(), form.KeyUsedGlobally.begin());
  };
  on[4] = [&form] {
    const PageLoad load = LoadP4();
    form.SymbolIndex = load.Values.at("SymbolIndex");
    SelectSymbolCell(form);
  };
  // No drive letter is taken on this desktop: every letter may name a connection.
  on[6] = [&form, &platform] { Apply(form, LoadP6({}, platform.NetworkDrives())); };
  on[8] = [&form, &link] { Apply(form, LoadP8(link.InstalledPrograms().Programs())); };
  on[32] = [&form, &link] { Apply(form, LoadP32(link.InstalledPrograms().Programs())); };
  on[9] = [&form, &link] { Apply(form, LoadP9(link.Table(), link.Program().Settings)); };
  on[10] = [&form] {
    const PageLoad load = LoadP10(form.WizKind, form);
    Apply(form, load);
    const auto icon = load.Values.find("P10MySpeed");
    if (icon != load.Values.end() && icon->second == 1) form.LoadInMenuIcon();
    else form.LoadInMainIcon();
  };
  on[14] = [&form] { Apply(form, LoadP14()); };
  on[15] = [&form, &platform] { Apply(form, LoadP15(platform.System())); };
  on[16] = [&form, &platform] { Apply(form, LoadP16(platform.System())); };
  on[18] = [&form] { Apply(form, LoadP18()); };
  on[19] = [&form] { Apply(form, LoadP19()); };
  on[25] = [&form] { Apply(form, LoadP25()); };
  on[28] = [&form, &platform] { Apply(form, LoadP28(platform.DialUp())); };
  on[59] = [&form, &link] { Apply(form, LoadP59(link.Program().Settings)); };
  on[62] = [&form, &link, &platform] {
    const PageLoad load = LoadP62(platform.Windows(), link.Table());
    Apply(form, load);
    form.CaptureStopMacro = load.Values.at("CaptureStopMacro");
  };
  on[50] = [&form, &link] { Apply(form, LoadP50(link.Table(), link.Program().Settings)); };
  on[64] = [&form, &link] { Apply(form, LoadP64(link.Table(), link.Program().Settings)); };
  on[86] = [&form] {
    Apply(form, LoadP86());
    form.P86SetStartTab();
  };
  // The first-use set-up: page 65's first show fills pages 66 to 70 and 74.
  on[65] = [&form, &link] {
    Apply(form, LoadP66(link.Program().Settings));
    P67EnableDisable(form);
    FillFeatureLists(form);
  };
}

WizResult RunQuickWizard(forms::Owner owner, MainLink& link, int kind) {
  TQuickWiz form(owner, link);
  form.WizKind = kind;
  FillLoaders(form, link);
  form.ValidData = [&form, &link](int page) { return Check(form, link, page); };
  form.FinishUp = [&form, &link] { return Finish(form, link); };
  // The first-use set-up builds no macro: its Finish saves the settings (WizFirstUse.cpp).
  if (kind == kFirstUseKind) form.FinishUp = [&form, &link] { return FinishFirstUse(form, link); };
  if (form.ShowModal() != forms::mrOk) return {};
  return form.Result;
}

}  // namespace editor::wizard
