// Hands the finished frame to the host, which may drop it (for instance
// while input is waiting) and records the rectangle it was shown in.
#include "core/run_loop.h"

namespace vantor {

void present_frame(Machine& m) {
  m.host->present_frame(m.frame.pixels, m.shell.target_width, m.shell.target_height);
}

}  // namespace vantor
