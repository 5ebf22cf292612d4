#pragma once
// The per-program context: what one program's forms share (its desktop, its
// host, its screen metrics, its timers). Nothing here is global, so two
// programs with their own contexts live side by side in one process.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "base/ScreenMetrics.h"
#include "forms/Host.h"
#include "forms/Types.h"
#include "platform/Platform.h"

namespace forms {

class Form;
class Printer;
class Timer;

class Context {
 public:
  Context(platform::Platform& platform, forms::Host& host);
  virtual ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  platform::Platform& Platform() const { return platform_; }
  forms::Host& Host() const { return host_; }

  // The program's screen metrics, its only copy: every form centres itself on
  // them and the program's routines read them from here. Read from the
  // desktop at start and overridable (a program may keep its own idea of the
  // screen).
  const base::TScreenMetrics& Screen() const { return screen_; }
  int ScreenWidth() const { return screen_.ScreenWidth; }
  int ScreenHeight() const { return screen_.ScreenHeight; }
  void SetScreenSize(int width, int height);

  forms::ModalResult MessageBox(std::string_view text, std::string_view caption,
                                MessageButtons buttons = MessageButtons::Ok,
                                MessageIcon icon = MessageIcon::None, Form* owner = nullptr);
  // The program's printer, made on first use.
  forms::Printer& Printer();

  // Pops up the menu through the host and runs the chosen entry's OnClick.
  void PopupMenu(const std::vector<MenuItem>& items, int x, int y);

  // Opens the program's help at a topic keyword, for a form's Help button;
  // empty in a program that has no help pages.
  std::function<void(Form& from, std::string_view keyword)> ShowHelp;

 private:
  friend class Timer;
  std::uintptr_t AddTimer(Timer& timer);
  void RemoveTimer(std::uintptr_t id);
  void StartTimer(std::uintptr_t id, std::uint32_t intervalMs);
  void StopTimer(std::uintptr_t id);
  platform::LResult TimerWindowProc(std::uint32_t msg, platform::WParam wp);

  platform::Platform& platform_;
  forms::Host& host_;
  base::TScreenMetrics screen_;
  // Timers tick through a hidden message window of this program, created on
  // first use, so they run on the desktop's clock and message queue.
  platform::Hwnd timerWindow_ = platform::kNoWindow;
  std::map<std::uintptr_t, Timer*> timers_;
  std::uintptr_t nextTimerId_ = 1;
  std::unique_ptr<forms::Printer> printer_;
};

// Who creates a form or a timer: the program's context directly, or a form
// (whose context it shares and above which a modal child stays).
class Owner {
 public:
  Owner(Context& context) : context_(&context) {}  // NOLINT: implicit on purpose
  Owner(Form& form);                                 // NOLINT
  Context& Ctx() const { return *context_; }
  Form* OwnerForm() const { return form_; }

 private:
  Context* context_;
  Form* form_ = nullptr;
};

}  // namespace forms
