// Speech data as assembler source for the machine's programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::lpc {

// "<label>_LENGTH EQU <n>", the label on a line of its own, then the bytes
// as "BYTE >xx,..." lines of at most 12 bytes.
std::string assembler_lines(const std::vector<uint8_t>& bytes, const std::string& label);

}  // namespace vantor::lpc
