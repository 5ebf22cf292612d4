/*
 * Answers the input and window interfaces with the neutral value of each return type, so callers
 * can use these objects like working services and need no separate path. The state that steers
 * them is quit_: PostQuitMessage sets it and nothing here clears it, after which ProcessMessages
 * returns false and PumpUntil gives up early. The methods that run events are defined in the
 * source file; the rest are answered in place.
 */
#pragma once
// Services that refuse: every call fails safely (false, 0, none, empty) and
// changes nothing on the desktop. They serve where there is no X server (or
// one without the extensions input needs); the window stand-in's waits still
// run Qt's events, so the kernel and process waits keep the program responsive.
#include "platform/InputService.h"
#include "platform/WindowService.h"

namespace platform::x11 {

class StandInInput final : public InputService {
 public:
  void KeybdEvent(std::uint8_t, std::uint8_t, std::uint32_t) override {}
  void MouseEvent(std::uint32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  bool TypeChar(std::uint8_t) override { return false; }
  bool SetCursorPos(int, int) override { return false; }
  Point GetCursorPos() override { return {}; }
  // Windows returns -1 for a character that no key types; 0 could be taken for a real key code.
  std::int16_t VkKeyScan(char) override { return -1; }
  std::uint32_t MapVirtualKey(std::uint32_t, std::uint32_t) override { return 0; }
  std::string ToAscii(std::uint8_t, std::uint8_t, const KeyboardState&) override { return {}; }
  std::int16_t GetKeyState(int) override { return 0; }
  std::int16_t GetAsyncKeyState(int) override { return 0; }
  KeyboardState GetKeyboardState() override { return {}; }
  bool SetLockState(std::uint8_t, bool) override { return false; }
  bool MouseButtonsSwapped() override { return false; }
  // Returns the current tick, so a caller that subtracts it from the clock sees about zero idle
  // time and never takes the user for absent.
  std::uint32_t LastInputTick() override;
  // The listener is dropped at once and never called. The 0 may be handed to RemoveInputListener,
  // which ignores its argument.
  int AddInputListener(InputListener) override { return 0; }
  void RemoveInputListener(int) override {}
  bool GrabKey(int, std::uint8_t, std::uint32_t, Hwnd) override { return false; }
  bool UngrabKey(int) override { return false; }
  bool GrabButton(int, std::uint8_t, std::uint32_t, Hwnd) override { return false; }
  // No grab ever succeeds here, so there is none to lose.
  std::vector<int> TakeLostGrabs() override { return {}; }
  bool UngrabButton(int) override { return false; }
  bool SetKeyRemap(const KeyRemapTable&) override { return false; }
  void ClearKeyRemap() override {}
};

class StandInWindows final : public WindowService {
 public:
  Hwnd CreateWindow(const WindowSpec&, MessageHandler) override { return kNoWindow; }
  void DestroyWindow(Hwnd) override {}
  // The new handler is dropped, and the empty result says that there was no earlier one to put
  // back.
  MessageHandler SetHandler(Hwnd, MessageHandler) override { return {}; }
  bool PostMessage(Hwnd, std::uint32_t, WParam, LParam) override { return false; }
  LResult SendMessage(Hwnd, std::uint32_t, WParam, LParam) override { return 0; }
  // The result pointer is left unwritten, so a caller must look at the return value before reading
  // through it.
  bool SendMessageTimeout(Hwnd, std::uint32_t, WParam, LParam, std::uint32_t, LResult*) override { return false; }
  bool SendCopyData(Hwnd, Hwnd, std::uintptr_t, std::string_view, std::uint32_t, LResult*) override { return false; }
  std::uint32_t RegisterWindowMessage(std::string_view) override { return 0; }
  // The exit code is dropped; just the fact of quitting is kept, and it stays set for the life of
  // the object.
  void PostQuitMessage(int) override { quit_ = true; }
  // Hands back the query it replaces, so a caller can install its own for a while and then restore
  // the earlier one.
  std::function<bool()> SetQuitQuery(std::function<bool()> query) override {
    return std::exchange(quitQuery_, std::move(query));
  }
  bool ProcessMessages() override;
  bool WaitMessage(std::uint32_t timeoutMs) override;
  bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
  bool QuitReceived() const override { return quit_; }
  // Refusing tells the caller that no timer message will come, so it must not wait for one.
  bool SetTimer(Hwnd, std::uintptr_t, std::uint32_t) override { return false; }
  bool KillTimer(Hwnd, std::uintptr_t) override { return false; }
  int AddWindowListener(WindowListener) override { return 0; }
  void RemoveWindowListener(int) override {}
  std::vector<Hwnd> EnumWindows() override { return {}; }
  Hwnd FindWindow(std::string_view, std::string_view) override { return kNoWindow; }
  bool IsWindow(Hwnd) override { return false; }
  std::string GetWindowText(Hwnd) override { return {}; }
  bool SetWindowText(Hwnd, std::string_view) override { return false; }
  std::string GetClassName(Hwnd) override { return {}; }
  std::optional<Rect> GetWindowRect(Hwnd) override { return std::nullopt; }
  bool MoveWindow(Hwnd, const Rect&) override { return false; }
  std::uint32_t GetWindowProcessId(Hwnd) override { return 0; }
  Hwnd GetParent(Hwnd) override { return kNoWindow; }
  bool IsWindowVisible(Hwnd) override { return false; }
  bool IsIconic(Hwnd) override { return false; }
  bool IsZoomed(Hwnd) override { return false; }
  bool ShowWindow(Hwnd, ShowCommand) override { return false; }
  bool SetTopmost(Hwnd, bool) override { return false; }
  Hwnd GetForegroundWindow() override { return kNoWindow; }
  bool SetForegroundWindow(Hwnd) override { return false; }
  Hwnd GetFocus() override { return kNoWindow; }
  bool SetFocus(Hwnd) override { return false; }
  bool HasKeyboard(Hwnd) override { return false; }
  // nullopt keeps "no caret" apart from a caret that really is at 0, 0.
  std::optional<Point> GetCaretScreenPos() override { return std::nullopt; }
  Hwnd WindowFromPoint(Point) override { return kNoWindow; }
  int WindowPartFromPoint(Point) override { return hit::Nowhere; }
  Size ScreenSize() override { return {}; }

 private:
  bool quit_ = false;
  std::function<bool()> quitQuery_;  // nothing is ever posted here
};

}  // namespace platform::x11
