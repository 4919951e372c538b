// The distance from the recording: none between a signal and itself or a
// louder copy of it, some for every copy whose spectrum differs.
#include "tools/lpc-encode/cepstral_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vantor::lpc {
namespace {

// Half a second of a 125 Hz buzz through resonances at 700 and 1,200 Hz,
// at 8 kHz.
std::vector<float> vowel() {
  const double pi = 3.14159265358979;
  std::vector<float> out(4000);
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  auto resonance = [&](double hz, double bandwidth, double& a1, double& a2) {
    const double r = std::exp(-pi * bandwidth / 8000.0);
    a1 = 2 * r * std::cos(2 * pi * hz / 8000.0);
    a2 = -r * r;
  };
  double a1, a2, b1, b2;
  resonance(700, 80, a1, a2);
  resonance(1200, 100, b1, b2);
  for (size_t n = 0; n < out.size(); ++n) {
    const double y = (n % 64 == 0 ? 1.0 : 0.0) + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    const double z = y + b1 * z1 + b2 * z2;
    z2 = z1;
    z1 = z;
    out[n] = static_cast<float>(0.02 * z);
  }
  return out;
}

std::vector<float> scaled(std::vector<float> x, float gain) {
  for (float& v : x) v *= gain;
  return x;
}

// y[n] = x[n] + a y[n-1]: a = 0.9 darkens the spectrum by some 25 dB at 4 kHz.
std::vector<float> one_pole(std::vector<float> x, float a) {
  float previous = 0.0f;
  for (float& v : x) previous = v = v + a * previous;
  return x;
}

std::vector<float> with_noise(std::vector<float> x, float rms) {
  uint32_t seed = 7;
  for (float& v : x) {
    seed = seed * 1103515245u + 12345u;
    v += rms * 1.732f * (static_cast<float>((seed >> 8) & 0xFFFF) / 32768.0f - 1.0f);
  }
  return x;
}

TEST(CepstralDistance, NoneForTheSignalItselfOrALouderCopySomeForAChangedOne) {
  const std::vector<float> source = vowel();
  const struct {
    const char* name;
    std::vector<float> copy;
    double least_db, most_db;
  } cases[] = {
      {"itself", source, 0.0, 0.0},
      {"20 dB louder", scaled(source, 10.0f), 0.0, 0.01},
      {"darkened", one_pole(source, 0.9f), 3.0, 1e9},
      {"hiss 20 dB down", with_noise(source, 0.002f), 1.0, 1e9},
      {"silence", std::vector<float>(source.size(), 0.0f), 5.0, 1e9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CepstralDistance d = cepstral_distance(source, c.copy);
    // Every frame of the steady vowel counts; the last window is half empty.
    EXPECT_EQ(d.frames, 21);
    EXPECT_GE(d.mean_db, c.least_db);
    EXPECT_LE(d.mean_db, c.most_db);
  }
}

TEST(CepstralDistance, TheRenderingIsTakenAtItsOffsetIntoTheRecording) {
  std::vector<float> recording(1000, 0.0f);
  const std::vector<float> sound = vowel();
  recording.insert(recording.end(), sound.begin(), sound.end());
  // The rendering starts where the sound does, 1,000 samples in.
  EXPECT_NEAR(cepstral_distance(recording, sound, 1000).mean_db, 0.0, 1e-9);
  EXPECT_GT(cepstral_distance(recording, sound, 0).mean_db, 1.0);
}

}  // namespace
}  // namespace vantor::lpc
