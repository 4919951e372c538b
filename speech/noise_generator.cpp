#include "speech/noise_generator.h"

namespace vantor {

namespace {

// r[i] = r[i - 31] + r[i - 3], modulo 2^32.
uint32_t step(NoiseGenerator& g) {
  const uint32_t value = g.ring[g.index] + g.ring[(g.index + NOISE_DEGREE - 3) % NOISE_DEGREE];
  g.ring[g.index] = value;
  g.index = (g.index + 1) % NOISE_DEGREE;
  return value;
}

}  // namespace

NoiseGenerator::NoiseGenerator() {
  // r[0] is the seed; r[1..30] follow from it by 16807 x r modulo 2^31 - 1.
  int64_t r = 1;
  ring[0] = 1;
  for (int32_t i = 1; i < NOISE_DEGREE; ++i) {
    r = (16807 * r) % 2147483647;
    ring[i] = static_cast<uint32_t>(r);
  }
  // r[31..33] copy r[0..2]; from r[34] on the feedback runs, and the first
  // 310 values after the start are thrown away.
  index = 3;
  for (int32_t i = 34; i < 344; ++i) step(*this);
}

int32_t next_noise(NoiseGenerator& g) { return static_cast<int32_t>(step(g) >> 1); }

}  // namespace vantor
