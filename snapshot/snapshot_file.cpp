/*
 * Reads a snapshot or cartridge file into memory, judging it by length alone, and separately
 * range-checks three clock words of a machine-state image. Both functions report refusal by
 * returning false with a message in error, and neither touches a Machine. The checker finds its
 * fields by summing slot sizes from the snapshot table, so its offsets follow that table.
 */
#include "snapshot/snapshot_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/run_loop.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_table.h"

namespace vantor {

namespace {

std::string expected_sizes() {
  return "expected at most " + std::to_string(CARTRIDGE_MAX_SIZE) +
         " bytes (a cartridge image) or exactly " + std::to_string(SNAPSHOT_SIZE) +
         " bytes (a machine-state image)";
}

// Where slot `slot` starts in the file: the sizes of the slots before it.
size_t slot_offset(size_t slot) {
  size_t offset = 0;
  // Slots hold no offset of their own. For slot 4 the sum is 4 + 12 + 4 + 4 = 24.
  for (size_t i = 0; i < slot; ++i) offset += snapshot_slots()[i].size;
  return offset;
}

// Both bounds are inclusive. A low of INT32_MIN means there is no lower bound, which also changes
// the wording of the message.
struct ClockField {
  const char* name;
  size_t slot;
  int64_t low;
  int64_t high;
};

// The slot numbers are indices into build_slots, so renumbering slots there means changing them
// here too.
constexpr ClockField CLOCK_FIELDS[] = {
    {"frequency", 4, INT32_MIN, FASTEST_CLOCK_KHZ},
    {"scanline_cycles", 21, 0, SCANLINE_PERIOD - 1},
    {"scanline", 22, 0, SCANLINES_PER_FRAME - 1},
};

}  // namespace

bool check_machine_state(const std::vector<uint8_t>& bytes, const std::string& path,
                         std::string& error) {
  // Any other length passes unchecked, and the exact size keeps the reads below inside the buffer.
  if (bytes.size() != SNAPSHOT_SIZE) return true;
  for (const ClockField& field : CLOCK_FIELDS) {
    const size_t offset = slot_offset(field.slot);
    int32_t value = 0;
    // memcpy because the bytes carry no alignment guarantee for an int32_t.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    if (value >= field.low && value <= field.high) continue;
    const std::string low = field.low == INT32_MIN ? "" : std::to_string(field.low) + " to ";
    error = "snapshot file '" + path + "': " + field.name + " (offset " + std::to_string(offset) +
            ") is " + std::to_string(value) + ", expected " +
            (low.empty() ? "at most " : low) + std::to_string(field.high) +
            ": the machine never reaches it, and every frame would take minutes";
    return false;
  }
  return true;
}

bool read_snapshot_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open snapshot file '" + path + "': " + std::strerror(errno);
    return false;
  }
  // One byte more than the largest image is enough to tell an oversized
  // file; nothing beyond it is read.  A cartridge-sized first read keeps
  // the common small file from a 236 KB buffer.
  std::vector<uint8_t> data(CARTRIDGE_MAX_SIZE + 1);
  size_t length = std::fread(data.data(), 1, data.size(), file);
  // A full first read means more than a cartridge. The resize keeps those 32,769 bytes and the
  // second read appends after them: an exact image adds 208,815, giving 241,584.
  if (length == data.size()) {
    data.resize(SNAPSHOT_SIZE + 1);
    length += std::fread(data.data() + length, 1, data.size() - length, file);
  }
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may overwrite errno.
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read snapshot file '" + path + "': " + std::strerror(read_errno);
    return false;
  }
  // Reading stopped at 241,585 bytes, so length is not the real size; the file system is asked for
  // it, through the overload that does not throw.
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
  // The caller's vector is replaced only here, so a refused file leaves its old contents in place.
  data.resize(length);
  bytes = std::move(data);
  return true;
}

}  // namespace vantor
