// The mouse as the machine's pointing device: buttons in P51 bits 4 and 5,
// position differences clocked out through P51 bits 0-3 by P6 bit 2.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void pointer_button(Machine& m, int32_t button, bool pressed);
void pointer_strobe_rise(Machine& m);
void pointer_strobe_fall(Machine& m);

}  // namespace vantor
