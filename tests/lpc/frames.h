// Frame codes written out for the tests.
#pragma once

#include <vector>

#include "tools/lpc-encode/frame_packing.h"

namespace vantor::lpc {

// A frame of the given energy, pitch and k codes (k5-k10 left 0 when fewer
// are given), optionally a repeat.
inline FrameCodes frame(int energy, int pitch, std::vector<int> k = {}, int repeat = 0) {
  FrameCodes codes;
  codes.energy = energy;
  codes.repeat = repeat;
  codes.pitch = pitch;
  for (size_t i = 0; i < k.size(); ++i) codes.k[i] = k[i];
  return codes;
}

}  // namespace vantor::lpc
