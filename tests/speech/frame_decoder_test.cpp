// The bit reader and the frame decoder.
#include <gtest/gtest.h>

#include <memory>

#include "tests/speech/speech_test_support.h"

namespace vantor::test {
namespace {

// Checks how packed speech bytes become bit fields, and how those fields become a frame's
// parameters. The tests write straight into a fresh synthesizer's FIFO, then call read_bits or
// decode_frame, with no audio stream involved. Bit position and FIFO position carry over between
// calls, so the order of reads matters. The two-frame test also checks that decoding a frame moves
// the old targets into the frame values before setting new ones.
struct ReadBitsCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<int32_t> widths;
  std::vector<uint32_t> expected;
};

TEST(ReadBits, TakesBytesLowBitFirstAndAssemblesHighBitFirst) {
  // 0x01 yields bits 1, 0, 0, 0, which assemble to 8. In the two-byte case, the second read joins
  // two ones left in 0xFF to four zeros: 110000, or 48.
  const ReadBitsCase cases[] = {
      {"0x0f is energy code 15", {0x0F}, {4}, {15}},
      {"0x01 is energy code 8", {0x01}, {4}, {8}},
      {"six-bit reads across a byte", {0xFF, 0x00}, {6, 6}, {63, 48}},
      {"mixed widths", {0xA5, 0x3C}, {3, 5, 2, 6}, {5, 5, 0, 60}},
  };
  for (const ReadBitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto synth = std::make_unique<SpeechSynth>();
    std::copy(c.bytes.begin(), c.bytes.end(), synth->speech_fifo);
    for (size_t i = 0; i < c.widths.size(); ++i) {
      EXPECT_EQ(read_bits(*synth, c.widths[i]), c.expected[i]) << "read " << i;
    }
  }
}

TEST(ReadBits, ReadPositionWrapsAtTheEndOfTheFifo) {
  auto synth = std::make_unique<SpeechSynth>();
  synth->speech_fifo[SPEECH_FIFO_SIZE - 1] = 0x01;
  synth->speech_fifo[0] = 0x80;
  // Starting on the last byte makes the next load wrap to index 0. There 0x80 gives seven zeros
  // before its one, so reads of 6 and 2 bits return 0 and 1.
  synth->fifo_read_position = SPEECH_FIFO_SIZE - 1;
  EXPECT_EQ(read_bits(*synth, 4), 8u);
  EXPECT_EQ(read_bits(*synth, 4), 0u);
  EXPECT_EQ(synth->fifo_read_position, 0);
  EXPECT_EQ(read_bits(*synth, 6), 0u);
  EXPECT_EQ(read_bits(*synth, 2), 1u);
  EXPECT_EQ(synth->fifo_read_position, 1);
}

TEST(DecodeFrame, FirstByteSelectsTheEnergy) {
  const struct {
    uint8_t first_byte;
    int32_t energy;
    int64_t bits;
  } cases[] = {
      {0x0F, STOP_ENERGY, 4},
      {0x01, 694, 29},  // then repeat bit 0 and pitch code 0: an unvoiced frame
      {0x00, 0, 4},
  };
  for (const auto& c : cases) {
    auto synth = std::make_unique<SpeechSynth>();
    synth->speech_fifo[0] = c.first_byte;
    decode_frame(*synth);
    EXPECT_EQ(synth->target_energy, c.energy) << int(c.first_byte);
    EXPECT_EQ(consumed_bits(*synth), c.bits);
  }
}

// Where the targets' k values come from after decoding a frame.
enum class KFrom { cleared, previous, first_four, all_ten };

// The bits field is the size of this frame alone, without the 50 bits of the frame before it.
struct FrameCase {
  const char* name;
  LpcFrame frame;
  int32_t bits;
  KFrom k_from;
};

TEST(DecodeFrame, FrameKindsTakeTheirSizeAndTheirParameters) {
  // A voiced frame with mostly nonzero codes, so kept k values can be told from cleared ones.
  const LpcFrame previous{9, 0, 40, {31, 0, 15, 1, 2, 3, 4, 5, 6, 7}};
  const FrameCase cases[] = {
      {"silent", {0}, 4, KFrom::cleared},
      {"stop", {15}, 4, KFrom::cleared},
      {"repeat voiced", {3, 1, 20}, 11, KFrom::previous},
      {"repeat unvoiced", {3, 1, 0}, 11, KFrom::previous},
      {"unvoiced", {14, 0, 0, {7, 8, 9, 10}}, 29, KFrom::first_four},
      {"voiced", {1, 0, 63, {1, 2, 3, 4, 5, 6, 7, 0, 1, 2}}, 50, KFrom::all_ten},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    BitPacker packer;
    packer.put(previous);
    packer.put(c.frame);
    auto synth = std::make_unique<SpeechSynth>();
    std::copy(packer.bytes.begin(), packer.bytes.end(), synth->speech_fifo);

    decode_frame(*synth);
    // The second frame starts inside a byte, at bit 2 of byte 6, so a wrong size here would spoil
    // every later check.
    ASSERT_EQ(consumed_bits(*synth), 50);
    decode_frame(*synth);
    EXPECT_EQ(consumed_bits(*synth), 50 + c.bits);

    // The previous frame's targets became the frame values.
    EXPECT_EQ(synth->frame_energy, energy_table[previous.energy]);
    EXPECT_EQ(synth->frame_pitch, pitch_table[previous.pitch]);
    for (int32_t i = 0; i < 10; ++i) {
      EXPECT_EQ(synth->frame_k[i], k_tables[i][previous.k[i]]) << "frame k" << i + 1;
    }

    // Energy codes 0 and 15 end the frame after 4 bits; no pitch code follows, and the target
    // pitch must be 0.
    const bool coded = c.frame.energy != 0 && c.frame.energy != 15;
    EXPECT_EQ(synth->target_energy, energy_table[c.frame.energy]);
    EXPECT_EQ(synth->target_pitch, coded ? pitch_table[c.frame.pitch] : 0);
    for (int32_t i = 0; i < 10; ++i) {
      // Zero stands for cleared frames and for k5 to k10 of an unvoiced frame, which must not keep
      // the previous values.
      int32_t expected = 0;
      if (c.k_from == KFrom::previous) expected = k_tables[i][previous.k[i]];
      if (c.k_from == KFrom::all_ten || (c.k_from == KFrom::first_four && i < 4)) {
        expected = k_tables[i][c.frame.k[i]];
      }
      EXPECT_EQ(synth->target_k[i], expected) << "target k" << i + 1;
    }
  }
}

}  // namespace
}  // namespace vantor::test
