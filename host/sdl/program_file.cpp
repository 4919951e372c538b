/*
 * Loads a whole file into memory and accepts it by size alone; the contents are not examined. The
 * result is left in bytes, which is meaningful only when the function returns true.
 */
#include "host/sdl/program_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "snapshot/snapshot.h"

namespace vantor::desktop {

bool read_program_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                        &std::fclose);
  if (!file) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  // One byte more than a Snapshot, to tell a Snapshot from a longer file.
  bytes.resize(SNAPSHOT_SIZE + 1);
  const size_t length = std::fread(bytes.data(), 1, bytes.size(), file.get());
  // Checked before the size, because a read that fails partway could leave a length that passes
  // for a cartridge.
  if (std::ferror(file.get())) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  bytes.resize(length);
  const bool cartridge = length >= 1 && length <= CARTRIDGE_MAX_SIZE;
  // An empty file fails here too. A length of SNAPSHOT_SIZE + 1 means the read filled the buffer,
  // so the real size is unknown and the message says "more than".
  if (!cartridge && length != SNAPSHOT_SIZE) {
    error = "'" + path + "' is neither a cartridge image (1 to " +
            std::to_string(CARTRIDGE_MAX_SIZE) + " bytes) nor a Snapshot (" +
            std::to_string(SNAPSHOT_SIZE) + " bytes): it has " +
            (length > SNAPSHOT_SIZE ? "more than " + std::to_string(SNAPSHOT_SIZE)
                                    : std::to_string(length)) +
            " bytes";
    return false;
  }
  return true;
}

}  // namespace vantor::desktop
