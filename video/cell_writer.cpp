// Cells into the FrameBuffer: 16 host pixels of 3 bytes (blue, green, red)
// per cell, each machine pixel doubled.
#include <cstring>

#include "video/renderer.h"

namespace vantor {

namespace {

constexpr int32_t COLUMNS = 42;
constexpr int32_t CELL_BYTES = 16 * 3;

uint8_t* cell_start(Machine& m, int32_t column, int32_t scanline) {
  return m.frame.pixels + scanline * FRAME_STRIDE + column * CELL_BYTES;
}

bool on_frame(int32_t column, int32_t scanline) {
  return column >= 0 && column < COLUMNS && scanline >= 0 && scanline < FRAME_HEIGHT;
}

}  // namespace

void write_cell(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green,
                uint8_t red) {
  if (!on_frame(column, scanline)) {
    return;  // a scanline number from outside the frame draws nothing
  }
  if ((m.peripheral.ports[53] & 0x80) != 0) {
    hires_mono(m, column, scanline, blue, green);
    return;
  }
  uint8_t* out = cell_start(m, column, scanline);
  for (int32_t bit = 7; bit >= 0; --bit) {
    const int32_t colour = ((blue >> bit) & 1) << 2 | ((green >> bit) & 1) << 1 | ((red >> bit) & 1);
    const uint8_t* entry = m.palette.entries[colour];
    std::memcpy(out, entry, 3);
    std::memcpy(out + 3, entry, 3);
    out += 6;
  }
}

void hires_mono(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green) {
  if (!on_frame(column, scanline)) {
    return;
  }
  const uint8_t* white = m.palette.entries[7];
  const uint8_t* black = m.palette.entries[0];
  uint8_t* out = cell_start(m, column, scanline);
  for (int32_t bit = 7; bit >= 0; --bit) {
    std::memcpy(out, ((blue >> bit) & 1) != 0 ? white : black, 3);
    std::memcpy(out + 3, ((green >> bit) & 1) != 0 ? white : black, 3);
    out += 6;
  }
}

void draw_border(Machine& m, int32_t scanline, int32_t count) {
  VideoProcessor& v = m.video;
  v.plane_blue = (v.border_colour & 4) != 0 ? 0xFF : 0x00;
  v.plane_green = (v.border_colour & 2) != 0 ? 0xFF : 0x00;
  v.plane_red = (v.border_colour & 1) != 0 ? 0xFF : 0x00;
  write_cell(m, 0, scanline, v.plane_blue, v.plane_green, v.plane_red);
  write_cell(m, COLUMNS - 1, scanline, v.plane_blue, v.plane_green, v.plane_red);
  if (count == 2) {
    for (int32_t column = 1; column < COLUMNS - 1; ++column) {
      write_cell(m, column, scanline, v.plane_blue, v.plane_green, v.plane_red);
    }
  }
}

}  // namespace vantor
