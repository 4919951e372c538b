// The CPU's building blocks, shared by the instruction handlers, the
// interrupt logic and the run loop: the dispatch entry, operand fetch, the
// register file and register pairs, the stack, the status flag rules,
// relative jumps, and the inline step the run loop executes.
#pragma once

#include <array>
#include <cstdint>

#include "core/cpu.h"
#include "core/machine.h"
#include "core/wrapping.h"
#include "machine/memory_bus.h"
#include "machine/ports.h"

namespace vantor {

constexpr int32_t ST_CNZ = ST_C | ST_N | ST_Z;

// What an instruction works on: the machine, and its pc and st held apart
// from CpuState.  The run loop keeps one of these in locals across a whole
// stretch of instructions, so the compiler holds pc and st in host
// registers (kept in CpuState they would be reloaded after every store
// into the register file, since a byte store may alias anything); it
// writes them back before anything outside the instruction looks.  One
// instruction on its own takes them from CpuState and writes them back
// after (Core::of, settle).
struct Core {
  Machine& m;
  uint32_t pc;  // may run past 0xFFFF: only its low 16 bits count
  int32_t st;

  static Core of(Machine& m) { return Core{m, m.cpu.pc, m.cpu.st}; }
};

// CpuState brought up to date with what the instructions run on `c` did.
inline void settle(const Core& c) {
  c.m.cpu.pc = static_cast<uint16_t>(c.pc);
  c.m.cpu.st = c.st;
}

// pc and st taken again from CpuState, where something outside the
// instructions (an interrupt taken) may have changed them.
inline void reload(Core& c) {
  c.pc = c.m.cpu.pc;
  c.st = c.m.cpu.st;
}

// One entry of the CPU's dispatch table, built from the opcode table.  A
// handler returns the instruction's cycles, or minus the opcode for an
// unimplemented one.  `bytes` points at the operand bytes when the
// instruction is read from the fetch window (`in_window`) and is unused by
// the handlers that read through the bus (`through_bus`).
struct Dispatch;
using Handler = int32_t (*)(Core& c, const Dispatch& d, const uint8_t* bytes);
struct Dispatch {
  Handler in_window;
  Handler through_bus;
  int32_t cycles;       // base cycles
  int32_t taken_extra;  // added when a jump is taken
  uint8_t opcode;
  uint8_t length;  // bytes, opcode and jump offset included
  bool implemented;
};

// The longest instruction: opcode, two operand bytes and a jump offset, or
// opcode, a 16-bit value and a register.
constexpr uint32_t LONGEST_INSTRUCTION = 4;

// Built from the opcode table at start-up (execute.cpp), constant after.
extern const std::array<Dispatch, 256> dispatch_table;

// The fetch window (fetch_window.cpp).  A fetch outside the current window
// goes back to the previous one if that holds it, else reads through the
// bus and opens a window around its address.
[[gnu::cold]] uint8_t fetch_through_bus(Machine& m, uint16_t address);

// Closes the windows when the memory map inputs are no longer those they
// were opened under.  Needed wherever they may have changed since: at every
// entry into the CPU from outside, and after calls out of the run loop.
inline void check_fetch_window(Machine& m) {
  if (!(m.cpu.fetch.inputs == memory_map_inputs(m))) close_fetch_window(m);
}

// Next byte of the instruction stream; pc wraps at 16 bits.  Every opcode
// and operand byte comes through here, so the common case, a byte of RAM or
// ROM inside the open window, is a bounds test and a load.
inline uint8_t fetch_byte(Core& c) {
  const uint16_t pc = c.pc;
  const ReadWindow& window = c.m.cpu.fetch.current;
  const uint32_t offset = static_cast<uint32_t>(pc) - window.first;  // wraps below first
  const uint8_t value = offset < window.size ? window.data[offset] : fetch_through_bus(c.m, pc);
  c.pc = static_cast<uint16_t>(pc + 1);
  return value;
}

// The same on CpuState's own pc.
inline uint8_t fetch_byte(Machine& m) {
  Core c = Core::of(m);
  const uint8_t value = fetch_byte(c);
  m.cpu.pc = static_cast<uint16_t>(c.pc);
  return value;
}

// A data read outside the peripheral file and the windows: through the bus,
// and the data window opened around the address.
[[gnu::cold]] uint8_t read_data_through_bus(Machine& m, uint16_t address);

// A data read made by an instruction: inside the fetch window, the data
// window or the fetch window before, the byte comes from there, which is
// what the bus would read, without side effects (a window never covers the
// peripheral file); elsewhere it goes through the bus.  Only for reads
// while an instruction executes, when the windows are known to be right.
inline uint8_t read_operand(Machine& m, uint16_t address) {
  const FetchWindow& fetch = m.cpu.fetch;
  const uint32_t offset = static_cast<uint32_t>(address) - fetch.current.first;
  if (offset < fetch.current.size) return fetch.current.data[offset];
  const uint32_t data_offset = static_cast<uint32_t>(address) - fetch.data.first;
  if (data_offset < fetch.data.size) return fetch.data.data[data_offset];
  const uint32_t previous_offset = static_cast<uint32_t>(address) - fetch.previous.first;
  if (previous_offset < fetch.previous.size) return fetch.previous.data[previous_offset];
  if (in_peripheral_file(address)) {
    m.cpu.peripheral_access = true;
    return read_byte(m, address);
  }
  return read_data_through_bus(m, address);
}

// A data write outside the peripheral file and the write window: through
// the bus, and the write window opened around the address.
[[gnu::cold]] void write_data_through_bus(Machine& m, uint16_t address, uint8_t value);

// A data write made by an instruction: inside the write window a plain
// store, which is what the bus would do (the window never covers the
// peripheral file); elsewhere through the bus.
inline void write_operand(Machine& m, uint16_t address, uint8_t value) {
  const WriteWindow& store = m.cpu.fetch.store;
  const uint32_t offset = static_cast<uint32_t>(address) - store.first;
  if (offset < store.size) {
    store.data[offset] = value;
    return;
  }
  if (in_peripheral_file(address)) {
    m.cpu.peripheral_access = true;
    write_byte(m, address, value);
    return;
  }
  write_data_through_bus(m, address, value);
}

// A 16-bit operand, high byte first.
inline uint16_t fetch_word(Core& c) {
  const uint8_t high = fetch_byte(c);
  const uint8_t low = fetch_byte(c);
  return static_cast<uint16_t>(high << 8 | low);
}

// Register numbers wrap at 128: R(n AND 0x7F).
inline uint8_t& reg(CpuState& cpu, int32_t n) { return cpu.registers[n & 0x7F]; }
inline uint8_t& reg_a(CpuState& cpu) { return cpu.registers[0]; }
inline uint8_t& reg_b(CpuState& cpu) { return cpu.registers[1]; }

// Register pair n: R(n - 1) high, R(n) low, so pair 0 is R127:R0.
inline uint16_t pair(CpuState& cpu, int32_t n) {
  return static_cast<uint16_t>(reg(cpu, n - 1) << 8 | reg(cpu, n));
}

// The stack grows upward in the register file.  sp itself is never
// wrapped; only the register it designates is.
inline void push_byte(CpuState& cpu, uint8_t value) {
  cpu.sp = wrapping_add(cpu.sp, 1);
  cpu.registers[cpu.sp & 0x7F] = value;
}

inline uint8_t pop_byte(CpuState& cpu) {
  const uint8_t value = cpu.registers[cpu.sp & 0x7F];
  cpu.sp = wrapping_add(cpu.sp, -1);
  return value;
}

// Return addresses go on the stack high byte first.
inline void push_pc(CpuState& cpu, uint16_t pc) {
  push_byte(cpu, static_cast<uint8_t>(pc >> 8));
  push_byte(cpu, static_cast<uint8_t>(pc));
}

// A 16-bit vector stored high byte first.
inline uint16_t read_vector(Machine& m, uint16_t address) {
  const uint8_t high = read_byte(m, address);
  const uint8_t low = read_byte(m, static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(high << 8 | low);
}

inline int32_t carry_bit(const Core& c) { return (c.st & ST_C) ? 1 : 0; }

// N and Z for every result byte: N is bit 7, Z a zero byte.  A table
// load is cheaper than working them out after every instruction.
inline constexpr std::array<uint8_t, 256> NZ_FLAGS = [] {
  std::array<uint8_t, 256> flags{};
  for (int32_t result = 0; result < 256; ++result) {
    flags[result] = static_cast<uint8_t>(((result & 0x80) ? ST_N : 0) | (result == 0 ? ST_Z : 0));
  }
  return flags;
}();

// Rewrites C, N and Z; I and bits 3-0 are kept.  carry is ST_C or 0, N and
// Z come from the result byte.
inline void set_flags(Core& c, int32_t carry, uint8_t result) {
  c.st = (c.st & ~ST_CNZ) | carry | NZ_FLAGS[result];
}

// Moves, logic, tests, pushes and pops: C = 0, N and Z from the byte.
inline void data_rule(Core& c, uint8_t result) { set_flags(c, 0, result); }

// The two sources of operand bytes a handler is instantiated for.
//
// BusOperands: one byte at a time through fetch_byte, pc moving past each,
// for an instruction that is not wholly inside the fetch window.
struct BusOperands {
  Core& c;
  BusOperands(Core& core, const uint8_t*) : c(core) {}
  uint8_t next() { return fetch_byte(c); }
  uint16_t word() { return fetch_word(c); }
};

// WindowOperands: the whole instruction lies in the fetch window, so its
// bytes are read straight from the buffer; pc already points past it.  The
// bytes are read when the handler needs them, as through the bus, so an
// instruction that rewrites its own later byte reads the new value.
struct WindowOperands {
  const uint8_t* p;
  WindowOperands(Core&, const uint8_t* bytes) : p(bytes) {}
  uint8_t next() { return *p++; }
  uint16_t word() {
    const uint16_t value = static_cast<uint16_t>(p[0] << 8 | p[1]);
    p += 2;
    return value;
  }
};

// A relative jump: the offset byte has been read whether or not the jump
// is taken; the target is relative to the pc after it.
inline int32_t jump_relative(Core& c, const Dispatch& d, uint8_t offset_byte, bool taken) {
  if (!taken) return d.cycles;
  c.pc += static_cast<uint32_t>(static_cast<int8_t>(offset_byte));  // wraps modulo 0x10000
  return d.cycles + d.taken_extra;
}

// What execute_instruction returns keeps instruction_cycles too: the cycles
// of the instruction just run (0 for an unimplemented one).
inline int32_t finish_instruction(CpuState& cpu, int32_t result) {
  cpu.instruction_cycles = result > 0 ? result : 0;
  return result;
}

// One instruction read through the bus byte by byte.
[[gnu::noinline]] int32_t execute_through_bus(Machine& m);

// One instruction: its cycles, or minus the opcode for an unimplemented
// one.  An instruction wholly inside the fetch window, the common case,
// is dispatched with its bytes in hand: pc moves past it at once and the
// handler reads its operands from the buffer.  Inline so the run loop
// dispatches without a call.
inline int32_t execute_one(Machine& m) {
  CpuState& cpu = m.cpu;
  const uint16_t pc = cpu.pc;
  const ReadWindow& window = cpu.fetch.current;
  const uint32_t offset = static_cast<uint32_t>(pc) - window.first;  // wraps below first
  if (offset >= window.size || window.size - offset < LONGEST_INSTRUCTION) {
    return execute_through_bus(m);
  }
  const uint8_t* code = window.data + offset;
  const Dispatch& d = dispatch_table[code[0]];
  Core c{m, static_cast<uint16_t>(pc + d.length), cpu.st};
  const int32_t result = d.in_window(c, d, code + 1);
  settle(c);
  return finish_instruction(cpu, result);
}

// Whether check_interrupts would take an interrupt: I set, and some source
// with both its enable and its flag (the bit above) in P0.  Lets the run
// loop skip the call after almost every instruction.
inline bool interrupt_pending(const Machine& m, int32_t st) {
  const uint8_t p0 = m.peripheral.ports[IOCNT0];
  return (st & ST_I) != 0 && (p0 & (p0 >> 1) & INTERRUPT_ENABLES) != 0;
}
inline bool interrupt_pending(const Machine& m) { return interrupt_pending(m, m.cpu.st); }
}  // namespace vantor
