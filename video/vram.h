// Video memory addressing shared by the data port and the renderer.
#pragma once

#include <cstdint>

#include "video/video_state.h"

namespace vantor {

// Every access goes through vram_mask.  The extra AND 0xFFFF keeps a mask
// restored from outside (a snapshot) from ever reaching past the 64 KB.
inline uint8_t& vram_at(VideoProcessor& v, int32_t address) {
  return v.vram[address & v.vram_mask & 0xFFFF];
}

// The same for an address worked out in unsigned arithmetic, which wraps
// where a row address or base register restored from a snapshot near the
// top of the 32-bit range would overflow.
inline uint8_t& vram_at(VideoProcessor& v, uint32_t address) {
  return v.vram[address & static_cast<uint32_t>(v.vram_mask) & 0xFFFF];
}

}  // namespace vantor
