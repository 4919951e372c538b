// The program's icon, "vantoricon": a little monitor showing a V, drawn as
// 32 x 32 pixel art.  The window uses it, and the build turns the same
// pixels into the SVG file the desktop entry names.
#pragma once

#include <array>
#include <cstdint>

namespace vantor::desktop {

constexpr int32_t ICON_SIZE = 32;

// Red, green, blue, alpha for each pixel, top row first.
using IconPixels = std::array<uint8_t, ICON_SIZE * ICON_SIZE * 4>;

IconPixels vantoricon();

}  // namespace vantor::desktop
