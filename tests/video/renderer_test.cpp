// The scanline renderer: display modes, row layout, cell attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/video/render_fixture.h"

namespace vantor::test {
namespace {

// Videotex pages without row descriptors: row k (k >= 1) at PAGE + 80 k.
constexpr int32_t row(int32_t k) { return 0x1000 + 80 * k; }

TEST_F(RenderTest, NoDisplayModeIsBlackButStatusStillRuns) {
  for (int32_t cm3 : {0x00, 0x3F}) {
    r[CM3] = cm3;
    r[CM4] = 0xE0;  // a white border that must not show
    put_glyph(1, 0xFF);
    put_cell(row(1), 1, fg(7) | 1);
    std::memset(m.frame.pixels, 0x77, sizeof m.frame.pixels);
    invalidate_scanline_memo(m);
    for (int32_t n = 0; n < 270; ++n) {
      render_scanline(m, n);
      const int32_t status = n >= 20 && n <= 259 ? 0x28 : 0x48;
      ASSERT_EQ(r[STATUS], status) << n;
      // The horizontal display interval bit is set and cleared on top.
      set_line_phase(m, true);
      ASSERT_EQ(r[STATUS], status | 0x04) << n;
      set_line_phase(m, false);
      ASSERT_EQ(r[STATUS], status) << n;
    }
    EXPECT_TRUE(std::all_of(std::begin(m.frame.pixels), std::end(m.frame.pixels),
                            [](uint8_t b) { return b == 0; }))
        << "CM3 " << cm3;
    EXPECT_EQ(v.border_colour, 0);
  }
}

TEST_F(RenderTest, BorderComesFromCm4OutsideTheDisplayArea) {
  r[CM4] = 0x80 | 0x1F;  // bits 7-5 = 4, blue; the low bits do nothing
  render(0, 269);
  for (int32_t n : {0, 9, 10, 19, 20, 259, 260, 269}) {
    EXPECT_EQ(cell(0, n), "44444444") << n;
    EXPECT_EQ(cell(41, n), "44444444") << n;
  }
  EXPECT_EQ(cell(20, 5), "44444444");
  EXPECT_EQ(cell(20, 265), "44444444");
  EXPECT_EQ(cell(20, 100), "44444444");  // an empty page shows background
}

TEST_F(RenderTest, FrameFollowsAPaletteRebuild) {
  r[CM4] = 0xA0;  // colour 5
  for (int32_t mode : {0, 1, 0}) {
    m.config.palette_mode = mode;
    build_palette(m);
    render_scanline(m, 0);
    for (int32_t x : {0, 1, 335, 671}) {
      EXPECT_EQ(0, std::memcmp(m.frame.pixels + x * 3, m.palette.entries[5], 3))
          << "mode " << mode << " x " << x;
    }
  }
}

TEST_F(RenderTest, RowZeroIsSkippedOrShownAndRowOneFollowsIt) {
  struct Case {
    int32_t cm3;
    int32_t cm2;
    int32_t row_one;  // where row 1 starts
    const char* scanline_15;
  };
  const Case cases[] = {
      {MODE_VIDEOTEX, 0x00, PAGE + 80, "22222222"},
      {MODE_MIX, 0x00, PAGE + 82, "22222222"},
      {MODE_VIDEOTEX, 0x40, PAGE + 80, "77777777"},
      {MODE_MIX, 0x40, PAGE + 82, "77777777"},
  };
  put_glyph(1, 0xFF);
  put_glyph(2, 0x0F);
  for (const Case& c : cases) {
    std::memset(v.vram, 0, 0x4000);
    r[CM3] = c.cm3;
    r[CM2] = c.cm2;
    r[CM4] = 0x40;  // green border
    put_cell(PAGE, 1, fg(7) | 1);
    put_cell(c.row_one, 1, fg(7) | 2);
    if (c.cm3 == MODE_MIX) {
      v.vram[PAGE + 80] = 0x40;  // row zero's descriptor keeps the border
    }
    render(0, 19);
    EXPECT_EQ(v.row_address, c.row_one) << c.cm3 << " " << c.cm2;
    EXPECT_EQ(cell(1, 15), c.scanline_15) << c.cm3 << " " << c.cm2;
    render(20, 20);
    EXPECT_EQ(cell(1, 20), "22227777") << c.cm3 << " " << c.cm2;
  }
}

TEST_F(RenderTest, BlockGraphicCellSetsTheBackgroundForTheRestOfTheScanline) {
  struct Case {
    const char* name;
    int32_t cm2;
    int32_t blink_phase;
    uint16_t block;
    const char* block_cell;
    const char* after;
  };
  const Case cases[] = {
      {"set 2", 0x00, 0, fg(7) | SET2 | bg(4) | 3, "77774444", "44444444"},
      {"set 2 hidden by blink", 0x00, 1, fg(7) | SET2 | bg(4) | BLINK | 3, "44444444", "44444444"},
      {"set 3 as block graphics", 0x08, 0, fg(7) | SET3 | bg(4) | 3, "77774444", "44444444"},
      // Without CM2 bit 3, set 3 is alphanumeric: bit 10 is inverse.
      {"set 3 as text", 0x00, 0, fg(7) | SET3 | INVERSE | 3, "11117777", "11111111"},
  };
  put_glyph(3, 0xF0);
  for (const Case& c : cases) {
    r[CM2] = c.cm2;
    r[CM4] = 0x20;  // red border
    v.blink_phase = c.blink_phase;
    put_cell(row(1), 1, fg(7));  // code 0: blank
    put_cell(row(1), 2, c.block);
    put_cell(row(1), 3, fg(7));
    render(10, 21);
    EXPECT_EQ(cell(1, 20), "11111111") << c.name;
    EXPECT_EQ(cell(2, 20), c.block_cell) << c.name;
    EXPECT_EQ(cell(3, 20), c.after) << c.name;
    // Each scanline starts again from the border colour.
    EXPECT_EQ(cell(1, 21), "11111111") << c.name;
  }
}

TEST_F(RenderTest, BlinkingCellsHideInOnePhase) {
  struct Case {
    uint16_t attributes;
    const char* shown;
    const char* hidden;
  };
  const Case cases[] = {
      {BLINK, "77771111", "11111111"},
      {BLINK | INVERSE, "11117777", "77777777"},
      {0, "77771111", "77771111"},
  };
  put_glyph(3, 0xF0);
  r[CM4] = 0x20;
  for (const Case& c : cases) {
    put_cell(row(1), 1, fg(7) | c.attributes | 3);
    v.blink_phase = 0;
    render(10, 20);
    EXPECT_EQ(cell(1, 20), c.shown);
    toggle_blink(m);
    EXPECT_EQ(v.blink_phase, 1);
    render(10, 20);
    EXPECT_EQ(cell(1, 20), c.hidden);
  }
}

TEST_F(RenderTest, DoubleWidthCellsPairUp) {
  put_glyph(4, 0xC5);  // halves 1100 and 0101
  put_glyph(5, 0x3A);  // halves 0011 and 1010
  const uint16_t cells[] = {
      fg(7) | DOUBLE_WIDTH | 4,          // left of 4
      fg(7) | DOUBLE_WIDTH | 5,          // right of 5
      fg(7) | DOUBLE_WIDTH | 4,          // left of 4
      fg(7) | 5,                         // plain: ends the pairing
      fg(7) | DOUBLE_WIDTH | 4,          // left
      fg(7) | SET2 | 0,                  // block graphic: pairing goes on
      fg(7) | DOUBLE_WIDTH | 5,          // right
      fg(7) | DOUBLE_WIDTH | BLINK | 4,  // hidden: pairing goes on
      fg(7) | DOUBLE_WIDTH | 4,          // left
  };
  const uint8_t expected[] = {0xF0, 0xCC, 0xF0, 0x3A, 0xF0, 0x00, 0xCC, 0x00, 0xF0};
  for (int32_t i = 0; i < 9; ++i) {
    put_cell(row(1), 1 + i, cells[i]);
  }
  v.blink_phase = 1;
  render(10, 21);
  for (int32_t n : {20, 21}) {  // every text line starts unpaired
    for (int32_t i = 0; i < 9; ++i) {
      EXPECT_EQ(pattern(1 + i, n, 7), expected[i]) << "cell " << i << " scanline " << n;
    }
  }
}

TEST_F(RenderTest, DoubleHeightShowsUpperThenLowerHalvesByRows) {
  uint8_t lines[10];
  for (int32_t g = 0; g < 10; ++g) {
    lines[g] = static_cast<uint8_t>(0x10 + g * 0x11);  // a distinct byte per glyph line
  }
  put_glyph(6, lines);
  const int32_t upper[10] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4};
  const int32_t lower[10] = {5, 5, 5, 6, 6, 7, 7, 8, 8, 9};
  const int32_t plain[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Row {
    uint16_t word;
    const int32_t* glyph_lines;
  };
  // Upper, lower, upper again, a row without double height, then upper.
  const Row rows[] = {{DOUBLE_HEIGHT, upper}, {DOUBLE_HEIGHT, lower}, {DOUBLE_HEIGHT, upper},
                      {0, plain},             {DOUBLE_HEIGHT, upper}};
  for (int32_t k = 0; k < 5; ++k) {
    put_cell(row(k + 1), 1, fg(7) | rows[k].word | 6);
  }
  render(0, 69);
  for (int32_t k = 0; k < 5; ++k) {
    for (int32_t rr = 0; rr < 10; ++rr) {
      const int32_t n = 20 + 10 * k + rr;
      EXPECT_EQ(pattern(1, n, 7), lines[rows[k].glyph_lines[rr]]) << "row " << k + 1 << " r " << rr;
    }
  }
}

TEST_F(RenderTest, UnderlineSparesUpperHalves) {
  put_glyph(3, 0xF0);
  r[CM2] = 0x02;
  put_cell(row(1), 1, fg(7) | 3);
  put_cell(row(1), 2, fg(7) | INVERSE | 3);
  put_cell(row(1), 3, fg(7) | DOUBLE_HEIGHT | 3);  // upper half
  put_cell(row(2), 3, fg(7) | DOUBLE_HEIGHT | 3);  // lower half
  put_cell(row(1), 4, fg(7) | SET2 | 3);           // block graphics: never underlined
  render(0, 39);
  EXPECT_EQ(cell(1, 28), "77770000");
  EXPECT_EQ(cell(1, 29), "77777777");
  EXPECT_EQ(cell(2, 29), "00000000");
  EXPECT_EQ(cell(3, 29), "77770000");
  EXPECT_EQ(cell(3, 39), "77777777");
  EXPECT_EQ(cell(4, 29), "77770000");
}

TEST_F(RenderTest, GridDrawsLeftColumnAndBottomLineInSevenMinusBits10To8) {
  r[CM2] = 0x04;
  put_cell(row(1), 1, fg(0));            // plain: colour 7 grid
  put_cell(row(1), 2, fg(0) | INVERSE);  // bits 10-8 = 4: colour 3 grid
  put_cell(row(1), 3, fg(2) | SET2 | bg(1));  // block graphic: colour 6 grid on red
  render(10, 29);
  EXPECT_EQ(cell(1, 20), "70000000");
  EXPECT_EQ(cell(1, 29), "77777777");
  EXPECT_EQ(cell(2, 25), "30000000");
  EXPECT_EQ(cell(2, 29), "33333333");
  EXPECT_EQ(cell(3, 25), "61111111");
  EXPECT_EQ(cell(3, 29), "66666666");
}

TEST_F(RenderTest, MixModeDescriptorsSwitchToMappingLinesAndBack) {
  r[CM3] = MODE_MIX;
  put_glyph(1, 0xFF);
  put_glyph(3, 0xF0);
  const int32_t row_one = PAGE + 82;
  put_cell(row_one, 1, fg(7) | 1);
  // Mapping lines from the next scanline on, green border; bit 0 is dropped.
  v.vram[row_one + 80] = 0x40 | 0x10 | 0x01;
  const int32_t line_a = row_one + 82;
  v.vram[line_a] = 0xF0;  // blue plane of cell 1
  v.vram[line_a + 1] = 0x0F;  // green plane
  v.vram[line_a + 120] = 0x80 | 0x10;  // still mapping, blue border
  const int32_t line_b = line_a + 122;
  v.vram[line_b + 2] = 0xFF;  // red plane of cell 1
  v.vram[line_b + 120] = 0x20;  // text again, red border
  const int32_t row_three = line_b + 122;
  put_cell(row_three, 1, fg(7) | 3);

  render(0, 29);
  EXPECT_EQ(r[CM4], 0x50);
  EXPECT_EQ(v.bitmap_row, 1);
  EXPECT_EQ(cell(0, 29), "00000000");  // the new border starts on the next line
  render(30, 31);
  EXPECT_EQ(cell(0, 30), "22222222");
  EXPECT_EQ(cell(1, 30), "44442222");
  EXPECT_EQ(cell(0, 31), "44444444");
  EXPECT_EQ(cell(1, 31), "11111111");
  EXPECT_EQ(v.row_address, row_three);
  // The text row picks up at line 2 of its glyphs and ends at scanline 39.
  render(32, 39);
  EXPECT_EQ(cell(0, 32), "11111111");
  EXPECT_EQ(cell(1, 32), "77771111");
  EXPECT_EQ(v.row_address, row_three + 82);
}

TEST_F(RenderTest, MappingModeDrawsFromScanline10AndPassesDescriptorsOver) {
  r[CM3] = MODE_MAPPING;
  r[CM4] = 0x20;
  v.vram[PAGE] = 0xAA;           // scanline 10, cell 1, blue
  v.vram[PAGE + 120] = 0xE0;     // a descriptor that must change nothing
  v.vram[PAGE + 122 + 2] = 0x55;  // scanline 11, cell 1, red
  v.vram[PAGE + 122 * 249 + 117 + 1] = 0xFF;  // scanline 259, cell 40, green
  render(0, 269);
  EXPECT_EQ(cell(1, 10), "40404040");
  EXPECT_EQ(cell(1, 11), "01010101");
  EXPECT_EQ(cell(40, 259), "22222222");
  EXPECT_EQ(cell(0, 259), "11111111");
  EXPECT_EQ(r[CM4], 0x20);
  EXPECT_EQ(v.row_address, PAGE + 122 * 250);
}

TEST_F(RenderTest, RowAddressCountsPastTheTopAndAccessesWrapThroughTheMask) {
  struct Case {
    int32_t mask;
    int32_t bapa;
  };
  put_glyph(3, 0xF0);
  for (const Case& c : {Case{0xFFFF, 0xFFB0}, Case{0x7FFF, 0x7FB0}}) {
    v.vram_mask = c.mask;
    r[BAPA] = c.bapa;
    put_word(0, fg(7) | 3);  // row 1 cell 1 lands on byte 0 either way
    render(10, 29);
    EXPECT_EQ(v.row_address, c.bapa + 160) << std::hex << c.mask;
    EXPECT_EQ(cell(1, 20), "77770000") << std::hex << c.mask;
  }
}

TEST_F(RenderTest, HiresMonoShowsBlueAndGreenPlanesAsHostPixels) {
  m.peripheral.ports[53] = 0x80;
  put_glyph(3, 0xF0);
  put_cell(row(1), 1, fg(6) | 3);  // blue and green foreground on black
  render(10, 20);
  EXPECT_EQ(host_pixels(1, 20), "7777777700000000");

  r[CM3] = MODE_MAPPING;
  v.vram[PAGE] = 0xF0;
  v.vram[PAGE + 1] = 0x3C;
  v.vram[PAGE + 2] = 0xFF;  // red is not shown
  render(10, 10);
  EXPECT_EQ(host_pixels(1, 10), "7070777707070000");

  m.peripheral.ports[53] = 0x7F;  // only bit 7 counts
  render(10, 10);
  EXPECT_EQ(cell(1, 10), "55773311");
}

}  // namespace
}  // namespace vantor::test
