// The CPU's building blocks, shared by the instruction handlers, the
// interrupt logic and the run loop: the dispatch entry, operand fetch, the
// register file and register pairs, the stack, the status flag rules,
// relative jumps, and the inline step the run loop executes.
#pragma once

#include <array>
#include <cstdint>

#include "core/machine.h"
#include "core/wrapping.h"
#include "machine/memory_bus.h"

namespace vantor {

constexpr int32_t ST_CNZ = ST_C | ST_N | ST_Z;
constexpr uint16_t PORT_BASE = 0x0100;  // bus address of port P0

// One entry of the CPU's dispatch table, built from the opcode table.
struct Dispatch;
using Handler = void (*)(Machine& m, const Dispatch& d);
struct Dispatch {
  Handler handler;
  int32_t cycles;       // base cycles
  int32_t taken_extra;  // added when a jump is taken
  uint8_t opcode;
  bool implemented;
};

// Built from the opcode table at start-up (execute.cpp), constant after.
extern const std::array<Dispatch, 256> dispatch_table;

// Next byte of the instruction stream; pc wraps at 16 bits.
inline uint8_t fetch_byte(Machine& m) {
  const uint8_t value = read_byte(m, m.cpu.pc);
  m.cpu.pc = static_cast<uint16_t>(m.cpu.pc + 1);
  return value;
}

// A 16-bit operand, high byte first.
inline uint16_t fetch_word(Machine& m) {
  const uint8_t high = fetch_byte(m);
  const uint8_t low = fetch_byte(m);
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
inline void push_pc(CpuState& cpu) {
  push_byte(cpu, static_cast<uint8_t>(cpu.pc >> 8));
  push_byte(cpu, static_cast<uint8_t>(cpu.pc));
}

// A 16-bit vector stored high byte first.
inline uint16_t read_vector(Machine& m, uint16_t address) {
  const uint8_t high = read_byte(m, address);
  const uint8_t low = read_byte(m, static_cast<uint16_t>(address + 1));
  return static_cast<uint16_t>(high << 8 | low);
}

inline int32_t carry_bit(const CpuState& cpu) { return (cpu.st & ST_C) ? 1 : 0; }

// Rewrites C, N and Z; I and bits 3-0 are kept.  carry is ST_C or 0, N and
// Z come from the result byte.
inline void set_flags(CpuState& cpu, int32_t carry, uint8_t result) {
  const int32_t nz = ((result & 0x80) ? ST_N : 0) | (result == 0 ? ST_Z : 0);
  cpu.st = (cpu.st & ~ST_CNZ) | carry | nz;
}

// Moves, logic, tests, pushes and pops: C = 0, N and Z from the byte.
inline void data_rule(CpuState& cpu, uint8_t result) { set_flags(cpu, 0, result); }

// The offset byte is read whether or not the jump is taken; the target is
// relative to the pc after it.
inline void jump_relative(Machine& m, const Dispatch& d, bool taken) {
  const int8_t offset = static_cast<int8_t>(fetch_byte(m));
  if (taken) {
    m.cpu.pc = static_cast<uint16_t>(m.cpu.pc + offset);
    m.cpu.instruction_cycles += d.taken_extra;
  }
}

// One instruction: instruction_cycles, or minus the opcode for an
// unimplemented one.  Inline so the run loop dispatches without a call.
inline int32_t execute_one(Machine& m) {
  CpuState& cpu = m.cpu;
  cpu.instruction_cycles = 0;
  const uint8_t opcode = fetch_byte(m);
  const Dispatch& d = dispatch_table[opcode];
  d.handler(m, d);
  if (!d.implemented) return -static_cast<int32_t>(opcode);
  cpu.instruction_cycles += d.cycles;
  return cpu.instruction_cycles;
}

// Whether check_interrupts would take an interrupt: I set, and some source
// with both its enable (bits 0, 2, 4 of P0) and its flag (the bit above).
// Lets the run loop skip the call after almost every instruction.
inline bool interrupt_pending(const Machine& m) {
  const uint8_t p0 = m.peripheral.ports[0];
  return (m.cpu.st & ST_I) != 0 && (p0 & (p0 >> 1) & 0x15) != 0;
}
}  // namespace vantor
