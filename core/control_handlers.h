// Row 0 (control and status), the traps and the default entry for the
// opcodes this CPU does not implement.  They take no operand bytes, so one
// handler serves both operand sources.  Inline, like the templates of
// handlers.h, so the interpreter inlines them too.
#pragma once

#include <cstdint>

#include "core/cpu_internal.h"

namespace vantor {

namespace control_detail {

constexpr uint8_t IDLE_OPCODE = 0x01;

// RETS and RETI pop pc low byte first.  A return address holding the IDLE
// opcode is stepped over, which is how an interrupt taken while idling
// resumes after the IDLE.
inline void return_from_subroutine(Machine& m) {
  CpuState& cpu = m.cpu;
  const uint8_t low = pop_byte(cpu);
  const uint8_t high = pop_byte(cpu);
  cpu.pc = static_cast<uint16_t>(high << 8 | low);
  if (read_operand(m, cpu.pc) == IDLE_OPCODE) cpu.pc = static_cast<uint16_t>(cpu.pc + 1);
}

}  // namespace control_detail

inline int32_t op_nop(Machine&, const Dispatch& d, const uint8_t*) { return d.cycles; }

// IDLE executes again and again until an interrupt moves pc elsewhere.
inline int32_t op_idle(Machine& m, const Dispatch& d, const uint8_t*) {
  m.cpu.pc = static_cast<uint16_t>(m.cpu.pc - 1);
  return d.cycles;
}

// EINT and DINT change C, N and Z along with I.
inline int32_t op_eint(Machine& m, const Dispatch& d, const uint8_t*) {
  m.cpu.st |= 0xF0;
  return d.cycles;
}
inline int32_t op_dint(Machine& m, const Dispatch& d, const uint8_t*) {
  m.cpu.st &= 0x0F;
  return d.cycles;
}

inline int32_t op_setc(Machine& m, const Dispatch& d, const uint8_t*) {
  m.cpu.st = (m.cpu.st & ~ST_CNZ) | ST_C | ST_Z;
  return d.cycles;
}

inline int32_t op_pop_st(Machine& m, const Dispatch& d, const uint8_t*) {
  m.cpu.st = pop_byte(m.cpu);
  return d.cycles;
}

inline int32_t op_push_st(Machine& m, const Dispatch& d, const uint8_t*) {
  push_byte(m.cpu, static_cast<uint8_t>(m.cpu.st));
  return d.cycles;
}

inline int32_t op_stsp(Machine& m, const Dispatch& d, const uint8_t*) {
  reg_b(m.cpu) = static_cast<uint8_t>(m.cpu.sp);
  return d.cycles;
}

inline int32_t op_ldsp(Machine& m, const Dispatch& d, const uint8_t*) {
  m.cpu.sp = reg_b(m.cpu);
  return d.cycles;
}

inline int32_t op_rets(Machine& m, const Dispatch& d, const uint8_t*) {
  control_detail::return_from_subroutine(m);
  return d.cycles;
}

inline int32_t op_reti(Machine& m, const Dispatch& d, const uint8_t*) {
  control_detail::return_from_subroutine(m);
  m.cpu.st = pop_byte(m.cpu);
  return d.cycles;
}

// Opcode 0xFF - k is TRAP k, through the vector at 0xFFFE - 2k.  Only pc is
// pushed; st is left alone.  The vector is read as a data operand is,
// through the windows when they hold it: a trap usually lands in the ROM
// that holds its vectors.
inline int32_t op_trap(Machine& m, const Dispatch& d, const uint8_t*) {
  const int32_t k = 0xFF - d.opcode;
  push_pc(m.cpu);
  const uint16_t vector = static_cast<uint16_t>(0xFFFE - 2 * k);
  const uint8_t high = read_operand(m, vector);
  const uint8_t low = read_operand(m, static_cast<uint16_t>(vector + 1));
  m.cpu.pc = static_cast<uint16_t>(high << 8 | low);
  return d.cycles;
}

// pc has already moved past the opcode; nothing else changes.
inline int32_t op_unimplemented(Machine&, const Dispatch& d, const uint8_t*) {
  return -static_cast<int32_t>(d.opcode);
}

}  // namespace vantor
