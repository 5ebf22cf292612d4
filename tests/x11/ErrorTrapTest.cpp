// The error trap around requests that may fail: what failed inside it is
// caught whether the request had a reply or not, an error of a request made
// before it is not blamed on it, and none escapes to Xlib's default handler,
// which would end the program.
#include <gtest/gtest.h>

#include <functional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/X11ErrorTrap.h"

namespace {

using platform::x11::ErrorTrap;

class ErrorTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    root_ = DefaultRootWindow(display_);
    gone_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display_, gone_);
    XSync(display_, False);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }
  void Read(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, w, XA_WM_NAME, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
  }

  Display* display_ = nullptr;
  Window root_ = 0, gone_ = 0;
};

TEST_F(ErrorTrapTest, CatchesWhatFailedInsideIt) {
  struct Case {
    const char* Name;
    std::function<void()> Requests;
    bool Fails;
  };
  const Case cases[] = {
      {"a read of the root window", [&] { Read(root_); }, false},
      {"a read of a window that is gone", [&] { Read(gone_); }, true},
      {"a request without reply on a window that is gone", [&] { XMapWindow(display_, gone_); }, true},
      {"a good read after a failed request without reply", [&] {
         XMapWindow(display_, gone_);
         Read(root_);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ErrorTrap trap(display_);
    c.Requests();
    EXPECT_EQ(trap.Failed(), c.Fails);
  }
}

TEST_F(ErrorTrapTest, AnEarlierRequestsErrorStaysWithTheTrapAroundIt) {
  ErrorTrap outer(display_);
  XMapWindow(display_, gone_);
  {
    ErrorTrap inner(display_);
    Read(root_);
    EXPECT_FALSE(inner.Failed());
  }
  EXPECT_TRUE(outer.Failed());
}

TEST_F(ErrorTrapTest, AnErrorNeverAskedForIsCaughtBeforeTheTrapGoes) {
  {
    ErrorTrap trap(display_);
    XMapWindow(display_, gone_);
  }
  // Had the trap left the error unread, Xlib's default handler would end the
  // test here.
  XSync(display_, False);
  SUCCEED();
}

}  // namespace
