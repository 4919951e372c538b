// The walk down a frame: display modes, text rows, mapping lines, row
// descriptors, STATUS and the blink phase.
#include "video/renderer.h"

#include "video/vram.h"

namespace vantor {

namespace {

constexpr int32_t MODE_NONE = 0;
constexpr int32_t MODE_MAPPING = 2;

constexpr int32_t FIRST_DISPLAY_LINE = 10;  // row zero, shown on request
constexpr int32_t FIRST_ROW_ONE_LINE = 20;
constexpr int32_t LAST_DISPLAY_LINE = 259;

constexpr int32_t CM2_ROW_ZERO = 0x40;
constexpr int32_t CM3_DESCRIPTORS = 0x80;

// Cells 1 to 40 of a mapping line: blue, green and red planes, 3 bytes a cell.
int32_t draw_mapping_line(Machine& m, int32_t scanline, int32_t p) {
  VideoProcessor& v = m.video;
  for (int32_t column = 1; column <= 40; ++column) {
    write_cell(m, column, scanline, vram_at(v, p), vram_at(v, p + 1), vram_at(v, p + 2));
    p += 3;
  }
  return p;
}

// Cells 1 to 40 of a text line: 16-bit attribute words, high byte first.
int32_t draw_text_line(Machine& m, int32_t scanline, int32_t p, int32_t line_in_row) {
  VideoProcessor& v = m.video;
  for (int32_t column = 1; column <= 40; ++column) {
    const uint16_t word = static_cast<uint16_t>(vram_at(v, p) << 8 | vram_at(v, p + 1));
    p += 2;
    decode_cell(m, word, line_in_row);
    write_cell(m, column, scanline, v.plane_blue, v.plane_green, v.plane_red);
  }
  return p;
}

// After a text row or mapping line.  With CM3 bit 7 a 2-byte descriptor
// follows; in mix mode its first byte becomes CM4 (the border from the next
// scanline on) and its bit 4 chooses mapping lines or text rows.
void end_row(VideoProcessor& v, int32_t p) {
  int32_t* r = v.video_registers;
  if ((r[CM3] & CM3_DESCRIPTORS) == 0) {
    v.row_address = p;
    return;
  }
  const uint8_t descriptor = vram_at(v, p);
  v.row_address = p + 2;
  if (((r[CM3] >> 6) & 3) == 3) {
    r[CM4] = descriptor & 0xFE;
    v.bitmap_row = (descriptor >> 4) & 1;
  }
}

}  // namespace

void render_scanline(Machine& m, int32_t n) {
  VideoProcessor& v = m.video;
  int32_t* r = v.video_registers;
  r[STATUS] = (n >= FIRST_ROW_ONE_LINE && n <= LAST_DISPLAY_LINE) ? 0x28 : 0x48;

  const int32_t mode = (r[CM3] >> 6) & 3;
  if (mode == MODE_NONE) {
    v.border_colour = 0;
    draw_border(m, n, 2);
    return;
  }
  v.border_colour = (r[CM4] >> 5) & 7;
  if (n < FIRST_ROW_ONE_LINE) {
    draw_border(m, n, 2);
    if (n < FIRST_DISPLAY_LINE) {
      return;
    }
  }
  if (n > LAST_DISPLAY_LINE) {
    draw_border(m, n, 2);
    return;
  }

  v.background_colour = v.border_colour;
  if (n == FIRST_DISPLAY_LINE) {
    v.row_address = r[BAPA];
    v.bitmap_row = mode == MODE_MAPPING ? 1 : 0;
    v.double_height_row = 0;
  }
  draw_border(m, n, 1);

  int32_t p = v.row_address;
  if (v.bitmap_row == 1) {
    // Mapping lines are drawn on scanlines 10 to 19 too, whatever CM2 says.
    p = draw_mapping_line(m, n, p);
  } else {
    const int32_t line_in_row = n % 10;
    v.double_width_state = 0;
    if (line_in_row == 0) {
      v.previous_double_height = v.double_height_row;
      v.double_height_row = 0;
    }
    if (n >= FIRST_ROW_ONE_LINE || (r[CM2] & CM2_ROW_ZERO) != 0) {
      p = draw_text_line(m, n, p, line_in_row);
    } else {
      p += 80;  // row zero hidden: the border drawn above stays
    }
    if (line_in_row != 9) {
      return;  // the next scanline of the row reads the same 80 bytes again
    }
  }
  end_row(v, p);
}

void toggle_blink(Machine& m) { m.video.blink_phase = 1 - m.video.blink_phase; }

void set_line_phase(Machine& m, bool flag) {
  int32_t& status = m.video.video_registers[STATUS];
  status = flag ? (status | 0x04) : (status & ~0x04);
}

}  // namespace vantor
