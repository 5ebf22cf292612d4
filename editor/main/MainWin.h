#pragma once
// LoomEdit's main window. LoomRun starts the editor, finds this window by its
// caption, posts its notifications to it and ends it with WM_QUIT; the macro
// list and everything around it grow from here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Form.h"
#include "foundation/ProgramContext.h"

namespace editor {

class TMainWin : public forms::Form {
 public:
  // `commandLine`: the program's arguments, its own name first.
  TMainWin(forms::Context& context, std::string progDir, std::vector<std::string> commandLine);
  ~TMainWin() override;

  // The message loop, until WM_QUIT (LoomRun's close) or the user's close;
  // returns the exit code.
  int Run();

  // One argument of the command line: "/RH" (any case) and LoomRun's main
  // window handle in decimal sets `PlayerWnd`; the last one wins.
  void ProcessParam(std::string_view param);
  // "Keyloom Editor (" + CaptionName + ")", with the date and time after it
  // when "Show Date" is set. Set only when it runs: it is no clock.
  void DoCaption();
  // WM_USER+11 from LoomRun: the code in wParam, its argument in lParam.
  void PlayerCommandMsg(std::uint32_t code, std::int64_t arg);

  const foundation::TProgramContext& Program() const { return program_; }

  // LoomRun's main window; kNoWindow without a "/RH" argument.
  platform::Hwnd PlayerWnd = platform::kNoWindow;
  // The current macro file's name without folder and extension.
  std::string CaptionName;

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  platform::LResult WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp);
  void FormDestroy();

  foundation::TProgramContext program_;
};

}  // namespace editor
