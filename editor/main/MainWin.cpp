#include "editor/main/MainWin.h"

#include <QLoggingCategory>
#include <algorithm>

#include "base/DateTime.h"
#include "base/Number.h"
#include "foundation/CommandCodes.h"
#include "foundation/CommandSwitches.h"
#include "foundation/Settings.h"

namespace editor {

namespace {

// What LoomRun tells the editor, for developers: QT_LOGGING_RULES="keyloom.editor.debug=true".
Q_LOGGING_CATEGORY(lcEditor, "keyloom.editor", QtWarningMsg)

constexpr std::string_view kMainClass = "TLoomEditMain";
constexpr std::string_view kPlayerWindowSwitch = "/RH";

// The file's name without its folder, less its last four characters (the
// extension with its dot).
std::string CaptionNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(path.substr(0, path.size() > 4 ? path.size() - 4 : 0));
}

}  // namespace

TMainWin::TMainWin(forms::Context& context, std::string progDir, std::vector<std::string> commandLine)
    : Form(context), program_(context.Platform().Profile(), std::move(progDir), context.Screen()) {
  foundation::LoadSettings(program_);
  SetBorderStyle(forms::BorderStyle::Sizeable);
  // A size from the file that no screen could show is cut to the screen.
  const auto fit = [](std::int32_t value, int screen) { return std::clamp(value, 200, std::max(200, screen)); };
  SetClientSize(fit(program_.Settings.MainWidth, context.ScreenWidth()),
                fit(program_.Settings.MainHeight, context.ScreenHeight()));
  for (std::size_t i = 1; i < commandLine.size(); ++i) ProcessParam(commandLine[i]);
  RegisterWindow(kMainClass, [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
    return WindowProc(msg, wp, lp);
  });
  Created();
}

TMainWin::~TMainWin() { FormDestroy(); }

int TMainWin::Run() {
  Show();
  platform::WindowService& windows = Ctx().Platform().Windows();
  windows.PumpUntil([&] { return windows.QuitReceived(); }, platform::kInfinite);
  return 0;
}

void TMainWin::ProcessParam(std::string_view param) {
  const std::string upper = foundation::UpperAscii(param);
  if (!upper.starts_with(kPlayerWindowSwitch)) return;
  const std::string_view rest = std::string_view(upper).substr(kPlayerWindowSwitch.size());
  if (rest.empty()) return;
  const std::int64_t handle = base::ReadLenientInt(rest);
  // A number no window handle can be names no window.
  PlayerWnd = handle > 0 && handle <= 0xFFFFFFFF ? static_cast<platform::Hwnd>(handle) : platform::kNoWindow;
}

void TMainWin::DoCaption() {
  std::string caption = "Keyloom Editor (" + CaptionName + ")";
  if (program_.Settings.ShowDate) {
    const double now = Ctx().Platform().Clock().Now();
    caption += "     " + base::ShortDateText(now) + "  " + base::LongTimeText(now);
  }
  SetCaption(caption);
}

void TMainWin::FormShow() {
  CaptionName = CaptionNameOf(program_.Settings.CurrentFile.View());
  DoCaption();
}

void TMainWin::FormClose() {
  // The user's close ends the program; LoomRun starts it again when asked.
  Ctx().Platform().Windows().PostQuitMessage(0);
}

void TMainWin::FormDestroy() {
  // However the editor ends, LoomRun forgets its window.
  if (PlayerWnd != platform::kNoWindow)
    Ctx().Platform().Windows().PostMessage(PlayerWnd, foundation::kCommandMessage,
                                           static_cast<platform::WParam>(foundation::TRunCommand::EditorClosed), 0);
}

platform::LResult TMainWin::WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  if (msg == foundation::kCommandMessage) PlayerCommandMsg(static_cast<std::uint32_t>(wp), lp);
  return 0;
}

void TMainWin::PlayerCommandMsg(std::uint32_t code, std::int64_t arg) {
  // Nothing to act on yet: the macro list and the table image come later.
  qCDebug(lcEditor, "LoomRun's command %u (%lld)", code, static_cast<long long>(arg));
}

}  // namespace editor
