// The bit reader and the LPC frame decoder.
#include "speech/speech_synth.h"

namespace vantor {

// Takes each byte's lowest bit first but builds the result highest bit first: 4 bits from a fresh
// byte 0x05 come out as 1, 0, 1, 0, giving 10. It does not test whether the FIFO holds unread
// data; the callers decide when to decode.
uint32_t read_bits(SpeechSynth& synth, int32_t n) {
  uint32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (synth.bit_position == 0) {
      synth.current_byte = synth.speech_fifo[synth.fifo_read_position];
      synth.fifo_read_position = (synth.fifo_read_position + 1) % SPEECH_FIFO_SIZE;
      ++synth.fifo_bytes_read;
    }
    result = result * 2 + (static_cast<uint32_t>(synth.current_byte) & 1u);
    synth.current_byte >>= 1;
    synth.bit_position = (synth.bit_position + 1) & 7;
  }
  return result;
}

void clear_target_k(SpeechSynth& synth) {
  for (int32_t& k : synth.target_k) k = 0;
}

void decode_frame(SpeechSynth& synth) {
  // The old targets become the current frame, so decoding runs one frame ahead and
  // synthesize_buffer has both ends to interpolate between.
  synth.frame_energy = synth.target_energy;
  synth.frame_pitch = synth.target_pitch;
  for (int32_t i = 0; i < 10; ++i) synth.frame_k[i] = synth.target_k[i];

  synth.target_pitch = 0;
  synth.target_energy = energy_table[read_bits(synth, 4)];
  // Such a frame is 4 bits long, with no pitch or coefficients to read.
  if (synth.target_energy == 0 || synth.target_energy == STOP_ENERGY) {
    clear_target_k(synth);
    return;
  }

  synth.repeat_flag = static_cast<int32_t>(read_bits(synth, 1));
  synth.target_pitch = pitch_table[read_bits(synth, 6)];
  if (synth.repeat_flag == 1) return;  // same k as the previous frame

  clear_target_k(synth);
  // An unvoiced frame carries k1 to k4 only; k5 to k10 stay 0.
  const int32_t coded_k = synth.target_pitch == 0 ? 4 : 10;
  for (int32_t i = 0; i < coded_k; ++i) {
    synth.target_k[i] = k_tables[i][read_bits(synth, k_code_bits[i])];
  }
}

}  // namespace vantor
