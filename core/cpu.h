// TMS7000 CPU: one instruction at a time, interrupts, reset.
//
//   execute_instruction(m)  runs the instruction at pc; returns its cycles,
//                           or minus the opcode for an unimplemented one.
//   check_interrupts(m)     takes at most one pending, enabled interrupt.
//   reset_cpu(m)            clears registers and ports, loads the reset vector.
//   p0_write / p0_read      IOCNT0, the interrupt control port.
//   close_fetch_window(m)   the memory map changed under the CPU (a bank
//                           switch): instructions are read through the bus
//                           again until the fetch window is reopened.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

int32_t execute_instruction(Machine& m);
bool check_interrupts(Machine& m);
void reset_cpu(Machine& m);
void p0_write(Machine& m, uint8_t value);
uint8_t p0_read(Machine& m);
void close_fetch_window(Machine& m);

}  // namespace vantor
