// Host keys (Windows virtual-key codes) to machine key codes.
//
//   host_key_event(m, vk, down)  every host key-down and key-up, auto-repeat
//                                already filtered out.  The keyboard reports
//                                the key held rather than presses: a release
//                                reports the lowest key still held, or 4.
//   keyboard_reset(m)            nothing held, latches and caps lock off.
//
// A changed key code goes to the KeyQueue as 257 followed by the code.
#pragma once

#include <array>
#include <cstdint>

#include "core/machine.h"

namespace vantor {

// Virtual-key code to key index 0-61; 63 means no key.
extern const std::array<int32_t, 256> host_key_table;
// Key index to machine key code: plain, shifted, control, high.
extern const int32_t key_code_table[64][4];

void host_key_event(Machine& m, int32_t virtual_key, bool down);
void keyboard_reset(Machine& m);

// Returns the code of key index i and moves the modifier latches.
int32_t key_code_lookup(Machine& m, int32_t key_index);
// Restarts the inactivity countdown and queues the code if it changed.
void report_key_code(Machine& m, int32_t code);

}  // namespace vantor
