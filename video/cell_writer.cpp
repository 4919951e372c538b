// Cells into the FrameBuffer: 16 host pixels of 3 bytes (blue, green, red)
// per cell, each machine pixel doubled.
//
// A cell is written as four pairs of machine pixels.  The three planes'
// bits of one pair (2 bits each) index a table of the pair's 12 bytes,
// made from the palette: one table for colour, one for the two-plane
// monochrome form.  So a cell costs four lookups and four stores.
#include <array>
#include <cstring>

#include "video/renderer.h"
#include "video/scanline_memo.h"
#include "machine/ports.h"

namespace vantor {

namespace {

constexpr int32_t COLUMNS = 42;
constexpr int32_t CELL_BYTES = 16 * 3;
constexpr int32_t PAIR_BYTES = 12;  // two machine pixels, four host pixels
constexpr int32_t COLOUR_TABLE = 0;
constexpr int32_t MONO_TABLE = 1;

// Places the 4 pixel pairs of a plane byte into the 4 bytes of a word: pair
// k (plane bits 7-2k and 6-2k, the left pixel in the higher bit) into bits
// 8k and 8k + 1.  Three planes shifted by 4, 2 and 0 then give each pair's
// table index in its own byte: blue left, blue right, green left, green
// right, red left, red right, from bit 5 down.
constexpr std::array<uint32_t, 256> make_pair_lanes() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (uint32_t k = 0; k < 4; ++k) {
      table[byte] |= ((byte >> (6 - 2 * k)) & 3) << (8 * k);
    }
  }
  return table;
}
constexpr std::array<uint32_t, 256> PAIR_LANES = make_pair_lanes();

uint32_t pair_indices(uint8_t blue, uint8_t green, uint8_t red) {
  return PAIR_LANES[blue] << 4 | PAIR_LANES[green] << 2 | PAIR_LANES[red];
}

// The planes' bits of one machine pixel of a pair index; left is 1 for the
// pair's left pixel.
int32_t pair_bit(int32_t index, int32_t plane_shift, int32_t left) {
  return (index >> (plane_shift + left)) & 1;
}

// Both tables, for every pair index: colour (each machine pixel's colour
// number 4 x blue + 2 x green + red, twice), and monochrome (white where
// blue is set for the left host pixel, where green is set for the right).
void build_pixel_pairs(VideoProcessor& v, const Palette& palette) {
  const uint8_t* white = palette.entries[7];
  const uint8_t* black = palette.entries[0];
  for (int32_t index = 0; index < 64; ++index) {
    uint8_t* colour = v.pixel_pairs[COLOUR_TABLE][index];
    uint8_t* mono = v.pixel_pairs[MONO_TABLE][index];
    for (int32_t left = 1; left >= 0; --left) {
      const int32_t blue = pair_bit(index, 4, left);
      const int32_t green = pair_bit(index, 2, left);
      const int32_t red = pair_bit(index, 0, left);
      const uint8_t* entry = palette.entries[4 * blue + 2 * green + red];
      const int32_t at = left != 0 ? 0 : 6;
      std::memcpy(colour + at, entry, 3);
      std::memcpy(colour + at + 3, entry, 3);
      std::memcpy(mono + at, blue != 0 ? white : black, 3);
      std::memcpy(mono + at + 3, green != 0 ? white : black, 3);
    }
  }
}

[[gnu::noinline]] void remake_pixel_pairs(Machine& m) {
  VideoProcessor& v = m.video;
  std::memcpy(v.pixel_pair_source, m.palette.entries, sizeof v.pixel_pair_source);
  build_pixel_pairs(v, m.palette);
  ++v.scanline_memo.palette_version;  // what the scanlines show is drawn in other colours
}

// The table in force: the monochrome form while P53 bit 7 is set.  Both
// are remade when the palette has changed since they were made.
inline const uint8_t (*pixel_pair_table(Machine& m))[16] {
  VideoProcessor& v = m.video;
  if (std::memcmp(v.pixel_pair_source, m.palette.entries, sizeof v.pixel_pair_source) != 0) {
    remake_pixel_pairs(m);
  }
  const bool mono = (m.peripheral.ports[DISPLAY_MODE_PORT] & LATCH_SET) != 0;
  return v.pixel_pairs[mono ? MONO_TABLE : COLOUR_TABLE];
}

// Each pair is stored as 16 bytes, the 4 spare ones overwritten by the
// next pair; the last pair is stored as its 12 bytes, so nothing lands
// past the cell.
void store_cell(uint8_t* out, const uint8_t (*table)[16], uint32_t indices) {
  std::memcpy(out, table[indices & 0xFF], 16);
  std::memcpy(out + PAIR_BYTES, table[(indices >> 8) & 0xFF], 16);
  std::memcpy(out + 2 * PAIR_BYTES, table[(indices >> 16) & 0xFF], 16);
  std::memcpy(out + 3 * PAIR_BYTES, table[indices >> 24], PAIR_BYTES);
}

uint8_t* cell_start(Machine& m, int32_t column, int32_t scanline) {
  return m.frame.pixels + scanline * FRAME_STRIDE + column * CELL_BYTES;
}

bool on_frame(int32_t column, int32_t scanline) {
  return column >= 0 && column < COLUMNS && scanline >= 0 && scanline < FRAME_HEIGHT;
}

// A scanline written by anything but paint_scanline no longer shows what
// the memo says it does.
void forget_shown(Machine& m, int32_t scanline) { m.video.scanline_memo.lines[scanline].shown = 0; }

bool same_planes(const CellPlanes& a, const CellPlanes& b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

}  // namespace

void write_cells(Machine& m, int32_t first_column, int32_t scanline, const CellPlanes* planes,
                 int32_t count) {
  if (count <= 0 || !on_frame(first_column, scanline) ||
      !on_frame(first_column + count - 1, scanline)) {
    return;  // a scanline number from outside the frame draws nothing
  }
  forget_shown(m, scanline);
  const uint8_t(*table)[16] = pixel_pair_table(m);
  uint8_t* out = cell_start(m, first_column, scanline);
  for (int32_t i = 0; i < count; ++i) {
    store_cell(out, table, pair_indices(planes[i].blue, planes[i].green, planes[i].red));
    out += CELL_BYTES;
  }
}

void fill_cells(Machine& m, int32_t first_column, int32_t scanline, const CellPlanes& planes,
                int32_t count) {
  if (count <= 0 || !on_frame(first_column, scanline) ||
      !on_frame(first_column + count - 1, scanline)) {
    return;
  }
  forget_shown(m, scanline);
  // The cell is made once and then copied whole, 48 bytes at a time.
  uint8_t cell[CELL_BYTES];
  store_cell(cell, pixel_pair_table(m), pair_indices(planes.blue, planes.green, planes.red));
  uint8_t* out = cell_start(m, first_column, scanline);
  for (int32_t i = 0; i < count; ++i) {
    std::memcpy(out + i * CELL_BYTES, cell, CELL_BYTES);
  }
}

void write_cell(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green,
                uint8_t red) {
  const CellPlanes planes{blue, green, red};
  write_cells(m, column, scanline, &planes, 1);
}

void hires_mono(Machine& m, int32_t column, int32_t scanline, uint8_t blue, uint8_t green) {
  if (!on_frame(column, scanline)) {
    return;
  }
  forget_shown(m, scanline);
  pixel_pair_table(m);  // brings both tables up to date with the palette
  store_cell(cell_start(m, column, scanline), m.video.pixel_pairs[MONO_TABLE],
             pair_indices(blue, green, 0));
}

void paint_scanline(Machine& m, int32_t scanline, const CellPlanes& border,
                    const CellPlanes* middle) {
  if (!on_frame(0, scanline)) {
    return;
  }
  const uint8_t(*table)[16] = pixel_pair_table(m);
  uint8_t* out = cell_start(m, 0, scanline);
  const auto store = [&](int32_t column, const CellPlanes& planes) {
    store_cell(out + column * CELL_BYTES, table,
               pair_indices(planes.blue, planes.green, planes.red));
  };

  ScanlineMemoLine* line = memo_line(m.video, scanline);
  if (line == nullptr) {
    for (int32_t column = 0; column < COLUMNS; ++column) {
      const bool is_border = middle == nullptr || column == 0 || column == COLUMNS - 1;
      store(column, is_border ? border : middle[column - 1]);
    }
    return;
  }

  // The cells the scanline shows count only if drawn in today's colours.
  const int32_t mono = (m.peripheral.ports[DISPLAY_MODE_PORT] & LATCH_SET) != 0 ? 1 : 0;
  const bool shown = line->shown == 1 && line->mono == mono &&
                     line->palette_version == m.video.scanline_memo.palette_version;
  line->shown = 1;
  line->mono = mono;
  line->palette_version = m.video.scanline_memo.palette_version;
  CellPlanes* kept = line->cells;
  const auto paint = [&](int32_t column, const CellPlanes& planes) {
    if (!shown || !same_planes(kept[column], planes)) {
      kept[column] = planes;
      store(column, planes);
    }
  };

  // A line of border only, as it showed last time: one comparison says so.
  if (middle == nullptr) {
    if (shown && line->border_only == 1 && same_planes(kept[0], border)) {
      return;
    }
    for (int32_t column = 0; column < COLUMNS; ++column) {
      paint(column, border);
    }
    line->border_only = 1;
    return;
  }
  line->border_only = 0;

  paint(0, border);
  paint(COLUMNS - 1, border);
  // Most often the whole middle is as shown, and one comparison says so;
  // else often only a few cells differ, and runs of 8 are compared at once.
  constexpr size_t RUN = 8;
  const size_t run_bytes = sizeof(CellPlanes) * RUN;
  if (shown && (middle == kept + 1 || std::memcmp(middle, kept + 1, run_bytes * 5) == 0)) {
    return;
  }
  for (size_t first = 0; first < TEXT_CELLS; first += RUN) {
    if (shown && std::memcmp(middle + first, kept + 1 + first, run_bytes) == 0) {
      continue;
    }
    for (size_t i = first; i < first + RUN; ++i) {
      paint(static_cast<int32_t>(1 + i), middle[i]);
    }
  }
}

void draw_border(Machine& m, int32_t scanline, int32_t count) {
  const CellPlanes border = set_border_planes(m.video);
  if (count == 2) {
    fill_cells(m, 0, scanline, border, COLUMNS);
  } else {
    write_cells(m, 0, scanline, &border, 1);
    write_cells(m, COLUMNS - 1, scanline, &border, 1);
  }
}

}  // namespace vantor
