// The shared operation routines.  Each computes one operation's result and
// flags, whatever addressing mode delivered its operands, so every row of
// the opcode map that uses an operation behaves identically.
//
//   Two-operand:    op(c, s, d)     s the source byte, d the destination.
//   Single-operand: op(c, r)        r the register number, 0-127.
//   Memory:         op(c, ea, v)    ea the effective address, v the byte read there.
//
// Two- and single-operand routines return whether a jump that follows the
// operands is taken (BTJO, BTJZ, DJNZ); the others return false.
#pragma once

#include <cstdint>

#include "core/cpu_internal.h"
#include "video/video_processor.h"

namespace vantor {

using TwoOperandOp = bool (*)(Core& c, uint8_t s, uint8_t& d);
using SingleOp = bool (*)(Core& c, int32_t r);
using MemoryOp = void (*)(Core& c, uint16_t ea, uint8_t v);

// ---- Two-operand operations (rows 1-7, and the port rows through them) ----

inline bool op_mov(Core& c, uint8_t s, uint8_t& d) {
  d = s;
  data_rule(c, d);
  return false;
}

inline bool op_and(Core& c, uint8_t s, uint8_t& d) {
  d &= s;
  data_rule(c, d);
  return false;
}

inline bool op_or(Core& c, uint8_t s, uint8_t& d) {
  d |= s;
  data_rule(c, d);
  return false;
}

inline bool op_xor(Core& c, uint8_t s, uint8_t& d) {
  d ^= s;
  data_rule(c, d);
  return false;
}

// Bit tests leave d alone and jump when the tested bits are not all 0.
inline bool op_btjo(Core& c, uint8_t s, uint8_t& d) {
  const uint8_t t = s & d;
  data_rule(c, t);
  return t != 0;
}

inline bool op_btjz(Core& c, uint8_t s, uint8_t& d) {
  const uint8_t t = s & static_cast<uint8_t>(~d);
  data_rule(c, t);
  return t != 0;
}

inline void store_sum(Core& c, int32_t r, uint8_t& d) {
  d = static_cast<uint8_t>(r);
  set_flags(c, r > 0xFF ? ST_C : 0, d);
}

inline bool op_add(Core& c, uint8_t s, uint8_t& d) {
  store_sum(c, d + s, d);
  return false;
}

inline bool op_adc(Core& c, uint8_t s, uint8_t& d) {
  store_sum(c, d + s + carry_bit(c), d);
  return false;
}

// C = 1 means no borrow.
inline void store_difference(Core& c, int32_t r, uint8_t& d) {
  d = static_cast<uint8_t>(r);
  set_flags(c, r >= 0 ? ST_C : 0, d);
}

inline bool op_sub(Core& c, uint8_t s, uint8_t& d) {
  store_difference(c, d - s, d);
  return false;
}

inline bool op_sbb(Core& c, uint8_t s, uint8_t& d) {
  store_difference(c, d - s - 1 + carry_bit(c), d);
  return false;
}

// The product always lands in A (high) and B (low); d itself keeps its
// value unless it is A or B.  Z looks at A only.
inline bool op_mpy(Core& c, uint8_t s, uint8_t& d) {
  CpuState& cpu = c.m.cpu;
  const int32_t product = d * s;
  reg_a(cpu) = static_cast<uint8_t>(product >> 8);
  reg_b(cpu) = static_cast<uint8_t>(product);
  data_rule(c, reg_a(cpu));
  return false;
}

inline bool op_cmp(Core& c, uint8_t s, uint8_t& d) {
  set_flags(c, d >= s ? ST_C : 0, static_cast<uint8_t>(d - s));
  return false;
}

// Packed decimal add with carry.  Digits A-F are not rejected; they go
// through the same steps.
inline bool op_dac(Core& c, uint8_t s, uint8_t& d) {
  int32_t low = (d & 0x0F) + (s & 0x0F) + carry_bit(c);
  int32_t high = (d & 0xF0) + (s & 0xF0);
  if (low > 9) {
    low = (low - 10) & 0x0F;
    high += 0x10;
  }
  int32_t carry = 0;
  if (high > 0x90) {
    high = (high - 0xA0) & 0xF0;
    carry = ST_C;
  }
  d = static_cast<uint8_t>(high | low);
  set_flags(c, carry, d);
  return false;
}

// Packed decimal subtract with borrow; C = 1 on entry means no borrow.
inline bool op_dsb(Core& c, uint8_t s, uint8_t& d) {
  int32_t low = (d & 0x0F) - (s & 0x0F) + carry_bit(c) - 1;
  int32_t high = (d & 0xF0) - (s & 0xF0);
  if (low < 0) {
    low += 10;
    high -= 0x10;
  }
  int32_t carry = ST_C;
  if (high < 0) {
    high += 0xA0;
    carry = 0;
  }
  d = static_cast<uint8_t>(high | low);
  set_flags(c, carry, d);
  return false;
}

// ---- Single-operand operations (rows B-D, TSTA, TSTB) ----

inline bool op_test(Core& c, int32_t r) {
  data_rule(c, c.m.cpu.registers[r]);
  return false;
}

inline bool op_dec(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  const int32_t carry = v == 0 ? 0 : ST_C;
  v = static_cast<uint8_t>(v - 1);
  set_flags(c, carry, v);
  return false;
}

inline bool op_inc(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  v = static_cast<uint8_t>(v + 1);
  set_flags(c, v == 0 ? ST_C : 0, v);
  return false;
}

inline bool op_inv(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  v = static_cast<uint8_t>(~v);
  data_rule(c, v);
  return false;
}

inline bool op_clr(Core& c, int32_t r) {
  c.m.cpu.registers[r] = 0;
  data_rule(c, 0);
  return false;
}

// Flags from B as it was, then the exchange; XCHB B is a no-op.
inline bool op_xchb(Core& c, int32_t r) {
  CpuState& cpu = c.m.cpu;
  const uint8_t old_b = reg_b(cpu);
  data_rule(c, old_b);
  reg_b(cpu) = cpu.registers[r];
  cpu.registers[r] = old_b;
  return false;
}

// This machine's CPU loads A from video memory where the published set
// swaps nibbles: the look-ahead and data-port read of the video processor,
// whichever row the opcode is in.  The port image is not touched.
inline bool op_vram_load(Core& c, int32_t) {
  set_lookahead(c.m);
  reg_a(c.m.cpu) = video_data_read(c.m);
  data_rule(c, reg_a(c.m.cpu));
  return false;
}

inline bool op_push(Core& c, int32_t r) {
  push_byte(c.m.cpu, c.m.cpu.registers[r]);
  data_rule(c, c.m.cpu.registers[r]);
  return false;
}

inline bool op_pop(Core& c, int32_t r) {
  c.m.cpu.registers[r] = pop_byte(c.m.cpu);
  data_rule(c, c.m.cpu.registers[r]);
  return false;
}

inline bool op_djnz(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  v = static_cast<uint8_t>(v - 1);
  return v != 0;
}

// Pair r decremented by 1.  C = 0 only when it went from 0x0000 to 0xFFFF;
// N and Z come from the new high byte alone.
inline bool op_decd(Core& c, int32_t r) {
  CpuState& cpu = c.m.cpu;
  uint8_t& low = reg(cpu, r);
  uint8_t& high = reg(cpu, r - 1);
  int32_t carry = ST_C;
  if (low == 0) {
    if (high == 0) carry = 0;
    high = static_cast<uint8_t>(high - 1);
  }
  low = static_cast<uint8_t>(low - 1);
  set_flags(c, carry, high);
  return false;
}

inline bool op_rr(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  const int32_t bit0 = v & 0x01;
  v = static_cast<uint8_t>(v >> 1 | bit0 << 7);
  set_flags(c, bit0 ? ST_C : 0, v);
  return false;
}

inline bool op_rrc(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  const int32_t bit0 = v & 0x01;
  v = static_cast<uint8_t>(v >> 1 | carry_bit(c) << 7);
  set_flags(c, bit0 ? ST_C : 0, v);
  return false;
}

inline bool op_rl(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  const int32_t bit7 = v >> 7;
  v = static_cast<uint8_t>(v << 1 | bit7);
  set_flags(c, bit7 ? ST_C : 0, v);
  return false;
}

inline bool op_rlc(Core& c, int32_t r) {
  uint8_t& v = c.m.cpu.registers[r];
  const int32_t bit7 = v >> 7;
  v = static_cast<uint8_t>(v << 1 | carry_bit(c));
  set_flags(c, bit7 ? ST_C : 0, v);
  return false;
}

// ---- Memory operations (LDA, STA, BR, CMPA, CALL) ----
// The byte at the effective address has always been read once already,
// even by the forms that do not use it.

inline void op_lda(Core& c, uint16_t, uint8_t v) { op_mov(c, v, reg_a(c.m.cpu)); }

inline void op_sta(Core& c, uint16_t ea, uint8_t) {
  data_rule(c, reg_a(c.m.cpu));
  write_operand(c.m, ea, reg_a(c.m.cpu));
}

inline void op_br(Core& c, uint16_t ea, uint8_t) { c.pc = ea; }

inline void op_cmpa(Core& c, uint16_t, uint8_t v) { op_cmp(c, v, reg_a(c.m.cpu)); }

inline void op_call(Core& c, uint16_t ea, uint8_t) {
  push_pc(c.m.cpu, c.pc);
  c.pc = ea;
}

}  // namespace vantor
