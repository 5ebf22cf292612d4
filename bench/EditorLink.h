#pragma once
// The editor's macro store on the simulated desktop, and the little of the
// main window that the benchmarked dialogs ask for: the main window's link
// as a benchmark needs it, with the append the main window does.
#include <QPixmap>

#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "bench/NoHost.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "forms/Context.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace bench {

struct EditorLink : editor::MainLink {
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  NoHost host;
  forms::Context context{program, host};
  foundation::TScreenMetrics screen{};
  std::unique_ptr<foundation::TProgramContext> ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  std::unique_ptr<foundation::TMacroStore> store;
  QPixmap icon{32, 32};
  editor::ProgramCache installed{[](const char*) { return std::optional<std::string>("/nonexistent"); }};
  foundation::TMacroRec cur;
  int posted = 0;

  // The store over the macro file `file` of the data folder `folder`, loaded.
  void OpenStore(const std::string& folder, const std::string& file) {
    ctx = std::make_unique<foundation::TProgramContext>(program.Profile(), folder, screen);
    ctx->SaveAllowed = true;
    ctx->Settings.CurrentFile = file;
    store = std::make_unique<foundation::TMacroStore>(*ctx, *glob, *klx, program.Clock(),
                                                      foundation::TStoreRole::Editor);
    // As the main window wires it: what the store tells goes to LoomRun.
    store->Tell = [this](std::uint32_t code, std::int32_t arg) {
      PostToPlayer(static_cast<foundation::TRunCommand>(code), arg);
    };
    store->LoadMacroFile(file);
  }

  foundation::TProgramContext& Program() override { return *ctx; }
  void PostToPlayer(foundation::TRunCommand, std::int32_t) override { ++posted; }
  void NetworkSettingsApplied(bool, bool) override {}
  void ShowMailLog() override {}
  foundation::TMacroStore& Store() override { return *store; }
  int MacroCount() override { return glob->Get(hook::gd::MacroCount); }
  bool FileInUse() override { return false; }
  void ReleaseSyncFile(int) override {}
  bool ListEmpty() override { return false; }
  int SelectedMacro() override { return 0; }
  void RefillList() override {}
  ListLayout CurrentLayout() override { return {}; }
  void AppearanceApplied(bool) override {}
  void SortApplied() override {}
  editor::ProgramCache& InstalledPrograms() override { return installed; }
  void DoWave(std::string_view) override {}
  const QPixmap& DefaultIcon(bool) override { return icon; }
  editor::IconChoice ChooseIcon(std::string_view) override { return {}; }
  const hook::TGlobData& Table() override { return *glob; }
  foundation::TMacroRec& CurrentMacro() override { return cur; }
  void SetSecWind(platform::Hwnd, bool) override {}
  void NewMacro() override {}
  // The main window's append: the count raised and pushed, LoomRun told, the record written.
  bool AppendNewMacro() override {
    glob->Set(hook::gd::MacroCount, MacroCount() + 1);
    klx->KlxUpNumKeys(*glob);
    PostToPlayer(foundation::TRunCommand::ReadGroup, hook::ggMacroCount);
    return store->PutMacroRec(-1, cur, true);
  }
  int AppendNewMacros(std::vector<foundation::TMacroRec> recs) override {
    return store->AppendMacroRecs(std::move(recs), true);
  }
  void SetMacroActivation(int, std::uint16_t) override {}
  void SelectMacro(int) override {}
  void SetHotKeys() override {}
};

}  // namespace bench
