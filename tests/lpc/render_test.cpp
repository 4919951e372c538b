// The encoder's rendering is what the machine says when the same bytes
// reach it through the co-processor's byte feed.
#include "tools/lpc-encode/render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "speech/speech.h"
#include "speech/speech_tables.h"
#include "tests/lpc/frames.h"
#include "tests/support/test_host.h"

namespace vantor::lpc {
namespace {

// A long mix of voiced, unvoiced, repeat and silent frames: past 4,000
// bytes, so that the machine's FIFO wraps.
std::vector<FrameCodes> long_utterance() {
  std::vector<FrameCodes> frames;
  uint32_t seed = 99;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % range);
  };
  for (int f = 0; f < 1000; ++f) {
    FrameCodes codes;
    codes.energy = f % 9 == 8 ? 0 : 1 + next(14);
    codes.pitch = f % 4 == 3 ? 0 : 1 + next(63);
    codes.repeat =
        f % 5 == 4 && frames.back().energy != 0 && (frames.back().pitch == 0) == (codes.pitch == 0);
    for (int i = 0; i < LPC_ORDER; ++i) {
      codes.k[i] = codes.repeat ? frames.back().k[i] : next(1 << k_code_bits[i]);
    }
    if (codes.pitch == 0) {
      for (int i = 4; i < LPC_ORDER; ++i) codes.k[i] = 0;
    }
    frames.push_back(codes);
  }
  return frames;
}

// What the machine plays for the bytes, fed as the co-processor feeds
// them: then padding while the synthesizer asks for more, which it does
// only at every 8th byte and eight bytes behind the data.
std::vector<uint8_t> machine_says(const std::vector<uint8_t>& bytes) {
  test::TestHost host;
  auto machine = test::make_machine(host);
  open_speech_stream(*machine);
  test::TestAudioDevice* device = host.device_for_rate(SPEECH_SAMPLE_RATE);
  if (device == nullptr) return {};
  std::srand(1);
  speech_reset(*machine);
  for (size_t sent = 0; machine->speech.target_energy != STOP_ENERGY && sent < bytes.size() + 64; ++sent) {
    speech_write_byte(*machine, sent < bytes.size() ? bytes[sent] : 0);
    device->complete_all();  // the device keeps up
  }
  return device->played;
}

TEST(Render, MatchesTheMachineFedByteByByte) {
  const struct {
    const char* name;
    std::vector<FrameCodes> frames;
  } cases[] = {
      {"long", long_utterance()},
      // 29 + 11 + 4 bits: the stop frame shares the last byte with the
      // silent frame before it, which is the first to load that byte.
      {"stop in the last byte", {frame(9, 0, {20, 16, 9, 6}), frame(9, 0, {}, 1), frame(0, 0)}},
      {"voiced alone", {frame(12, 40, {12, 20, 7, 9, 8, 8, 7, 4, 3, 3})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = pack_frames(c.frames);
    std::srand(1);
    const std::vector<uint8_t> rendered = render_speech(bytes, 2);
    // One buffer a frame; the last glides toward the stop frame.
    EXPECT_EQ(rendered.size(), c.frames.size() * SPEECH_BUFFER_SAMPLES);
    const std::vector<uint8_t> played = machine_says(bytes);
    ASSERT_EQ(played.size(), rendered.size());
    size_t first_difference = 0;
    while (first_difference < rendered.size() && played[first_difference] == rendered[first_difference]) {
      ++first_difference;
    }
    EXPECT_EQ(first_difference, rendered.size()) << "buffer " << first_difference / SPEECH_BUFFER_SAMPLES;
  }
  EXPECT_GT(pack_frames(long_utterance()).size(), static_cast<size_t>(SPEECH_FIFO_SIZE));
}

}  // namespace
}  // namespace vantor::lpc
