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

}  // namespace vantor
