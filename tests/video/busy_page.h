// A mix-mode page that uses every attribute: row zero, colours, all four
// character sets, inverse, double width, double height, blink, underline,
// grid, block graphics of sets 2 and 3, and a band of mapping lines with
// their own border colours.  Shared by the frame reference test and the
// renderer benchmark.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/machine.h"
#include "video/renderer.h"

namespace vantor::test {

namespace busy {

constexpr int32_t PAGE = 0x0000;
constexpr int32_t FONT[4] = {0x4000, 0x4800, 0x5000, 0x5800};

constexpr uint16_t SET1 = 0x1000, SET2 = 0x0800, SET3 = 0x1800;
constexpr uint16_t INVERSE = 0x0400, DOUBLE_WIDTH = 0x0200, DOUBLE_HEIGHT = 0x0100;
constexpr uint16_t BLINK = 0x0080;
constexpr uint16_t fg(int32_t c) { return static_cast<uint16_t>(c << 13); }
constexpr uint16_t bg(int32_t c) { return static_cast<uint16_t>(c << 8); }

struct Glyph {
  char code;
  const char* lines[10];
};

// Letters drawn by hand; every other code gets a generated shape.
constexpr Glyph LETTERS[] = {
    {'V', {"        ", "##    ##", "##    ##", "##    ##", " ##  ## ", " ##  ## ", "  ####  ",
           "   ##   ", "        ", "        "}},
    {'A', {"        ", "  ####  ", " ##  ## ", "##    ##", "##    ##", "########", "##    ##",
           "##    ##", "        ", "        "}},
    {'N', {"        ", "##    ##", "###   ##", "####  ##", "## ## ##", "##  ####", "##   ###",
           "##    ##", "        ", "        "}},
    {'T', {"        ", "########", "   ##   ", "   ##   ", "   ##   ", "   ##   ", "   ##   ",
           "   ##   ", "        ", "        "}},
    {'O', {"        ", " ###### ", "##    ##", "##    ##", "##    ##", "##    ##", "##    ##",
           " ###### ", "        ", "        "}},
    {'R', {"        ", "####### ", "##    ##", "##    ##", "####### ", "##  ##  ", "##   ## ",
           "##    ##", "        ", "        "}},
};

inline uint8_t art_line(const char* line) {
  uint8_t bits = 0;
  for (int32_t i = 0; i < 8; ++i) {
    if (line[i] == '#') {
      bits |= static_cast<uint8_t>(0x80 >> i);
    }
  }
  return bits;
}

// Glyph line g (0 = top) of code c in set s.
inline uint8_t glyph_line(int32_t set, int32_t code, int32_t g) {
  if (set == 2) {
    // Mosaic: code bits 0-5 are a 2 x 3 grid of blocks.
    const int32_t band = g < 3 ? 0 : g < 6 ? 1 : 2;
    return static_cast<uint8_t>(((code >> (2 * band)) & 1 ? 0xF0 : 0) |
                                ((code >> (2 * band + 1)) & 1 ? 0x0F : 0));
  }
  if (set == 3) {
    // Diagonal stripes whose slope follows the code.
    return static_cast<uint8_t>(0x81 >> ((g * (1 + (code & 3))) & 7) | (code & 0x18));
  }
  uint8_t bits = 0;
  if (code == ' ') {
    bits = 0;
  } else {
    bool drawn = false;
    for (const Glyph& glyph : LETTERS) {
      if (glyph.code == code) {
        bits = art_line(glyph.lines[g]);
        drawn = true;
      }
    }
    if (!drawn && g >= 1 && g <= 7) {
      bits = static_cast<uint8_t>(((code * 37 + g * 11) ^ (code << (g & 3))) & 0x7E);
    }
  }
  return set == 1 ? static_cast<uint8_t>(bits | bits >> 1) : bits;  // set 1: bold
}

class PageWriter {
 public:
  explicit PageWriter(VideoProcessor& v) : v_(v) {}

  void cell(uint16_t word) { put(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)); }
  void text(const char* s, uint16_t attributes) {
    for (; *s != 0; ++s) {
      cell(static_cast<uint16_t>(attributes | (*s & 0x7F)));
    }
  }
  // Double width: each code twice, for its left and its right half.
  void wide_text(const char* s, uint16_t attributes) {
    for (; *s != 0; ++s) {
      cell(static_cast<uint16_t>(attributes | DOUBLE_WIDTH | (*s & 0x7F)));
      cell(static_cast<uint16_t>(attributes | DOUBLE_WIDTH | (*s & 0x7F)));
    }
  }
  // Fills the rest of a 40-cell row with a repeating word, then the descriptor.
  void end_text_row(uint16_t filler, uint8_t descriptor) {
    while (cells_ < 40) {
      cell(filler);
    }
    descriptor_bytes(descriptor);
  }
  void mapping_line(int32_t line, uint8_t descriptor) {
    for (int32_t c = 0; c < 40; ++c) {
      put(static_cast<uint8_t>(0xFF >> (line & 7)), static_cast<uint8_t>((c * 9 + line) & 0xFF),
          static_cast<uint8_t>(c & 4 ? 0xAA : 0x55));
    }
    descriptor_bytes(descriptor);
  }

 private:
  void put(uint8_t a, uint8_t b) {
    v_.vram[address_++] = a;
    v_.vram[address_++] = b;
    ++cells_;
  }
  void put(uint8_t a, uint8_t b, uint8_t c) {
    v_.vram[address_++] = a;
    v_.vram[address_++] = b;
    v_.vram[address_++] = c;
  }
  void descriptor_bytes(uint8_t d) {
    v_.vram[address_++] = d;
    v_.vram[address_++] = 0;
    cells_ = 0;
  }
  VideoProcessor& v_;
  int32_t address_ = PAGE;
  int32_t cells_ = 0;
};

// Descriptor bytes: bits 7-5 the border from the next scanline, bit 4
// mapping lines.
constexpr uint8_t text_rows(int32_t border) { return static_cast<uint8_t>(border << 5); }
constexpr uint8_t mapping_lines(int32_t border) { return static_cast<uint8_t>(border << 5 | 0x10); }

// Row zero, set 3 as block graphics and underlining all frame long; the
// grid, which covers the underline, only above the mapping band.
constexpr int32_t BUSY_CM2_UPPER = 0x40 | 0x08 | 0x04 | 0x02;
constexpr int32_t BUSY_CM2_LOWER = 0x40 | 0x08 | 0x02;

}  // namespace busy

inline void build_busy_page(Machine& m) {
  using namespace busy;
  VideoProcessor& v = m.video;
  std::memset(v.vram, 0, sizeof v.vram);
  v.vram_mask = 0xFFFF;
  int32_t* r = v.video_registers;
  r[CM2] = BUSY_CM2_UPPER;
  r[CM3] = 0xC0;                       // mix mode
  r[CM4] = 0x20;                       // red border until the first descriptor
  r[BAPA] = PAGE;
  for (int32_t set = 0; set < 4; ++set) {
    r[BAGC0 + set] = FONT[set];
    for (int32_t code = 0; code < 128; ++code) {
      for (int32_t g = 0; g < 10; ++g) {
        v.vram[FONT[set] + (9 - g) * 128 + code] = glyph_line(set, code, g);
      }
    }
  }

  PageWriter w(v);
  // Row 0: the title in double width.
  w.wide_text("VANTOR", fg(3));
  w.text(" VANTOR", fg(6) | SET1);
  w.end_text_row(fg(7) | ' ', text_rows(4));
  // Row 1: block graphics, each cell a new background for the cells after it.
  for (int32_t c = 0; c < 20; ++c) {
    w.cell(static_cast<uint16_t>(fg(7 - (c & 7)) | SET2 | bg(c & 7) | ((c * 5) & 0x3F)));
    w.cell(static_cast<uint16_t>(fg(c & 7) | 'A'));
  }
  w.end_text_row(0, text_rows(4));
  // Row 2: every foreground colour, plain and inverse.
  for (int32_t c = 0; c < 8; ++c) {
    w.text("TORN", static_cast<uint16_t>(fg(c) | (c & 1 ? INVERSE : 0)));
  }
  w.end_text_row(fg(2) | '#', text_rows(1));
  // Rows 3 and 4: double height, upper halves then lower halves; the middle
  // also double width.
  for (int32_t half = 0; half < 2; ++half) {
    w.text("VANTOR", fg(5) | DOUBLE_HEIGHT);
    w.text(" ", fg(7));
    w.wide_text("NOVA", fg(6) | DOUBLE_HEIGHT);
    w.text(" ROT", fg(7) | SET1);
    w.end_text_row(fg(4) | DOUBLE_HEIGHT | '+', text_rows(1));
  }
  // Row 5: blink, with and without inverse, and a blinking block graphic.
  w.text("RAVON", fg(7) | BLINK);
  w.text("TONAR", fg(3) | BLINK | INVERSE);
  w.cell(fg(2) | SET2 | bg(4) | BLINK | 0x2A);
  w.text("NOTA", fg(7));
  w.end_text_row(fg(6) | SET1 | 'x', text_rows(2));
  // Row 6: set 3 as block graphics among text of sets 0 and 1.
  for (int32_t c = 0; c < 10; ++c) {
    w.cell(static_cast<uint16_t>(fg(7) | SET3 | bg(c & 7) | c));
    w.text("AT", static_cast<uint16_t>(fg((c + 3) & 7) | (c & 1 ? SET1 : 0)));
    w.cell(static_cast<uint16_t>(fg(c & 7) | DOUBLE_WIDTH | 'O'));
  }
  w.end_text_row(0, text_rows(2));
  // Rows 7 and 8: generated codes across the sets; row 8 leads into mapping.
  for (int32_t k = 0; k < 2; ++k) {
    for (int32_t c = 0; c < 40; ++c) {
      w.cell(static_cast<uint16_t>(fg(1 + (c + k) % 7) | (c % 3 == 0 ? SET1 : 0) | (0x21 + c + 40 * k)));
    }
    w.end_text_row(0, k == 0 ? text_rows(2) : mapping_lines(3));
  }
  // Scanlines 100 to 129: mapping lines, the border changing every 10.
  for (int32_t line = 0; line < 30; ++line) {
    const int32_t border = 3 + line / 10;
    w.mapping_line(line, line == 29 ? text_rows(3) : mapping_lines(border));
  }
  // Rows 12 to 24 (scanlines 130 to 259): mixed text of every kind.
  for (int32_t k = 0; k < 13; ++k) {
    const uint16_t colour = fg(1 + k % 7);
    w.text("VANTOR ", colour);
    w.text("NOVA", static_cast<uint16_t>(colour | (k & 1 ? INVERSE : BLINK)));
    w.cell(static_cast<uint16_t>(fg(7) | SET2 | bg(k & 7) | 0x15));
    w.text("ROTA", static_cast<uint16_t>(fg(0) | (k % 4 == 2 ? DOUBLE_HEIGHT : 0)));
    w.wide_text("TAN", static_cast<uint16_t>(fg(7) | (k % 4 < 2 ? DOUBLE_HEIGHT : 0)));
    w.end_text_row(static_cast<uint16_t>(fg(k & 7) | SET1 | ('a' + k)), text_rows((k + 4) & 7));
  }
}

}  // namespace vantor::test

namespace vantor::test {

// One scanline of the busy page, as its software would drive it: the grid is
// switched on at the top of the frame and off below the mapping band.
inline void render_busy_scanline(Machine& m, int32_t n) {
  if (n == 0) {
    m.video.video_registers[CM2] = busy::BUSY_CM2_UPPER;
  } else if (n == 130) {
    m.video.video_registers[CM2] = busy::BUSY_CM2_LOWER;
  }
  render_scanline(m, n);
}

}  // namespace vantor::test
