// Reading image files: the sizes accepted and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/snapshot_file.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Checks the two gates an image passes before it is loaded: read_snapshot_file, which accepts
// files by size, and check_machine_state, which looks at the clock words stored inside. The
// fixture gives each file test a directory of its own and write_file fills it with files of a
// chosen length. The state checks need no files, as image_with_clock builds their images in
// memory. Both functions return a bool and explain a refusal through the error string, whose
// wording the tests pin down in part.
class SnapshotFileTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep test processes running side by side out of each
  // other's directory, which TearDown deletes whole.
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("snapshot_file_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  std::string write_file(const std::string& name, size_t size) {
    const std::string path = (dir / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::vector<uint8_t> data(size);
    // Byte i holds i modulo 256, so a reader can be checked by its last byte: for 241584 bytes
    // that is 241583 mod 256 = 175.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i);
    // An empty vector's data() may be null, so nothing is written for size 0; fopen has already
    // created the empty file.
    if (size > 0) std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
    return path;
  }
};

TEST_F(SnapshotFileTest, AcceptsCartridgesAndMachineStateImages) {
  for (size_t size : {size_t{1}, size_t{32768}, size_t{241584}}) {
    const std::string path = write_file("ok.bin", size);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(read_snapshot_file(path, bytes, error)) << error;
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes[size - 1], static_cast<uint8_t>(size - 1));
  }
}

TEST_F(SnapshotFileTest, RefusesFilesOfNoImageSize) {
  struct Case {
    size_t size;
    const char* found;
  };
  // The sizes sit right beside the accepted ones: one byte over a cartridge, and one byte to
  // either side of a state image.
  const Case cases[] = {{0, "is 0 bytes"},
                        {32769, "is 32769 bytes"},
                        {241583, "is 241583 bytes"},
                        {241585, "is 241585 bytes"},
                        {300000, "is 300000 bytes"}};
  for (const Case& c : cases) {
    const std::string path = write_file("bad.bin", c.size);
    // Filled beforehand so that a refusal which cleared or resized the output would show.
    std::vector<uint8_t> bytes = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(read_snapshot_file(path, bytes, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.found), std::string::npos) << error;
    EXPECT_NE(error.find("32768"), std::string::npos) << error;
    EXPECT_NE(error.find("241584"), std::string::npos) << error;
    EXPECT_EQ(bytes.size(), 3u);  // untouched
  }
}

TEST_F(SnapshotFileTest, RefusesUnreadableFiles) {
  // A directory can be opened for reading on Linux and fails at the read, so it exercises another
  // path than the missing file.
  for (const std::string& path : {(dir / "missing.bin").string(), dir.string()}) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(read_snapshot_file(path, bytes, error));
    EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
  }
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// A machine-state image with the built-in demo's clock words: frequency
// 2455 kHz at offset 24, scanline_cycles 198 at 92, scanline 25 at 96.
std::vector<uint8_t> image_with_clock(size_t offset, int32_t value) {
  std::vector<uint8_t> image(241584, 0);
  const int32_t demo[][2] = {{24, 2455}, {92, 198}, {96, 25}};
  for (const auto& [at, word] : demo) std::memcpy(image.data() + at, &word, 4);
  // Written last, so it replaces the demo's word at that offset while the other two keep accepted
  // values; a refusal can then come from the tested word alone.
  std::memcpy(image.data() + offset, &value, 4);
  return image;
}

TEST(MachineStateCheck, RefusesClockWordsTheMachineNeverReaches) {
  struct Case {
    size_t offset;
    int32_t value;
    const char* message;  // empty: accepted
  };
  // Both sides of each limit are tried: 20000 and 20001, 419 and 420, 269 and 270. Frequency has
  // no lower limit, while the two scanline words refuse negatives.
  const Case cases[] = {
      {24, 2455, ""},
      {24, 20000, ""},
      {24, 0, ""},  // runs no instruction, but stalls nothing
      {24, -5, ""},
      {24, 20001, "frequency (offset 24) is 20001, expected at most 20000"},
      {24, 2147483647, "frequency (offset 24) is 2147483647, expected at most 20000"},
      {92, 0, ""},
      {92, 419, ""},
      {92, 420, "scanline_cycles (offset 92) is 420, expected 0 to 419"},
      {92, -1, "scanline_cycles (offset 92) is -1, expected 0 to 419"},
      {96, 0, ""},
      {96, 269, ""},
      {96, 270, "scanline (offset 96) is 270, expected 0 to 269"},
      {96, -2147483647 - 1, "scanline (offset 96) is -2147483648, expected 0 to 269"},
      {96, 2147483647, "scanline (offset 96) is 2147483647, expected 0 to 269"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " = " + std::to_string(c.value));
    std::string error;
    const bool accepted = check_machine_state(image_with_clock(c.offset, c.value), "x.snap", error);
    EXPECT_EQ(accepted, *c.message == '\0') << error;
    if (!accepted) {
      EXPECT_NE(error.find("snapshot file 'x.snap': "), std::string::npos) << error;
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

TEST(MachineStateCheck, CartridgeImagesStoreNoClock) {
  std::string error;
  // Filled with 0xFF, the words at 92 and 96 would read as -1 and be refused in a state image;
  // passing shows that a cartridge's bytes are not taken for clock words.
  EXPECT_TRUE(check_machine_state(std::vector<uint8_t>(32768, 0xFF), "c.bin", error)) << error;
}

}  // namespace
}  // namespace vantor
