// Floating menus on a real X server under a window manager: LoomRun alone,
// its menus' frames read from the window manager, moved with the pointer.
#include "E2EFixture.h"

namespace {

// A floating menu comes back where the user left it, its frame read from the
// window manager: after each restart of LoomRun and when LoomRun shows it
// again (the file read again). The first time, with no place saved, it is
// centred, wholly on the screen.
TEST_F(LoomRunE2E, AFloatingMenuComesBackWhereTheUserLeftIt) {
  for (const char* tool : {"xdotool", "xwininfo", "xprop"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  foundation::TMacroRec menu = Activated("Floater", foundation::acFloatingMenu, "");
  menu.Scope = foundation::scFloatingMenu;
  menu.IconName = "MENU";
  menu.Snipword = "N30 ";
  menu.MenuCount = 1;
  menu.MenuItems[0] = 1;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), menu});
  pid_t run = StartReady();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The menu's window once its frame stands at `place`; kNoWindow when it
  // does not come there (the frame it has is told).
  const auto menuAt = [&](std::function<bool(const QRect&)> place, const char* what) {
    const platform::Hwnd w = WindowNamed("^Floater$");
    std::optional<QRect> frame;
    const bool there = w != platform::kNoWindow && testing_x11::WaitFor(
                                                        [&] {
                                                          const auto framed = FrameOf(w);
                                                          frame = framed ? std::optional(framed->Outer()) : std::nullopt;
                                                          return frame && place(*frame);
                                                        },
                                                        kWaitMs);
    if (!there) {
      ADD_FAILURE() << what << ": " << (frame ? frame->x() : -1) << "," << (frame ? frame->y() : -1);
      return platform::kNoWindow;
    }
    return w;
  };
  platform::Hwnd w = menuAt(
      [&](const QRect& f) {
        return screen.contains(f) && std::abs(f.center().x() - screen.center().x()) <= 1 &&
               std::abs(f.center().y() - screen.center().y()) <= 1;
      },
      "first place, centred on the screen");
  ASSERT_NE(w, platform::kNoWindow);

  // The user drags it by its title bar.
  QRect frame = FrameOf(w)->Outer();
  const QPoint grip = frame.topLeft() + QPoint(frame.width() / 2, 6);
  const QPoint by(-frame.left() + 700 - frame.width() / 2, -frame.top() + 500);
  const auto pointer = [](const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); };
  pointer({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
  pointer({"mousedown", "1"});
  for (int step = 1; step <= 4; ++step)
    pointer({"mousemove", QString::number(grip.x() + by.x() * step / 4), QString::number(grip.y() + by.y() * step / 4)});
  pointer({"mouseup", "1"});
  const QPoint left = frame.topLeft() + by;
  ASSERT_NE(menuAt([&](const QRect& f) { return f.topLeft() == left; }, "dragged"), platform::kNoWindow);

  // Three restarts, then the file read again: the frame stays where it was left.
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE(restart);
    ASSERT_TRUE(Post(kCommandMessage, kTerminate));
    ASSERT_TRUE(WaitExit(run).has_value());
    run = StartReady();
    w = menuAt([&](const QRect& f) { return f.topLeft() == left; }, "after a restart");
    ASSERT_NE(w, platform::kNoWindow);
  }
  ASSERT_TRUE(Post(kCommandMessage, kReloadAll));
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(w); }, kWaitMs));
  EXPECT_NE(menuAt([&](const QRect& f) { return f.topLeft() == left; }, "shown again"), platform::kNoWindow);
}

}  // namespace
