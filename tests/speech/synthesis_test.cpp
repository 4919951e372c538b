// The lattice synthesis of one buffer, the output scaling and the
// interpolation toward the next frame.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "tests/speech/speech_test_support.h"

namespace vantor::test {
namespace {

using Buffer = std::array<uint8_t, SPEECH_BUFFER_SAMPLES>;

struct Params {
  int32_t energy = 0;
  int32_t pitch = 0;
  std::array<int32_t, 10> k = {};
};

// A synthesizer moving from one set of parameters to another.
std::unique_ptr<SpeechSynth> synth_between(const Params& frame, const Params& target) {
  auto synth = std::make_unique<SpeechSynth>();
  synth->frame_energy = frame.energy;
  synth->frame_pitch = frame.pitch;
  synth->target_energy = target.energy;
  synth->target_pitch = target.pitch;
  for (int32_t i = 0; i < 10; ++i) {
    synth->frame_k[i] = frame.k[i];
    synth->target_k[i] = target.k[i];
  }
  return synth;
}

Buffer synthesize(SpeechSynth& synth, int32_t volume) {
  Buffer buffer{};
  synthesize_buffer(synth, volume, buffer.data());
  return buffer;
}

TEST(SpeechSample, ScalesByVolumeAndClipsTo5And250) {
  const struct {
    int32_t u1, volume;
    uint8_t expected;
  } cases[] = {
      {0, 2, 128},          // q = 90 / 180 = 0
      {90, 2, 129},         // q = 270 / 180 = 1
      {-90, 2, 128},        // q = -90 / 180 truncates to 0
      {-1, 180, 128},       // likewise
      {122, 180, 250},      // q = 122: the top, unclipped
      {123, 180, 250},      // q = 123 would be 251
      {1000, 180, 250},
      {-123, 180, 6},       // q = -122
      {-124, 180, 5},       // q = -123: the bottom, unclipped
      {-125, 180, 5},       // q = -124 would be 4
      {1 << 30, 4, 128},    // the product wraps to 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(speech_sample(c.u1, c.volume), c.expected) << c.u1 << " at volume " << c.volume;
  }
}

TEST(SynthesizeBuffer, NoEnergyGivesSilence) {
  const struct {
    const char* name;
    Params frame, target;
  } cases[] = {
      {"all zero", {}, {}},
      {"voiced at energy 0", {0, 40, {50000, -30000}}, {0, 40, {50000, -30000}}},
      // Interpolation from silence is inhibited: the energy starts with the
      // next buffer.
      {"from silence", {}, {5514, 0, {-97850, 98830, 72000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto synth = synth_between(c.frame, c.target);
    for (uint8_t sample : synthesize(*synth, 2)) ASSERT_EQ(sample, 128);
  }
}

TEST(SynthesizeBuffer, VoicedFrameMatchesHandComputedSamples) {
  // E = 256 makes u11 the chirp itself; volume 180 makes q = u1 (u1 + 1
  // below zero, as the division truncates).  With K1 = 0.5 and K2 = -0.5:
  //   u2 = x - K2 b1,  u1 = u2 - K1 b0,  b1' = b0 + K1 u1,  b0' = u1.
  //   n  x    u2   u1    b1'  out
  //   0  0     0    0     0   128
  //   1  42   42   42    21   170
  //   2  -44 -34  -55    15    74
  //   3  50   57   84   -13   212
  //   4  -78 -84 -126    21     5 (q = -125, clipped)
  //   5  18   28   91         219
  const Params frame{256, 20, {50000, -50000}};
  auto synth = synth_between(frame, frame);
  const Buffer out = synthesize(*synth, 180);
  const uint8_t expected[] = {128, 170, 74, 212, 5, 219};
  for (size_t n = 0; n < std::size(expected); ++n) EXPECT_EQ(out[n], expected[n]) << n;
}

TEST(SynthesizeBuffer, LatticeProductsWrapAt32Bits) {
  // 98830 x 1,000,000 wraps to 45,752,192, so u1 = -457 and q = -4.  An
  // unwrapped product would give u1 = -988,300 and a clipped 5.
  auto synth = synth_between({0, 0, {98830}}, {0, 0, {98830}});
  synth->lattice_state[0] = 1000000;
  EXPECT_EQ(synthesize(*synth, 2)[0], 124);
}

TEST(SynthesizeBuffer, EnergyDecaysTowardTheStopFrameAndReachesZeroInStepSeven) {
  // Unvoiced, no filter: every sample is 128 plus or minus the energy's
  // share, until step 7 (samples 175-199) closes the rest of the distance
  // after its third sample.
  auto synth = synth_between({5514}, {STOP_ENERGY});
  const Buffer out = synthesize(*synth, 20);
  EXPECT_TRUE(out[0] == 128 + 38 || out[0] == 128 - 37) << int(out[0]);
  for (int32_t n = 0; n < 178; ++n) EXPECT_NE(out[n], 128) << n;
  for (int32_t n = 178; n < SPEECH_BUFFER_SAMPLES; ++n) EXPECT_EQ(out[n], 128) << n;
}

TEST(SynthesizeBuffer, PitchShrinkingTowardUnvoicedSettlesOnTheChirpsFirstValue) {
  // Voiced toward unvoiced keeps chirp excitation while the period shrinks;
  // at s = 4 of step 7 it reaches 0, and from then on the position returns
  // to 0 after every sample.
  auto synth = synth_between({256, 20}, {256, 0});
  const Buffer out = synthesize(*synth, 180);
  for (int32_t n = 181; n < SPEECH_BUFFER_SAMPLES; ++n) EXPECT_EQ(out[n], 128) << n;
  EXPECT_EQ(synth->excitation_position, 0);
  // Step 6 still cycles through a period of 3: 0, 42, -44.
  int32_t nonsilent = 0;
  for (int32_t n = 155; n < 175; ++n) nonsilent += out[n] != 128;
  EXPECT_GT(nonsilent, 10);
}

}  // namespace
}  // namespace vantor::test
