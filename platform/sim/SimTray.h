#pragma once
// The notification area of the simulated desktop: the icons that programs
// show there (picture, tip, owner), each change recorded as an effect, and
// the user's clicks on them, which a test makes.
#include <cstdint>
#include <vector>

#include "platform/TrayService.h"

namespace platform::sim {

class EffectsLog;
class MessageSystem;
class WindowTable;

class TrayArea {
 public:
  TrayArea(EffectsLog& effects, WindowTable& windows, MessageSystem& messages)
      : effects_(effects), windows_(windows), messages_(messages) {}

  // Calls of program `pid` (see TrayService); only for its own windows.
  bool Add(std::uint32_t pid, const TrayIcon& icon);
  bool Modify(std::uint32_t pid, const TrayIcon& icon);
  bool Delete(std::uint32_t pid, Hwnd window, std::uint32_t id);

  // The icons shown now, in the order they were added.
  const std::vector<TrayIcon>& Icons() const { return icons_; }
  const TrayIcon* Find(Hwnd window, std::uint32_t id) const;
  // A tray that refuses every call from now on (or serves again).
  void SetRefusing(bool refusing) { refusing_ = refusing; }

  // The user's mouse on an icon: `mouseMsg` is WM_LBUTTONUP,
  // WM_LBUTTONDBLCLK or WM_RBUTTONUP. False when no such icon is shown.
  bool Click(Hwnd window, std::uint32_t id, std::uint32_t mouseMsg);

  // Program `pid` ended: its icons go.
  void ProgramEnded(std::uint32_t pid);

 private:
  bool Allowed(std::uint32_t pid, Hwnd window) const;
  TrayIcon* FindMutable(Hwnd window, std::uint32_t id);

  EffectsLog& effects_;
  WindowTable& windows_;
  MessageSystem& messages_;
  std::vector<TrayIcon> icons_;
  bool refusing_ = false;
};

}  // namespace platform::sim
