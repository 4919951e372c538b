// Reading a WAV file as mono floating-point samples at 8,000 Hz.
#pragma once

#include <string>
#include <vector>

namespace vantor::lpc {

constexpr int ANALYSIS_RATE = 8000;

struct WavSource {
  std::vector<float> samples;  // mono at 8,000 Hz
  std::vector<float> native;   // mono at the file's own rate
  int rate = 0;                // the file's sample rate
  int sample_bits = 0;         // the width of its integer samples, 0 for floating point
};

// Reads any common WAV (8/16/24/32-bit integer or float, mono or stereo),
// mixes it down to mono and resamples it to 8,000 Hz.  Returns false and sets
// error (naming the file and the reason) when the file cannot be used.
bool read_wav_8k(const std::string& path, WavSource& source, std::string& error);

// Writes 8-bit unsigned mono samples as a WAV file, exactly at path (a name
// OutputFiles::reserve gave: the caller removes it if this fails).
bool write_wav_u8(const std::string& path, const std::vector<unsigned char>& samples, int sample_rate,
                  std::string& error);

}  // namespace vantor::lpc
