// The contents of the opcode table, visible at compile time: the CPU's
// interpreter chooses each opcode's handler from it when it is compiled.
// Everything else reads it through opcode_table().
#pragma once

#include <array>
#include <cstdint>

#include "core/opcode_table.h"

namespace vantor {

namespace opcode_map_detail {

using O = Operands;

constexpr OpcodeInfo unimplemented{nullptr, O::none, false, 0, 0, 0};

constexpr OpcodeInfo op(const char* mnemonic, Operands form, uint8_t cycles, Effects effects = 0) {
  return OpcodeInfo{mnemonic, form, false, cycles, 0, effects};
}
// A relative jump, taken or not: 2 cycles more when taken.
constexpr OpcodeInfo jump(const char* mnemonic, Operands form, uint8_t cycles,
                          Effects effects = 0) {
  return OpcodeInfo{mnemonic, form, true, cycles, 2, static_cast<Effects>(effects | CONTROL)};
}

// The memory-operand instructions, in every form: each reads the byte at
// its address once.
constexpr Effects LOAD = READS_MEMORY;
constexpr Effects STORE = READS_MEMORY | WRITES_MEMORY;
constexpr Effects BRANCH = READS_MEMORY | CONTROL;
constexpr Effects CALL = READS_MEMORY | CONTROL | STACK;

// Rows 1-7: the row is the addressing mode, the column the operation.
// Columns 2-F; base cycles per row from the opcode map.
struct TwoOperandRow {
  Operands form;
  uint8_t base;  // MOV/AND/OR/XOR/ADD/ADC/SUB/SBB/CMP; others are offsets from it
};

constexpr std::array<OpcodeInfo, 256> build_table() {
  std::array<OpcodeInfo, 256> t{};
  for (auto& e : t) e = unimplemented;

  // Row 0.
  t[0x00] = op("NOP", O::none, 5);
  t[0x01] = op("IDLE", O::none, 6, CONTROL);  // pc goes back to it
  t[0x05] = op("EINT", O::none, 5, ENABLES_INTERRUPTS);
  t[0x06] = op("DINT", O::none, 5, DISABLES_INTERRUPTS);
  t[0x07] = op("SETC", O::none, 5);
  t[0x08] = op("POP", O::st, 6, STACK | ENABLES_INTERRUPTS | DISABLES_INTERRUPTS);
  t[0x09] = op("STSP", O::none, 6);
  t[0x0A] = op("RETS", O::none, 7, STACK | CONTROL | READS_MEMORY);
  t[0x0B] = op("RETI", O::none, 9,
                 STACK | CONTROL | READS_MEMORY | ENABLES_INTERRUPTS | DISABLES_INTERRUPTS);
  t[0x0D] = op("LDSP", O::none, 5, STACK);
  t[0x0E] = op("PUSH", O::st, 6, STACK);

  // Rows 1-7.  Base cycles are those of MOV; BTJO/BTJZ are base + 2,
  // MPY base + 39, DAC/DSB base + 2.
  constexpr TwoOperandRow rows[7] = {
      {O::reg_a, 8}, {O::imm_a, 7}, {O::reg_b, 8},   {O::reg_reg, 10},
      {O::imm_b, 7}, {O::b_a, 5},   {O::imm_reg, 9},
  };
  for (int r = 0; r < 7; ++r) {
    const int row = (r + 1) << 4;
    const Operands f = rows[r].form;
    const uint8_t b = rows[r].base;
    t[row | 0x2] = op("MOV", f, b);
    t[row | 0x3] = op("AND", f, b);
    t[row | 0x4] = op("OR", f, b);
    t[row | 0x5] = op("XOR", f, b);
    t[row | 0x6] = jump("BTJO", f, static_cast<uint8_t>(b + 2));
    t[row | 0x7] = jump("BTJZ", f, static_cast<uint8_t>(b + 2));
    t[row | 0x8] = op("ADD", f, b);
    t[row | 0x9] = op("ADC", f, b);
    t[row | 0xA] = op("SUB", f, b);
    t[row | 0xB] = op("SBB", f, b);
    t[row | 0xC] = op("MPY", f, static_cast<uint8_t>(b + 39));
    t[row | 0xD] = op("CMP", f, b);
    t[row | 0xE] = op("DAC", f, static_cast<uint8_t>(b + 2));
    t[row | 0xF] = op("DSB", f, static_cast<uint8_t>(b + 2));
  }

  // Row 8: operand A.
  t[0x80] = op("MOVP", O::port_a, 9, READS_PORT);
  t[0x82] = op("MOVP", O::a_port, 10, WRITES_PORT);
  t[0x83] = op("ANDP", O::a_port, 10, PORT_FORM);
  t[0x84] = op("ORP", O::a_port, 10, PORT_FORM);
  t[0x85] = op("XORP", O::a_port, 10, PORT_FORM);
  t[0x86] = jump("BTJOP", O::a_port, 11, READS_PORT);
  t[0x87] = jump("BTJZP", O::a_port, 11, READS_PORT);
  t[0x88] = op("MOVD", O::imm16_reg, 15);
  t[0x8A] = op("LDA", O::direct, 11, LOAD);
  t[0x8B] = op("STA", O::direct, 11, STORE);
  t[0x8C] = op("BR", O::direct, 10, BRANCH);
  t[0x8D] = op("CMPA", O::direct, 12, LOAD);
  t[0x8E] = op("CALL", O::direct, 14, CALL);

  // Row 9: operand B.
  t[0x91] = op("MOVP", O::port_b, 8, READS_PORT);
  t[0x92] = op("MOVP", O::b_port, 9, WRITES_PORT);
  t[0x93] = op("ANDP", O::b_port, 9, PORT_FORM);
  t[0x94] = op("ORP", O::b_port, 9, PORT_FORM);
  t[0x95] = op("XORP", O::b_port, 9, PORT_FORM);
  t[0x96] = jump("BTJOP", O::b_port, 10, READS_PORT);
  t[0x97] = jump("BTJZP", O::b_port, 10, READS_PORT);
  t[0x98] = op("MOVD", O::reg_reg, 14);
  t[0x9A] = op("LDA", O::indirect, 10, LOAD);
  t[0x9B] = op("STA", O::indirect, 10, STORE);
  t[0x9C] = op("BR", O::indirect, 9, BRANCH);
  t[0x9D] = op("CMPA", O::indirect, 11, LOAD);
  t[0x9E] = op("CALL", O::indirect, 13, CALL);

  // Row A: immediate operand.
  t[0xA2] = op("MOVP", O::imm_port, 11, WRITES_PORT);
  t[0xA3] = op("ANDP", O::imm_port, 11, PORT_FORM);
  t[0xA4] = op("ORP", O::imm_port, 11, PORT_FORM);
  t[0xA5] = op("XORP", O::imm_port, 11, PORT_FORM);
  t[0xA6] = jump("BTJOP", O::imm_port, 12, READS_PORT);
  t[0xA7] = jump("BTJZP", O::imm_port, 12, READS_PORT);
  t[0xA8] = op("MOVD", O::imm16_b_reg, 17);
  t[0xAA] = op("LDA", O::indexed, 13, LOAD);
  t[0xAB] = op("STA", O::indexed, 13, STORE);
  t[0xAC] = op("BR", O::indexed, 12, BRANCH);
  t[0xAD] = op("CMPA", O::indexed, 14, LOAD);
  t[0xAE] = op("CALL", O::indexed, 16, CALL);

  // Rows B, C, D: one operation per column on A, B or Rn.  Row D costs 2
  // more than rows B and C for most columns; the map's values are spelled
  // out per row to keep the exceptions visible.
  struct SingleRow {
    int row;
    Operands form;
    uint8_t c[16];  // cycles by column, 0 where the column is special
  };
  constexpr SingleRow singles[3] = {
      {0xB0, O::a, {6, 0, 5, 5, 5, 5, 6, 5, 6, 6, 7, 9, 5, 5, 5, 5}},
      {0xC0, O::b, {6, 6, 5, 5, 5, 5, 6, 5, 6, 6, 7, 9, 5, 5, 5, 5}},
      {0xD0, O::reg, {8, 7, 7, 7, 7, 7, 8, 5, 8, 8, 9, 11, 7, 7, 7, 7}},
  };
  for (const SingleRow& s : singles) {
    t[s.row | 0x2] = op("DEC", s.form, s.c[0x2]);
    t[s.row | 0x3] = op("INC", s.form, s.c[0x3]);
    t[s.row | 0x4] = op("INV", s.form, s.c[0x4]);
    t[s.row | 0x5] = op("CLR", s.form, s.c[0x5]);
    t[s.row | 0x6] = op("XCHB", s.form, s.c[0x6]);
    // In place of the published SWAP: load A from video memory.
    t[s.row | 0x7] = op("VLD", s.form, s.c[0x7], VIDEO_MEMORY);
    t[s.row | 0x8] = op("PUSH", s.form, s.c[0x8], STACK);
    t[s.row | 0x9] = op("POP", s.form, s.c[0x9], STACK);
    t[s.row | 0xA] = jump("DJNZ", s.form, s.c[0xA]);
    t[s.row | 0xB] = op("DECD", s.form, s.c[0xB]);
    t[s.row | 0xC] = op("RR", s.form, s.c[0xC]);
    t[s.row | 0xD] = op("RRC", s.form, s.c[0xD]);
    t[s.row | 0xE] = op("RL", s.form, s.c[0xE]);
    t[s.row | 0xF] = op("RLC", s.form, s.c[0xF]);
  }
  t[0xB0] = op("TSTA", O::none, 6);
  t[0xC0] = op("MOV", O::a_b, 6);
  t[0xC1] = op("TSTB", O::none, 6);
  t[0xD0] = op("MOV", O::a_reg, 8);
  t[0xD1] = op("MOV", O::b_reg, 7);

  // Row E: jumps, then traps 23 down to 16; row F: traps 15 down to 0.
  t[0xE0] = OpcodeInfo{"JMP", O::none, true, 7, 0, CONTROL};  // always jumps, 7 cycles
  t[0xE1] = jump("JN", O::none, 5);
  t[0xE2] = jump("JZ", O::none, 5);
  t[0xE3] = jump("JC", O::none, 5);
  t[0xE4] = jump("JP", O::none, 5);
  t[0xE5] = jump("JPZ", O::none, 5);
  t[0xE6] = jump("JNZ", O::none, 5);
  t[0xE7] = jump("JNC", O::none, 5);
  for (int opcode = 0xE8; opcode <= 0xFF; ++opcode) t[opcode] = op("TRAP", O::trap, 14, STACK | CONTROL | READS_MEMORY);
  return t;
}

}  // namespace opcode_map_detail

inline constexpr std::array<OpcodeInfo, 256> OPCODE_MAP = opcode_map_detail::build_table();

}  // namespace vantor
