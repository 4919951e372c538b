#include "snapshot/snapshot_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "snapshot/snapshot.h"

namespace vantor {

namespace {

std::string expected_sizes() {
  return "expected at most " + std::to_string(CARTRIDGE_MAX_SIZE) +
         " bytes (a cartridge image) or exactly " + std::to_string(SNAPSHOT_SIZE) +
         " bytes (a machine-state image)";
}

}  // namespace

bool read_snapshot_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open snapshot file '" + path + "': " + std::strerror(errno);
    return false;
  }
  // One byte more than the largest image is enough to tell an oversized
  // file; nothing beyond it is read.
  std::vector<uint8_t> data(SNAPSHOT_SIZE + 1);
  const size_t length = std::fread(data.data(), 1, data.size(), file);
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read snapshot file '" + path + "': " + std::strerror(read_errno);
    return false;
  }
  if (length > SNAPSHOT_SIZE) {
    std::error_code size_error;
    const auto size = std::filesystem::file_size(path, size_error);
    const std::string found = size_error ? "longer than " + std::to_string(SNAPSHOT_SIZE)
                                         : std::to_string(size);
    error = "snapshot file '" + path + "' is " + found + " bytes: " + expected_sizes();
    return false;
  }
  if (length == 0 || (length > CARTRIDGE_MAX_SIZE && length < SNAPSHOT_SIZE)) {
    error = "snapshot file '" + path + "' is " + std::to_string(length) + " bytes: " +
            expected_sizes();
    return false;
  }
  data.resize(length);
  bytes = std::move(data);
  return true;
}

}  // namespace vantor
