// The two character sets: their layout, how the model 0 set follows the
// other, and a picture of both compared with the one a person has checked.
#include <gtest/gtest.h>
#include "host/common/png_reader.h"
#include "host/common/png_writer.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "coprocessor/charset.h"

namespace vantor::test {
namespace {

using Record = std::array<uint8_t, CHARSET_RECORD_SIZE>;

Record record(const uint8_t* table, int n) {
  Record r{};
  for (int y = 0; y < CHARSET_RECORD_SIZE; ++y) r[y] = table[2 + n * CHARSET_RECORD_SIZE + y];
  return r;
}

bool is_model0_own(int n) { return n == 20 || n == 28 || n == 127; }

TEST(CharsetTest, Layout) {
  for (const uint8_t* table : {charset_table_extended, charset_table_model0}) {
    EXPECT_EQ(table[0], 4);
    EXPECT_EQ(table[1], 255);
  }
  // '!' drawn bottom row first: a dot, a gap, then the bar.
  EXPECT_EQ(record(charset_table_extended, 32),
            (Record{0x00, 0x00, 0x08, 0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x00}));
  EXPECT_EQ(record(charset_table_extended, 127), Record{});
  EXPECT_EQ(record(charset_table_model0, 0), Record{});
  EXPECT_EQ(record(charset_table_model0, 33), record(charset_table_extended, 32));
  EXPECT_EQ(record(charset_table_model0, 65), record(charset_table_extended, 64));
}

TEST(CharsetTest, Model0IsShiftedByOneRecordBesideItsOwnThree) {
  for (int n = 1; n < CHARSET_RECORDS; ++n) {
    const Record shifted = record(charset_table_extended, n - 1);
    if (is_model0_own(n)) {
      EXPECT_NE(record(charset_table_model0, n), shifted) << "record " << n;
      EXPECT_NE(record(charset_table_model0, n), Record{}) << "record " << n;
    } else {
      EXPECT_EQ(record(charset_table_model0, n), shifted) << "record " << n;
    }
  }
}

// Both sets as a picture: 16 records a line, 8 lines, the models 1-4 set
// above the model 0 set.  Each pixel is a 4 x 4 block; cells are framed in
// grey, and the model 0 set's own records sit on red.
constexpr int SCALE = 4;
constexpr int GAP = 4;
constexpr int CELL_W = 8 * SCALE + GAP;
constexpr int CELL_H = 10 * SCALE + GAP;
constexpr int PANEL_H = 8 * CELL_H + GAP;
constexpr int WIDTH = 16 * CELL_W + GAP;
constexpr int HEIGHT = 2 * PANEL_H + 3 * GAP;

std::vector<uint8_t> render_charsets() {
  std::vector<uint8_t> bgr(WIDTH * HEIGHT * 3, 0x80);
  auto fill = [&](int x0, int y0, int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        uint8_t* p = &bgr[(y * WIDTH + x) * 3];
        p[0] = b;
        p[1] = g;
        p[2] = r;
      }
    }
  };
  const uint8_t* tables[2] = {charset_table_extended, charset_table_model0};
  for (int panel = 0; panel < 2; ++panel) {
    const int top = panel * (PANEL_H + 3 * GAP);
    for (int n = 0; n < CHARSET_RECORDS; ++n) {
      const int x0 = GAP + (n % 16) * CELL_W;
      const int y0 = top + GAP + (n / 16) * CELL_H;
      const bool own = panel == 1 && is_model0_own(n);
      fill(x0, y0, 8 * SCALE, 10 * SCALE, own ? 0x10 : 0x40, 0x10, own ? 0x60 : 0x10);
      const Record r = record(tables[panel], n);
      for (int row = 0; row < 10; ++row) {
        const uint8_t bits = r[9 - row];  // bottom row first
        for (int x = 0; x < 8; ++x) {
          if (bits & (0x80 >> x)) {
            fill(x0 + x * SCALE, y0 + row * SCALE, SCALE, SCALE, 0xFF, 0xFF, 0xFF);
          }
        }
      }
    }
  }
  return bgr;
}

// Set VANTOR_UPDATE_REFERENCE=1 to write the picture into the source tree
// after changing font.txt; then look at it before committing it.
TEST(CharsetTest, PictureMatchesTheCheckedReference) {
  const char* source_dir = std::getenv("VANTOR_SOURCE_DIR");
  ASSERT_NE(source_dir, nullptr) << "VANTOR_SOURCE_DIR is not set";
  const std::string reference = std::string(source_dir) + "/tests/coprocessor/data/charsets.png";
  const std::vector<uint8_t> picture = render_charsets();

  std::string error;
  ASSERT_TRUE(write_png("charsets.png", picture.data(), WIDTH, HEIGHT, error)) << error;
  const char* update = std::getenv("VANTOR_UPDATE_REFERENCE");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(write_png(reference, picture.data(), WIDTH, HEIGHT, error)) << error;
  }

  int32_t width = 0;
  int32_t height = 0;
  const std::vector<uint8_t> expected = read_png_bgr(reference, width, height);
  ASSERT_FALSE(expected.empty()) << "cannot read " << reference;
  EXPECT_EQ(width, WIDTH);
  EXPECT_EQ(height, HEIGHT);
  EXPECT_TRUE(expected == picture) << "the character sets differ from " << reference
                                   << "; the new picture is charsets.png in the test's "
                                      "working directory";
}

}  // namespace
}  // namespace vantor::test
