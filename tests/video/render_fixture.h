// A machine with a text page and four character sets in video memory, and
// helpers that read the FrameBuffer back as colour numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "video/palette.h"
#include "video/renderer.h"
#include "video/scanline_memo.h"

namespace vantor::test {

// Attribute word pieces.
constexpr uint16_t fg(int32_t colour) { return static_cast<uint16_t>(colour << 13); }
constexpr uint16_t bg(int32_t colour) { return static_cast<uint16_t>(colour << 8); }
constexpr uint16_t SET1 = 0x1000;  // set = 2 x bit 11 + bit 12
constexpr uint16_t SET2 = 0x0800;
constexpr uint16_t SET3 = 0x1800;
constexpr uint16_t INVERSE = 0x0400;
constexpr uint16_t DOUBLE_WIDTH = 0x0200;
constexpr uint16_t DOUBLE_HEIGHT = 0x0100;
constexpr uint16_t BLINK = 0x0080;

constexpr int32_t MODE_VIDEOTEX = 0x40;
constexpr int32_t MODE_MAPPING = 0x80;
constexpr int32_t MODE_MIX = 0xC0;

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int32_t PAGE = 0x1000;
  static constexpr int32_t FONT[4] = {0x4000, 0x4800, 0x5000, 0x5800};

  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  Machine& m = *machine;
  VideoProcessor& v = m.video;
  int32_t* r = v.video_registers;

  void SetUp() override {
    build_palette(m);
    v.vram_mask = 0xFFFF;
    r[CM3] = MODE_VIDEOTEX;
    r[BAPA] = PAGE;
    for (int32_t set = 0; set < 4; ++set) {
      r[BAGC0 + set] = FONT[set];
    }
  }

  // The same glyph in all four sets: line g (0 = top) gets lines[g].
  void put_glyph(int32_t code, const uint8_t (&lines)[10]) {
    for (int32_t set = 0; set < 4; ++set) {
      for (int32_t g = 0; g < 10; ++g) {
        v.vram[(FONT[set] + (9 - g) * 128 + code) & 0xFFFF] = lines[g];
      }
    }
    invalidate_scanline_memo(m);
  }
  void put_glyph(int32_t code, uint8_t every_line) {
    uint8_t lines[10];
    std::memset(lines, every_line, sizeof lines);
    put_glyph(code, lines);
  }

  // Video memory is written directly here, past the data port, so the
  // renderer is told to forget what it drew.
  void put_word(int32_t address, uint16_t word) {
    v.vram[address & 0xFFFF] = static_cast<uint8_t>(word >> 8);
    v.vram[(address + 1) & 0xFFFF] = static_cast<uint8_t>(word & 0xFF);
    invalidate_scanline_memo(m);
  }

  // Cell `column` (1 to 40) of the text row starting at row_start.
  void put_cell(int32_t row_start, int32_t column, uint16_t word) {
    put_word(row_start + (column - 1) * 2, word);
  }

  void render(int32_t first, int32_t last) {
    for (int32_t n = first; n <= last; ++n) {
      render_scanline(m, n);
    }
  }

  // Colour number of one host pixel, found by its palette entry.
  int32_t host_colour(int32_t x, int32_t scanline) const {
    const uint8_t* px = m.frame.pixels + scanline * FRAME_STRIDE + x * 3;
    for (int32_t i = 0; i < 8; ++i) {
      if (std::memcmp(px, m.palette.entries[i], 3) == 0) {
        return i;
      }
    }
    return -1;
  }

  // The 8 machine pixels of a cell as colour digits, "?" where the two host
  // pixels of a machine pixel differ.
  std::string cell(int32_t column, int32_t scanline) const {
    std::string digits;
    for (int32_t i = 0; i < 8; ++i) {
      const int32_t left = host_colour(column * 16 + 2 * i, scanline);
      const int32_t right = host_colour(column * 16 + 2 * i + 1, scanline);
      digits += left == right && left >= 0 ? static_cast<char>('0' + left) : '?';
    }
    return digits;
  }

  // The 16 host pixels of a cell as colour digits.
  std::string host_pixels(int32_t column, int32_t scanline) const {
    std::string digits;
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t c = host_colour(column * 16 + i, scanline);
      digits += c >= 0 ? static_cast<char>('0' + c) : '?';
    }
    return digits;
  }

  // The cell's pixels of colour `colour` as a pattern byte, bit 7 leftmost.
  uint8_t pattern(int32_t column, int32_t scanline, int32_t colour) const {
    const std::string digits = cell(column, scanline);
    uint8_t bits = 0;
    for (int32_t i = 0; i < 8; ++i) {
      if (digits[i] == '0' + colour) {
        bits |= static_cast<uint8_t>(0x80 >> i);
      }
    }
    return bits;
  }
};

}  // namespace vantor::test
