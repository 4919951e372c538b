/*
 * Describes operand forms through one shared table of slots. form_syntax maps a form to its slots
 * in written order, and the other functions work slot by slot: one gives the operand bytes, one
 * the pattern for a whole opcode and one the text of a single value. A new form needs a case in
 * form_syntax, and a new slot needs one in each of the three slot switches.
 */
#include "tools/asm/operand_syntax.h"

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

// `count` says how many slots are real. Forms with one operand repeat it to fill the array, and
// for none both entries are filler, so readers must stop at `count`.
FormSyntax form_syntax(Operands form) {
  using O = Operands;
  using S = Slot;
  switch (form) {
    case O::none: return {{S::a, S::a}, 0};
    case O::a: return {{S::a, S::a}, 1};
    case O::b: return {{S::b, S::b}, 1};
    case O::reg: return {{S::reg, S::reg}, 1};
    case O::st: return {{S::st, S::st}, 1};
    case O::reg_a: return {{S::reg, S::a}, 2};
    case O::imm_a: return {{S::imm8, S::a}, 2};
    case O::reg_b: return {{S::reg, S::b}, 2};
    case O::reg_reg: return {{S::reg, S::reg}, 2};
    case O::imm_b: return {{S::imm8, S::b}, 2};
    case O::b_a: return {{S::b, S::a}, 2};
    case O::imm_reg: return {{S::imm8, S::reg}, 2};
    case O::a_b: return {{S::a, S::b}, 2};
    case O::a_reg: return {{S::a, S::reg}, 2};
    case O::b_reg: return {{S::b, S::reg}, 2};
    case O::port_a: return {{S::port, S::a}, 2};
    case O::port_b: return {{S::port, S::b}, 2};
    case O::a_port: return {{S::a, S::port}, 2};
    case O::b_port: return {{S::b, S::port}, 2};
    case O::imm_port: return {{S::imm8, S::port}, 2};
    case O::imm16_reg: return {{S::imm16, S::reg}, 2};
    // The (B) belongs to the first operand, so this form has two written operands and not three.
    case O::imm16_b_reg: return {{S::imm16_indexed, S::reg}, 2};
    case O::direct: return {{S::direct, S::direct}, 1};
    case O::indirect: return {{S::indirect, S::indirect}, 1};
    case O::indexed: return {{S::indexed, S::indexed}, 1};
    case O::trap: return {{S::trap_number, S::trap_number}, 1};
  }
  // Reached only by a value outside the enum, which is treated as having no operands.
  return {{S::a, S::a}, 0};
}

// Adding this up over a form's slots gives its operand bytes: imm16_reg has 2 + 1 = 3. The opcode
// itself and a jump offset are not included.
int32_t slot_byte_count(Slot slot) {
  switch (slot) {
    // These operands are settled by the choice of opcode, so they add no byte.
    case Slot::a: case Slot::b: case Slot::st: case Slot::trap_number:
      return 0;
    case Slot::reg: case Slot::imm8: case Slot::port: case Slot::indirect:
      return 1;
    case Slot::imm16: case Slot::imm16_indexed: case Slot::direct: case Slot::indexed:
      return 2;
  }
  return 0;
}

namespace {

const char* slot_pattern(Slot slot) {
  switch (slot) {
    case Slot::a: return "A";
    case Slot::b: return "B";
    case Slot::st: return "ST";
    case Slot::reg: return "Rn";
    case Slot::imm8: return "%n";
    case Slot::port: return "Pn";
    case Slot::imm16: return "%>nnnn";
    case Slot::imm16_indexed: return "%>nnnn(B)";
    case Slot::direct: return "@nnnn";
    case Slot::indexed: return "@nnnn(B)";
    case Slot::indirect: return "*Rn";
    case Slot::trap_number: return "number";
  }
  return "";
}

}  // namespace

// Builds the pattern from the slots and then the jump target, which is not a slot: imm_port with
// `relative` set gives "%n,Pn,target", and none with it gives just "target".
std::string form_pattern(const OpcodeInfo& info) {
  const FormSyntax syntax = form_syntax(info.operands);
  std::string text;
  for (int i = 0; i < syntax.count; ++i) {
    if (i > 0) text += ',';
    text += slot_pattern(syntax.slots[i]);
  }
  if (info.relative) text += text.empty() ? "target" : ",target";
  return text;
}

// `value` is the field's number and is ignored for A, B and ST. Registers, ports and traps print
// in decimal, the rest in hexadecimal cut to the slot's width.
std::string format_slot(Slot slot, uint32_t value) {
  switch (slot) {
    case Slot::a: return "A";
    case Slot::b: return "B";
    case Slot::st: return "ST";
    case Slot::reg: return std::string("R").append(std::to_string(value));
    case Slot::imm8: return std::string("%").append(hex8(value));
    case Slot::port: return std::string("P").append(std::to_string(value));
    case Slot::imm16: return std::string("%").append(hex16(value));
    case Slot::imm16_indexed: return std::string("%").append(hex16(value)) + "(B)";
    case Slot::direct: return std::string("@").append(hex16(value));
    case Slot::indexed: return std::string("@").append(hex16(value)) + "(B)";
    case Slot::indirect: return std::string("*R").append(std::to_string(value));
    // Expects k itself and not the opcode; trap_number() does that conversion.
    case Slot::trap_number: return std::to_string(value);
  }
  return "";
}

}  // namespace vantor::tms7
