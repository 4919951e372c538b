// Reads a PNG file back as BGR bytes (3 a pixel, top line first), the
// FrameBuffer's layout, so reference pictures can be compared byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// Empty when the file cannot be read as a PNG.
std::vector<uint8_t> read_png_bgr(const std::string& path, int32_t& width, int32_t& height);

}  // namespace vantor
