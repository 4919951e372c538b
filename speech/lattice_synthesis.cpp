// One 25 ms buffer of speech: excitation, the ten-stage lattice filter,
// output scaling, and the interpolation of the frame's parameters toward
// the next frame's.
#include "speech/speech_synth.h"

namespace vantor {
namespace {

// The chip's 32-bit arithmetic: products and sums wrap modulo 2^32.
int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Coefficients are fractions scaled by 100,000; the quotient truncates.
int32_t scaled(int32_t k, int32_t value) { return mul32(k, value) / 100000; }

constexpr int32_t UNVOICED_AMPLITUDE = 16;

}  // namespace

uint8_t speech_sample(int32_t u1, int32_t speech_volume) {
  const int32_t q = add32(mul32(u1, speech_volume), 90) / 180;
  if (q > 250 - 128) return 250;
  if (q < 5 - 128) return 5;
  return static_cast<uint8_t>(q + 128);
}

void synthesize_buffer(SpeechSynth& synth, int32_t speech_volume, uint8_t* output) {
  int32_t energy = synth.frame_energy;
  int32_t pitch = synth.frame_pitch;
  int32_t k[10];
  for (int32_t i = 0; i < 10; ++i) k[i] = synth.frame_k[i];
  int32_t* b = synth.lattice_state;
  const bool voiced = synth.frame_pitch != 0;

  for (int32_t step = 0; step < INTERPOLATION_STEPS; ++step) {
    const int32_t d = interpolation_divisors[step];
    for (int32_t s = 0; s < SAMPLES_PER_STEP; ++s) {
      int32_t x;
      if (voiced) {
        const int32_t position = synth.excitation_position;
        x = position >= 0 && position < CHIRP_LENGTH ? chirp[position] : 0;
        synth.excitation_position = position + 1 < pitch ? position + 1 : 0;
      } else {
        // The library generator's sequence, never seeded: the same noise every run.
        x = (next_noise(synth.noise) & 1) ? UNVOICED_AMPLITUDE : -UNVOICED_AMPLITUDE;
        synth.excitation_position = 0;
      }

      // u[i - 1] holds stage i's u_i.  The input u11 enters at the top and
      // works down to u1, each stage against the old delays.
      int32_t u[10];
      int32_t upper = mul32(energy, x) / 256;
      for (int32_t i = 9; i >= 0; --i) {
        upper = sub32(upper, scaled(k[i], b[i]));
        u[i] = upper;
      }
      // b_i = old b_(i-1) + K_i u_i, from the top so each reads an old value.
      for (int32_t i = 9; i >= 1; --i) b[i] = add32(b[i - 1], scaled(k[i - 1], u[i - 1]));
      b[0] = u[0];

      *output++ = speech_sample(u[0], speech_volume);

      // One parameter moves after each sample: energy at s = 2, pitch at
      // s = 4, then k1 to k10 at s = 6, 8, ..., 24.  Energy from silence
      // stays put, so a frame after silence starts with the next buffer;
      // toward the stop frame it decays and reaches 0 in the last step.
      if (s == 2) {
        if (synth.frame_energy != 0) {
          if (synth.target_energy == STOP_ENERGY) {
            energy -= energy / d;
          } else {
            energy += (synth.target_energy - energy) / d;
          }
        }
      } else if (s == 4) {
        if (synth.frame_pitch != 0) pitch += (synth.target_pitch - pitch) / d;
      } else if (s >= 6 && s % 2 == 0) {
        const int32_t j = s / 2 - 3;  // k1 at s = 6
        k[j] += (synth.target_k[j] - k[j]) / d;
      }
    }
  }
}

}  // namespace vantor
