// Video processor state: 64 KB of video memory, the eighteen registers, the
// data-port accumulators, the renderer's fields, the palette, the frame and
// the pointer device.
#pragma once

#include <cstdint>

namespace vantor {

// Register numbers, as the register port addresses them.
enum VideoRegister : int32_t {
  POINTER = 0,
  address_low = 1,
  address_high = 2,
  STATUS = 3,
  CM1 = 4,
  CM2 = 5,
  CM3 = 6,
  CM4 = 7,
  BAMT = 8,
  BAMP = 9,
  BAPA = 10,
  BAGC0 = 11,
  BAGC1 = 12,
  BAGC2 = 13,
  BAGC3 = 14,
  BAMTF = 15,
  ACMP = 16,
  ACMPXY = 17,
};

struct VideoProcessor {
  uint8_t vram[65536] = {};
  int32_t vram_mask = 0x7FFF;
  int32_t video_registers[18] = {};
  int32_t pointer_swap = 0;
  int32_t pending_reload = 0;
  int32_t lookahead = 0;

  // Renderer fields.
  int32_t row_address = 0;
  int32_t bitmap_row = 0;
  int32_t border_colour = 0;
  int32_t background_colour = 0;
  int32_t blink_phase = 0;
  int32_t double_height_row = 0;
  int32_t previous_double_height = 0;
  int32_t double_width_state = 0;
  uint8_t plane_blue = 0;
  uint8_t plane_green = 0;
  uint8_t plane_red = 0;

  // write_cell's tables of two machine pixels (four host pixels, 12 bytes,
  // padded to 16) for every combination of their plane bits: [0] in colour,
  // [1] in the two-plane monochrome form.  pixel_pair_source is the palette
  // they were made from; a palette that differs rebuilds them.
  uint8_t pixel_pair_source[8][3] = {};
  uint8_t pixel_pairs[2][64][16] = {};
};

constexpr int32_t FRAME_WIDTH = 672;
constexpr int32_t FRAME_HEIGHT = 270;
constexpr int32_t FRAME_STRIDE = FRAME_WIDTH * 3;

// 672 x 270 pixels, top line first, blue, green, red.  Aligned so that
// every 48-byte cell (and every 2,016-byte line) starts on a 16-byte
// boundary and the renderer's 16-byte stores never straddle a cache line.
struct FrameBuffer {
  alignas(64) uint8_t pixels[FRAME_HEIGHT * FRAME_STRIDE] = {};
};

// Eight entries of blue, green, red.
struct Palette {
  uint8_t entries[8][3] = {};
};

struct PointerDevice {
  int32_t pointer_axis = 0;  // 0: next rising edge measures X; 1: Y
  int32_t pointer_x = 168;
  int32_t pointer_y = 135;
};

}  // namespace vantor
