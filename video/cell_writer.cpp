// Cells into the FrameBuffer: 16 host pixels of 3 bytes (blue, green, red)
// per cell, each machine pixel doubled.
#include <array>
#include <cstring>

#include "video/renderer.h"

namespace vantor {

namespace {

constexpr int32_t COLUMNS = 42;
constexpr int32_t CELL_BYTES = 16 * 3;

// Spreads the 8 bits of a plane byte into 8 nibbles, bit 7 (the leftmost
// pixel) into the top nibble, so that the three planes combine into the 8
// colour numbers of a cell with three lookups.
constexpr std::array<uint32_t, 256> make_spread() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (uint32_t bit = 0; bit < 8; ++bit) {
      table[byte] |= ((byte >> bit) & 1) << (4 * bit);
    }
  }
  return table;
}
constexpr std::array<uint32_t, 256> SPREAD = make_spread();

uint8_t* cell_start(Machine& m, int32_t column, int32_t scanline) {
  return m.frame.pixels + scanline * FRAME_STRIDE + column * CELL_BYTES;
}

bool on_frame(int32_t column, int32_t scanline) {
  return column >= 0 && column < COLUMNS && scanline >= 0 && scanline < FRAME_HEIGHT;
}

// The doubled palette, remade when the palette has changed since.
const uint8_t (&pixel_pairs(Machine& m))[8][8] {
  VideoProcessor& v = m.video;
  if (std::memcmp(v.pixel_pair_source, m.palette.entries, sizeof v.pixel_pair_source) != 0) {
    std::memcpy(v.pixel_pair_source, m.palette.entries, sizeof v.pixel_pair_source);
    for (int32_t i = 0; i < 8; ++i) {
      std::memcpy(v.pixel_pairs[i], m.palette.entries[i], 3);
      std::memcpy(v.pixel_pairs[i] + 3, m.palette.entries[i], 3);
    }
  }
  return v.pixel_pairs;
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
  const uint8_t(&pairs)[8][8] = pixel_pairs(m);
  // Colour number i = 4 x blue bit + 2 x green bit + red bit, one per nibble.
  const uint32_t colours = SPREAD[blue] << 2 | SPREAD[green] << 1 | SPREAD[red];
  // Each pixel pair is stored as 8 bytes, the 2 spare ones overwritten by
  // the next pair; the last pair is stored as its 6 bytes, so nothing lands
  // past the cell.
  uint8_t* out = cell_start(m, column, scanline);
  for (int32_t i = 0; i < 7; ++i) {
    std::memcpy(out + 6 * i, pairs[(colours >> (28 - 4 * i)) & 7], 8);
  }
  std::memcpy(out + 42, pairs[colours & 7], 6);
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
