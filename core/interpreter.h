// The run loop's inner loop: instructions one after another, each followed
// by the interrupt check and its timer 1 step, for as long as no other
// clock event can be due.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

// What run_stretch did: the cycles of all the instructions it ran (each
// with an interrupt taken after it counted in), and those of the last one,
// whose timer 1 step is left to the caller so that the clock events due
// after it come first.
struct Stretch {
  int64_t cycles;
  int32_t last_cycles;
};

// Runs instructions until at least `limit` cycles (1 or more) have passed,
// or until STATUS bit 2 (the line phase) differs from `line_phase`: a P39
// read resets the video processor, and the clock events must then set the
// bit again.  Every instruction but the last gets its timer 1 step here.
Stretch run_stretch(Machine& m, int64_t limit, int32_t line_phase);

}  // namespace vantor
