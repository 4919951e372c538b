// CPU-visible processor state and the machine clock.
#pragma once

#include <cstdint>

#include "machine/memory_state.h"

namespace vantor {

// Status register bits.
constexpr int32_t ST_C = 0x80;
constexpr int32_t ST_N = 0x40;
constexpr int32_t ST_Z = 0x20;
constexpr int32_t ST_I = 0x10;

// The instruction fetch's view of plain memory: while pc lies inside the
// current window (a ReadWindow of the bus), opcodes and operands are read
// straight from the buffer instead of through the bus handler.  The window
// before it is kept too, since code often goes back and forth between two
// (a program in RAM calling routines in ROM).  Both are right for the
// memory map inputs they were opened under.  Of these, instructions change
// only page, through the bank ports, and recompute_page closes the windows;
// the run loop checks the inputs whenever something outside the CPU may
// have changed them.  A third window serves the data reads of memory
// operands outside the code's window (a program reading a table in RAM
// while it runs from ROM), and a write window their data writes.  A cache,
// not machine state: never stored in a snapshot.
struct FetchWindow {
  ReadWindow current;   // size 0: closed
  ReadWindow previous;
  ReadWindow data;
  WriteWindow store;
  MemoryMapInputs inputs;
};

struct CpuState {
  uint16_t pc = 0;
  int32_t sp = 1;   // never wrapped when stored; the register is sp AND 0x7F
  int32_t st = 0;   // C N Z I in bits 7-4; bits 3-0 kept but without effect
  uint8_t registers[128] = {};  // A is R0, B is R1
  int32_t instruction_cycles = 0;
  FetchWindow fetch;
  // Set when a memory-operand instruction reached the peripheral file
  // (0x0100-0x01FF), whose devices may then have changed what the run loop
  // watches: STATUS, the interrupt flags and enables, timer 1, the bank
  // select.  The run loop clears it.  Not machine state.
  bool peripheral_access = false;
};

// The run loop's cycle accumulators and timer 1.  The first nine fields are
// stored in a snapshot in this order.
struct MachineClock {
  int32_t timer_running = 0;
  int32_t timer_count = 0;      // falls by 2 per CPU cycle
  int32_t timer_prescale = 1;   // (P3 AND 0x1F) + 1
  int32_t timer_reload = 1;     // P2 + 1
  int32_t timer_capture = 0;    // what a read of P3 returns
  int32_t blink_cycles = 0;
  int32_t coprocessor_cycles = 0;
  int32_t scanline_cycles = 0;
  int32_t scanline = 0;
  // Changed by a device when the clock events must be scheduled again
  // before the next instruction (reschedule_clock_events).  Not stored.
  uint32_t schedule = 0;
};

}  // namespace vantor
