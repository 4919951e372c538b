// Instruction handlers: each fetches its operands in the order of its
// operand form, hands their locations to a shared operation routine and,
// for the jumping instructions, reads the offset byte last.  The templates
// are instantiated once per operation and form by the dispatch table.
//
// Every handler starts on a 64-byte boundary: entered through one indirect
// call per instruction, an unlucky placement was measured to cost a third
// of the interpreter's speed on some hosts.
#pragma once

#include <cstdint>

#include "core/cpu_internal.h"
#include "core/opcode_table.h"
#include "core/operations.h"

namespace vantor {

// Rows 1-7, MOV A,B / A,Rn / B,Rn, and MOVP Pn,A / Pn,B.
template <TwoOperandOp op, Operands form, bool relative>
[[gnu::aligned(64)]] void two_operand(Machine& m, const Dispatch& d) {
  CpuState& cpu = m.cpu;
  uint8_t s;
  uint8_t* dst;
  if constexpr (form == Operands::reg_a) {
    s = reg(cpu, fetch_byte(m));
    dst = &reg_a(cpu);
  } else if constexpr (form == Operands::imm_a) {
    s = fetch_byte(m);
    dst = &reg_a(cpu);
  } else if constexpr (form == Operands::reg_b) {
    s = reg(cpu, fetch_byte(m));
    dst = &reg_b(cpu);
  } else if constexpr (form == Operands::imm_b) {
    s = fetch_byte(m);
    dst = &reg_b(cpu);
  } else if constexpr (form == Operands::reg_reg) {
    s = reg(cpu, fetch_byte(m));
    dst = &reg(cpu, fetch_byte(m));
  } else if constexpr (form == Operands::imm_reg) {
    s = fetch_byte(m);
    dst = &reg(cpu, fetch_byte(m));
  } else if constexpr (form == Operands::b_a) {
    s = reg_b(cpu);
    dst = &reg_a(cpu);
  } else if constexpr (form == Operands::a_b) {
    s = reg_a(cpu);
    dst = &reg_b(cpu);
  } else if constexpr (form == Operands::a_reg) {
    s = reg_a(cpu);
    dst = &reg(cpu, fetch_byte(m));
  } else if constexpr (form == Operands::b_reg) {
    s = reg_b(cpu);
    dst = &reg(cpu, fetch_byte(m));
  } else if constexpr (form == Operands::port_a) {
    s = read_byte(m, static_cast<uint16_t>(PORT_BASE + fetch_byte(m)));
    dst = &reg_a(cpu);
  } else {
    static_assert(form == Operands::port_b);
    s = read_byte(m, static_cast<uint16_t>(PORT_BASE + fetch_byte(m)));
    dst = &reg_b(cpu);
  }
  const bool taken = op(cpu, s, *dst);
  if constexpr (relative) jump_relative(m, d, taken);
}

// How a peripheral operation reaches its port: MOVP only writes, the bit
// tests only read, ANDP / ORP / XORP read, combine and write back.
enum class PortAccess { write, read, read_modify_write };

// Rows 8-A, columns 2-7: the operand (A, B or %n) is the source, the
// port's byte the destination.
template <TwoOperandOp op, Operands form, PortAccess access, bool relative>
[[gnu::aligned(64)]] void peripheral(Machine& m, const Dispatch& d) {
  CpuState& cpu = m.cpu;
  uint8_t s;
  if constexpr (form == Operands::a_port) {
    s = reg_a(cpu);
  } else if constexpr (form == Operands::b_port) {
    s = reg_b(cpu);
  } else {
    static_assert(form == Operands::imm_port);
    s = fetch_byte(m);
  }
  const uint16_t address = static_cast<uint16_t>(PORT_BASE + fetch_byte(m));
  uint8_t v = 0;
  if constexpr (access != PortAccess::write) v = read_byte(m, address);
  const bool taken = op(cpu, s, v);
  if constexpr (access != PortAccess::read) write_byte(m, address, v);
  if constexpr (relative) jump_relative(m, d, taken);
}

// Effective address of @nnnn, *Rn and @nnnn(B).
template <Operands form>
uint16_t effective_address(Machine& m) {
  if constexpr (form == Operands::direct) {
    return fetch_word(m);
  } else if constexpr (form == Operands::indirect) {
    return pair(m.cpu, fetch_byte(m));
  } else {
    static_assert(form == Operands::indexed);
    const uint16_t base = fetch_word(m);
    return static_cast<uint16_t>(base + reg_b(m.cpu));
  }
}

// Rows 8-A, columns A-E: the byte at the effective address is read once
// in every form, STA, BR and CALL included.
template <MemoryOp op, Operands form>
[[gnu::aligned(64)]] void memory(Machine& m, const Dispatch&) {
  const uint16_t ea = effective_address<form>(m);
  const uint8_t v = read_byte(m, ea);
  op(m, ea, v);
}

// MOVD: the high byte R(r - 1) is written first, then the low byte R(r);
// with overlapping pairs the source's low byte is read after that write.
template <Operands form>
[[gnu::aligned(64)]] void movd(Machine& m, const Dispatch&) {
  CpuState& cpu = m.cpu;
  if constexpr (form == Operands::reg_reg) {
    const uint8_t s = fetch_byte(m);
    const uint8_t r = fetch_byte(m);
    reg(cpu, r - 1) = reg(cpu, s - 1);
    data_rule(cpu, reg(cpu, r - 1));
    reg(cpu, r) = reg(cpu, s);
  } else {
    uint16_t value = fetch_word(m);
    if constexpr (form == Operands::imm16_b_reg) {
      value = static_cast<uint16_t>(value + reg_b(cpu));
    } else {
      static_assert(form == Operands::imm16_reg);
    }
    const uint8_t r = fetch_byte(m);
    reg(cpu, r - 1) = static_cast<uint8_t>(value >> 8);
    data_rule(cpu, reg(cpu, r - 1));
    reg(cpu, r) = static_cast<uint8_t>(value);
  }
}

// Rows B-D: the operand is A, B or Rn.
template <SingleOp op, Operands form, bool relative>
[[gnu::aligned(64)]] void single(Machine& m, const Dispatch& d) {
  int32_t r;
  if constexpr (form == Operands::a) {
    r = 0;
  } else if constexpr (form == Operands::b) {
    r = 1;
  } else {
    static_assert(form == Operands::reg);
    r = fetch_byte(m) & 0x7F;
  }
  const bool taken = op(m, r);
  if constexpr (relative) jump_relative(m, d, taken);
}

// 0xE0-0xE7: the condition is a function of st.
using Condition = bool (*)(int32_t st);

template <Condition condition>
[[gnu::aligned(64)]] void jump(Machine& m, const Dispatch& d) {
  jump_relative(m, d, condition(m.cpu.st));
}

// Row 0, the traps and the default entry (control_handlers.cpp).
[[gnu::aligned(64)]] void op_nop(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_idle(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_eint(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_dint(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_setc(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_pop_st(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_stsp(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_rets(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_reti(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_ldsp(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_push_st(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_trap(Machine& m, const Dispatch& d);
[[gnu::aligned(64)]] void op_unimplemented(Machine& m, const Dispatch& d);

}  // namespace vantor
