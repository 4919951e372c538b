// Start-up timing for measurements: with VANTOR_TIMING set to "stderr" the
// program writes, on standard error, how long after the process started
// the first frame reached the screen.
#pragma once

namespace vantor::desktop {

void report_first_frame();

}  // namespace vantor::desktop
