// Video memory and registers reached the way the CPU reaches them: through
// the register port (P45) and the data port (P46).  Shared by the renderer
// tests and the renderer benchmark.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "video/video_processor.h"

namespace vantor::test {

// POINTER 1, low byte, POINTER 2, high byte.
inline void set_access_address(Machine& m, int32_t address) {
  video_register_write(m, 0x01);
  video_register_write(m, static_cast<uint8_t>(address & 0xFF));
  video_register_write(m, 0x02);
  video_register_write(m, static_cast<uint8_t>((address >> 8) & 0xFF));
}

// One byte into video memory through ACMPXY.
inline void write_vram_through_port(Machine& m, int32_t address, uint8_t value) {
  set_access_address(m, address);
  video_data_write(m, value);
}

// CM1 to CM4: POINTER, then the byte.
inline void write_register_through_port(Machine& m, int32_t reg, uint8_t value) {
  video_register_write(m, static_cast<uint8_t>(reg));
  video_register_write(m, value);
}

// A base register (BAPA, BAGC0 to BAGC3, ...) takes the access address plus
// its offset: 2 for the character sets, 1 for the others.
inline void load_base_through_port(Machine& m, int32_t reg, int32_t address) {
  const int32_t offset = reg >= BAGC0 && reg <= BAGC3 ? 2 : 1;
  set_access_address(m, (address - offset) & 0xFFFF);
  video_register_write(m, static_cast<uint8_t>(reg));
  video_register_write(m, 0);
}

}  // namespace vantor::test
