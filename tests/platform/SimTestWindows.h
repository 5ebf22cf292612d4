#pragma once
// Window descriptions the simulated-desktop tests use.
#include <string>

#include "platform/WindowService.h"

namespace simtest {

// A window of an application: visible, top-level.
inline platform::WindowSpec AppWindow(std::string title, platform::Rect bounds = {100, 100, 500, 400}) {
  platform::WindowSpec desc;
  desc.Title = std::move(title);
  desc.ClassName = "AppClass";
  desc.Visible = true;
  desc.Bounds = bounds;
  return desc;
}

// A pure message window of one of our programs.
inline platform::WindowSpec MessageWindow() {
  platform::WindowSpec desc;
  desc.TopLevel = false;
  return desc;
}

}  // namespace simtest
