// The printer: bytes appended unchanged to "vantor-printer.txt" in the start
// directory, across runs.
//
//   printer_output(m, byte)  appends one byte; opens the file on the first
//                            byte, and tries again on the next byte when the
//                            open fails (the byte is then dropped).
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void printer_output(Machine& m, uint8_t byte);
void open_printer_file(Machine& m);

}  // namespace vantor
