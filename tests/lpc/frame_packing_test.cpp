// Packing frames into the synthesizer's bit stream and reading them back.
#include "tools/lpc-encode/frame_packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "speech/speech_synth.h"
#include "tests/lpc/frames.h"

namespace vantor::lpc {
namespace {

// Every kind of frame, the largest codes among them, and repeats that keep
// the k of a voiced and of an unvoiced frame.
const std::vector<FrameCodes> MIXED = {
    frame(0, 0),
    frame(14, 63, {31, 31, 15, 15, 15, 15, 15, 7, 7, 7}),
    frame(9, 20, {31, 31, 15, 15, 15, 15, 15, 7, 7, 7}, 1),
    frame(1, 0, {17, 3, 9, 12}),
    frame(5, 0, {17, 3, 9, 12}, 1),
    frame(7, 1, {1, 2, 3, 4, 5, 6, 7, 1, 2, 3}),
    frame(0, 0),
};

TEST(FramePacking, FrameSizes) {
  const struct {
    FrameCodes codes;
    int bits;
  } cases[] = {
      {frame(0, 0), 4},
      {frame(15, 0), 4},
      {frame(3, 40, {}, 1), 11},
      {frame(3, 0, {}, 1), 11},
      {frame(3, 0, {1, 2, 3, 4}), 29},
      {frame(3, 40, {1, 2, 3, 4, 5, 6, 7, 1, 2, 3}), 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame_bits(c.codes), c.bits);
    // Packed with the 4-bit stop frame, into whole bytes.
    EXPECT_EQ(pack_frames({c.codes}).size(), static_cast<size_t>((c.bits + 4 + 7) / 8));
  }
}

TEST(FramePacking, UnpacksWhatItPacksThenTheStopFrame) {
  const std::vector<uint8_t> bytes = pack_frames(MIXED);
  int bits = 4;
  for (const FrameCodes& c : MIXED) bits += frame_bits(c);
  EXPECT_EQ(bytes.size(), static_cast<size_t>((bits + 7) / 8));

  std::vector<FrameCodes> expected = MIXED;
  expected.push_back(frame(ENERGY_STOP, 0));
  EXPECT_EQ(unpack_frames(bytes), expected);
}

TEST(FramePacking, TheSynthesizersDecoderReadsThePackedFrames) {
  const std::vector<uint8_t> bytes = pack_frames(MIXED);
  auto synth = std::make_unique<SpeechSynth>();
  std::copy(bytes.begin(), bytes.end(), synth->speech_fifo);
  for (const FrameCodes& codes : MIXED) {
    decode_frame(*synth);
    EXPECT_EQ(synth->target_energy, energy_table[codes.energy]);
    if (codes.energy == 0) continue;
    EXPECT_EQ(synth->repeat_flag, codes.repeat);
    EXPECT_EQ(synth->target_pitch, pitch_table[codes.pitch]);
    for (int i = 0; i < LPC_ORDER; ++i) {
      const bool sent = codes.pitch != 0 || i < 4;
      EXPECT_EQ(synth->target_k[i], sent ? k_tables[i][codes.k[i]] : 0) << "k" << i + 1;
    }
  }
  decode_frame(*synth);
  EXPECT_EQ(synth->target_energy, STOP_ENERGY);
}

TEST(FramePacking, FirstByteHoldsTheFirstEnergyCodeInItsLowBits) {
  // Each field goes most significant bit first, filling each byte from its
  // low bit: energy 8 (1000), repeat (1), pitch 0 (000000), stop (1111).
  EXPECT_EQ(pack_frames({frame(8, 0, {}, 1)}), (std::vector<uint8_t>{0x11, 0x78}));
  EXPECT_EQ(pack_frames({}), std::vector<uint8_t>{0x0F});
}

TEST(FramePacking, AFrameCutOffByTheEndIsDropped) {
  std::vector<uint8_t> bytes = pack_frames({frame(3, 40, {1, 2, 3, 4, 5, 6, 7, 1, 2, 3})});
  bytes.resize(3);
  EXPECT_TRUE(unpack_frames(bytes).empty());
}

}  // namespace
}  // namespace vantor::lpc
