// Capture by example and the sweepstakes entry: the handlers of pages 59 to
// 63 and 71 to 73, and the sweepstakes capture that runs in the wizard's own
// window.
#include <unistd.h>

#include <QLoggingCategory>
#include <string>

#include "base/OsPath.h"
#include "editor/activation/CaptureKeys.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/MainLink.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizCapture.h"
#include "editor/wizard/WizCaptureRun.h"
#include "editor/wizard/WizWiring.h"
#include "foundation/CaptureFile.h"
#include "foundation/CommandCodes.h"
#include "foundation/Utils.h"
#include "hook/GlobData.h"
#include "foundation/ProgramContext.h"
#include "platform/Platform.h"

Q_LOGGING_CATEGORY(lcWizCapture, "keyloom.editor.wizard.capture")

namespace editor::wizard {

// The sweepstakes capture: the wizard's own capture file, kept from the
// start on page 72 until Finish reads it; a wizard closed without it takes
// the keystrokes with it.
struct SweepCapture {
  explicit SweepCapture(MainLink& link) : Link(link) {}
  ~SweepCapture() {
    if (!Read && !File.Path().empty()) ::unlink(base::ToOsPath(File.Path()).c_str());
  }
  SweepCapture(const SweepCapture&) = delete;
  SweepCapture& operator=(const SweepCapture&) = delete;

  MainLink& Link;
  foundation::TCaptureFile File;
  bool Ended = false;  // ENTRYAID (or the user) said the entry is done
  bool Read = false;   // Finish took the text; the capture file is gone
};

namespace {

constexpr std::uint32_t kCaptureCharMsg = platform::WM_USER + 3;
constexpr std::string_view kSweepRunningText =
    "The entry form is still being captured.  Click Done in the Sweepstakes Entry window first.";
constexpr std::string_view kSweepUnreadableText =
    "The captured entry could not be read back.  Please try again.";

// The capture is switched off and the windows come back; the text stays for Finish.
void EndSweep(TQuickWiz& form) {
  if (!form.Capturing || !form.Sweep) return;
  form.Sweep->Link.EndCapture();
  form.SetMinimized(false);
  form.Show();
  form.Capturing = false;
  form.Sweep->Ended = true;
  form.Ctx().Platform().Windows().SetForegroundWindow(form.Handle());
}

// WM_USER+3: one character of the entry; WM_USER+4: the user is done.
platform::LResult SweepMessage(TQuickWiz& form, std::uint32_t msg, platform::LParam lp) {
  if (msg == kCaptureCharMsg && form.Capturing && form.Sweep) form.Sweep->File.Write(static_cast<std::uint8_t>(lp & 0xFF));
  if (msg == foundation::kCaptureEndMessage) EndSweep(form);
  return 0;
}

}  // namespace

void WireCapturePages(TQuickWiz& form) {
  const auto enable = [&form](std::initializer_list<const char*> names, bool on, bool show) {
    for (const char* name : names) {
      forms::Control& c = form.Get<forms::Control>(name);
      c.SetEnabled(on);
      if (show) c.SetVisible(on);
    }
  };
  form.Get<forms::RadioButton>("P59Yes").OnClick = [enable] { enable({"P59AltKey", "P59Label"}, true, false); };
  form.Get<forms::RadioButton>("P59No").OnClick = [enable] { enable({"P59AltKey", "P59Label"}, false, false); };
  form.Get<forms::RadioButton>("P60Yes").OnClick = [enable] { enable({"P60Pan1", "P60Pan2"}, true, true); };
  form.Get<forms::RadioButton>("P60No").OnClick = [enable] { enable({"P60Pan1", "P60Pan2"}, false, true); };
  form.StopCapture = [&form] { EndSweep(form); };
}

bool DoTheSweep(TQuickWiz& form, MainLink& link) {
  if (!link.CanCapture()) return form.MessageBox(activation::kNotRecordingText, "Error"), false;
  // A capture begun before (the user came back to this page) gives way to
  // this one, its file with it, before the new one takes the same name.
  EndSweep(form);
  form.Sweep.reset();
  auto sweep = std::make_shared<SweepCapture>(link);
  if (!sweep->File.Create(link.Program().ProgDir, false, 1))
    return form.MessageBox(activation::kNoCaptureFileText, "Error"), false;
  platform::Hwnd window = form.Handle();
  if (window == platform::kNoWindow)
    window = form.RegisterWindow("TQuickWiz", [&form](platform::Hwnd, std::uint32_t msg, platform::WParam,
                                                      platform::LParam lp) { return SweepMessage(form, msg, lp); });
  form.Sweep = sweep;
  if (!link.BeginCapture(window, SweepRequest())) {
    form.Sweep.reset();
    return false;
  }
  form.Capturing = true;
  form.SetMinimized(true);

  platform::ProcessService& processes = form.Ctx().Platform().Processes();
  platform::LaunchRequest aid;
  aid.Program = processes.ExecutableDir() + "/" + std::string(foundation::kEntryAidProgram);
  aid.Args = {std::string(foundation::kEntryAidArg), std::to_string(window)};
  if (foundation::FileExists(aid.Program) && processes.Launch(aid).Ok()) return true;
  // Nothing would end the capture: it is undone before anything is recorded.
  qCInfo(lcWizCapture) << "entry aid not started:" << QString::fromStdString(aid.Program);
  EndSweep(form);
  form.Sweep.reset();
  form.MessageBox("\"" + aid.Program + "\" failed to launch.  The entry form was not captured.", "Launch Error");
  return false;
}

bool FinishSweep(TQuickWiz& form, WizBuild& build) {
  SweepCapture* sweep = form.Sweep.get();
  if (form.Capturing) return form.MessageBox(kSweepRunningText, "Error"), false;
  std::string captured;
  if (!sweep || !sweep->File.Finish(captured, kSweepInlineMax)) {
    form.MessageBox(kSweepUnreadableText, "Error");
    return false;
  }
  sweep->Read = true;
  build.Macro.Script = SweepScript(captured);
  build.Macro.ScriptLength = static_cast<std::uint16_t>(build.Macro.Script.size());
  return true;
}

bool FinishCapture(TQuickWiz& form, MainLink& link, WizBuild& build) {
  if (!link.CanCapture()) return form.MessageBox(activation::kNotRecordingText, "Error"), false;
  CaptureRecord(build.Macro);
  const int stop = form.CaptureStopMacro;
  build.Result.Capture = CapturePlan(form, stop == 0 ? -1 : link.Table().Get(hook::gd::MacroActivation, stop));
  return true;
}

}  // namespace editor::wizard
