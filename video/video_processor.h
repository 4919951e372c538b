// The video processor's ports.
//
// The CPU reaches 64 KB of video memory and eighteen registers only through
// the peripheral file:
//   video_register_write(m, b)  P45 write: the POINTER-driven register port.
//   video_register_read(m)      P37 read: the register POINTER points at.
//   video_data_write(m, b)      P46 write: a memory write through an accumulator.
//   video_data_read(m)          P36 read: a memory read through an accumulator.
//   video_reset(m)              P39 read, and machine reset: clears it all.
//   set_lookahead(m)            P40 read, and the VRAM-load instruction.
//
// ACMPXY runs linearly from the access address (address_high:address_low);
// ACMP circulates from BAMP up to but not including BAMTF.  Which one serves
// reads and which serves writes is decided by the first memory access after
// one of them is reloaded (pointer_swap).
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void video_register_write(Machine& m, uint8_t value);
void video_data_write(Machine& m, uint8_t value);
uint8_t video_data_read(Machine& m);
uint8_t video_register_read(Machine& m);
void video_reset(Machine& m);
void set_lookahead(Machine& m);

// address_high x 256 + address_low.
int32_t access_address(const VideoProcessor& v);

// Whether a P37 read would return STATUS: the register address of POINTER
// (its low nibble) is 3, or it is 0 and the return address is 3.
inline bool status_readable(const VideoProcessor& v) {
  const int32_t pointer = v.video_registers[POINTER];
  const int32_t register_address = pointer & 0xF;
  return (register_address != 0 ? register_address : (pointer >> 4) & 0xF) == STATUS;
}

}  // namespace vantor
