// Running a headless machine frame by frame in emulated time: the loop the
// headless runner and the web page's test mode share, so that both give the
// same bytes for the same inputs.
#pragma once

#include <cstdint>
#include <string>

#include "core/machine.h"
#include "host/headless/headless_host.h"

namespace vantor {

// Runs whole speaker buffers until `frames` frames have been presented.
// Returns false and sets error when the machine cannot get there.
bool run_frames(Machine& m, HeadlessHost& host, int64_t frames, std::string& error);

}  // namespace vantor
