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
inline void return_from_subroutine(Core& c) {
  CpuState& cpu = c.m.cpu;
  const uint8_t low = pop_byte(cpu);
  const uint8_t high = pop_byte(cpu);
  c.pc = static_cast<uint16_t>(high << 8 | low);
  if (read_operand(c.m, c.pc) == IDLE_OPCODE) c.pc = static_cast<uint16_t>(c.pc + 1);
}

}  // namespace control_detail

inline int32_t op_nop(Core&, const Dispatch& d, const uint8_t*) { return d.cycles; }

// IDLE executes again and again until an interrupt moves pc elsewhere.
inline int32_t op_idle(Core& c, const Dispatch& d, const uint8_t*) {
  c.pc = static_cast<uint16_t>(c.pc - 1);
  return d.cycles;
}

// EINT and DINT change C, N and Z along with I.
inline int32_t op_eint(Core& c, const Dispatch& d, const uint8_t*) {
  c.st |= 0xF0;
  return d.cycles;
}
inline int32_t op_dint(Core& c, const Dispatch& d, const uint8_t*) {
  c.st &= 0x0F;
  return d.cycles;
}

inline int32_t op_setc(Core& c, const Dispatch& d, const uint8_t*) {
  c.st = (c.st & ~ST_CNZ) | ST_C | ST_Z;
  return d.cycles;
}

inline int32_t op_pop_st(Core& c, const Dispatch& d, const uint8_t*) {
  c.st = pop_byte(c.m.cpu);
  return d.cycles;
}

inline int32_t op_push_st(Core& c, const Dispatch& d, const uint8_t*) {
  push_byte(c.m.cpu, static_cast<uint8_t>(c.st));
  return d.cycles;
}

inline int32_t op_stsp(Core& c, const Dispatch& d, const uint8_t*) {
  reg_b(c.m.cpu) = static_cast<uint8_t>(c.m.cpu.sp);
  return d.cycles;
}

inline int32_t op_ldsp(Core& c, const Dispatch& d, const uint8_t*) {
  c.m.cpu.sp = reg_b(c.m.cpu);
  return d.cycles;
}

inline int32_t op_rets(Core& c, const Dispatch& d, const uint8_t*) {
  control_detail::return_from_subroutine(c);
  return d.cycles;
}

inline int32_t op_reti(Core& c, const Dispatch& d, const uint8_t*) {
  control_detail::return_from_subroutine(c);
  c.st = pop_byte(c.m.cpu);
  return d.cycles;
}

// Opcode 0xFF - k is TRAP k, through the vector at 0xFFFE - 2k.  Only pc is
// pushed; st is left alone.  The vector is read as a data operand is,
// through the windows when they hold it: a trap usually lands in the ROM
// that holds its vectors.
inline int32_t op_trap(Core& c, const Dispatch& d, const uint8_t*) {
  const int32_t k = 0xFF - d.opcode;
  push_pc(c.m.cpu, c.pc);
  const uint16_t vector = static_cast<uint16_t>(0xFFFE - 2 * k);
  const uint8_t high = read_operand(c.m, vector);
  const uint8_t low = read_operand(c.m, static_cast<uint16_t>(vector + 1));
  c.pc = static_cast<uint16_t>(high << 8 | low);
  return d.cycles;
}

// pc has already moved past the opcode; nothing else changes.
inline int32_t op_unimplemented(Core&, const Dispatch& d, const uint8_t*) {
  return -static_cast<int32_t>(d.opcode);
}

}  // namespace vantor
