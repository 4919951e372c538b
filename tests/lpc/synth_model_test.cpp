// The encoder's model of the synthesizer against the synthesizer itself:
// the filter its k make, with the lattice's sign, and the level it gives.
#include "tools/lpc-encode/synth_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "speech/speech_synth.h"
#include "tests/lpc/frames.h"
#include "tools/lpc-encode/render.h"

namespace vantor::lpc {
namespace {

// Resonant, flat and tilted filters, at low and high pitch.
const std::vector<FrameCodes> VOICED = {
    frame(12, 45, {12, 20, 7, 9, 8, 8, 7, 4, 3, 3}),
    frame(12, 26, {18, 24, 5, 10, 6, 9, 8, 3, 4, 3}),
    frame(14, 10, {23, 9, 8, 6, 7, 6, 6, 3, 3, 3}),
    frame(13, 60, {4, 27, 12, 3, 11, 2, 13, 6, 1, 5}),
};

TEST(SynthModel, TheLatticeIsTheDirectFormFilterOfTheKs) {
  for (const FrameCodes& codes : VOICED) {
    // One buffer held at the frame: the targets equal the frame values.
    auto synth = std::make_unique<SpeechSynth>();
    synth->frame_energy = synth->target_energy = energy_table[codes.energy];
    synth->frame_pitch = synth->target_pitch = pitch_table[codes.pitch];
    for (int i = 0; i < LPC_ORDER; ++i) synth->frame_k[i] = synth->target_k[i] = k_tables[i][codes.k[i]];
    std::vector<uint8_t> out(SPEECH_BUFFER_SAMPLES);
    synthesize_buffer(*synth, 2, out.data());

    // y = x - a1 y[n-1] - ... - a10 y[n-10], x the chirp scaled by the energy.
    double k[LPC_ORDER], a[LPC_ORDER + 1];
    k_values(codes, k);
    predictor_from_k(k, a);
    std::vector<double> y(SPEECH_BUFFER_SAMPLES, 0.0);
    double error = 0.0, signal = 0.0;
    const int period = pitch_table[codes.pitch];
    for (int n = 0; n < SPEECH_BUFFER_SAMPLES; ++n) {
      const int position = n % period;
      double v = position < CHIRP_LENGTH ? energy_table[codes.energy] * chirp[position] / 256.0 : 0.0;
      for (int j = 1; j <= LPC_ORDER && j <= n; ++j) v -= a[j] * y[n - j];
      y[n] = v;
      const double expected = speech_sample(static_cast<int32_t>(std::lround(y[n])), 2) - 128.0;
      error += (out[n] - 128.0 - expected) * (out[n] - 128.0 - expected);
      signal += expected * expected;
    }
    // The lattice's own rounding is all that tells the two apart.
    EXPECT_LT(std::sqrt(error / signal), 0.05) << "pitch code " << codes.pitch;
  }
}

TEST(SynthModel, PredictsTheLevelOfTheLattice) {
  std::vector<FrameCodes> frames = VOICED;
  frames.push_back(frame(14, 0, {26, 10, 6, 9}));
  frames.push_back(frame(12, 0, {20, 16, 9, 6}));
  for (const FrameCodes& codes : frames) {
    // A volume that brings the predicted level to 30 output steps, where
    // the output's rounding costs little and nothing clips.
    const double u1_rms = lattice_output_rms(codes) * energy_table[codes.energy] / 256.0;
    const int volume = static_cast<int>(std::lround(30.0 * 180.0 / u1_rms));
    ASSERT_GE(volume, 1);
    std::srand(1);
    const std::vector<uint8_t> samples =
        render_speech(pack_frames(std::vector<FrameCodes>(8, codes)), volume);
    // Buffers 1 to 6: settled, and before the decay toward the stop frame.
    double sum = 0.0, squares = 0.0;
    const int first = SPEECH_BUFFER_SAMPLES, last = 7 * SPEECH_BUFFER_SAMPLES;
    for (int n = first; n < last; ++n) {
      sum += samples[n];
      squares += static_cast<double>(samples[n]) * samples[n];
    }
    const double mean = sum / (last - first);
    const double measured = std::sqrt(squares / (last - first) - mean * mean);
    EXPECT_NEAR(measured / (u1_rms * volume / 180.0), 1.0, 0.05) << "pitch code " << codes.pitch;
  }
}

}  // namespace
}  // namespace vantor::lpc
