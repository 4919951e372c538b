// The renderer's memo: what each scanline's cells 1 to 40 were made from,
// and whether that has changed.  What a scanline shows is kept by
// paint_scanline (cell_writer.cpp).
#include "video/scanline_memo.h"

#include <bit>

#include "video/vram.h"

namespace vantor {

namespace {

constexpr uint16_t W_BLINK = 0x0080;
constexpr uint16_t W_DOUBLE_HEIGHT = 0x0100;

// Whether a block the line read was written after the line was made.
bool blocks_written_since(const ScanlineMemo& memo, const ScanlineMemoLine& line) {
  if (memo.vram_writes == line.vram_stamp) {
    return false;  // nothing at all was written
  }
  for (int32_t word = 0; word < 4; ++word) {
    for (uint64_t bits = line.vram_blocks[word]; bits != 0; bits &= bits - 1) {
      const int32_t block = word * 64 + std::countr_zero(bits);
      if (memo.block_written[block] > line.vram_stamp) {
        return true;
      }
    }
  }
  return false;
}

// The blocks of glyph line g of a character set: 128 bytes, the codes of
// that line side by side, stored last line first from the set's base.
const uint64_t (&glyph_line_blocks(VideoProcessor& v, int32_t set, int32_t g))[4] {
  ScanlineMemo::CharacterSetBlocks& known = v.scanline_memo.character_set_blocks[set];
  const int32_t base = v.video_registers[BAGC0 + set];
  if (known.known == 0 || known.base != base || known.vram_mask != v.vram_mask) {
    known.known = 1;
    known.base = base;
    known.vram_mask = v.vram_mask;
    for (int32_t line = 0; line < 10; ++line) {
      uint64_t(&blocks)[4] = known.glyph_line_blocks[line];
      for (uint64_t& bits : blocks) {
        bits = 0;
      }
      add_vram_range(v, blocks,
                     static_cast<uint32_t>(base) + static_cast<uint32_t>((9 - line) * 128), 128);
    }
  }
  return known.glyph_line_blocks[g];
}

void add_blocks(uint64_t (&to)[4], const uint64_t (&blocks)[4]) {
  for (int32_t word = 0; word < 4; ++word) {
    to[word] |= blocks[word];
  }
}

// The 40 attribute words of a text line ORed together.  Under a mask of
// low bits (0x7FFF, 0xFFFF) most lines lie whole in vram, and are read
// straight through.
uint32_t text_line_words(VideoProcessor& v, uint32_t address) {
  const uint32_t mask = static_cast<uint32_t>(v.vram_mask) & 0xFFFF;
  const uint8_t* first = &vram_at(v, address);
  uint32_t high = 0;
  uint32_t low = 0;
  if ((mask & (mask + 1)) == 0 && (address & mask) + 79 <= mask) {
    for (int32_t i = 0; i < 80; i += 2) {
      high |= first[i];
      low |= first[i + 1];
    }
  } else {
    for (uint32_t p = address; p != address + 80; p += 2) {
      high |= vram_at(v, p);
      low |= vram_at(v, p + 1);
    }
  }
  return high << 8 | low;
}

}  // namespace

void invalidate_scanline_memo(Machine& m) {
  for (ScanlineMemoLine& line : m.video.scanline_memo.lines) {
    line.shown = 0;
    line.source_kind = 0;
  }
}

void use_scanline_memo(Machine& m, bool on) {
  m.video.scanline_memo.in_use = on ? 1 : 0;
  invalidate_scanline_memo(m);  // nothing drawn while it was out of use was kept
}

bool source_unchanged(const VideoProcessor& v, ScanlineMemoLine& line, int32_t kind,
                      uint32_t address) {
  if (line.source_kind != kind || line.source_address != address ||
      line.source_vram_mask != v.vram_mask) {
    return false;
  }
  if (kind == SOURCE_TEXT) {
    const int32_t* r = v.video_registers;
    for (int32_t set = 0; set < 4; ++set) {
      if (line.source_character_sets[set] != r[BAGC0 + set]) {
        return false;
      }
    }
    if (line.source_cm2 != r[CM2] || line.source_background != v.background_colour ||
        line.source_double_height != v.double_height_row ||
        (line.reads_blink != 0 && line.source_blink_phase != v.blink_phase) ||
        (line.reads_previous_double_height != 0 &&
         line.source_previous_double_height != v.previous_double_height)) {
      return false;
    }
  }
  if (blocks_written_since(v.scanline_memo, line)) {
    return false;
  }
  // Unchanged as of now: later checks need only look at later writes.
  line.vram_stamp = v.scanline_memo.vram_writes;
  return true;
}

void keep_source(VideoProcessor& v, ScanlineMemoLine& line, int32_t kind, uint32_t address) {
  const int32_t* r = v.video_registers;
  line.source_kind = kind;
  line.source_address = address;
  line.source_vram_mask = v.vram_mask;
  line.source_cm2 = r[CM2];
  for (int32_t set = 0; set < 4; ++set) {
    line.source_character_sets[set] = r[BAGC0 + set];
  }
  line.source_background = v.background_colour;
  line.source_double_height = v.double_height_row;
  line.source_blink_phase = v.blink_phase;
  line.source_previous_double_height = v.previous_double_height;
  // Until decoding says otherwise, a text line reads both.
  line.reads_blink = 1;
  line.reads_previous_double_height = 1;
  line.vram_stamp = v.scanline_memo.vram_writes;
  for (uint64_t& bits : line.vram_blocks) {
    bits = 0;
  }
}

void add_vram_range(const VideoProcessor& v, uint64_t (&blocks)[4], uint32_t start,
                    uint32_t length) {
  // A byte's block is its address's bits 8 and up under the mask's (the
  // mask's low byte only moves it within the block): stepping 256 bytes at
  // a time from the first byte, and the last byte, meet every block of the
  // run.
  const uint32_t block_mask = (static_cast<uint32_t>(v.vram_mask) >> 8) & 0xFF;
  const auto add = [&](uint32_t address) {
    const uint32_t block = (address >> 8) & block_mask;
    blocks[block >> 6] |= uint64_t{1} << (block & 63);
  };
  for (uint32_t offset = 0; offset < length; offset += 256) {
    add(start + offset);
  }
  add(start + length - 1);
}

void keep_text_line_reads(VideoProcessor& v, ScanlineMemoLine& line, uint32_t address,
                          int32_t line_in_row) {
  add_vram_range(v, line.vram_blocks, address, 80);
  // What a line can read besides its attribute words, told by the words
  // ORed together: the character sets (bits 12 and 11), the blink phase
  // (bit 7) and, with double height (bit 8), previous_double_height and
  // the glyph lines of both halves.  Worked out here rather than while
  // decoding, whose loop is tight enough without it.
  const uint32_t words = text_line_words(v, address);
  const bool double_height = (words & W_DOUBLE_HEIGHT) != 0;
  const int32_t half_line = (line_in_row - 1) / 2;  // toward zero: line 0 gives 0
  // The set of a cell is 2 x bit 11 + bit 12: a set can be named when the
  // words have each of its bits somewhere.
  const bool bit_11 = (words & 0x0800) != 0;
  const bool bit_12 = (words & 0x1000) != 0;
  for (int32_t set = 0; set < 4; ++set) {
    if (((set & 2) != 0 && !bit_11) || ((set & 1) != 0 && !bit_12)) {
      continue;
    }
    add_blocks(line.vram_blocks, glyph_line_blocks(v, set, line_in_row));
    if (double_height) {
      add_blocks(line.vram_blocks, glyph_line_blocks(v, set, half_line));
      add_blocks(line.vram_blocks, glyph_line_blocks(v, set, 5 + half_line));
    }
  }
  line.reads_blink = (words & W_BLINK) != 0 ? 1 : 0;
  line.reads_previous_double_height = double_height ? 1 : 0;
  line.background_after = v.background_colour;
  line.double_height_after = v.double_height_row;
  line.double_width_after = v.double_width_state;
}

void repeat_text_line_fields(VideoProcessor& v, const ScanlineMemoLine& line) {
  v.background_colour = line.background_after;
  v.double_height_row = line.double_height_after;
  v.double_width_state = line.double_width_after;
  const CellPlanes& last = line.cells[FRAME_COLUMNS - 2];
  v.plane_blue = last.blue;
  v.plane_green = last.green;
  v.plane_red = last.red;
}

}  // namespace vantor
