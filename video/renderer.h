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
// The helpers below are the steps of a scanline; render_scanline is the only
// caller outside tests.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void render_scanline(Machine& m, int32_t scanline);
void toggle_blink(Machine& m);
void set_line_phase(Machine& m, bool flag);

// Fills the planes from border_colour and writes columns 0 and 41; with
// count 2 also columns 1 to 40.
void draw_border(Machine& m, int32_t scanline, int32_t count);

// Sets plane_blue, plane_green and plane_red for one attribute word on line
// line_in_row (0 to 9) of its text row.
void decode_cell(Machine& m, uint16_t word, int32_t line_in_row);

// Pattern byte of an alphanumeric cell (bit 7 leftmost, 1 = foreground);
// updates the double-height and double-width states.
uint8_t alphanumeric_pattern(Machine& m, uint16_t word, int32_t set, int32_t line_in_row);

// Pattern byte of a block graphic cell; sets background_colour for the rest
// of the scanline.
uint8_t block_graphic_pattern(Machine& m, uint16_t word, int32_t set, int32_t line_in_row);

// Writes the 16 host pixels of a cell; column 0 to 41, scanline 0 to 269.
// Draws through hires_mono while P53 bit 7 is set.
void write_cell(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green,
                uint8_t red);

// The two-plane monochrome form: left host pixel white where blue is set,
// right host pixel white where green is set; red is not shown.
void hires_mono(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green);

}  // namespace vantor
