/*
 * Stands in for the main window so that a dialog can run without one. Macro records, settings and
 * the table image are real objects over a temporary folder, so what a dialog saves can be read
 * back, while requests to the window or the player mostly just become lines in a log. A test
 * usually registers a handler for the modal dialog, runs it, and then compares the logs, the
 * message boxes and the files.
 */
#pragma once
// A main window for the editor's dialogs: the settings of a fresh data
// folder, a macro file with its store, a network lock that a test can make
// refuse, and a log of what the dialogs asked of the window, in order.
#include <gtest/gtest.h>

#include <QPixmap>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/commands/Pickers.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/ProfileFile.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace editor {

// Being fixture and MainLink in one, it lets a test hand *this to a dialog and then read the logs
// directly.
class LinkFixture : public ::testing::Test, public MainLink {
 public:
  LinkFixture() {
    ctx.SaveAllowed = true;
    // Reports go into the same log as the lock and release calls, so a test can check which came
    // first.
    ctx.ReportError = [this](std::string_view m) { Calls.push_back("report " + std::string(m)); };
    // Creates the data folder on the way, which the macro file below needs as well.
    std::filesystem::create_directories(temp.File("data/Icons"));
    ctx.Settings.CurrentFile = temp.File("data/MACROS.KLX");
    // Written in the same "code/argument" form as PostToPlayer, so messages from the store and
    // from the dialogs compare alike, as in "1/0".
    store.Tell = [this](std::uint32_t code, std::int32_t arg) {
      Posts.push_back(std::to_string(code) + "/" + std::to_string(arg));
    };
  }

  // The file holds these records, loaded as the editor loads its file.
  void UseMacros(const std::vector<foundation::TMacroRec>& recs) {
    // The file must be written before the store loads it. Posts is cleared last, so that messages
    // sent by the loading are not taken for the dialog's; Calls is left as it was.
    temp.Write("data/MACROS.KLX", testsupport::MacroFileBytes(recs));
    store.LoadMacroFile(ctx.Settings.CurrentFile.View());
    Posts.clear();
  }
  foundation::TMacroRec FileRecord(int n) {
    foundation::TMacroRec rec;
    // A record that cannot be read fails the test but still returns a default one.
    EXPECT_TRUE(store.GetMacroRec(n, rec));
    return rec;
  }

  foundation::TProgramContext& Program() override { return ctx; }
  void PostToPlayer(foundation::TRunCommand code, std::int32_t arg) override {
    Posts.push_back(std::to_string(static_cast<int>(code)) + "/" + std::to_string(arg));
  }
  void NetworkSettingsApplied(bool autoSyncBefore, bool networkBefore) override {
    // Logs the settings as they were before the change: "sync+net" when both were on, "nosync-net"
    // when both were off.
    Applied.push_back(std::string(autoSyncBefore ? "sync" : "nosync") + (networkBefore ? "+net" : "-net"));
  }
  void ShowMailLog() override { ++MailLogs; }
  foundation::TMacroStore& Store() override { return store; }
  int MacroCount() override { return glob->Get(hook::gd::MacroCount); }
  bool FileInUse() override {
    // Logged before the answer, so a refused attempt shows too. True means the file is taken;
    // LockRefused stays in force until the test resets it.
    Calls.push_back(LockRefused ? "lock refused" : "lock");
    return LockRefused;
  }
  void ReleaseSyncFile(int changed) override { Calls.push_back("release " + std::to_string(changed)); }
  bool ListEmpty() override { return MacroCount() == 0; }
  int SelectedMacro() override { return Selected; }
  void RefillList() override { Calls.push_back("refill"); }
  ListLayout CurrentLayout() override { return Layout; }
  void AppearanceApplied(bool showCategoryBefore) override {
    Calls.push_back(std::string("appearance ") + (showCategoryBefore ? "shown before" : "hidden before"));
  }
  void SortApplied() override { Calls.push_back("sorted"); }
  ProgramCache& InstalledPrograms() override { return Installed; }
  void DoWave(std::string_view file) override { Calls.push_back("wave " + std::string(file)); }
  const QPixmap& DefaultIcon(bool menu) override { return menu ? menuIcon : mainIcon; }
  // Qualified, because the plain name would find this member, which takes one argument.
  IconChoice ChooseIcon(std::string_view picture) override { return editor::ChooseIcon(ctx.ProgDir, picture); }
  // The activation dialogs: the table image, the buffer, key entry and new macros.
  const hook::TGlobData& Table() override { return *glob; }
  foundation::TMacroRec& CurrentMacro() override { return CurMacro; }
  void SetSecWind(platform::Hwnd window, bool on) override {
    glob->Set(hook::gd::HotKeyEntryWindow, window);
    // Both arms are bytes, so the conditional is a byte as well; plain 1 and 0 would make it an
    // int, which the braces refuse to narrow.
    glob->Set(hook::gd::HotKeyEntrySet, std::uint8_t{on ? std::uint8_t{1} : std::uint8_t{0}});
    Calls.push_back(std::string("entry ") + (on ? "on" : "off"));
  }
  void NewMacro() override { CurMacro = foundation::NewMacro(); }
  bool AppendNewMacro() override {
    Calls.push_back("append");
    // The table's count rises before the record is written, and the result tells of the write
    // alone.
    glob->Set(hook::gd::MacroCount, MacroCount() + 1);
    return store.PutMacroRec(-1, CurMacro, true);
  }
  void SetMacroActivation(int macro, std::uint16_t activation) override {
    glob->Set(hook::gd::MacroActivation, macro, activation);
    PostToPlayer(foundation::TRunCommand::ReadItem, macro);
  }
  // Only logged: SelectedMacro goes on returning what the test put in Selected.
  void SelectMacro(int macro) override { Calls.push_back("select " + std::to_string(macro)); }
  void SetHotKeys() override { Calls.push_back("hot keys"); }
  void HearSingleMacroPlays(std::function<void(std::int64_t)> listener) override {
    SingleMacroListener = std::move(listener);
  }
  // LoomRun's word on a single-macro file, as the main window passes it on.
  void PlayerSays(foundation::TSingleMacroPlay what) {
    // Calls a copy, so a listener may replace or clear the stored one while it runs. With no
    // listener set, nothing happens.
    if (const auto listener = SingleMacroListener) listener(what);
  }

  // "Selec&t" on a macro window's Properties page: the picker, answered
  // with `name`, binds the macro to that window or program.
  void SelectScopeTarget(forms::Button& select, std::string name) {
    // The handler must be in place before the click that opens the picker. It sets the title and
    // the result itself, without pressing the picker's OK button.
    host.OnModal<commands::TDoSpecWind>([name](commands::TDoSpecWind& p) {
      p.TitleText = name;
      p.SetModalResult(forms::mrOk);
    });
    select.Click();
  }

  std::string Ini() const { return temp.Read("KLOOM.INI"); }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    // Gives "caption: text", for example "Error: Incorrect Password Entered."
    for (const auto& m : host.Messages()) out.push_back(m.Caption + ": " + m.Text);
    return out;
  }

  // Members are built in this order and destroyed in reverse. The store takes the context, the
  // table, the hook library and the clock, so it has to stay below them.
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  forms::TestHost host;
  forms::Context context{program, host};
  testsupport::TempFolder temp;
  platform::ProfileFile profile{temp.Path()};
  const foundation::TScreenMetrics screen = foundation::ScreenMetricsOf({1024, 768});
  foundation::TProgramContext ctx{profile, temp.File("data"), screen};
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  foundation::TMacroStore store{ctx, *glob, *klx, program.Clock(), foundation::TStoreRole::Editor};
  QPixmap mainIcon{32, 32}, menuIcon{32, 32};
  // No folder to scan: no program is installed on the test host.
  ProgramCache Installed{[](const char*) { return std::optional<std::string>("/nonexistent"); }};

  // Order is kept within each log but not between them: a post and a call cannot be told apart in
  // time.
  std::vector<std::string> Posts;
  std::vector<std::string> Applied;
  std::vector<std::string> Calls;
  int MailLogs = 0;
  bool LockRefused = false;
  int Selected = 0;
  foundation::TMacroRec CurMacro;
  ListLayout Layout{155, 239, 138, 0};
  std::function<void(std::int64_t)> SingleMacroListener;
};

}  // namespace editor
