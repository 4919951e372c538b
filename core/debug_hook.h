// The one door a debugger has into the run loop.  With Machine::debugger
// null (no debugger, or one with nothing to watch) the run loop runs as
// it always does; otherwise each stretch of instructions is handed to the
// debugger's own stretch, which runs them one at a time and may stop the
// machine between any two.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace vantor {

struct DebugHook {
  // Runs instructions as run_stretch does, until the last of `samples` has
  // been taken or the debugger stops the machine; samples left when it
  // stops are silent.  Returns `time` as it stands at the end.
  int64_t (*stretch)(Machine& m, ClockEvents& events, SampleTaker& samples, int64_t time);
};

}  // namespace vantor
