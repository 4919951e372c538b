// Turning analysed frames into synthesizer frame codes and packing them into
// the bit stream the synthesizer reads: each field most significant bit
// first, the stream filling each byte from its least significant bit.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lpc-encode/lpc_analysis.h"

namespace vantor::lpc {

struct FrameCodes {
  int energy = 0;   // 0 silent, 15 stop
  int repeat = 0;
  int pitch = 0;    // 0 unvoiced
  int k[LPC_ORDER] = {};
};

struct CoderSettings {
  double gain = 1.0;            // scales the energy chosen for every frame
  int speech_volume = 2;        // the machine's output gain the data is made for
  int repeat_tolerance = 1;     // max code steps of k1-k4 for a repeat frame
};

// Bits a frame takes: 4 (silent, stop), 11 (repeat), 29 (unvoiced), 50 (voiced).
int frame_bits(const FrameCodes& codes);

// Nearest-entry quantization of every parameter, energy from the signal level
// and the synthesizer's gain, repeat frames where k1-k4 barely move.
std::vector<FrameCodes> code_frames(const std::vector<FrameAnalysis>& frames,
                                    const CoderSettings& settings);

// Packs the frames, then a stop frame, into bytes.
std::vector<uint8_t> pack_frames(const std::vector<FrameCodes>& frames);

// Reads frames back from packed bytes, up to and including the stop frame.
std::vector<FrameCodes> unpack_frames(const std::vector<uint8_t>& bytes);

}  // namespace vantor::lpc
