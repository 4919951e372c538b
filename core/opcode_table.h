// The TMS7000 instruction set as data.  One entry per opcode gives its
// mnemonic, operand form, base cycles and the extra cycles of a taken jump.
// The CPU's dispatch, the assembler and the disassembler all read this
// table, so they cannot disagree.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

// Operand forms, named by their assembler text.  The comment gives the
// operand bytes that follow the opcode, in order.
enum class Operands : uint8_t {
  none,         // (nothing)
  a,            // A                      -
  b,            // B                      -
  reg,          // Rn                     n
  st,           // ST (PUSH ST / POP ST)  -
  reg_a,        // Rn,A                   n
  imm_a,        // %n,A                   n
  reg_b,        // Rn,B                   n
  reg_reg,      // Rn,Rn                  source, destination
  imm_b,        // %n,B                   n
  b_a,          // B,A                    -
  imm_reg,      // %n,Rn                  n, destination
  a_b,          // A,B                    -
  a_reg,        // A,Rn                   n
  b_reg,        // B,Rn                   n
  port_a,       // Pn,A                   p
  port_b,       // Pn,B                   p
  a_port,       // A,Pn                   p
  b_port,       // B,Pn                   p
  imm_port,     // %n,Pn                  n, p
  imm16_reg,    // %>nnnn,Rn              high, low, r
  imm16_b_reg,  // %>nnnn(B),Rn           high, low, r
  direct,       // @nnnn                  high, low
  indirect,     // *Rn                    n
  indexed,      // @nnnn(B)               high, low
  trap,         // TRAP number, part of the opcode
};

// What an instruction may disturb besides the registers, C, N, Z and the
// move of pc past it.  The run loop looks after each instruction only as
// far as its effects reach, and the debugger reads them too.
using Effects = uint16_t;
constexpr Effects READS_PORT = 1 << 0;     // reads its port operand Pn
constexpr Effects WRITES_PORT = 1 << 1;    // writes its port operand Pn
constexpr Effects READS_MEMORY = 1 << 2;   // reads bytes through the bus beyond its own: a
                                           // memory operand (whose address may be in the
                                           // peripheral file), a trap's vector, or the byte
                                           // where a return lands
constexpr Effects WRITES_MEMORY = 1 << 3;  // writes the byte there (STA)
constexpr Effects ENABLES_INTERRUPTS = 1 << 4;   // may set st's I bit
constexpr Effects DISABLES_INTERRUPTS = 1 << 5;  // may clear st's I bit
constexpr Effects VIDEO_MEMORY = 1 << 6;  // reads video memory through the video processor
constexpr Effects STACK = 1 << 7;         // moves sp
constexpr Effects CONTROL = 1 << 8;       // may send pc elsewhere than the next instruction
constexpr Effects PORT_FORM = READS_PORT | WRITES_PORT;

struct OpcodeInfo {
  const char* mnemonic;  // nullptr for an unimplemented opcode
  Operands operands;
  bool relative;        // a jump offset byte follows the other operands
  uint8_t cycles;       // base cycles
  uint8_t taken_extra;  // added when a jump is taken (2 or 0)
  Effects effects;      // what it may disturb; 0 for an unimplemented opcode
};

constexpr int32_t UNIMPLEMENTED_OPCODE_CYCLES = 32;

// Number of operand bytes a form takes, not counting a jump offset.
constexpr int32_t operand_byte_count(Operands form) {
  switch (form) {
    using enum Operands;
    case none:
    case a:
    case b:
    case st:
    case b_a:
    case a_b:
    case trap:
      return 0;
    case reg:
    case reg_a:
    case imm_a:
    case reg_b:
    case imm_b:
    case a_reg:
    case b_reg:
    case port_a:
    case port_b:
    case a_port:
    case b_port:
    case indirect:
      return 1;
    case reg_reg:
    case imm_reg:
    case imm_port:
    case direct:
    case indexed:
      return 2;
    case imm16_reg:
    case imm16_b_reg:
      return 3;
  }
  return 0;
}

// Total instruction length in bytes, opcode included.
constexpr int32_t instruction_length(const OpcodeInfo& info) {
  if (info.mnemonic == nullptr) return 1;
  return 1 + operand_byte_count(info.operands) + (info.relative ? 1 : 0);
}

// The table, indexed by opcode.
const std::array<OpcodeInfo, 256>& opcode_table();

}  // namespace vantor
