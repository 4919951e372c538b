// Pure rendering speed: whole frames of a busy mix-mode page (every cell
// attribute, block graphics, a band of mapping lines, border changes),
// blink phase flipping every frame.  Prints frames per second and
// microseconds per frame.  Goal: a full frame in under 0.5 ms on one core.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "tests/video/busy_page.h"
#include "video/palette.h"
#include "video/renderer.h"

namespace {

double seconds_for(vantor::Machine& m, int32_t frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t f = 0; f < frames; ++f) {
    for (int32_t n = 0; n < 270; ++n) {
      vantor::test::render_busy_scanline(m, n);
    }
    vantor::toggle_blink(m);
  }
  const auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main() {
  auto machine = std::make_unique<vantor::Machine>();
  vantor::Machine& m = *machine;
  vantor::build_palette(m);
  vantor::test::build_busy_page(m);

  seconds_for(m, 200);  // warm up caches and the branch predictor
  double best = 1e9;
  constexpr int32_t FRAMES = 2000;
  for (int32_t run = 0; run < 5; ++run) {
    const double s = seconds_for(m, FRAMES);
    best = s < best ? s : best;
  }
  const double us_per_frame = best / FRAMES * 1e6;
  std::printf("video render, busy mix-mode page: %.0f frames/s, %.1f us/frame (goal < 500 us)\n",
              1e6 / us_per_frame, us_per_frame);
  // Keep the frame alive so the rendering cannot be optimised away.
  uint32_t sum = 0;
  for (uint8_t b : m.frame.pixels) {
    sum += b;
  }
  std::printf("frame checksum %u\n", sum);
  return 0;
}
