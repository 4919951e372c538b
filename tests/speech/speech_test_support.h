// Helpers for the speech tests: an LPC frame packer, a small utterance
// generator, and a driver that plays the co-processor's part (command 9
// with 24 bytes, then 8 more bytes each time the synthesizer asks).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "coprocessor/coprocessor.h"
#include "core/machine.h"
#include "speech/speech.h"
#include "speech/speech_synth.h"

namespace vantor::test {

// Codes of one frame as the chip reads them.  A frame with energy code 0
// or 15 is 4 bits; with the repeat bit, 11; unvoiced (pitch code 0), 29;
// voiced, 50.
struct LpcFrame {
  uint32_t energy = 0;
  uint32_t repeat = 0;
  uint32_t pitch = 0;
  uint32_t k[10] = {};
};

// Writes values most significant bit first into bytes filled least
// significant bit first: the mirror of read_bits.
class BitPacker {
 public:
  void put(uint32_t value, int32_t n) {
    for (int32_t i = n - 1; i >= 0; --i) {
      if (bit_count_ % 8 == 0) bytes.push_back(0);
      bytes.back() = static_cast<uint8_t>(bytes.back() | (((value >> i) & 1u) << (bit_count_ % 8)));
      ++bit_count_;
    }
  }
  void put(const LpcFrame& frame) {
    put(frame.energy, 4);
    if (frame.energy == 0 || frame.energy == 15) return;
    put(frame.repeat, 1);
    put(frame.pitch, 6);
    if (frame.repeat) return;
    const int32_t coded_k = frame.pitch == 0 ? 4 : 10;
    for (int32_t i = 0; i < coded_k; ++i) put(frame.k[i], k_code_bits[i]);
  }
  std::vector<uint8_t> bytes;

 private:
  int32_t bit_count_ = 0;
};

// Bits the decoder has taken since speech_reset.
inline int64_t consumed_bits(const SpeechSynth& synth) {
  return synth.fifo_bytes_read * 8 - (synth.bit_position == 0 ? 0 : 8 - synth.bit_position);
}

struct Utterance {
  std::vector<uint8_t> bytes;
  int32_t frames = 0;  // frames before the stop frame: one buffer each
};

// A deterministic mix of voiced, unvoiced, repeat and silent frames with
// every k in use, ended by a stop frame.
inline Utterance make_utterance(int32_t frames) {
  BitPacker packer;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int32_t f = 0; f < frames; ++f) {
    LpcFrame frame;
    frame.energy = f % 7 == 6 ? 0 : 1 + next(14);
    frame.repeat = f % 5 == 4 ? 1 : 0;
    frame.pitch = f % 3 == 2 ? 0 : 1 + next(63);
    for (int32_t i = 0; i < 10; ++i) frame.k[i] = next(1u << k_code_bits[i]);
    packer.put(frame);
  }
  packer.put(LpcFrame{15});
  return Utterance{packer.bytes, frames};
}

inline int32_t speech_status(Machine& m) {
  std::lock_guard<std::mutex> lock(m.speech_stream.speech_lock);
  return m.speech_stream.speech_status;
}

inline int32_t free_speech_buffers(Machine& m) {
  std::lock_guard<std::mutex> lock(m.speech_stream.speech_lock);
  return m.speech_stream.free_speech_buffers;
}

struct SpeakResult {
  bool reached_stop = false;
  int32_t requests = 0;  // times the synthesizer asked for 8 more bytes
};

// Sends the utterance the way the co-processor does, padding with zero
// bytes, until the stop frame is decoded or the synthesizer stops asking.
// play() stands for the device playing while the CPU works; it must leave
// at least one buffer queued, or the stream would report the end.
template <typename Play>
SpeakResult speak(Machine& m, const std::vector<uint8_t>& bytes, Play play) {
  SpeakResult result;
  size_t sent = 0;
  auto send = [&](size_t n) {
    for (size_t i = 0; i < n; ++i, ++sent) {
      speech_write_byte(m, sent < bytes.size() ? bytes[sent] : 0);
    }
  };
  speech_reset(m);
  send(24);
  while (sent <= bytes.size() + 64) {
    play();
    if (m.speech.target_energy == STOP_ENERGY) {
      result.reached_stop = true;
      break;
    }
    if (speech_status(m) != 1) break;  // stalled: nothing synthesized, nothing asked
    speech_poll(m);
    ++result.requests;
    send(8);
  }
  return result;
}

// The synthesizer and the stream as speech_reset leaves them.
inline void expect_reset_state(Machine& m) {
  const SpeechSynth& s = m.speech;
  EXPECT_EQ(s.fifo_read_position, 0);
  EXPECT_EQ(s.fifo_write_position, 0);
  EXPECT_EQ(s.fifo_bytes_read, 0);
  EXPECT_EQ(s.fifo_bytes_written, 0);
  EXPECT_EQ(s.current_byte, 0);
  EXPECT_EQ(s.bit_position, 0);
  EXPECT_EQ(s.excitation_position, 0);
  EXPECT_EQ(s.target_energy, 0);
  EXPECT_EQ(s.target_pitch, 0);
  EXPECT_EQ(s.repeat_flag, 0);
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(s.target_k[i], 0) << "k" << i + 1;
    EXPECT_EQ(s.lattice_state[i], 0) << "b" << i;
  }
  EXPECT_EQ(m.speech_stream.next_buffer_index, 0);
  EXPECT_EQ(free_speech_buffers(m), SPEECH_BUFFERS);
  EXPECT_EQ(speech_status(m), 0);
}

// Whether key_queue_push reaches m.coprocessor's KeyQueue in this build
// (the co-processor may still be a placeholder).  Leaves the queue empty.
inline bool key_queue_live(Machine& m) {
  m.coprocessor.key_queue_length = 0;
  key_queue_push(m, 0);
  const bool live = m.coprocessor.key_queue_length == 1;
  m.coprocessor.key_queue_length = 0;
  return live;
}

// The entries pushed since the queue was last taken; empties it.
inline std::vector<int32_t> take_key_queue(Machine& m) {
  std::vector<int32_t> entries(m.coprocessor.key_queue_entries,
                               m.coprocessor.key_queue_entries + m.coprocessor.key_queue_length);
  m.coprocessor.key_queue_length = 0;
  return entries;
}

}  // namespace vantor::test
