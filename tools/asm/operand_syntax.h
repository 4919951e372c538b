// How each operand form of the opcode table is written and which operand
// bytes each written operand becomes.  The assembler matches operands
// against these slots, the disassembler prints them, so both read the
// operand byte order straight from the form: bytes follow the operands in
// the order they are written, a 16-bit value high byte first, and a jump
// offset, where the opcode has one, comes last.
#pragma once

#include <cstdint>
#include <string>

#include "core/opcode_table.h"

namespace vantor::tms7 {

enum class Slot : uint8_t {
  a,              // A
  b,              // B
  st,             // ST
  reg,            // Rn              1 byte, 0-127
  imm8,           // %n              1 byte
  port,           // Pn              1 byte, 0-255
  imm16,          // %>nnnn          2 bytes
  imm16_indexed,  // %>nnnn(B)       2 bytes
  direct,         // @nnnn           2 bytes
  indexed,        // @nnnn(B)        2 bytes
  indirect,       // *Rn             1 byte
  trap_number,    // TRAP k          no byte: k is part of the opcode
};

struct FormSyntax {
  Slot slots[2];
  int count;
};

FormSyntax form_syntax(Operands form);

int32_t slot_byte_count(Slot slot);

// "Rn,A", or "Rn,A,target" for a jumping opcode; "" for none.
std::string form_pattern(const OpcodeInfo& info);

// The text of one operand with its field value, as the disassembler writes
// it and the assembler reads it: "R5", "%>1F", "P46", "@>F800(B)", "*R9".
std::string format_slot(Slot slot, uint32_t value);

// TRAP k is opcode 0xFF - k.
constexpr int32_t trap_number(uint8_t opcode) { return 0xFF - opcode; }

}  // namespace vantor::tms7
