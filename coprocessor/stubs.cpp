// Placeholder bodies until the co-processor lands.
#include "coprocessor/coprocessor.h"
#include "coprocessor/keyboard.h"
#include "coprocessor/printer.h"

namespace vantor {
// These bodies do nothing: queue entries, key events and printed bytes are dropped, and the
// machine passed in stays unchanged.
void coprocessor_tick(Machine& m) {}
void coprocessor_reset(Machine& m) {}
void key_queue_push(Machine& m, int32_t entry) {}
void host_key_event(Machine& m, int32_t virtual_key, bool down) {}
void keyboard_reset(Machine& m) {}
void printer_output(Machine& m, uint8_t byte) {}
}  // namespace vantor
