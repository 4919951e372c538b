// The scanline renderer.
//
// The run loop calls render_scanline every 420 CPU cycles with the scanline
// due (0 to 269); each line is drawn from the registers and video memory as
// they stand at that moment, so software can change modes, colours and the
// border between lines.  A line is 42 cells of 8 machine pixels, each
// machine pixel two host pixels wide: 672 BGR pixels into m.frame through
// m.palette.  Columns 0 and 41 and scanlines 0-9 and 260-269 are border.
//
//   render_scanline(m, n)   draws scanline n, rewrites STATUS.
//   toggle_blink(m)         flips the blink phase (every 1,500,000 cycles).
//   set_line_phase(m, f)    STATUS bit 2, the horizontal display interval.
//
// render_scanline keeps a memo of every scanline (scanline_memo.h): one that
// would come out as it already shows is neither decoded nor written again.
// The helpers below are the steps of a scanline; render_scanline is the only
// caller outside tests.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void render_scanline(Machine& m, int32_t scanline);
void toggle_blink(Machine& m);

// Inline: the run loop calls it after every instruction.
inline void set_line_phase(Machine& m, bool flag) {
  int32_t& status = m.video.video_registers[STATUS];
  status = flag ? (status | 0x04) : (status & ~0x04);  // bit 2, the horizontal display interval
}

// Cells 1 to 40 of a line.
constexpr int32_t TEXT_CELLS = 40;

// Sets the plane fields from border_colour, and returns them.
inline CellPlanes set_border_planes(VideoProcessor& v) {
  v.plane_blue = (v.border_colour & 4) != 0 ? 0xFF : 0x00;
  v.plane_green = (v.border_colour & 2) != 0 ? 0xFF : 0x00;
  v.plane_red = (v.border_colour & 1) != 0 ? 0xFF : 0x00;
  return CellPlanes{v.plane_blue, v.plane_green, v.plane_red};
}

// Fills the planes from border_colour and writes columns 0 and 41; with
// count 2 also columns 1 to 40.
void draw_border(Machine& m, int32_t scanline, int32_t count);

// Sets plane_blue, plane_green and plane_red for one attribute word on line
// line_in_row (0 to 9) of its text row.
void decode_cell(Machine& m, uint16_t word, int32_t line_in_row);

// decode_cell for cells 1 to 40 of a text line, the attribute words read
// from p on: planes[i] gets cell i + 1's planes.  Returns p after the 80
// bytes; the plane fields are left as the last cell set them.  Addresses
// are unsigned so that they wrap at 32 bits instead of overflowing.
uint32_t decode_text_line(Machine& m, uint32_t p, int32_t line_in_row,
                          CellPlanes (&planes)[TEXT_CELLS]);

// Pattern byte of an alphanumeric cell (bit 7 leftmost, 1 = foreground);
// updates the double-height and double-width states.
uint8_t alphanumeric_pattern(Machine& m, uint16_t word, int32_t set, int32_t line_in_row);

// Pattern byte of a block graphic cell; sets background_colour for the rest
// of the scanline.
uint8_t block_graphic_pattern(Machine& m, uint16_t word, int32_t set, int32_t line_in_row);

// Writes the 16 host pixels of a cell; column 0 to 41, scanline 0 to 269.
// Draws through hires_mono while P53 bit 7 is set.  These writers (and
// draw_border) leave the scanline out of the memo until it is painted
// again: only paint_scanline keeps track of what a scanline shows.
void write_cell(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green,
                uint8_t red);

// write_cell for count cells side by side, planes[i] into column
// first_column + i.
void write_cells(Machine& m, int32_t first_column, int32_t scanline, const CellPlanes* planes,
                 int32_t count);

// write_cells for count cells that all have the same planes.
void fill_cells(Machine& m, int32_t first_column, int32_t scanline, const CellPlanes& planes,
                int32_t count);

// The two-plane monochrome form: left host pixel white where blue is set,
// right host pixel white where green is set; red is not shown.
void hires_mono(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green);

// Draws a whole scanline: border in cells 0 and 41, middle[i] in cell
// i + 1, or border throughout when middle is nullptr.  Only the cells whose
// planes differ from what the scanline shows are written (scanline_memo.h).
void paint_scanline(Machine& m, int32_t scanline, const CellPlanes& border,
                    const CellPlanes* middle);

}  // namespace vantor
