// The X error filter, against a real X server (run through with_xvfb.sh).
#include "host/sdl/x11_errors.h"

#include <gtest/gtest.h>

#include <vector>

// Xlib's headers define macros (None, Bool, Status) that clash with
// GoogleTest's names, so they come last.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace vantor::desktop {
namespace {

std::vector<XErrorEvent> passed_on;

int record(Display*, XErrorEvent* error) {
  passed_on.push_back(*error);
  return 0;
}

Window closed_window(Display* display) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, window);
  XSync(display, False);
  return window;
}

TEST(X11Errors, AMessageToAClosedWindowIsDroppedAndOtherErrorsPassOn) {
  Display* owner = XOpenDisplay(nullptr);
  Display* sender = XOpenDisplay(nullptr);
  if (owner == nullptr || sender == nullptr) GTEST_SKIP() << "no X display";
  XSetErrorHandler(record);
  filter_x11_errors();
  filter_x11_errors();  // twice must not make the filter pass errors to itself
  const Window window = closed_window(owner);

  // As SDL wakes its loop: a client message from a second connection to a
  // window the first has just closed.  Closing that connection collects
  // the error, where Xlib's own handler would end the process.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 8;
  XSendEvent(sender, window, False, NoEventMask, &event);
  XCloseDisplay(sender);
  EXPECT_TRUE(passed_on.empty());

  XMapWindow(owner, window);
  XSync(owner, False);
  ASSERT_EQ(passed_on.size(), 1u);
  EXPECT_EQ(passed_on[0].error_code, BadWindow);
  EXPECT_EQ(passed_on[0].request_code, X_MapWindow);
  XCloseDisplay(owner);
}

}  // namespace
}  // namespace vantor::desktop
