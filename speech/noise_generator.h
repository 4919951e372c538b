// The pseudo-random bits of unvoiced speech.  The synthesizer takes the
// lowest bit of the C library's generator, never seeded.  The sequence is
// that of the GNU C library's rand() (its additive feedback generator from
// seed 1), worked here per machine: every build and every libc - the
// desktop, the headless runner, WebAssembly - gives the same noise, and two
// machines in one process do not share it.
//
//   next_noise(g)   the next value, 0 to 2^31 - 1, as rand() returns.
#pragma once

#include <cstdint>

namespace vantor {

constexpr int32_t NOISE_DEGREE = 31;

struct NoiseGenerator {
  NoiseGenerator();
  uint32_t ring[NOISE_DEGREE] = {};
  int32_t index = 0;  // the slot of r[i - 31], overwritten by r[i]
};

int32_t next_noise(NoiseGenerator& g);

}  // namespace vantor
