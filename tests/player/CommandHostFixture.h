/*
 * Lets a test run a single system, network or e-mail command and look at its result and side
 * effects. TestPlayer answers what a command asks of its host from plain fields that the test sets
 * beforehand, and collects what the command reports in lists the test reads afterwards. Device
 * state and these records last for the whole test, so a later command sees what an earlier one
 * left.
 */
#pragma once
// A player for the command routines on the simulated desktop: LoomRun's main
// form under a test host, the error log and every message window recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/Forms.h"
#include "platform/sim/SimDesktop.h"
#include "player/CommandHost.h"
#include "player/DeviceCommands.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace player {

struct ShownMessage {
  std::string Window;  // "DoAMessage" or "MyMessage"
  std::string Caption, Text;
  friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

// GoogleTest prints a failed comparison through this operator; without it the message would show
// raw bytes.
inline std::ostream& operator<<(std::ostream& os, const ShownMessage& m) {
  return os << m.Window << "(" << m.Caption << ", " << m.Text << ")";
}

class TestMainForm : public forms::Form {
 public:
  explicit TestMainForm(forms::Owner owner) : Form(owner) { Created(); }
};

class TestPlayer : public CommandHost {
 public:
  TestPlayer(platform::Platform& desktop, forms::Context& context, std::string progDir)
      : desktop_(desktop), main_(context), progDir_(std::move(progDir)) {}

  platform::Platform& Desktop() override { return desktop_; }
  forms::Owner RunTimeOwner() override { return main_; }
  const foundation::TSettingsRec& Settings() override { return settings; }
  std::string ProgDir() override { return progDir_; }
  std::string Expand(std::string_view text) override {
    std::string out(text);
    // The search starts again from the front after each replacement, so TextVariable1 must not
    // contain %T1% itself. With "ab" in it, "x%T1%y" becomes "xaby".
    for (std::size_t at; (at = out.find("%T1%")) != std::string::npos;) out.replace(at, 4, TextVariable1);
    return out;
  }
  bool LogErrors() override { return logErrors; }
  bool ShowErrors() override { return showErrors; }
  bool Aborted() override { return aborted; }
  void LogError(std::string_view text) override { ErrorLog.emplace_back(text); }
  void DoAMessage(std::string_view caption, std::string_view text) override {
    Shown.push_back({"DoAMessage", std::string(caption), std::string(text)});
  }
  void MyMessage(std::string_view caption, std::string_view text) override {
    Shown.push_back({"MyMessage", std::string(caption), std::string(text)});
  }
  // Adds up the requested milliseconds without waiting or moving the simulated clock.
  void PauseForNoSpeed(std::uint32_t ms) override { Paused += ms; }
  void ShowApplication(bool show) override { ApplicationShown.push_back(show); }
  void SetMainWin(forms::Form&) override {}

  foundation::TSettingsRec settings;
  bool logErrors = false, showErrors = true, aborted = false;
  std::string TextVariable1;
  std::vector<std::string> ErrorLog;
  std::vector<ShownMessage> Shown;
  std::vector<bool> ApplicationShown;
  std::uint32_t Paused = 0;

 private:
  platform::Platform& desktop_;
  TestMainForm main_;
  std::string progDir_;
};

class CommandTest : public ::testing::Test {
 protected:
  // Runs the script's one command; the position after it.
  CommandResult Run(std::string_view script) {
    // A group that does not know the command gives no value, and the next one is tried. If none
    // takes it, the test fails but goes on with a default result.
    std::optional<CommandResult> r = RunSystemCommand(player, state, script, 0);
    if (!r) r = RunNetworkCommand(player, state, script, 0);
    if (!r) r = RunEmailCommand(player, state, script, 0);
    EXPECT_TRUE(r.has_value()) << script;
    return r.value_or(CommandResult{});
  }
  std::vector<std::string> Calls() { return desktop.Effects().DeviceCalls(); }

  // The order of these members matters: each is built from earlier ones, and they are destroyed in
  // reverse.
  testsupport::TempFolder dir;
  platform::sim::Desktop desktop{dir.Path()};
  platform::sim::Program& program = desktop.AddProgram("LoomRun");
  forms::TestHost host;
  forms::Context context{program, host};
  TestPlayer player{program, context, dir.Path()};
  TDeviceState state;
};

}  // namespace player
