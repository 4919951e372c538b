// The keyboard/serial co-processor at command level: the link state machine,
// the KeyQueue and the command set.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void coprocessor_tick(Machine& m);
void coprocessor_reset(Machine& m);
void key_queue_push(Machine& m, int32_t entry);

}  // namespace vantor
