// Reading a WAV file as mono floating-point samples at 8,000 Hz.
#pragma once

#include <string>
#include <vector>

namespace vantor::lpc {

constexpr int ANALYSIS_RATE = 8000;

// Reads any common WAV (8/16/24/32-bit integer or float, mono or stereo),
// mixes it down to mono and resamples it to 8,000 Hz.  Returns false and sets
// error (naming the file and the reason) when the file cannot be used.
// sample_bits is the width of the file's integer samples, 0 for float.
bool read_wav_8k(const std::string& path, std::vector<float>& samples, int& sample_bits,
                 std::string& error);

// Writes 8-bit unsigned mono samples as a WAV file.
bool write_wav_u8(const std::string& path, const std::vector<unsigned char>& samples,
                  int sample_rate, std::string& error);

}  // namespace vantor::lpc
