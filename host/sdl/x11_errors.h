// X11 errors that must not end the program.
//
// SDL wakes its own event loop by sending a client message to the window
// from a second X connection.  When the window is closed while such a
// message is still on its way, the server answers it with BadWindow, and
// Xlib's default handler ends the process with status 1: a clean exit
// turns into a failure.  A message sent to a window that is gone has
// nowhere to go, so that error is dropped; every other error still reaches
// the handler that was there before.
#pragma once

namespace vantor::desktop {

// Installs the filter in front of the current X error handler.  Called
// before SDL opens its connections, so SDL's own handler passes errors on
// to it.
void filter_x11_errors();

}  // namespace vantor::desktop
