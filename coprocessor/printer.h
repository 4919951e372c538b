// The printer: bytes appended unchanged to "vantor-printer.txt" in the start
// directory, across runs.
//
//   printer_output(m, byte)  appends one byte; opens the file on the first
//                            byte, and tries again on the next byte when the
//                            open fails (the byte is then dropped).
//
// A byte that cannot be written (no file, a full disk) is counted in
// m.printer.bytes_lost, and the first of a run is reported through the
// host's show_message, caption "Printer"; the machine prints on.  Lines are
// written under an exclusive lock on the file (flock), so two instances
// printing into one folder never mix their lines byte by byte.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void printer_output(Machine& m, uint8_t byte);
void open_printer_file(Machine& m);

}  // namespace vantor
