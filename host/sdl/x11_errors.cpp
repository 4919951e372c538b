#include "host/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace vantor::desktop {
namespace {

XErrorHandler previous_handler = nullptr;

int filter(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void filter_x11_errors() {
  // XSetErrorHandler returns Xlib's default handler when none was set.
  XErrorHandler current = XSetErrorHandler(filter);
  if (current != filter) previous_handler = current;
}

}  // namespace vantor::desktop
