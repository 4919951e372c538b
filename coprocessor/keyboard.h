// Host keys (Windows virtual-key codes) to machine key codes.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void host_key_event(Machine& m, int32_t virtual_key, bool down);
void keyboard_reset(Machine& m);

}  // namespace vantor
