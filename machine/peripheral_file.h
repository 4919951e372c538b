// Ports P0-P255 behind bus addresses 0x0100-0x01FF: plain bytes, device
// registers of other modules, and the bank-control latches.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

uint8_t port_read(Machine& m, uint8_t port);
void port_write(Machine& m, uint8_t port, uint8_t value);

}  // namespace vantor
