// Instruction handlers: each fetches its operands in the order of its
// operand form, hands their locations to a shared operation routine and,
// for the jumping instructions, reads the offset byte last: every operand
// byte is fetched before the operation's own bus accesses.  Each returns
// the instruction's cycles (base, plus the extra of a taken jump), or minus
// the opcode for an unimplemented one.  The templates are instantiated once
// per operation and form, for each of the two operand sources (In is
// BusOperands or WindowOperands, see cpu_internal.h), by the dispatch table.
//
// Every handler starts on a 64-byte boundary: entered through one indirect
// call per instruction, an unlucky placement was measured to cost a third
// of the interpreter's speed on some hosts.
#pragma once

#include <cstdint>

#include "core/control_handlers.h"
#include "core/cpu_internal.h"
#include "core/opcode_table.h"
#include "core/operations.h"

namespace vantor {

// Rows 1-7, MOV A,B / A,Rn / B,Rn, and MOVP Pn,A / Pn,B.
template <class In, TwoOperandOp op, Operands form, bool relative>
[[gnu::aligned(64)]] int32_t two_operand(Core& c, const Dispatch& d, const uint8_t* bytes) {
  CpuState& cpu = c.m.cpu;
  In in{c, bytes};
  uint8_t s;
  uint8_t* dst;
  if constexpr (form == Operands::reg_a) {
    s = reg(cpu, in.next());
    dst = &reg_a(cpu);
  } else if constexpr (form == Operands::imm_a) {
    s = in.next();
    dst = &reg_a(cpu);
  } else if constexpr (form == Operands::reg_b) {
    s = reg(cpu, in.next());
    dst = &reg_b(cpu);
  } else if constexpr (form == Operands::imm_b) {
    s = in.next();
    dst = &reg_b(cpu);
  } else if constexpr (form == Operands::reg_reg) {
    s = reg(cpu, in.next());
    dst = &reg(cpu, in.next());
  } else if constexpr (form == Operands::imm_reg) {
    s = in.next();
    dst = &reg(cpu, in.next());
  } else if constexpr (form == Operands::b_a) {
    s = reg_b(cpu);
    dst = &reg_a(cpu);
  } else if constexpr (form == Operands::a_b) {
    s = reg_a(cpu);
    dst = &reg_b(cpu);
  } else if constexpr (form == Operands::a_reg) {
    s = reg_a(cpu);
    dst = &reg(cpu, in.next());
  } else if constexpr (form == Operands::b_reg) {
    s = reg_b(cpu);
    dst = &reg(cpu, in.next());
  } else if constexpr (form == Operands::port_a) {
    s = read_byte(c.m, static_cast<uint16_t>(PORT_BASE + in.next()));
    dst = &reg_a(cpu);
  } else {
    static_assert(form == Operands::port_b);
    s = read_byte(c.m, static_cast<uint16_t>(PORT_BASE + in.next()));
    dst = &reg_b(cpu);
  }
  // The offset is read after the operation, which is safe only because no
  // jumping form reaches a port: MOVP Pn,A and Pn,B do not jump.
  static_assert(!relative || (form != Operands::port_a && form != Operands::port_b));
  const bool taken = op(c, s, *dst);
  if constexpr (relative) return jump_relative(c, d, in.next(), taken);
  return d.cycles;
}

// How a peripheral operation reaches its port: MOVP only writes, the bit
// tests only read, ANDP / ORP / XORP read, combine and write back.
enum class PortAccess { write, read, read_modify_write };

// Rows 8-A, columns 2-7: the operand (A, B or %n) is the source, the
// port's byte the destination.
template <class In, TwoOperandOp op, Operands form, PortAccess access, bool relative>
[[gnu::aligned(64)]] int32_t peripheral(Core& c, const Dispatch& d, const uint8_t* bytes) {
  CpuState& cpu = c.m.cpu;
  In in{c, bytes};
  uint8_t s;
  if constexpr (form == Operands::a_port) {
    s = reg_a(cpu);
  } else if constexpr (form == Operands::b_port) {
    s = reg_b(cpu);
  } else {
    static_assert(form == Operands::imm_port);
    s = in.next();
  }
  const uint16_t address = static_cast<uint16_t>(PORT_BASE + in.next());
  // Every operand byte, the jump offset included, is fetched before the
  // port is reached: a read of P56 or P57 switches banks, and the offset
  // still comes from the bank the instruction was fetched from.
  uint8_t offset = 0;
  if constexpr (relative) offset = in.next();
  uint8_t v = 0;
  if constexpr (access != PortAccess::write) v = read_byte(c.m, address);
  const bool taken = op(c, s, v);
  if constexpr (access != PortAccess::read) write_byte(c.m, address, v);
  if constexpr (relative) return jump_relative(c, d, offset, taken);
  return d.cycles;
}

// Effective address of @nnnn, *Rn and @nnnn(B).
template <Operands form, class In>
uint16_t effective_address(Core& c, In& in) {
  if constexpr (form == Operands::direct) {
    return in.word();
  } else if constexpr (form == Operands::indirect) {
    return pair(c.m.cpu, in.next());
  } else {
    static_assert(form == Operands::indexed);
    const uint16_t base = in.word();
    return static_cast<uint16_t>(base + reg_b(c.m.cpu));
  }
}

// Rows 8-A, columns A-E: the byte at the effective address is read once
// in every form, STA, BR and CALL included.  Inlined into the run loop
// like the other handlers, which the compiler would not do by itself for
// these: they carry the bus calls of their slow paths.
template <class In, MemoryOp op, Operands form>
[[gnu::aligned(64), gnu::always_inline]] inline int32_t memory(Core& c, const Dispatch& d,
                                                               const uint8_t* bytes) {
  In in{c, bytes};
  const uint16_t ea = effective_address<form>(c, in);
  const uint8_t v = read_operand(c.m, ea);
  op(c, ea, v);
  return d.cycles;
}

// MOVD: the high byte R(r - 1) is written first, then the low byte R(r);
// with overlapping pairs the source's low byte is read after that write.
template <class In, Operands form>
[[gnu::aligned(64)]] int32_t movd(Core& c, const Dispatch& d, const uint8_t* bytes) {
  CpuState& cpu = c.m.cpu;
  In in{c, bytes};
  if constexpr (form == Operands::reg_reg) {
    const uint8_t s = in.next();
    const uint8_t r = in.next();
    reg(cpu, r - 1) = reg(cpu, s - 1);
    data_rule(c, reg(cpu, r - 1));
    reg(cpu, r) = reg(cpu, s);
  } else {
    uint16_t value = in.word();
    if constexpr (form == Operands::imm16_b_reg) {
      value = static_cast<uint16_t>(value + reg_b(cpu));
    } else {
      static_assert(form == Operands::imm16_reg);
    }
    const uint8_t r = in.next();
    reg(cpu, r - 1) = static_cast<uint8_t>(value >> 8);
    data_rule(c, reg(cpu, r - 1));
    reg(cpu, r) = static_cast<uint8_t>(value);
  }
  return d.cycles;
}

// Rows B-D: the operand is A, B or Rn.
template <class In, SingleOp op, Operands form, bool relative>
[[gnu::aligned(64)]] int32_t single(Core& c, const Dispatch& d, const uint8_t* bytes) {
  In in{c, bytes};
  int32_t r;
  if constexpr (form == Operands::a) {
    r = 0;
  } else if constexpr (form == Operands::b) {
    r = 1;
  } else {
    static_assert(form == Operands::reg);
    r = in.next() & 0x7F;
  }
  const bool taken = op(c, r);
  if constexpr (relative) return jump_relative(c, d, in.next(), taken);
  return d.cycles;
}

// 0xE0-0xE7: the condition is a function of st.
using Condition = bool (*)(int32_t st);

template <class In, Condition condition>
[[gnu::aligned(64)]] int32_t jump(Core& c, const Dispatch& d, const uint8_t* bytes) {
  In in{c, bytes};
  const bool taken = condition(c.st);
  return jump_relative(c, d, in.next(), taken);
}

}  // namespace vantor
