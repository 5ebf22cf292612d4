// The player's commands on the desktop as a user meets them: other
// programs' windows hidden and shown, programs launched minimised or
// maximised, prompts closed however a user closes them, the screen saver.
// LoomRun is started as a user would and its hot keys pressed with XTest.
#include "E2EFixture.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class PlayerDesktopE2E : public LoomRunE2E {
 protected:
  // A window of another program: an xterm with `title`, in front.
  platform::Hwnd Terminal(const std::string& title) {
    if (Spawn({"xterm", "-T", title, "-geometry", "40x8+60+60"}) <= 0) return platform::kNoWindow;
    const platform::Hwnd term = WindowNamed("^" + title + "$");
    if (term != platform::kNoWindow) Activate(term);
    return term;
  }
  // The window manager's list of the windows it manages.
  bool Managed(platform::Hwnd w) {
    const Atom list = XInternAtom(display_, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), list, 0, 65536, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
      const auto* ids = reinterpret_cast<const unsigned long*>(data);
      found = std::find(ids, ids + count, w) != ids + count;
    }
    if (data) XFree(data);
    return found;
  }
  // On the screen: mapped and viewable.
  bool OnScreen(platform::Hwnd w) {
    platform::x11::ErrorTrap trap(display_);
    XWindowAttributes a;
    return XGetWindowAttributes(display_, w, &a) && !trap.Failed() && a.map_state == IsViewable;
  }
  // The window `pid` shows first, once the window manager lists it.
  platform::Hwnd WindowOf(pid_t pid) {
    platform::Hwnd found = platform::kNoWindow;
    testing_x11::WaitFor(
        [&] {
          auto& windows = desktop_->Windows();
          for (platform::Hwnd w : windows.EnumWindows())
            if (windows.GetWindowProcessId(w) == static_cast<std::uint32_t>(pid)) found = w;
          return found != platform::kNoWindow;
        },
        kWaitMs);
    return found;
  }
  bool SaverOn() {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info) && info->state == ScreenSaverOn;
    XFree(info);
    return on;
  }
};

// <WHIDE:…> takes another program's window off the screen, and <WSHOW:…>,
// given part of its title, finds it though hidden and brings it back as it
// was: in its normal state, minimised or maximised.
TEST_F(PlayerDesktopE2E, AnotherProgramsWindowIsHiddenAndShownAgainAsItWas) {
  const std::string title = "Keyloom Beta Window " + std::to_string(::getpid());
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Hide", "Ctrl+Alt+D", "<WHIDE:" + title + ">"),
               Macro("Show", "Ctrl+Alt+F", "<WSHOW:Keyloom Beta>")});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_d, true));
  ASSERT_TRUE(WaitHeld(XK_f, true));
  const platform::Hwnd term = Terminal(title);
  ASSERT_NE(term, platform::kNoWindow);
  auto& windows = desktop_->Windows();
  struct Case {
    const char* Name;
    platform::ShowCommand State;
    bool Iconic, Zoomed;
  } cases[] = {
      {"normal", platform::ShowCommand::Restore, false, false},
      {"minimised", platform::ShowCommand::Minimize, true, false},
      {"maximised", platform::ShowCommand::Maximize, false, true},
      {"normal again", platform::ShowCommand::Restore, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    windows.ShowWindow(term, c.State);
    ASSERT_TRUE(testing_x11::WaitFor(
        [&] { return windows.IsIconic(term) == c.Iconic && windows.IsZoomed(term) == c.Zoomed && Managed(term); },
        kWaitMs));
    Key("ctrl+alt+d");
    EXPECT_TRUE(testing_x11::WaitFor([&] { return !OnScreen(term) && !Managed(term); }, kWaitMs))
        << "the window is still on the screen";
    Key("ctrl+alt+f");
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Managed(term) && OnScreen(term) != c.Iconic; }, kWaitMs))
        << "the window did not come back";
    EXPECT_EQ(windows.GetWindowText(term), title);
    // As it was, and it stays so: nothing undoes it a moment later.
    EXPECT_TRUE(testing_x11::WaitFor(
        [&] { return windows.IsIconic(term) == c.Iconic && windows.IsZoomed(term) == c.Zoomed; }, kWaitMs));
    testing_x11::WaitFor([] { return false; }, 300);
    EXPECT_EQ(windows.IsIconic(term), c.Iconic);
    EXPECT_EQ(windows.IsZoomed(term), c.Zoomed);
  }
}

// A hidden window its program closes is forgotten: the next terminal's
// window, which the X server may give the same id, is no hidden window, and
// <WSHOW:…> leaves it minimised as its user left it.
TEST_F(PlayerDesktopE2E, AHiddenWindowItsProgramClosedIsForgotten) {
  const std::string tag = std::to_string(::getpid());
  const std::string errors = home_.File("errors.txt");
  std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\nError Log Path="
                                           << errors << "\n[Main Window]\nUse Speed=No\n";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Hide", "Ctrl+Alt+D", "<WHIDE:Keyloom First " + tag + ">"),
               Macro("Show", "Ctrl+Alt+F", "<LOGERR:Y><WSHOW:Keyloom Second " + tag + ">")});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_d, true));
  ASSERT_TRUE(WaitHeld(XK_f, true));
  auto& windows = desktop_->Windows();
  const platform::Hwnd first = Terminal("Keyloom First " + tag);
  ASSERT_NE(first, platform::kNoWindow);
  const pid_t firstPid = PidOf(first);
  ASSERT_GT(firstPid, 0);
  Key("ctrl+alt+d");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !OnScreen(first) && !Managed(first); }, kWaitMs));
  ::kill(firstPid, SIGTERM);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !windows.IsWindow(first); }, kWaitMs));
  const platform::Hwnd second = Terminal("Keyloom Second " + tag);
  ASSERT_NE(second, platform::kNoWindow);
  if (second != first) std::fprintf(stderr, "the server gave the second window an id of its own\n");
  windows.ShowWindow(second, platform::ShowCommand::Minimize);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return windows.IsIconic(second); }, kWaitMs));
  Key("ctrl+alt+f");
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] { return ReadText(errors).find("Finished Macro Show") != std::string::npos; }, kWaitMs))
      << "the show never ended";
  EXPECT_TRUE(windows.IsIconic(second)) << "the show restored a window that was never hidden";
  EXPECT_TRUE(Managed(second));
}

// The run style of a launch: the new program's first window opens
// minimised or maximised as asked, and in its normal state without a style.
TEST_F(PlayerDesktopE2E, ALaunchedProgramsFirstWindowTakesItsRunStyle) {
  const std::string tag = std::to_string(::getpid());
  struct Case {
    const char* Name;
    std::string Style;  // the style digit and its mark, or nothing
    bool Iconic, Zoomed;
  } cases[] = {
      {"minimised", std::string("1\x01"), true, false},
      {"maximised", std::string("2\x01"), false, true},
      {"normal", "", false, false},
  };
  std::vector<foundation::TMacroRec> macros{Macro("Hello", "Ctrl+Alt+H", kHelloScript)};
  const char* keys[] = {"Ctrl+Alt+1", "Ctrl+Alt+2", "Ctrl+Alt+3"};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    macros.push_back(Macro(cases[i].Name, keys[i],
                           "<LAUNCH:xterm<PARAM>-T Launched" + std::string(cases[i].Name) + tag + cases[i].Style + ">"));
  WriteMacros(macros);
  StartReady();
  const char* chords[] = {"ctrl+alt+1", "ctrl+alt+2", "ctrl+alt+3"};
  const KeySym syms[] = {XK_1, XK_2, XK_3};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(WaitHeld(syms[i], true));
    Key(chords[i]);
    const platform::Hwnd w = WindowNamed("^Launched" + std::string(c.Name) + tag + "$");
    ASSERT_NE(w, platform::kNoWindow) << "no window";
    const pid_t pid = PidOf(w);
    ASSERT_GT(pid, 0);
    children_.push_back(pid);  // ended with the test
    auto& windows = desktop_->Windows();
    EXPECT_TRUE(testing_x11::WaitFor(
        [&] { return windows.IsIconic(w) == c.Iconic && windows.IsZoomed(w) == c.Zoomed && Managed(w); }, kWaitMs))
        << "iconic " << windows.IsIconic(w) << ", maximised " << windows.IsZoomed(w);
    // And it stays so: nothing undoes it a moment later.
    testing_x11::WaitFor([] { return false; }, 300);
    EXPECT_EQ(windows.IsIconic(w), c.Iconic);
    EXPECT_EQ(windows.IsZoomed(w), c.Zoomed);
  }
}

// A prompt or a question closed without its own buttons (the title bar's
// close box, Alt+F4) gives the keys back: what the macro types after it
// arrives in the window that had the focus before it. Its own button too.
TEST_F(PlayerDesktopE2E, APromptClosedAnyWayGivesTheKeysBackToTheWindowBefore) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Ask", "Ctrl+Alt+T", "<TVAR:05:02:Your name?>[%T5%]"),
               Macro("Question", "Ctrl+Alt+Q", "<IFMESS:1:Go On\x01Go on?\x01\x01\x01>yes<ELSE>no<ENDIF>")});
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_t, true));
  ASSERT_TRUE(WaitHeld(XK_q, true));
  enum class Close { CloseBox, AltF4, Button };
  struct Case {
    const char* Name;
    const char* Chord;
    const char* Caption;
    Close How;
    const char* Typed;
  } cases[] = {
      {"prompt, close box", "ctrl+alt+t", "Input Text", Close::CloseBox, "[]"},
      {"prompt, Alt+F4", "ctrl+alt+t", "Input Text", Close::AltF4, "[]"},
      {"prompt, OK", "ctrl+alt+t", "Input Text", Close::Button, "[]"},
      {"question, close box", "ctrl+alt+q", "Go On", Close::CloseBox, "no"},
      {"question, Alt+F4", "ctrl+alt+q", "Go On", Close::AltF4, "no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Focused());
    const platform::Hwnd recorder = desktop_->Windows().GetForegroundWindow();
    Key(c.Chord);
    const platform::Hwnd box = WindowNamed("^" + std::string(c.Caption) + "$");
    ASSERT_NE(box, platform::kNoWindow);
    ASSERT_TRUE(testing_x11::WaitFor(
        [&] { return desktop_->Windows().GetForegroundWindow() == box && HasKeyboard(box); }, kWaitMs));
    switch (c.How) {
      case Close::CloseBox: {
        // The close button sits at the right end of the title bar, as high
        // as the bar. The box may still move once its frame has come (it
        // places itself with it): a click that closed nothing is made again
        // where the box is then.
        const auto titleHeight = [&] {
          const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
          Atom type = 0;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* data = nullptr;
          int top = 0;
          if (XGetWindowProperty(display_, box, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                                 &data) == Success &&
              data && count == 4)
            top = static_cast<int>(reinterpret_cast<const long*>(data)[2]);
          if (data) XFree(data);
          return top;
        };
        ASSERT_TRUE(testing_x11::WaitFor([&] { return titleHeight() > 0; }, kWaitMs))
            << "the window manager gave the box no title bar";
        for (int attempt = 0; attempt < 3 && OnScreen(box); ++attempt) {
          const platform::Rect frame = desktop_->Windows().GetWindowRect(box).value_or(platform::Rect{});
          const int top = titleHeight();
          Click({frame.Right - top / 2 - 1, frame.Top + top / 2});
          testing_x11::WaitFor([&] { return !OnScreen(box); }, 3000);
        }
        break;
      }
      case Close::AltF4: Key("alt+F4"); break;
      case Close::Button: Key("Return"); break;
    }
    EXPECT_EQ(TextAfterwards(c.Typed), c.Typed);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box) || !OnScreen(box); }, kWaitMs))
        << "the box is still open";
    EXPECT_EQ(desktop_->Windows().GetForegroundWindow(), recorder);
  }
}

// <SSON> as a play's last command: the saver comes on, stays on through
// the key LoomRun presses after every play, and goes once the user acts.
TEST_F(PlayerDesktopE2E, TheScreenSaverAPlayStartsStaysOnUntilTheUserActs) {
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(display_, &timeout, &interval, &blanking, &exposures);
  XSetScreenSaver(display_, 600, interval, blanking, exposures);
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Saver", "Ctrl+Alt+S", "<SSON>")});
  StartReady();
  ASSERT_FALSE(SaverOn());

  // Every key the server takes in, whoever sends it, whatever grabs it.
  Display* raw = XOpenDisplay(nullptr);
  ASSERT_NE(raw, nullptr);
  int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
  ASSERT_TRUE(XQueryExtension(raw, "XInputExtension", &opcode, &event, &error));
  ASSERT_EQ(XIQueryVersion(raw, &major, &minor), Success);
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(raw, DefaultRootWindow(raw), &mask, 1);
  XSync(raw, False);
  // A released key that types nothing on the layout: LoomRun's marker.
  auto markerReleased = [&] {
    while (XPending(raw) > 0) {
      XEvent e;
      XNextEvent(raw, &e);
      if (e.xcookie.type != GenericEvent || e.xcookie.extension != opcode || !XGetEventData(raw, &e.xcookie))
        continue;
      const auto* key = static_cast<const XIRawEvent*>(e.xcookie.data);
      const bool marker = e.xcookie.evtype == XI_RawKeyRelease &&
                          XkbKeycodeToKeysym(raw, static_cast<KeyCode>(key->detail), 0, 0) == NoSymbol;
      XFreeEventData(raw, &e.xcookie);
      if (marker) return true;
    }
    return false;
  };

  // Played from the command line: no key of the user's comes after it.
  const pid_t second = Start({"/A", "Saver"});
  EXPECT_EQ(WaitExit(second), 0);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return SaverOn(); }, kWaitMs)) << "the saver never came on";
  EXPECT_TRUE(testing_x11::WaitFor(markerReleased, kWaitMs)) << "no key after the play";
  XSync(display_, False);
  EXPECT_TRUE(SaverOn()) << "the key after the play ended the saver";
  // The user acts: the saver goes.
  Key("shift");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !SaverOn(); }, kWaitMs));
  XCloseDisplay(raw);
  XSetScreenSaver(display_, timeout, interval, blanking, exposures);
  XForceScreenSaver(display_, ScreenSaverReset);
  XSync(display_, False);
}

}  // namespace
