// The encoder's rendering is what the machine says when the same bytes
// reach it through the co-processor's byte feed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "speech/speech.h"
#include "speech/speech_tables.h"
#include "tests/support/test_host.h"
#include "tools/lpc-encode/frame_packing.h"
#include "tools/lpc-encode/render.h"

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
    codes.repeat = f % 5 == 4 && frames.back().energy != 0 && (frames.back().pitch == 0) == (codes.pitch == 0);
    for (int i = 0; i < LPC_ORDER; ++i) codes.k[i] = codes.repeat ? frames.back().k[i] : next(1 << k_code_bits[i]);
    if (codes.pitch == 0) {
      for (int i = 4; i < LPC_ORDER; ++i) codes.k[i] = 0;
    }
    frames.push_back(codes);
  }
  return frames;
}

TEST(Render, MatchesTheMachineFedByteByByte) {
  const std::vector<uint8_t> bytes = pack_frames(long_utterance());
  ASSERT_GT(bytes.size(), static_cast<size_t>(SPEECH_FIFO_SIZE));

  std::srand(1);
  const std::vector<uint8_t> rendered = render_speech(bytes, 2);
  EXPECT_EQ(rendered.size(), 1000u * SPEECH_BUFFER_SAMPLES);

  test::TestHost host;
  auto machine = test::make_machine(host);
  open_speech_stream(*machine);
  test::TestAudioDevice* device = host.device_for_rate(SPEECH_SAMPLE_RATE);
  ASSERT_NE(device, nullptr);
  std::srand(1);
  speech_reset(*machine);
  // The bytes, then padding, as the co-processor sends them while the
  // synthesizer asks for more: it decodes only at every 8th byte, and stays
  // eight bytes behind the data.
  for (size_t sent = 0; machine->speech.target_energy != STOP_ENERGY && sent < bytes.size() + 64; ++sent) {
    speech_write_byte(*machine, sent < bytes.size() ? bytes[sent] : 0);
    device->complete_all();  // the device keeps up
  }
  ASSERT_EQ(device->played.size(), rendered.size());
  size_t first_difference = 0;
  while (first_difference < rendered.size() && device->played[first_difference] == rendered[first_difference]) {
    ++first_difference;
  }
  EXPECT_EQ(first_difference, rendered.size()) << "buffer " << first_difference / SPEECH_BUFFER_SAMPLES;
}

}  // namespace
}  // namespace vantor::lpc
