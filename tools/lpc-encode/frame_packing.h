// Speech frames as codes, and the bit stream the synthesizer reads them
// from: each field most significant bit first, the stream filling each byte
// from its least significant bit.
#pragma once

#include <cstdint>
#include <vector>

namespace vantor::lpc {

constexpr int LPC_ORDER = 10;
constexpr int ENERGY_SILENT = 0;
constexpr int ENERGY_STOP = 15;

// The codes of one frame, as indices into the synthesizer's tables.
struct FrameCodes {
  int energy = ENERGY_SILENT;  // 0 silent, 15 stop
  int repeat = 0;              // 1: keep the k of the frame before
  int pitch = 0;               // 0 unvoiced
  int k[LPC_ORDER] = {};       // k5-k10 are not sent for unvoiced frames

  bool operator==(const FrameCodes&) const = default;
};

// Bits a frame takes: 4 (silent, stop), 11 (repeat), 29 (unvoiced), 50 (voiced).
int frame_bits(const FrameCodes& codes);

// Packs the frames, then a stop frame, into bytes; the last byte is padded
// with zero bits.
std::vector<uint8_t> pack_frames(const std::vector<FrameCodes>& frames);

// Reads frames back from packed bytes, up to and including the stop frame.
// A repeat frame comes back with the k it repeats, a silent or stop frame
// with all k 0, an unvoiced frame with k5-k10 0.  A frame cut off by the end
// of the bytes is dropped.
std::vector<FrameCodes> unpack_frames(const std::vector<uint8_t>& bytes);

}  // namespace vantor::lpc
