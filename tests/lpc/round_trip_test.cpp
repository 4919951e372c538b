// Frames with known codes, said by the machine's synthesizer, recorded as
// an 8-bit WAV file and encoded again: the codes come back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/lpc/frames.h"
#include "tools/lpc-encode/encoder.h"
#include "tools/lpc-encode/render.h"
#include "tools/lpc-encode/wav_input.h"

namespace vantor::lpc {
namespace {

constexpr int FRAMES = 10;
// The first frame rises from nothing and the last decays toward the stop
// frame; the windows of frames 2 to 7 see only the steady sound.
constexpr int FIRST_STEADY = 2;
constexpr int LAST_STEADY = 7;

// The machine's rendering of the frames, through the file the tool reads.
std::vector<float> recorded(const std::vector<FrameCodes>& frames, int& sample_bits) {
  std::srand(1);
  const std::vector<uint8_t> samples = render_speech(pack_frames(frames), 2);
  const std::string path = ::testing::TempDir() + "lpc_round_trip.wav";
  std::string error;
  EXPECT_TRUE(write_wav_u8(path, samples, ANALYSIS_RATE, error)) << error;
  WavSource source;
  EXPECT_TRUE(read_wav_8k(path, source, error)) << error;
  std::remove(path.c_str());
  sample_bits = source.sample_bits;
  return source.samples;
}

TEST(RoundTrip, CodesOfSteadyFramesComeBackWithinOneStep) {
  const struct {
    const char* name;
    FrameCodes original;
  } cases[] = {
      // Vowel-like filters, k1 in the table's fine steps near -1.
      {"voiced, 100 Hz", frame(13, 45, {12, 20, 7, 9, 8, 8, 7, 4, 3, 3})},
      {"voiced, 200 Hz", frame(12, 26, {18, 24, 5, 10, 6, 9, 8, 3, 4, 3})},
      {"voiced, 143 Hz", frame(13, 35, {10, 21, 8, 8, 9, 7, 8, 4, 3, 4})},
      // Hiss, high and middle.
      {"unvoiced, high", frame(14, 0, {26, 10, 6, 9})},
      {"unvoiced, middle", frame(13, 0, {20, 16, 9, 6})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int sample_bits = 0;
    const std::vector<float> source = recorded(std::vector<FrameCodes>(FRAMES, c.original), sample_bits);
    EncoderSettings settings;
    settings.gain = 1.0;  // the recording is at the machine's own level
    settings.analysis.noise_rms = source_rounding_rms(sample_bits);
    settings.coder.repeat_tolerance = -1.0;  // every frame with its own k
    // Codes judged against the analysed envelope alone: the recording's
    // fine, level-free distance, heard through a rendering that starts its
    // chirp at another moment than the recording did, may rate codes two
    // steps off as closer.
    settings.coder.recording_weight = 0.0;
    // And each step away from the analysed k costs a little, so that where
    // the envelope cannot tell k1's fine steps near -1 apart the analysis
    // wins.
    settings.coder.anchor = 0.1;
    // One sweep among neighbours: further ones serve the search of the
    // fine spectrum from the neighbours' k, and without it only let the
    // level of a noise frame wander with the noise.
    settings.coder.context_sweeps = 1;
    const Encoding e = encode(source, source, settings);
    ASSERT_GT(e.codes.size(), static_cast<size_t>(LAST_STEADY));

    const bool voiced = c.original.pitch != 0;
    for (int f = FIRST_STEADY; f <= LAST_STEADY; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const FrameCodes& got = e.codes[f];
      EXPECT_NEAR(got.energy, c.original.energy, 1);
      if (voiced) {
        EXPECT_NEAR(got.pitch, c.original.pitch, 1);
      } else {
        EXPECT_EQ(got.pitch, 0);
      }
      for (int i = 0; i < (voiced ? LPC_ORDER : 4); ++i) {
        EXPECT_NEAR(got.k[i], c.original.k[i], 1) << "k" << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace vantor::lpc
