#pragma once
// Window specifications the simulated-desktop tests use.
#include <string>

#include "platform/WindowService.h"

namespace simtest {

// A window of an application: visible, top-level.
inline platform::WindowSpec AppWindow(std::string title, platform::Rect bounds = {100, 100, 500, 400}) {
  platform::WindowSpec spec;
  spec.Title = std::move(title);
  spec.ClassName = "AppClass";
  spec.Visible = true;
  spec.Bounds = bounds;
  return spec;
}

// A pure message window of one of our programs.
inline platform::WindowSpec MessageWindow() {
  platform::WindowSpec spec;
  spec.TopLevel = false;
  return spec;
}

}  // namespace simtest
