/*
 * Builds the source text in one string; 30 bytes give BYTE lines of 12, 12 and 6 values, and no
 * bytes give a length of 0 and no BYTE line.
 */
#include "tools/lpc-encode/assembler_output.h"

#include <cstdio>

namespace vantor::lpc {

std::string assembler_lines(const std::vector<uint8_t>& bytes, const std::string& label) {
  constexpr size_t PER_LINE = 12;
  std::string text = "; Speech data made by lpc-encode: TMS5220 frames, stop frame last.\n";
  text += label + "_LENGTH EQU " + std::to_string(bytes.size()) + "\n";
  text += label + "\n";
  char hex[8];
  for (size_t i = 0; i < bytes.size(); i += PER_LINE) {
    text += "        BYTE ";
    for (size_t j = i; j < bytes.size() && j < i + PER_LINE; ++j) {
      // At most a comma, the > and two digits: 4 characters and the terminator.
      std::snprintf(hex, sizeof hex, "%s>%02X", j == i ? "" : ",", bytes[j]);
      text += hex;
    }
    text += "\n";
  }
  return text;
}

}  // namespace vantor::lpc
