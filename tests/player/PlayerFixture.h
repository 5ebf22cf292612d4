#pragma once
// A player on the simulated desktop with a 1000 x 800 screen and a focused
// application window, and the recorded input as short texts:
//   "D 10/2A", "U 10/2A"  key down / up: virtual key / scan code (hex),
//                          other flags as " f<hex>"
//   "C E9 D", "C E9 U"    a character typed as itself (down / up)
//   "M 8001 6553,16383"   mouse event: flags (hex), dx,dy, and the data if any
//   "@3000 "              in front of each, the virtual time (when asked for)
#include <cstdio>
#include <string>
#include <vector>

#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "platform/sim/SimDesktop.h"
#include "player/Player.h"
#include "player/RunTimeWindows.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace player {

class PlayerFixture {
 protected:
  PlayerFixture() {
    program.Settings.ErrorLogPath = folder.File("ERRORLOG.TXT");
    host.OnModal<TOnTopMessage>([this](TOnTopMessage& box) {
      Boxes.push_back(box.Caption() + ": " + box.TheMessage.Caption());
      box.OkButton.Click();
    });
    host.OnModal<TDoMyMessage>([this](TDoMyMessage& box) {
      Texts.push_back(box.Caption() + ": " + box.TheMessage.Text());
      box.OkButton.Click();
    });
  }

  static platform::sim::Desktop& WithScreen(platform::sim::Desktop& d) {
    d.SetScreenSize({1000, 800});
    return d;
  }

  std::vector<std::string> Recorded(bool withTime = false) {
    std::vector<std::string> out;
    char buf[96];
    for (const platform::sim::Effect& e : desktop.Effects().All()) {
      std::string line = withTime ? "@" + std::to_string(e.Tick) + " " : "";
      if (const auto* k = std::get_if<platform::sim::KeyEffect>(&e.What)) {
        const char* dir = k->Up() ? "U" : "D";
        if (k->Vk == platform::vk::PACKET) std::snprintf(buf, sizeof buf, "C %02X %s", k->Char, dir);
        else std::snprintf(buf, sizeof buf, "%s %02X/%02X", dir, k->Vk, k->Scan);
        line += buf;
        if (const std::uint32_t more = k->Flags & ~platform::KEYEVENTF_KEYUP) line += " f" + std::to_string(more);
      } else if (const auto* m = std::get_if<platform::sim::MouseEffect>(&e.What)) {
        std::snprintf(buf, sizeof buf, "M %X %d,%d", m->Flags, m->Dx, m->Dy);
        line += buf;
        if (m->Data) line += " " + std::to_string(m->Data);
      } else {
        continue;
      }
      out.push_back(line);
    }
    return out;
  }
  // A window of the player's program whose message runs `fn`, and the
  // posting of that message at a virtual time.
  void At(std::int64_t ms, std::function<void()> fn) {
    platform::WindowSpec spec;
    spec.TopLevel = false;
    const platform::Hwnd w = run.Windows().CreateWindow(
        spec, [fn](platform::Hwnd, std::uint32_t msg, platform::WParam, platform::LParam) {
          if (msg == platform::WM_USER) fn();
          return platform::LResult{0};
        });
    desktop.At(ms, [this, w] { desktop.Messages().Post(0, w, platform::WM_USER, 0, 0); });
  }
  const std::string& Typed() { return desktop.Windows().Received(notepad).Text; }

  testsupport::TempFolder folder;
  platform::sim::Desktop desktop;
  platform::sim::Program& run = WithScreen(desktop).AddProgram("LOOMRUN.EXE");
  platform::Hwnd notepad = [this] {
    platform::WindowSpec spec;
    spec.Title = "Untitled - Notepad";
    spec.Visible = true;
    spec.Bounds = {100, 50, 600, 450};
    return desktop.CreateWindow(desktop.AddProcess("notepad.exe"), spec);
  }();
  forms::TestHost host;
  forms::Context forms{run, host};
  foundation::TProgramContext program{run.Profile(), folder.Path(), forms.Screen()};
  TPlayer player{forms, program};
  std::vector<std::string> Boxes;  // stay-on-top messages: "caption: text"
  std::vector<std::string> Texts;  // text windows: "caption: text"
};

}  // namespace player
