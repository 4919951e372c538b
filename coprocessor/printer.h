// The printer: bytes appended unchanged to "vantor-printer.txt".
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void printer_output(Machine& m, uint8_t byte);

}  // namespace vantor
