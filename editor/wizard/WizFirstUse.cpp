// The first-use set-up: its page handlers and its Finish, which saves the
// answers as the program's settings instead of building a macro.
#include "editor/wizard/WizFirstUse.h"

#include <initializer_list>
#include <span>
#include <string>

#include "base/Number.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/MainLink.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizWiring.h"
#include "foundation/CommandCodes.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"

namespace editor::wizard {

namespace {

using foundation::TRunCommand;

// Page 70: some of what the program does, one item a line.
constexpr std::string_view kFeatures1[] = {
    "Type text, symbols && keystrokes", "Paste Text and Graphics", "Type Date (Current, Past or Future)",
    "Type the current time", "Perform mouse movements and clicks", "Connect Network Drives", "Dial-Up Networking",
    "Change speaker volume && balance", "Play, pause, stop audio CD", "Select Default Printers",
    "Select Screen Resolution", "Resize and Position Windows", "Minimize && Maximize Windows",
    "Tile, Cascade, Minimize Desktop", "Process Text and ASCII Delimited Files", "Run Control Panel Applets",
    "Log Messages and Errors To Files"};
constexpr std::string_view kFeatures2[] = {
    "Reboot, Logoff, Shutdown", "Activate Windows", "Launch Programs", "Launch Web Sites", "Initiate Web Downloads",
    "Send E-Mail && Attachments", "Copy, Delete && Rename Files", "Create or change folders",
    "Open Explorer to a folder", "Turn Screen Saver Off && On", "Set the desktop wallpaper", "Display Text Messages",
    "Pause macros with messages", "Play a video clip or sound", "Assign and Prompt for Variables",
    "Use conditionals in your Macros", "Prompt with Questions or Menus"};

// The wizard's labels break their lines with a line feed, then a carriage return.
std::string Lines(std::span<const std::string_view> items) {
  std::string text;
  for (std::string_view item : items) {
    if (!text.empty()) text += "\n\r";
    text += item;
  }
  return text;
}

std::string Trimmed(const WizAnswers& answers, std::string_view control) {
  return commands::TrimBlanks(answers.Text(control));
}

// The first choice of `choices` that is chosen gives its value; none, `otherwise`.
std::int32_t ChoiceValue(const WizAnswers& answers, std::initializer_list<std::pair<std::string_view, std::int32_t>> choices,
                         std::int32_t otherwise) {
  for (const auto& [control, value] : choices)
    if (answers.Chosen(control)) return value;
  return otherwise;
}

// The welcome page's box: the set-up is offered at the next start only while
// it is not ticked. Saved at once, whatever becomes of the rest of the wizard.
void P65ShowClick(TQuickWiz& form, MainLink& link) {
  foundation::TProgramContext& program = link.Program();
  const bool offer = !form.Chosen("P65Show");
  // Ticked from code as the form opens with the setting already off: nothing to save.
  if (program.Settings.FirstUse == offer) return;
  program.Settings.FirstUse = offer;
  // A section that could not be written was reported by its saver.
  if (foundation::SaveMiscSettings(program)) link.PostToPlayer(TRunCommand::ReadMiscSettings);
}

}  // namespace

void TakeFirstUseSettings(const WizAnswers& answers, foundation::TSettingsRec& s) {
  s.SolitaryUsage = answers.Chosen("P66Solitary");
  // 2 matches the case exactly, 3 minds no case: what the Snipword options
  // and LoomRun's matcher mean by these numbers.
  s.CaseSensative = answers.Chosen("P66CaseSense") ? 2 : 3;
  s.UseSuffix = !answers.Chosen("P66UsePrefix");
  s.PrefixKeys = std::string_view(Trimmed(answers, "P66PrefixKeys")).substr(0, 2);

  s.CaptureKeys = answers.Chosen("P67DoKey");
  s.CaptureMouse = answers.Chosen("P67DoMouse");
  s.CaptureTime = answers.Chosen("P67DoTime");
  s.CaptureClicksOnly = answers.Chosen("P67ClicksOnly");
  s.CaptureRelativeToScreen = ChoiceValue(answers, {{"P67ToScreen", 1}, {"P67ToWindow", 2}}, 3);
  s.CaptureSpeed = ChoiceValue(answers, {{"P67QuadSpeed", 4}, {"P67DoubleSpeed", 3}, {"P67HalfSpeed", 2}}, 1);

  const bool network = answers.Chosen("P68Network");
  s.NetworkMode = network;
  s.AutoSync = network;
  s.SyncMinutes = network ? 10 : 0;

  // The port passed its check: a whole number of 0 … 65535.
  s.SMTPHost = std::string_view(Trimmed(answers, "P74SMTPHost"));
  s.SMTPPort = static_cast<std::int32_t>(base::ReadLenientInt(Trimmed(answers, "P74SMTPPort")));
  s.EMailName = std::string_view(Trimmed(answers, "P74EmailName"));
  s.EMailAddress = std::string_view(Trimmed(answers, "P74EmailAddress"));
}

std::array<bool, 11> SaveFirstUse(const WizAnswers& answers, MainLink& link) {
  foundation::TProgramContext& program = link.Program();
  const bool autoSyncBefore = program.Settings.AutoSync;
  const bool networkBefore = program.Settings.NetworkMode;
  TakeFirstUseSettings(answers, program.Settings);
  link.NetworkSettingsApplied(autoSyncBefore, networkBefore);

  using Saver = bool (*)(foundation::TProgramContext&);
  const std::pair<Saver, TRunCommand> sections[] = {
      {foundation::SaveSnipwordSettings, TRunCommand::ReadSnipwordSettings},
      {foundation::SaveCaptureSettings, TRunCommand::ReadCaptureSettings},
      {foundation::SaveNetworkSettings, TRunCommand::ReadNetworkSettings},
      {foundation::SaveEMailSettings, TRunCommand::ReadEMailSettings},
      {foundation::SaveMiscSettings, TRunCommand::ReadMiscSettings},
  };
  for (const auto& [save, code] : sections)
    if (save(program)) link.PostToPlayer(code);
  std::array<bool, 11> choices{};
  for (std::size_t i = 0; i < kFirstUseBoxes.size(); ++i) choices[i] = answers.Chosen(kFirstUseBoxes[i]);
  return choices;
}

bool FinishFirstUse(TQuickWiz& form, MainLink& link) {
  form.Result = WizResult{};
  form.Result.FirstUseChoices = SaveFirstUse(form, link);
  return true;
}

void P67EnableDisable(TQuickWiz& form) {
  const bool mouse = form.Chosen("P67DoMouse");
  for (const char* name : {"P67ToScreen", "P67ToWindow", "P67ToPosition", "P67ClicksOnly"})
    form.Get<forms::Control>(name).SetEnabled(mouse);
  const bool time = form.Chosen("P67DoTime");
  for (const char* name : {"P67ActualSpeed", "P67HalfSpeed", "P67DoubleSpeed", "P67QuadSpeed"})
    form.Get<forms::Control>(name).SetEnabled(time);
}

void WireFirstUsePages(TQuickWiz& form, MainLink& link) {
  auto& show = form.Get<forms::CheckBox>("P65Show");
  show.SetChecked(!link.Program().Settings.FirstUse);
  show.OnClick = [&form, &link] { P65ShowClick(form, link); };
  for (const char* name : {"P67DoKey", "P67DoMouse", "P67DoTime"})
    form.Get<forms::CheckBox>(name).OnClick = [&form] { P67EnableDisable(form); };
}

void FillFeatureLists(TQuickWiz& form) {
  form.Get<forms::Label>("P70Lab1").SetCaption(Lines(kFeatures1));
  form.Get<forms::Label>("P70Lab2").SetCaption(Lines(kFeatures2));
}

}  // namespace editor::wizard
