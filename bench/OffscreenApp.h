#pragma once
// The Qt application of a benchmark that makes widgets or paints: one per
// program, on the offscreen platform, made at the first call.
#include <QApplication>

namespace bench {

inline QApplication& OffscreenApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

}  // namespace bench
