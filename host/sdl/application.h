// The desktop program: one window, the machine's start-up in its fixed
// order, and the event loop that runs the machine on a 1 ms tick.
#pragma once

#include "host/sdl/command_line.h"

namespace vantor::desktop {

// Runs until the window is closed.  Returns the process exit status: 0 when
// the user ends the program, non-zero when it could not start.
int run_application(const Options& options);

}  // namespace vantor::desktop
