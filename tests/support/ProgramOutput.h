#pragma once
// For tests that drive the desktop through outside tools (xdotool, xprop):
// a tool's standard output, and waiting for a state to come about.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace testsupport {

// What the program wrote to standard output, trimmed; empty when it did not end within 10 s.
inline QString Output(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(10000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Waits up to 10 s for `done`.
template <class F>
bool WaitFor(F done) {
  for (int i = 0; i < 100; ++i) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return false;
}

}  // namespace testsupport
