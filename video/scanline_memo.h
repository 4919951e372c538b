// The renderer's memo of what each scanline shows and what it was made
// from, so that a scanline that would come out the same is neither decoded
// nor written again.  The machine cannot tell: every field and every frame
// byte is what drawing the scanline in full would give.
//
//   invalidate_scanline_memo(m)  forgets everything; for whatever writes
//                                vram or the frame directly (a reset, a
//                                snapshot load, a test).
//   use_scanline_memo(m, on)     takes the memo out of use (then every
//                                scanline is drawn in full) or back; it is
//                                in use from the start.
//   note_vram_write(v, index)    the data port changed a byte of vram.
//
// The rest is the renderer's: looking a line's source up and keeping it.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void invalidate_scanline_memo(Machine& m);
void use_scanline_memo(Machine& m, bool on);

// index is the byte's place in vram, after the mask.
inline void note_vram_write(VideoProcessor& v, uint32_t index) {
  ScanlineMemo& memo = v.scanline_memo;
  memo.block_written[(index >> 8) & 0xFF] = ++memo.vram_writes;
}

// The scanline's memo entry, or nullptr when there is none to use (a
// scanline outside the frame, or the memo not in use).
inline ScanlineMemoLine* memo_line(VideoProcessor& v, int32_t scanline) {
  ScanlineMemo& memo = v.scanline_memo;
  if (memo.in_use == 0 || scanline < 0 || scanline >= FRAME_HEIGHT) {
    return nullptr;
  }
  return &memo.lines[scanline];
}

constexpr int32_t SOURCE_TEXT = 1;
constexpr int32_t SOURCE_MAPPING = 2;

// True when the line's cells 1 to 40 were last made from a source of this
// kind at this address, with the registers and renderer fields that kind
// reads as they stand now, and no block it read was written since (the
// line then counts as made now).  Asked just before the line would be
// decoded.
bool source_unchanged(const VideoProcessor& v, ScanlineMemoLine& line, int32_t kind,
                      uint32_t address);

// What source_unchanged compares, as it stands now; the blocks read are
// added after decoding.
void keep_source(VideoProcessor& v, ScanlineMemoLine& line, int32_t kind, uint32_t address);

// Marks the blocks holding `length` bytes from `start` (unsigned, wrapping
// as the renderer's addresses do, then masked) as read.
void add_vram_range(const VideoProcessor& v, uint64_t (&blocks)[4], uint32_t start,
                    uint32_t length);

// After decoding text line line_in_row of its row from `address`: the
// blocks it read, whether it read the blink phase and
// previous_double_height, and the renderer fields it left.
void keep_text_line_reads(VideoProcessor& v, ScanlineMemoLine& line, uint32_t address,
                          int32_t line_in_row);

// A kept text line's decoding, once more: the renderer fields it left.
void repeat_text_line_fields(VideoProcessor& v, const ScanlineMemoLine& line);

}  // namespace vantor
