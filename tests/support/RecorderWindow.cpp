/*
 * Records what a window receives and produces the keystrokes sent to one. Key events are caught in
 * event() and appended to Keys and Text, which grow until Clear(). They arrive only while Qt's
 * event loop runs, so a test that types must then wait through WaitFor, which pumps it.
 */
#include "RecorderWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>

#include "base/Text1252.h"
#include "platform/InputService.h"

namespace testing_x11 {

RecorderWindow::RecorderWindow() {
  setWindowTitle("Keyloom recorder");
  resize(320, 200);
  setFocusPolicy(Qt::StrongFocus);
}

bool RecorderWindow::ShowFocused(int timeoutMs) {
  show();
  // The window manager may not take a request made while it maps the
  // window: ask again now and then.
  for (int waited = 0; waited < timeoutMs; waited += 500) {
    raise();
    activateWindow();
    if (WaitFor([this] { return isActiveWindow() && QApplication::focusWindow() == windowHandle(); }, 500))
      return true;
  }
  return false;
}

bool RecorderWindow::SawKey(int qtKey) const {
  for (const Key& k : Keys)
    if (k.QtKey == qtKey) return true;
  return false;
}

bool RecorderWindow::event(QEvent* e) {
  // Before QWidget's own handling, which takes Tab for moving the focus.
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool up = e->type() == QEvent::KeyRelease;
    Keys.push_back({k->key(), up, k->modifiers()});
    // Only presses add text; a release carries the same character and would double it.
    if (!up) Text += base::Utf8ToCp1252(k->text().toStdString());
    return true;
  }
  return QWidget::event(e);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

QPoint PlaceOnScreen(const QWidget& window) {
  QProcess info;
  info.start("xwininfo", {"-id", QString::number(window.winId())});
  if (!info.waitForFinished(5000)) return {-1, -1};
  QPoint at(-1, -1);
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
    const QString trimmed = line.trimmed();
    // The value is what follows the colon: "Absolute upper-left X:  120" gives 120. A line that is
    // absent leaves its coordinate at -1.
    if (trimmed.startsWith("Absolute upper-left X:")) at.setX(trimmed.section(':', 1).trimmed().toInt());
    if (trimmed.startsWith("Absolute upper-left Y:")) at.setY(trimmed.section(':', 1).trimmed().toInt());
  }
  return at;
}

void TypeAsPlayer(platform::InputService& input, std::string_view text) {
  using namespace platform;
  auto key = [&input](std::uint8_t vkCode, bool up) { input.KeybdEvent(vkCode, 0, up ? KEYEVENTF_KEYUP : 0); };
  input.TypeAhead(text);
  for (char c : text) {
    const std::int16_t scan = input.VkKeyScan(c);
    // Tested before the split below, since -1 would pass for key 0xFF with every shift bit set.
    if (scan == -1) {
      input.TypeChar(static_cast<std::uint8_t>(c));
      continue;
    }
    // The low byte is the key, the high byte its shift state: 0x0141 is key 0x41 with shift bits
    // 0x01. The modifiers go down before the key and come up after it.
    const auto vkCode = static_cast<std::uint8_t>(scan & 0xFF);
    const int shifts = scan >> 8;
    const std::pair<int, std::uint8_t> modifiers[] = {
        {kScanShift, vk::SHIFT}, {kScanCtrl, vk::CONTROL}, {kScanAlt, vk::MENU}, {kScanAltGr, vk::RMENU}};
    for (const auto& [bit, m] : modifiers)
      if (shifts & bit) key(m, false);
    key(vkCode, false);
    key(vkCode, true);
    for (const auto& [bit, m] : modifiers)
      if (shifts & bit) key(m, true);
  }
}

}  // namespace testing_x11
