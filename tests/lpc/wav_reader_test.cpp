// One reader kept for many files (its resampler made once and reset) reads
// each file as a reader of its own would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lpc-encode/wav_input.h"

namespace vantor::lpc {
namespace {

// A second of a 440 Hz tone at the given rate, as an 8-bit file.
std::string tone_file(const std::string& name, int rate) {
  std::vector<unsigned char> samples(static_cast<size_t>(rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<unsigned char>(128 + 100 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
  }
  const std::string path = ::testing::TempDir() + name;
  std::string error;
  EXPECT_TRUE(write_wav_u8(path, samples, rate, error)) << error;
  return path;
}

TEST(WavReader, AReaderKeptForManyFilesReadsEachAsAFreshOne) {
  const std::string a = tone_file("reader_a.wav", 44100);
  const std::string b = tone_file("reader_b.wav", 11025);
  std::string error;
  WavSource fresh_a, fresh_b;
  ASSERT_TRUE(read_wav_8k(a, fresh_a, error)) << error;
  ASSERT_TRUE(read_wav_8k(b, fresh_b, error)) << error;
  EXPECT_EQ(fresh_a.samples.size(), 8000u);
  EXPECT_EQ(fresh_b.samples.size(), 8000u);

  WavReader kept;
  for (int round = 0; round < 2; ++round) {
    WavSource again_a, again_b;
    ASSERT_TRUE(read_wav_8k(kept, a, again_a, error)) << error;
    ASSERT_TRUE(read_wav_8k(kept, b, again_b, error)) << error;
    EXPECT_EQ(again_a.samples, fresh_a.samples);
    EXPECT_EQ(again_b.samples, fresh_b.samples);
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
}

}  // namespace
}  // namespace vantor::lpc
