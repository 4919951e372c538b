// Reading image files: the sizes accepted and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/snapshot_file.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class SnapshotFileTest : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("snapshot_file_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  std::string write_file(const std::string& name, size_t size) {
    const std::string path = (dir / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i);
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
  const Case cases[] = {{0, "is 0 bytes"},
                        {32769, "is 32769 bytes"},
                        {241583, "is 241583 bytes"},
                        {241585, "is 241585 bytes"},
                        {300000, "is 300000 bytes"}};
  for (const Case& c : cases) {
    const std::string path = write_file("bad.bin", c.size);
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
