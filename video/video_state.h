// Video processor state: 64 KB of video memory, the eighteen registers, the
// data-port accumulators, the renderer's fields, the palette, the frame and
// the pointer device, and the renderer's memo of what each scanline shows.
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

constexpr int32_t FRAME_WIDTH = 672;
constexpr int32_t FRAME_HEIGHT = 270;
constexpr int32_t FRAME_STRIDE = FRAME_WIDTH * 3;

// The three colour planes of one cell; bit 7 is the leftmost machine pixel.
struct CellPlanes {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};

constexpr int32_t FRAME_COLUMNS = 42;  // cells 0 and 41 are border

// The renderer's memo of one scanline.  Two things are kept:
//
// What the scanline shows: while shown is 1, its frame bytes are cells[]
// drawn through the pixel-pair tables of palette_version, in the two-plane
// monochrome form when mono is 1.  A scanline drawn again rewrites only the
// cells whose planes differ.
//
// What cells 1 to 40 were made from, when source_kind is not 0: a text
// line or a mapping line read at source_address, with the registers and
// renderer fields decoding depended on, and the 256-byte blocks of video
// memory it read (a bit per block).  While all of these are as they were
// and no block was written after vram_stamp, the line would come out the
// same, so it is not decoded again; the *_after fields are what decoding
// left in the renderer's fields.
struct ScanlineMemoLine {
  int32_t shown = 0;
  int32_t mono = 0;
  uint32_t palette_version = 0;
  int32_t border_only = 0;  // every cell shown is cells[0], the border
  CellPlanes cells[FRAME_COLUMNS] = {};

  int32_t source_kind = 0;  // 0 nothing, 1 text line, 2 mapping line
  uint32_t source_address = 0;
  int32_t source_vram_mask = 0;
  int32_t source_cm2 = 0;
  int32_t source_character_sets[4] = {};  // BAGC0 to BAGC3
  int32_t source_background = 0;
  int32_t source_double_height = 0;
  int32_t reads_blink = 0;  // a cell had its blink bit
  int32_t source_blink_phase = 0;
  int32_t reads_previous_double_height = 0;  // a cell had its double-height bit
  int32_t source_previous_double_height = 0;
  uint64_t vram_stamp = 0;
  uint64_t vram_blocks[4] = {};

  int32_t background_after = 0;
  int32_t double_height_after = 0;
  int32_t double_width_after = 0;
};

// The memo of every scanline, and what it is checked against.  A cache,
// not machine state: never stored in a snapshot, and nothing outside the
// renderer can tell it is there.  It is in use from the start; whatever
// writes vram or the frame past the data port and the renderer (a snapshot
// load, a test) calls invalidate_scanline_memo (video/scanline_memo.h), and
// a video reset starts it empty.
struct ScanlineMemo {
  int32_t in_use = 1;
  uint32_t palette_version = 0;      // counts rebuilds of the pixel-pair tables
  uint64_t vram_writes = 0;          // counts data-port writes that changed a byte
  uint64_t block_written[256] = {};  // vram_writes at the last change of each block
  ScanlineMemoLine lines[FRAME_HEIGHT];

  // The blocks each glyph line of each character set lies in, worked out
  // for one base address (BAGC0 to BAGC3) and vram_mask.
  struct CharacterSetBlocks {
    int32_t known = 0;
    int32_t base = 0;
    int32_t vram_mask = 0;
    uint64_t glyph_line_blocks[10][4] = {};
  };
  CharacterSetBlocks character_set_blocks[4];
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

  // Last, so that everything before it is the machine's.
  ScanlineMemo scanline_memo;
};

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
