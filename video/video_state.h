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

  // write_cell's copy of the palette with every entry doubled, the two host
  // pixels of a machine pixel (6 bytes, padded to 8).  pixel_pair_source is
  // the palette it was made from; a palette that differs rebuilds it.
  uint8_t pixel_pair_source[8][3] = {};
  uint8_t pixel_pairs[8][8] = {};
};

constexpr int32_t FRAME_WIDTH = 672;
constexpr int32_t FRAME_HEIGHT = 270;
constexpr int32_t FRAME_STRIDE = FRAME_WIDTH * 3;

// 672 x 270 pixels, top line first, blue, green, red.
struct FrameBuffer {
  uint8_t pixels[FRAME_HEIGHT * FRAME_STRIDE] = {};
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
