// The eight colours: the colour palette (bit 0 red, bit 1 green, bit 2 blue)
// and the green monochrome palette, which shades them by brightness
// 0, 4, 1, 5, 2, 6, 3, 7.
#include "video/palette.h"

namespace vantor {

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

constexpr Rgb COLOUR_PALETTE[8] = {
    {0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {180, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

constexpr Rgb GREEN_MONOCHROME_PALETTE[8] = {
    {0, 0, 0},    {35, 140, 70},   {55, 220, 110}, {140, 250, 180},
    {20, 80, 40}, {45, 180, 90},   {60, 240, 120}, {180, 255, 210},
};

}  // namespace

void build_palette(Machine& m) {
  const Rgb* table = m.config.palette_mode == 0 ? COLOUR_PALETTE : GREEN_MONOCHROME_PALETTE;
  for (int32_t i = 0; i < 8; ++i) {
    // Stored in the FrameBuffer's byte order: blue, green, red.
    m.palette.entries[i][0] = table[i].blue;
    m.palette.entries[i][1] = table[i].green;
    m.palette.entries[i][2] = table[i].red;
  }
}

}  // namespace vantor
