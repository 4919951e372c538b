// The 64 KB address space as the CPU sees it, in two variants: the base bus
// of model 0 and the extended bus of models 1-4.  Both decode the same
// ranges in the same order; select_model installs one of them.
//
//   read_byte / write_byte   go through the installed handler pair.
//   recompute_page(m)        rebuilds the bank-select word from P64, P6, P56, P57,
//                            with the formula of the installed variant.
//   disk_drive_present(m)    either disk drive word is non-zero.
//   memory_map_inputs(m)     what decides what a read or write window shows.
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

inline MemoryMapInputs memory_map_inputs(const Machine& m) {
  return MemoryMapInputs{m.bus.read_window,
                         m.bus.write_window,
                         m.memory.page,
                         m.roms.system_rom,
                         m.roms.internal_rom,
                         m.config.memory_extension,
                         m.config.cramsize,
                         {m.config.diskdrive[0], m.config.diskdrive[1]},
                         m.config.bank_write_enable};
}

// 0x0100-0x01FF, the ports P0-P255: reads and writes there act on devices.
inline bool in_peripheral_file(uint16_t address) { return (address >> 8) == 0x01; }

inline bool disk_drive_present(const Machine& m) {
  return m.config.diskdrive[0] != 0 || m.config.diskdrive[1] != 0;
}

// The bits of the bank-select word.
constexpr int32_t PAGE_BANK = 0x07;
constexpr int32_t PAGE_EXTENSION_WINDOW = 0x08;
constexpr int32_t PAGE_EXTENSION_ROM = 0x10;

}  // namespace vantor
