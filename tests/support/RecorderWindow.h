#pragma once
// A window of ours on a real X server that records the keys and the text it
// receives, for tests and benchmarks that type into a window and read back
// what arrived. Needs a QApplication on the xcb platform.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class InputService;
}

namespace testing_x11 {

class RecorderWindow : public QWidget {
 public:
  struct Key {
    int QtKey;
    bool Up;
    Qt::KeyboardModifiers Mods;
  };
  RecorderWindow();

  // Shows the window and waits until it has the keyboard focus.
  bool ShowFocused(int timeoutMs = 5000);
  bool SawKey(int qtKey) const;
  void Clear() {
    Text.clear();
    Keys.clear();
  }

  std::string Text;  // the text of the presses, Windows-1252
  std::vector<Key> Keys;

 protected:
  bool event(QEvent* e) override;
};

// Runs the Qt event loop until `done` or the time is up; true when done.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Where the X server has `window` now, as xwininfo gives it; (-1, -1) when
// it cannot tell. A window the window manager still moves differs from
// where Qt has it.
QPoint PlaceOnScreen(const QWidget& window);

// Types `text` as the player does: each character with the key and shift
// state that VkKeyScan gives, and TypeChar where the layout lacks it.
void TypeAsPlayer(platform::InputService& input, std::string_view text);

}  // namespace testing_x11
