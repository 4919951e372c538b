// Pure rendering speed: whole frames of a busy mix-mode page (every cell
// attribute, block graphics, a band of mapping lines, border changes), in
// three conditions:
//   busy    the blink phase flips every frame (a third of the rows blink);
//   static  nothing changes between frames;
//   worst   between frames a data-port write changes every text row and
//           every mapping line, so no scanline looks as it did.
// Prints frames per second and microseconds per frame for each.  Goal: a
// full frame in under 0.5 ms on one core.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "tests/video/busy_page.h"
#include "tests/video/vram_port.h"
#include "video/palette.h"
#include "video/renderer.h"
#include "video/scanline_memo.h"

namespace {

using vantor::Machine;

// Where the busy page keeps its rows: rows 0 to 8 of 82 bytes (80 and the
// descriptor), 30 mapping lines of 122, then rows 12 to 24.
constexpr int32_t TEXT_ROW_BYTES = 82;
constexpr int32_t MAPPING_LINE_BYTES = 122;
constexpr int32_t MAPPING_START = 9 * TEXT_ROW_BYTES;
constexpr int32_t LOWER_ROWS_START = MAPPING_START + 30 * MAPPING_LINE_BYTES;

void flip_blink(Machine& m, int32_t) { vantor::toggle_blink(m); }

void change_nothing(Machine&, int32_t) {}

// Cell 20 of every text row turns inverse or back (so every scanline of
// the row changes), and one plane byte of every mapping line is inverted.
void change_every_line(Machine& m, int32_t frame) {
  const uint8_t* vram = m.video.vram;
  const auto toggle = [&](int32_t address, uint8_t bits) {
    vantor::test::write_vram_through_port(m, address, static_cast<uint8_t>(vram[address] ^ bits));
  };
  constexpr int32_t CELL_20 = 19 * 2;
  constexpr uint8_t INVERSE_IN_HIGH_BYTE = 0x04;
  for (int32_t row = 0; row < 9; ++row) {
    toggle(row * TEXT_ROW_BYTES + CELL_20, INVERSE_IN_HIGH_BYTE);
  }
  for (int32_t line = 0; line < 30; ++line) {
    toggle(MAPPING_START + line * MAPPING_LINE_BYTES + 3 * (frame % 40), 0xFF);
  }
  for (int32_t row = 0; row < 13; ++row) {
    toggle(LOWER_ROWS_START + row * TEXT_ROW_BYTES + CELL_20, INVERSE_IN_HIGH_BYTE);
  }
}

double seconds_for(Machine& m, int32_t frames, void (*between_frames)(Machine&, int32_t)) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t f = 0; f < frames; ++f) {
    for (int32_t n = 0; n < 270; ++n) {
      vantor::test::render_busy_scanline(m, n);
    }
    between_frames(m, f);
  }
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

// The best of five runs, printed in frames per second and microseconds per
// frame.
void measure(const char* what, void (*between_frames)(Machine&, int32_t)) {
  auto machine = std::make_unique<Machine>();
  Machine& m = *machine;
  vantor::build_palette(m);
  vantor::test::build_busy_page(m);
  vantor::invalidate_scanline_memo(m);  // the page was written past the data port

  seconds_for(m, 200, between_frames);  // warm up caches and the branch predictor
  double best = 1e9;
  constexpr int32_t FRAMES = 2000;
  for (int32_t run = 0; run < 5; ++run) {
    const double s = seconds_for(m, FRAMES, between_frames);
    best = s < best ? s : best;
  }
  const double us = best / FRAMES * 1e6;
  std::printf("video render, %s: %.0f frames/s, %.1f us/frame (goal < 500 us)\n", what, 1e6 / us,
              us);
  // Keep the frame alive so the rendering cannot be optimised away.
  uint32_t sum = 0;
  for (uint8_t b : m.frame.pixels) {
    sum += b;
  }
  std::printf("  frame checksum %u\n", sum);
}

}  // namespace

int main() {
  measure("busy mix-mode page, blink flipping every frame", flip_blink);
  measure("static page, nothing changes", change_nothing);
  measure("worst case, every line changes every frame", change_every_line);
  return 0;
}
