#pragma once
// What the player's device, network and e-mail commands need of the player
// that runs them: LoomRun's main window implements it. The commands take
// their arguments from the script text and report through it, so they hold
// no state of their own beyond TDeviceState.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/Context.h"
#include "foundation/MidiMixer.h"
#include "foundation/Settings.h"
#include "platform/Platform.h"

namespace forms {
class Form;
}  // namespace forms

namespace foundation {
class TProgramContext;
}  // namespace foundation

namespace player {

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  virtual platform::Platform& Desktop() = 0;
  // Who owns the run-time windows.
  virtual forms::Owner RunTimeOwner() = 0;
  virtual const foundation::TSettingsRec& Settings() = 0;
  // The folder of the program's own files (KLRAS.INI).
  virtual std::string ProgDir() = 0;
  // The text with its text-variable references replaced.
  virtual std::string Expand(std::string_view text) = 0;

  virtual bool LogErrors() = 0;
  virtual bool ShowErrors() = 0;
  // The user asked the play to stop (the tray's abort): a command that
  // waits on something outside ends its wait.
  virtual bool Aborted() = 0;
  virtual void LogError(std::string_view text) = 0;
  // The stay-on-top message box and the scrolling text window.
  virtual void DoAMessage(std::string_view caption, std::string_view text) = 0;
  virtual void MyMessage(std::string_view caption, std::string_view text) = 0;
  // A message-pumping wait that ignores the speed factor.
  virtual void PauseForNoSpeed(std::uint32_t ms) = 0;
  // The application window shown for a run-time window, and hidden again
  // (with the main form) afterwards: the two bracket the windows a command
  // shows over the play, and once they have gone the play's next key waits
  // for the window the macro types into to have the keyboard again.
  virtual void ShowApplication(bool show) = 0;
  // Brings a run-time window to the front before it is shown.
  virtual void SetMainWin(forms::Form& form) = 0;

  // The player's error convention: logged when LogErrors, shown when ShowErrors.
  void ReportError(std::string_view caption, std::string_view text) {
    if (LogErrors()) LogError(text);
    if (ShowErrors()) DoAMessage(caption, text);
  }
};

// What the device commands keep between commands of one LoomRun.
struct TDeviceState {
  std::unique_ptr<foundation::TMidiMixer> Mixer;  // created on first use
  bool AudioMuted = false, MidiMuted = false;
  std::string CDDrive;
  bool CDDriveKnown = false;
  bool VideoWindowOpen = false;
};

// How the play goes on after a command.
enum class CommandEnd { Continue, EndText };

struct CommandResult {
  CommandEnd End = CommandEnd::Continue;
  std::size_t Next = 0;  // the position after the command's text
};

class TPlayer;

// The commands' host over LoomRun's player.
class TPlayerCommandHost final : public CommandHost {
 public:
  TPlayerCommandHost(TPlayer& player, forms::Context& forms, foundation::TProgramContext& program)
      : player_(player), forms_(forms), program_(program) {}
  platform::Platform& Desktop() override;
  forms::Owner RunTimeOwner() override { return forms_; }
  const foundation::TSettingsRec& Settings() override;
  std::string ProgDir() override;
  std::string Expand(std::string_view text) override;
  bool LogErrors() override;
  bool ShowErrors() override;
  bool Aborted() override;
  void LogError(std::string_view text) override;
  void DoAMessage(std::string_view caption, std::string_view text) override;
  void MyMessage(std::string_view caption, std::string_view text) override;
  void PauseForNoSpeed(std::uint32_t ms) override;
  // The player's windows need no application window or foreground trick of
  // their own (the form layer brings a modal window to the front): the
  // bracket is the player's windows over the play.
  void ShowApplication(bool show) override;
  void SetMainWin(forms::Form&) override {}

 private:
  TPlayer& player_;
  forms::Context& forms_;
  foundation::TProgramContext& program_;
};

}  // namespace player
