// Attribute words into colour planes: alphanumeric cells with their
// attributes, block graphic cells, the grid.
//
// Attribute word: bits 15-13 foreground (blue, green, red), bits 12-11 the
// character set (2 x bit 11 + bit 12), bit 10 inverse / background blue,
// bit 9 double width / background green, bit 8 double height / background
// red, bit 7 blink, bits 6-0 the code.  The second column applies to block
// graphic cells: set 2, or set 3 while CM2 bit 3 is set.
#include "video/renderer.h"

#include "video/vram.h"

namespace vantor {

namespace {

constexpr int32_t CM2_SET3_BLOCK_GRAPHICS = 0x08;
constexpr int32_t CM2_GRID = 0x04;
constexpr int32_t CM2_UNDERLINE = 0x02;

constexpr uint16_t W_INVERSE = 0x0400;
constexpr uint16_t W_DOUBLE_WIDTH = 0x0200;
constexpr uint16_t W_DOUBLE_HEIGHT = 0x0100;
constexpr uint16_t W_BLINK = 0x0080;

// Each bit k of a nibble becomes pattern bits 2k and 2k + 1.
constexpr uint8_t WIDENED_NIBBLE[16] = {0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F,
                                        0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF};

// Glyph line g of a code: glyph lines are stored last line first, the 128
// codes of one line side by side.
uint8_t glyph_byte(VideoProcessor& v, int32_t set, int32_t glyph_line, uint16_t word) {
  const int32_t base = v.video_registers[BAGC0 + set];
  return vram_at(v, base + (9 - glyph_line) * 128 + (word & 0x7F));
}

// A plane filled from one background bit, then the pattern in the
// foreground bit.
uint8_t plane(int32_t background_bit, bool foreground_bit, uint8_t pattern) {
  const uint8_t fill = background_bit != 0 ? 0xFF : 0x00;
  return foreground_bit ? static_cast<uint8_t>(fill | pattern)
                        : static_cast<uint8_t>(fill & ~pattern);
}

uint8_t grid(uint8_t value, bool word_bit, uint8_t mask) {
  return word_bit ? static_cast<uint8_t>(value & ~mask) : static_cast<uint8_t>(value | mask);
}

}  // namespace

void decode_cell(Machine& m, uint16_t w, int32_t r) {
  VideoProcessor& v = m.video;
  const int32_t cm2 = v.video_registers[CM2];
  const int32_t set = 2 * ((w >> 11) & 1) + ((w >> 12) & 1);
  const bool block_graphic = set == 2 || (set == 3 && (cm2 & CM2_SET3_BLOCK_GRAPHICS) != 0);
  const uint8_t pattern =
      block_graphic ? block_graphic_pattern(m, w, set, r) : alphanumeric_pattern(m, w, set, r);

  // Read after the pattern: a block graphic cell has just set it.
  const int32_t bg = v.background_colour;
  v.plane_blue = plane(bg & 4, (w & 0x8000) != 0, pattern);
  v.plane_green = plane(bg & 2, (w & 0x4000) != 0, pattern);
  v.plane_red = plane(bg & 1, (w & 0x2000) != 0, pattern);

  // The grid: left pixel column and bottom line in colour 7 minus bits 10-8.
  if ((cm2 & CM2_GRID) != 0) {
    const uint8_t mask = r == 9 ? 0xFF : 0x80;
    v.plane_blue = grid(v.plane_blue, (w & 0x0400) != 0, mask);
    v.plane_green = grid(v.plane_green, (w & 0x0200) != 0, mask);
    v.plane_red = grid(v.plane_red, (w & 0x0100) != 0, mask);
  }
}

uint8_t alphanumeric_pattern(Machine& m, uint16_t w, int32_t set, int32_t r) {
  VideoProcessor& v = m.video;
  // A hidden blinking cell is plain background, or solid foreground when
  // inverse; it leaves the double-height and double-width states alone.
  if ((w & W_BLINK) != 0 && v.blink_phase == 1) {
    return (w & W_INVERSE) != 0 ? 0xFF : 0x00;
  }

  // Double height works by rows: upper halves unless the previous row showed
  // upper halves.  Each glyph line of the half covers two scanlines.
  int32_t half = 0;
  int32_t glyph_line = r;
  if ((w & W_DOUBLE_HEIGHT) != 0) {
    half = v.previous_double_height == 1 ? 2 : 1;
    v.double_height_row = half;
    const int32_t q = (r - 1) / 2;  // toward zero: r = 0 gives 0
    glyph_line = half == 1 ? q : 5 + q;
  }

  const uint8_t byte = glyph_byte(v, set, glyph_line, w);
  uint8_t pattern = byte;
  // Double width pairs consecutive cells: left half, right half, left ...
  if ((w & W_DOUBLE_WIDTH) != 0) {
    v.double_width_state = v.double_width_state == 1 ? 2 : 1;
    pattern = WIDENED_NIBBLE[v.double_width_state == 1 ? byte >> 4 : byte & 0x0F];
  } else {
    v.double_width_state = 0;
  }

  if ((v.video_registers[CM2] & CM2_UNDERLINE) != 0 && r == 9 && half != 1) {
    pattern = 0xFF;
  }
  if ((w & W_INVERSE) != 0) {
    pattern = static_cast<uint8_t>(~pattern);
  }
  return pattern;
}

uint8_t block_graphic_pattern(Machine& m, uint16_t w, int32_t set, int32_t r) {
  VideoProcessor& v = m.video;
  // Hidden or not, the cell's colour is the background for the rest of the
  // scanline.
  v.background_colour = (w >> 8) & 7;
  if ((w & W_BLINK) != 0 && v.blink_phase == 1) {
    return 0x00;
  }
  return glyph_byte(v, set, r, w);
}

}  // namespace vantor
