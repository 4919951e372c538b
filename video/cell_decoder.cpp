// Attribute words into colour planes: alphanumeric cells with their
// attributes, block graphic cells, the grid.
//
// Attribute word: bits 15-13 foreground (blue, green, red), bits 12-11 the
// character set (2 x bit 11 + bit 12), bit 10 inverse / background blue,
// bit 9 double width / background green, bit 8 double height / background
// red, bit 7 blink, bits 6-0 the code.  The second column applies to block
// graphic cells: set 2, or set 3 while CM2 bit 3 is set.
//
// A whole text line is decoded in one loop (decode_text_line) that keeps the
// renderer fields a line changes in a local LineDecoder and stores them back
// once at the end; decode_cell and the two pattern functions are the same
// steps for a single cell.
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

// A colour number as three plane masks, one byte each: blue in bits 0-7,
// green in 8-15, red in 16-23, each 0xFF where the colour has that bit.
constexpr uint32_t plane_masks(int32_t colour) {
  return ((colour & 4) != 0 ? 0x0000FFu : 0u) | ((colour & 2) != 0 ? 0x00FF00u : 0u) |
         ((colour & 1) != 0 ? 0xFF0000u : 0u);
}
constexpr uint32_t PLANE_MASKS[8] = {plane_masks(0), plane_masks(1), plane_masks(2),
                                     plane_masks(3), plane_masks(4), plane_masks(5),
                                     plane_masks(6), plane_masks(7)};

// The three planes of a cell at once: each pixel whose pattern bit is 1
// takes the foreground colour, each other pixel the background colour.
uint32_t cell_planes(int32_t foreground, int32_t background, uint8_t pattern) {
  const uint32_t bits = pattern * 0x010101u;
  return (bits & PLANE_MASKS[foreground]) | (~bits & PLANE_MASKS[background]);
}

// The grid sets the bits of mask in the planes whose colour bit is clear in
// `colour` (bits 10-8 of the word) and clears them in the others.
uint32_t grid(uint32_t planes, int32_t colour, uint8_t mask) {
  const uint32_t bits = mask * 0x010101u;
  return (planes & ~bits) | (bits & ~PLANE_MASKS[colour]);
}

CellPlanes unpack(uint32_t planes) {
  return CellPlanes{static_cast<uint8_t>(planes), static_cast<uint8_t>(planes >> 8),
                    static_cast<uint8_t>(planes >> 16)};
}

// The renderer fields that decoding reads and changes, copied in from the
// VideoProcessor and stored back by finish().  Held in locals for a whole
// line, they stay in registers instead of being reloaded after every store.
struct LineDecoder {
  VideoProcessor& v;
  const int32_t cm2;
  int32_t background_colour;
  int32_t double_height_row;
  int32_t double_width_state;

  explicit LineDecoder(VideoProcessor& video)
      : v(video),
        cm2(video.video_registers[CM2]),
        background_colour(video.background_colour),
        double_height_row(video.double_height_row),
        double_width_state(video.double_width_state) {}

  void finish() const {
    v.background_colour = background_colour;
    v.double_height_row = double_height_row;
    v.double_width_state = double_width_state;
  }

  // Glyph line g of a code: glyph lines are stored last line first, the 128
  // codes of one line side by side.
  uint8_t glyph_byte(int32_t set, int32_t glyph_line, uint16_t word) const {
    const uint32_t base = static_cast<uint32_t>(v.video_registers[BAGC0 + set]);
    return vram_at(v, base + static_cast<uint32_t>((9 - glyph_line) * 128 + (word & 0x7F)));
  }

  uint8_t alphanumeric(uint16_t w, int32_t set, int32_t r) {
    // A hidden blinking cell is plain background, or solid foreground when
    // inverse; it leaves the double-height and double-width states alone.
    if ((w & W_BLINK) != 0 && v.blink_phase == 1) {
      return (w & W_INVERSE) != 0 ? 0xFF : 0x00;
    }

    // Double height works by rows: upper halves unless the previous row
    // showed upper halves.  Each glyph line of the half covers two scanlines.
    int32_t half = 0;
    int32_t glyph_line = r;
    if ((w & W_DOUBLE_HEIGHT) != 0) {
      half = v.previous_double_height == 1 ? 2 : 1;
      double_height_row = half;
      const int32_t q = (r - 1) / 2;  // toward zero: r = 0 gives 0
      glyph_line = half == 1 ? q : 5 + q;
    }

    const uint8_t byte = glyph_byte(set, glyph_line, w);
    uint8_t pattern = byte;
    // Double width pairs consecutive cells: left half, right half, left ...
    if ((w & W_DOUBLE_WIDTH) != 0) {
      double_width_state = double_width_state == 1 ? 2 : 1;
      pattern = WIDENED_NIBBLE[double_width_state == 1 ? byte >> 4 : byte & 0x0F];
    } else {
      double_width_state = 0;
    }

    if ((cm2 & CM2_UNDERLINE) != 0 && r == 9 && half != 1) {
      pattern = 0xFF;
    }
    if ((w & W_INVERSE) != 0) {
      pattern = static_cast<uint8_t>(~pattern);
    }
    return pattern;
  }

  uint8_t block_graphic(uint16_t w, int32_t set, int32_t r) {
    // Hidden or not, the cell's colour is the background for the rest of
    // the scanline.
    background_colour = (w >> 8) & 7;
    if ((w & W_BLINK) != 0 && v.blink_phase == 1) {
      return 0x00;
    }
    return glyph_byte(set, r, w);
  }

  CellPlanes cell(uint16_t w, int32_t r) {
    const int32_t set = 2 * ((w >> 11) & 1) + ((w >> 12) & 1);
    const bool block = set == 2 || (set == 3 && (cm2 & CM2_SET3_BLOCK_GRAPHICS) != 0);
    const uint8_t pattern = block ? block_graphic(w, set, r) : alphanumeric(w, set, r);

    // Bits 15-13 are the foreground: blue, green, red, as in a colour
    // number.  The background is read after the pattern: a block graphic
    // cell has just set it.
    uint32_t planes = cell_planes((w >> 13) & 7, background_colour & 7, pattern);

    // The grid: left pixel column and bottom line in colour 7 minus bits 10-8.
    if ((cm2 & CM2_GRID) != 0) {
      planes = grid(planes, (w >> 8) & 7, r == 9 ? 0xFF : 0x80);
    }
    return unpack(planes);
  }
};

void set_planes(VideoProcessor& v, const CellPlanes& planes) {
  v.plane_blue = planes.blue;
  v.plane_green = planes.green;
  v.plane_red = planes.red;
}

}  // namespace

uint32_t decode_text_line(Machine& m, uint32_t p, int32_t line_in_row,
                          CellPlanes (&planes)[TEXT_CELLS]) {
  VideoProcessor& v = m.video;
  LineDecoder decoder(v);
  for (CellPlanes& cell : planes) {
    const uint16_t word = static_cast<uint16_t>(vram_at(v, p) << 8 | vram_at(v, p + 1));
    p += 2;
    cell = decoder.cell(word, line_in_row);
  }
  decoder.finish();
  set_planes(v, planes[TEXT_CELLS - 1]);
  return p;
}

void decode_cell(Machine& m, uint16_t w, int32_t r) {
  LineDecoder decoder(m.video);
  const CellPlanes planes = decoder.cell(w, r);
  decoder.finish();
  set_planes(m.video, planes);
}

uint8_t alphanumeric_pattern(Machine& m, uint16_t w, int32_t set, int32_t r) {
  LineDecoder decoder(m.video);
  const uint8_t pattern = decoder.alphanumeric(w, set, r);
  decoder.finish();
  return pattern;
}

uint8_t block_graphic_pattern(Machine& m, uint16_t w, int32_t set, int32_t r) {
  LineDecoder decoder(m.video);
  const uint8_t pattern = decoder.block_graphic(w, set, r);
  decoder.finish();
  return pattern;
}

}  // namespace vantor
