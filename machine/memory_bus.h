// The 64 KB address space as the CPU sees it, in two variants: the base bus
// of model 0 and the extended bus of models 1-4.  Both decode the same
// ranges in the same order; select_model installs one of them.
//
//   read_byte / write_byte   go through the installed handler pair.
//   recompute_page(m)        rebuilds the bank-select word from P64, P6, P56, P57.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

inline uint8_t read_byte(Machine& m, uint16_t address) { return m.bus.read_byte(m, address); }
inline void write_byte(Machine& m, uint16_t address, uint8_t value) {
  m.bus.write_byte(m, address, value);
}

MemoryBus base_memory_bus();
MemoryBus extended_memory_bus();
void recompute_page(Machine& m);

}  // namespace vantor
