// The TMS5220 synthesizer proper: a bit reader over the speech FIFO, the
// LPC frame decoder, and the ten-stage lattice that turns one frame into a
// 25 ms buffer of 200 unsigned 8-bit samples at 8,000 Hz.
//
// These work on a SpeechSynth alone, so the LPC encoder can run the very
// same decoder and filter on frames it is trying out.  Feeding bytes and
// queueing buffers on the audio device is speech.h's business.
//
// Arithmetic is the chip's: 32-bit values, products that wrap modulo 2^32,
// divisions that truncate toward zero.
#pragma once

#include <cstdint>

#include "speech/speech_state.h"
#include "speech/speech_tables.h"

namespace vantor {

// The next n (1 to 6) bits of the FIFO.  Each byte is taken least
// significant bit first; the bits taken are assembled most significant
// first.
uint32_t read_bits(SpeechSynth& synth, int32_t n);

// Sets k1 to k10 of target_k to 0.
void clear_target_k(SpeechSynth& synth);

// Moves the targets into the frame values, then decodes the next frame
// into the targets: 4 bits for a silent or stop frame, 11 for a repeat,
// 29 for an unvoiced and 50 for a voiced frame.
void decode_frame(SpeechSynth& synth);

// Fills output[0..199] with the buffer that moves from the frame values
// toward the targets.  The lattice and the excitation position carry over
// to the next buffer.
void synthesize_buffer(SpeechSynth& synth, int32_t speech_volume, uint8_t* output);

// One output byte from the lattice's output u1: scaled by speech_volume,
// centred on 128 and kept within 5..250.
uint8_t speech_sample(int32_t u1, int32_t speech_volume);

}  // namespace vantor
