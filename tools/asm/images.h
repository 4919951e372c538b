// Placed bytes seen as memory: overlap checks, and binary images of an
// address range for ROM and RAM files.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/asm/assembler.h"

namespace vantor::tms7 {

// One error for each pair of segments that claim the same address.  The
// error sits at the segment that comes later in the source.
std::vector<Diagnostic> find_overlaps(const std::vector<Segment>& segments);

struct ImageRange {
  uint32_t origin = 0;
  uint32_t size = 0;  // origin + size is at most 0x10000
};

// The bytes of [origin, origin + size), `fill` where nothing was placed.
std::vector<uint8_t> build_image(const std::vector<Segment>& segments, ImageRange range, uint8_t fill);

// One error for each segment with bytes outside every one of `ranges`.
std::vector<Diagnostic> find_bytes_outside(const std::vector<Segment>& segments, const std::vector<ImageRange>& ranges);

// The smallest range holding every placed byte (size 0 when there is none).
ImageRange placed_range(const std::vector<Segment>& segments);

}  // namespace vantor::tms7
