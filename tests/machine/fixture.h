// A machine of a chosen model with every ROM image filled with a pattern of
// its own, so a read shows which image and which offset it came from.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/memory_bus.h"
#include "machine/models.h"
#include "tests/support/test_host.h"

namespace vantor::test {

inline void fill_pattern(uint8_t* data, int32_t size, int32_t seed) {
  for (int32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i * 7 + (i >> 8) + seed) & 0xFF);
}

inline void fill_roms(Machine& m) {
  for (int32_t k = 0; k < 4; ++k) fill_pattern(m.roms.model_rom[k], MODEL_ROM_SIZE, 11 * (k + 1));
  fill_pattern(m.roms.internal_rom_model0, MODEL0_INTERNAL_ROM_SIZE, 3);
  fill_pattern(m.roms.disk_rom, PERIPHERAL_ROM_SIZE, 5);
  fill_pattern(m.roms.extension_rom_a, PERIPHERAL_ROM_SIZE, 101);
  fill_pattern(m.roms.extension_rom_b, PERIPHERAL_ROM_SIZE, 157);
}

struct Options {
  int32_t disk = 0;  // diskdrive[0]
  int32_t memory_extension = 0;
  int32_t cramsize = 0;
  int32_t bank_write_enable = 0;
};

// Selects the model after the ROMs and configuration words are in place.
inline std::unique_ptr<Machine> model_machine(TestHost& host, int32_t model, Options o = {}) {
  auto m = make_machine(host);
  fill_roms(*m);
  m->config.machine_model = model;
  m->config.diskdrive[0] = o.disk;
  m->config.memory_extension = o.memory_extension;
  m->config.cramsize = o.cramsize;
  m->config.bank_write_enable = o.bank_write_enable;
  select_model(*m);
  return m;
}

}  // namespace vantor::test
