// Speed of speech synthesis: voiced frames with all ten k in use, each
// buffer interpolating toward the next frame.  Prints buffers synthesized
// per second and microseconds per 25 ms buffer (real time needs 40 buffers
// a second).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "speech/speech_synth.h"

using namespace vantor;

namespace {

// Sets the next frame's targets, as decode_frame would for a voiced frame.
void next_voiced_frame(SpeechSynth& synth, uint32_t n) {
  synth.frame_energy = synth.target_energy;
  synth.frame_pitch = synth.target_pitch;
  for (int32_t i = 0; i < 10; ++i) synth.frame_k[i] = synth.target_k[i];
  synth.target_energy = energy_table[6 + n % 9];
  synth.target_pitch = pitch_table[1 + (n * 7) % 63];
  for (int32_t i = 0; i < 10; ++i) {
    const uint32_t codes = 1u << k_code_bits[i];
    synth.target_k[i] = k_tables[i][(n * (i + 3) + i) % codes];
  }
}

}  // namespace

int main() {
  auto synth = std::make_unique<SpeechSynth>();
  next_voiced_frame(*synth, 0);
  uint8_t buffer[SPEECH_BUFFER_SAMPLES];
  uint32_t checksum = 0;

  const int32_t warmup = 2000;
  const int32_t buffers = 200000;
  for (int32_t n = 0; n < warmup; ++n) {
    next_voiced_frame(*synth, static_cast<uint32_t>(n));
    synthesize_buffer(*synth, 2, buffer);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int32_t n = 0; n < buffers; ++n) {
    next_voiced_frame(*synth, static_cast<uint32_t>(n));
    synthesize_buffer(*synth, 2, buffer);
    checksum = checksum * 31 + buffer[n % SPEECH_BUFFER_SAMPLES];
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  const double per_second = buffers / elapsed.count();
  std::printf("speech synthesis: %.0f buffers/s, %.2f us per 25 ms buffer (%.0fx real time)\n",
              per_second, 1e6 / per_second, per_second / 40.0);
  std::printf("checksum %08x\n", checksum);
  return 0;
}
