// The walk down a frame: display modes, text rows, mapping lines, row
// descriptors, STATUS and the blink phase.
//
// Every scanline is drawn whole by paint_scanline, which writes only the
// cells that differ from what the scanline shows.  A text or mapping line
// whose source is unchanged (scanline_memo.h) is not even decoded: its
// cells are the ones it showed, and the renderer fields it sets are set
// as decoding set them then.
#include "video/renderer.h"

#include "video/scanline_memo.h"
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

constexpr uint32_t TEXT_LINE_BYTES = 80;
constexpr uint32_t MAPPING_LINE_BYTES = 120;

// Row addresses are worked out unsigned: they count up without wrapping,
// but one restored from a snapshot near the top of the 32-bit range wraps
// there instead of overflowing.  Every access masks them anyway.

// A scanline of border only: nothing from video memory.
void paint_border_line(Machine& m, int32_t scanline, const CellPlanes& border) {
  if (ScanlineMemoLine* line = memo_line(m.video, scanline)) {
    line->source_kind = 0;
  }
  paint_scanline(m, scanline, border, nullptr);
}

// Cells 1 to 40 of a mapping line: blue, green and red planes, 3 bytes a cell.
void paint_mapping_line(Machine& m, int32_t scanline, uint32_t p, const CellPlanes& border) {
  VideoProcessor& v = m.video;
  ScanlineMemoLine* line = memo_line(v, scanline);
  if (line != nullptr && source_unchanged(v, *line, SOURCE_MAPPING, p)) {
    paint_scanline(m, scanline, border, line->cells + 1);
    return;
  }
  if (line != nullptr) {
    keep_source(v, *line, SOURCE_MAPPING, p);
    add_vram_range(v, line->vram_blocks, p, MAPPING_LINE_BYTES);
  }
  CellPlanes planes[TEXT_CELLS];
  for (CellPlanes& cell : planes) {
    cell = CellPlanes{vram_at(v, p), vram_at(v, p + 1), vram_at(v, p + 2)};
    p += 3;
  }
  paint_scanline(m, scanline, border, planes);
}

// Cells 1 to 40 of a text line: 16-bit attribute words, high byte first,
// all decoded before any is written (decoding reads neither the frame nor
// anything that writing changes).
void paint_text_line(Machine& m, int32_t scanline, uint32_t p, int32_t line_in_row,
                     const CellPlanes& border) {
  VideoProcessor& v = m.video;
  ScanlineMemoLine* line = memo_line(v, scanline);
  if (line != nullptr && source_unchanged(v, *line, SOURCE_TEXT, p)) {
    repeat_text_line_fields(v, *line);
    paint_scanline(m, scanline, border, line->cells + 1);
    return;
  }
  if (line != nullptr) {
    keep_source(v, *line, SOURCE_TEXT, p);
  }
  CellPlanes planes[TEXT_CELLS];
  decode_text_line(m, p, line_in_row, planes);
  if (line != nullptr) {
    keep_text_line_reads(v, *line, p, line_in_row);
  }
  paint_scanline(m, scanline, border, planes);
}

// After a text row or mapping line.  With CM3 bit 7 a 2-byte descriptor
// follows; in mix mode its first byte becomes CM4 (the border from the next
// scanline on) and its bit 4 chooses mapping lines or text rows.
void end_row(VideoProcessor& v, uint32_t p) {
  int32_t* r = v.video_registers;
  if ((r[CM3] & CM3_DESCRIPTORS) == 0) {
    v.row_address = static_cast<int32_t>(p);
    return;
  }
  const uint8_t descriptor = vram_at(v, p);
  v.row_address = static_cast<int32_t>(p + 2);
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

  // Columns 0 and 41 are border on every scanline, and so is every cell of
  // the scanlines above and below the display area.
  const int32_t mode = (r[CM3] >> 6) & 3;
  v.border_colour = mode == MODE_NONE ? 0 : (r[CM4] >> 5) & 7;
  const CellPlanes border = set_border_planes(v);
  if (mode == MODE_NONE || n < FIRST_DISPLAY_LINE || n > LAST_DISPLAY_LINE) {
    paint_border_line(m, n, border);
    return;
  }

  v.background_colour = v.border_colour;
  if (n == FIRST_DISPLAY_LINE) {
    v.row_address = r[BAPA];
    v.bitmap_row = mode == MODE_MAPPING ? 1 : 0;
    v.double_height_row = 0;
  }

  uint32_t p = static_cast<uint32_t>(v.row_address);
  if (v.bitmap_row == 1) {
    // Mapping lines are drawn on scanlines 10 to 19 too, whatever CM2 says.
    paint_mapping_line(m, n, p, border);
    p += MAPPING_LINE_BYTES;
  } else {
    const int32_t line_in_row = n % 10;
    v.double_width_state = 0;
    if (line_in_row == 0) {
      v.previous_double_height = v.double_height_row;
      v.double_height_row = 0;
    }
    if (n >= FIRST_ROW_ONE_LINE || (r[CM2] & CM2_ROW_ZERO) != 0) {
      paint_text_line(m, n, p, line_in_row, border);
    } else {
      paint_border_line(m, n, border);  // row zero hidden
    }
    p += TEXT_LINE_BYTES;
    if (line_in_row != 9) {
      return;  // the next scanline of the row reads the same 80 bytes again
    }
  }
  end_row(v, p);
}

void toggle_blink(Machine& m) { m.video.blink_phase = 1 - m.video.blink_phase; }

}  // namespace vantor
