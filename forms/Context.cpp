/*
 * Holds what the forms of one program share and passes message boxes and menus to the host. Timers
 * register for an id, and starting one sets a platform timer with that id on a message window. Its
 * ticks come back through TimerWindowProc, which looks the id up in timers_ and fires the timer
 * found there.
 */
#include "forms/Context.h"

#include "forms/Form.h"
#include "forms/Printing.h"
#include "forms/Timer.h"

namespace forms {

Context::Context(platform::Platform& platform, forms::Host& host) : platform_(platform), host_(host) {
  const platform::Size screen = platform.Windows().ScreenSize();
  screen_ = base::ScreenMetricsOf(screen.Width, screen.Height);
}

forms::Printer& Context::Printer() {
  if (!printer_) printer_ = std::make_unique<forms::Printer>();
  return *printer_;
}

Context::~Context() {
  // The window's callback captures this context, so the window must not outlive it.
  if (timerWindow_ != platform::kNoWindow) platform_.Windows().DestroyWindow(timerWindow_);
}

void Context::SetScreenSize(int width, int height) { screen_ = base::ScreenMetricsOf(width, height); }

forms::ModalResult Context::MessageBox(std::string_view text, std::string_view caption,
                                       MessageButtons buttons, MessageIcon icon, Form* owner) {
  return host_.MessageBox(MessageBoxRequest{std::string(text), std::string(caption), buttons, icon}, owner);
}

void Context::PopupMenu(const std::vector<MenuItem>& items, int x, int y) {
  const MenuItem* chosen = host_.PopupMenu(items, x, y);
  if (chosen && chosen->OnClick) chosen->OnClick();
}

std::uintptr_t Context::AddTimer(Timer& timer) {
  // Ids count up from 1 and are not reused, so a late tick of a removed timer cannot reach a newer
  // one.
  const std::uintptr_t id = nextTimerId_++;
  timers_[id] = &timer;
  return id;
}

void Context::RemoveTimer(std::uintptr_t id) {
  StopTimer(id);
  timers_.erase(id);
}

void Context::StartTimer(std::uintptr_t id, std::uint32_t intervalMs) {
  auto& windows = platform_.Windows();
  // One window serves all the timers, which their ids tell apart.
  if (timerWindow_ == platform::kNoWindow) {
    timerWindow_ = windows.CreateMessageWindow(
        "KeyloomTimerWindow", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam) {
          return TimerWindowProc(msg, wp);
        });
  }
  windows.SetTimer(timerWindow_, id, intervalMs);
}

void Context::StopTimer(std::uintptr_t id) {
  if (timerWindow_ != platform::kNoWindow) platform_.Windows().KillTimer(timerWindow_, id);
}

platform::LResult Context::TimerWindowProc(std::uint32_t msg, platform::WParam wp) {
  if (msg != platform::WM_TIMER) return 0;
  auto it = timers_.find(wp);
  // A tick already queued for a timer that has since stopped is dropped.
  if (it == timers_.end() || !it->second->Enabled()) return 0;
  it->second->Fire();
  return 0;
}

// Takes the form's address, so the form must outlive this object.
Owner::Owner(Form& form) : context_(&form.Ctx()), form_(&form) {}

}  // namespace forms
