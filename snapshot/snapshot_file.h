// Reading a machine-state image or a cartridge image from a file, checked
// before any machine state changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// Accepts a file of 1 to 32,768 bytes (a cartridge image) or of exactly
// 241,584 bytes (a machine-state image).  Anything else - an unreadable
// file, an empty one, one between the two sizes or one longer than a
// machine-state image - is refused: returns false and sets error to a
// message naming the file, its size and the sizes expected.
bool read_snapshot_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace vantor
