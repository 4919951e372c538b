// The two palettes, stored blue first.
#include <gtest/gtest.h>

#include <memory>

#include "video/palette.h"

namespace vantor {
namespace {

// Builds the palette for several mode values and compares all eight entries, byte by byte, with
// one of two expected tables. Mode 0 must give the colour table and the other tested values,
// negative and largest included, the monochrome one.
struct Bgr {
  uint8_t blue, green, red;
};

void expect_palette(const Machine& m, const Bgr (&expected)[8], int32_t mode) {
  for (int32_t i = 0; i < 8; ++i) {
    const uint8_t* e = m.palette.entries[i];
    EXPECT_EQ(e[0], expected[i].blue) << "mode " << mode << " colour " << i;
    EXPECT_EQ(e[1], expected[i].green) << "mode " << mode << " colour " << i;
    EXPECT_EQ(e[2], expected[i].red) << "mode " << mode << " colour " << i;
  }
}

TEST(Palette, ZeroSelectsColourAnyOtherValueGreenMonochrome) {
  // Colour 4 (blue) is the bytes 255, 0, 0; colour 5 has red at 180.
  const Bgr colour[8] = {{0, 0, 0},     {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                         {255, 0, 0},   {255, 0, 180}, {255, 255, 0}, {255, 255, 255}};
  const Bgr mono[8] = {{0, 0, 0},    {70, 140, 35}, {110, 220, 55}, {180, 250, 140},
                       {40, 80, 20}, {90, 180, 45}, {120, 240, 60}, {210, 255, 180}};
  auto m = std::make_unique<Machine>();
  // One machine serves all modes, and 0 comes up twice after a nonzero mode, so entries left over
  // from the previous palette would fail.
  for (int32_t mode : {1, 0, 2, -1, 0x7FFFFFFF, 0}) {
    m->config.palette_mode = mode;
    build_palette(*m);
    expect_palette(*m, mode == 0 ? colour : mono, mode);
  }
}

}  // namespace
}  // namespace vantor
