// Snipwords on a real X server as a user types them: LoomRun started with
// the Snipword settings of each case, keys typed with xdotool into a
// terminal at a steady pace, and what the terminal received.
#include "E2EFixture.h"

#include <X11/extensions/XInput2.h>

#include <algorithm>

namespace {

class SnipwordE2E : public LoomRunE2E {
 protected:
  // LoomRun started afresh with these lines in [Snipwords].
  void StartWith(const std::string& snipwords) {
    if (running_ > 0) {
      ASSERT_TRUE(Post(kCommandMessage, kTerminate));
      ASSERT_TRUE(WaitExit(running_));
    }
    std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n"
                                             << "[Main Window]\nUse Speed=No\n[Snipwords]\n"
                                             << snipwords;
    running_ = StartReady();
    // Its start-up done: from here it hears the keys as they come.
    ASSERT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, kStartWaitMs, nullptr))
        << "LoomRun does not answer";
  }
  // Types `text` into the window that has the keyboard, `delayMs` between keys.
  static void TypeAtPace(const std::string& text, int delayMs) {
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", QString::number(delayMs), QString::fromStdString(text)}),
              0);
  }
  // Whether a keyboard of the server (other than XTest's) is grabbed by a client.
  bool KeyboardGrabbed() {
    int n = 0;
    bool grabbed = false;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &n);
    for (int i = 0; i < n && devices; ++i) {
      if (devices[i].use != XISlaveKeyboard || std::strstr(devices[i].name, "XTEST")) continue;
      unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bits, XI_KeyPress);
      XIEventMask mask{devices[i].deviceid, sizeof bits, bits};
      if (XIGrabDevice(display_, devices[i].deviceid, DefaultRootWindow(display_), CurrentTime, None,
                       XIGrabModeAsync, XIGrabModeAsync, False, &mask) == GrabSuccess)
        XIUngrabDevice(display_, devices[i].deviceid, CurrentTime);
      else
        grabbed = true;
    }
    if (devices) XIFreeDeviceInfo(devices);
    XSync(display_, False);
    return grabbed;
  }
  bool AnyKeyDown() {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char k) { return k != 0; });
  }

  pid_t running_ = 0;
};

foundation::TMacroRec SnipwordMacro(const char* word, const char* script, std::uint16_t snipCase) {
  foundation::TMacroRec m = Activated(word, foundation::acSnipword, script);
  m.Snipword = word;
  m.SnipCase = snipCase;
  return m;
}

// `text` with each "{}" made `with`.
std::string Filled(std::string text, const std::string& with) {
  for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, with);
  return text;
}

// Typed on at 25 and at 12 characters a second, a sentence and a paragraph
// with four Snipwords come out with each Snipword's text in its place, the
// keys typed meanwhile after it: right after the word, with prefix keys and
// with the suffix key. No key stays down and no keyboard grabbed afterwards.
TEST_F(SnipwordE2E, TextTypedOnAfterASnipwordComesAfterItsTextWholeAndInOrder) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), SnipwordMacro("qzx", "alpha beta", 3)});
  struct Mode {
    const char* Name;
    const char* Settings;  // in [Snipwords]
    const char* Typed;     // the Snipword as typed
  };
  const Mode modes[] = {
      {"at its last letter", "", "qzx"},
      {"after prefix keys", "Prefix Keys=;;\n", ";;qzx"},
      {"at the suffix key", "Use Suffix=Yes\n", "qzx"},
  };
  const char* texts[] = {"abc {} end", "Start {} here. Then some words {} and {} more, plus {} as an ending."};
  const std::string file = home_.File("typed.txt");
  platform::Hwnd term = platform::kNoWindow;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.Name);
    StartWith(mode.Settings);
    if (term == platform::kNoWindow) {
      term = CatTerminal(file);
      ASSERT_NE(term, platform::kNoWindow);
    }
    // The Snipword plays in a window of ours first: LoomRun hears the keys.
    ASSERT_TRUE(Focused());
    Type((std::string(mode.Typed) + " ").c_str());
    ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text.find("alpha beta") != std::string::npos; }, kWaitMs))
        << "the Snipword never played";
    Activate(term);
    // LoomRun has taken the change of window in: the program in front is
    // the terminal's.
    ASSERT_TRUE(testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          return table && table->Get(hook::gd::TopProgram).View() == "XTERM";
        },
        kWaitMs))
        << "LoomRun never saw the terminal come to the front";
    std::string expected = ReadText(file);
    for (const int delay : {40, 80}) {
      for (const char* text : texts) {
        SCOPED_TRACE(std::string(text) + " every " + std::to_string(delay) + " ms");
        TypeAtPace(Filled(text, mode.Typed) + "\n", delay);
        expected += Filled(text, "alpha beta") + "\n";
        testing_x11::WaitFor([&] { return ReadText(file).size() >= expected.size(); }, kWaitMs);
        ASSERT_EQ(ReadText(file), expected);
      }
    }
    EXPECT_FALSE(AnyKeyDown());
    EXPECT_FALSE(KeyboardGrabbed());
  }
}

// "Match Uppercase First Char" looks at the Snipword's own first letter as
// typed: not at the prefix keys before it, nor at a capital earlier in the
// word the Snipword ends.
TEST_F(SnipwordE2E, TheSnipwordsOwnCapitalMakesItsTextsFirstLetterACapital) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), SnipwordMacro("qfc", "fancy text", 1)});
  struct Case {
    const char* Settings;
    const char* Typed;
    std::string Arrives;
  };
  const Case cases[] = {
      {"Prefix Keys=;;\n", ";;Qfc", ";;Qfc\b\b\b\b\bFancy text"},
      {"Prefix Keys=;;\n", ";;qfc", ";;qfc\b\b\b\b\bfancy text"},
      {"", "Abqfc", "Abqfc\b\b\bfancy text"},
      {"", "AbQfc", "AbQfc\b\b\bFancy text"},
  };
  std::string settings = "none yet";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    if (c.Settings != settings) StartWith(settings = c.Settings);
    ASSERT_TRUE(Focused());
    Type(c.Typed);
    EXPECT_EQ(TextAfterwards(c.Arrives), c.Arrives);
  }
}

}  // namespace
