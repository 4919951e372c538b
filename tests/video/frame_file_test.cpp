// Whole frames: the busy mix-mode page against its checked reference image,
// and the PNG writer that produced it.
//
// VANTOR_WRITE_REFERENCE=1 rewrites the reference image from the current
// renderer; look at it before committing it.
#include <gtest/gtest.h>

#include <png.h>

#include "host/common/png_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/common/png_writer.h"
#include "tests/video/busy_page.h"
#include "video/palette.h"
#include "video/renderer.h"

namespace vantor::test {
namespace {

// Compares whole rendered frames with stored PNG images, and tests the PNG writer on small images
// of its own. The frame test renders the busy page in two settings of port 53, optionally rewrites
// the reference, then reads it back and compares scanline by scanline. The writer tests work in a
// temporary directory and cover the round trip, the channel order in the file and failed writes.
// Reference paths start from VANTOR_SOURCE_DIR, or from the current directory if that is unset.
std::string data_path(const std::string& name) {
  const char* source = std::getenv("VANTOR_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/tests/video/data/" + name;
}


std::unique_ptr<Machine> busy_frame(int32_t hires) {
  auto m = std::make_unique<Machine>();
  build_palette(*m);
  build_busy_page(*m);
  m->peripheral.ports[53] = static_cast<uint8_t>(hires);
  for (int32_t n = 0; n < 270; ++n) {
    render_busy_scanline(*m, n);
  }
  return m;
}

TEST(FrameFile, BusyMixPageMatchesItsReferenceImages) {
  struct Case {
    const char* file;
    int32_t p53;
  };
  for (const Case& c : {Case{"busy_page.png", 0x00}, Case{"busy_page_hires_mono.png", 0x80}}) {
    const auto m = busy_frame(c.p53);
    const std::string path = data_path(c.file);
    // The variable counts as set whatever its value. The comparison below then reads the file just
    // written, so such a run checks the write and the read back, not the picture against an
    // earlier one.
    if (std::getenv("VANTOR_WRITE_REFERENCE") != nullptr) {
      std::string error;
      ASSERT_TRUE(write_png(path, m->frame.pixels, FRAME_WIDTH, FRAME_HEIGHT, error)) << error;
    }
    int32_t width = 0, height = 0;
    const std::vector<uint8_t> reference = read_png_bgr(path, width, height);
    ASSERT_FALSE(reference.empty()) << "cannot read " << path;
    ASSERT_EQ(width, FRAME_WIDTH);
    ASSERT_EQ(height, FRAME_HEIGHT);
    // The sizes must agree before the memcmp below, which would otherwise read past the end of a
    // shorter reference.
    ASSERT_EQ(reference.size(), sizeof m->frame.pixels);
    for (int32_t n = 0; n < FRAME_HEIGHT; ++n) {
      // The assertion stops at the first line that differs, so the message names the topmost one.
      ASSERT_EQ(0, std::memcmp(reference.data() + n * FRAME_STRIDE,
                               m->frame.pixels + n * FRAME_STRIDE, FRAME_STRIDE))
          << c.file << ": first difference on scanline " << n;
    }
  }
}

// Gives each test an empty directory named after the seed and the test. SetUp also deletes it
// first, so files left by an interrupted run cannot affect the result.
class PngWriter : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vantor_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PngWriter, WritesRgbThatReadsBackAsTheSameBgrFrame) {
  // Five by three pixels of three bytes. The values step by 17 and wrap at 256, so neighbouring
  // channels differ and a swap would show.
  std::vector<uint8_t> bgr(5 * 3 * 3);
  for (size_t i = 0; i < bgr.size(); ++i) {
    bgr[i] = static_cast<uint8_t>(i * 17);
  }
  const std::string path = (dir / "frame.png").string();
  std::string error;
  ASSERT_TRUE(write_png(path, bgr.data(), 5, 3, error)) << error;
  int32_t width = 0, height = 0;
  EXPECT_EQ(read_png_bgr(path, width, height), bgr);
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  // The temporary file next to the target must be gone after a successful write.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // Stored red first: the first pixel's bytes are B 0, G 17, R 34.
  png_image image{};
  // libpng's simplified API requires the version to be set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  // Reading through libpng directly catches a channel swap that the writer and read_png_bgr might
  // share.
  EXPECT_EQ(rgb[0], 34);
  EXPECT_EQ(rgb[2], 0);
}

TEST_F(PngWriter, FailureNamesTheFileAndLeavesNothingBehind) {
  const uint8_t pixel[3] = {1, 2, 3};
  std::filesystem::create_directories(dir / "a_directory");
  struct Case {
    std::string path;
    int32_t width;
  };
  // The rows fail in different ways: no parent directory, a target that is a directory, and a
  // width of zero.
  const Case cases[] = {
      {(dir / "missing" / "frame.png").string(), 1},
      {(dir / "a_directory").string(), 1},  // the rename cannot replace a directory
      {(dir / "empty.png").string(), 0},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(write_png(c.path, pixel, c.width, 1, error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(c.path + ".tmp")) << c.path;
  }
  // The failed write must leave the existing directory in place.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a_directory"));
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

}  // namespace
}  // namespace vantor::test
