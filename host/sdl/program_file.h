// Reads the program a user names on the command line: a Snapshot
// (exactly 241,584 bytes) or a cartridge image (1 to 32,768 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::desktop {

// Returns false and sets error (naming the file, what was expected and what
// was found) when the file cannot be read or has neither size.
bool read_program_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace vantor::desktop
