/*
 * Encodes one instruction, from its mnemonic and written operands to the bytes handed to the pass
 * state. assemble_instruction parses the operands, has select_opcode pick an opcode by the kinds
 * of operand alone, and only then looks at their values. The form, and with it the length,
 * therefore does not depend on whether a value is known or in range. A failed value is replaced by
 * 0 and the instruction is still emitted, whereas a malformed operand or an unavailable form ends
 * the work before anything is emitted.
 */
#include "tools/asm/instruction_encoder.h"

#include <string>
#include <vector>

#include "core/opcode_table.h"
#include "tools/asm/instruction_index.h"
#include "tools/asm/names.h"
#include "tools/asm/numbers.h"
#include "tools/asm/operand_syntax.h"

namespace vantor::tms7 {

namespace {

// Whether a written operand fits a slot.  With `registers_as_rn`, A and B
// also fit an Rn slot as R0 and R1, so "ADD A,R5" assembles as
// "ADD R0,R5" where the instruction set has no form with A there.
bool fits(Slot slot, const Operand& operand, bool registers_as_rn) {
  using K = OperandKind;
  switch (slot) {
    case Slot::a: return operand.kind == K::a;
    case Slot::b: return operand.kind == K::b;
    case Slot::st: return operand.kind == K::st;
    case Slot::reg:
      return operand.kind == K::reg || (registers_as_rn && (operand.kind == K::a || operand.kind == K::b));
    // Both widths accept the same written operand; the opcode's slot decides how many bytes it
    // takes, and checked_value tests the range later.
    case Slot::imm8: case Slot::imm16: return operand.kind == K::immediate;
    case Slot::imm16_indexed: return operand.kind == K::immediate_indexed;
    case Slot::port: return operand.kind == K::port;
    case Slot::direct: return operand.kind == K::direct;
    case Slot::indexed: return operand.kind == K::direct_indexed;
    case Slot::indirect: return operand.kind == K::indirect;
    case Slot::trap_number: return operand.kind == K::value;
  }
  return false;
}

bool matches(const OpcodeInfo& info, const std::vector<Operand>& operands, bool registers_as_rn) {
  const FormSyntax syntax = form_syntax(info.operands);
  // A relative jump has one operand more than its slots, the target, which comes last. The counts
  // must agree before the loop below indexes operands.
  if (static_cast<size_t>(syntax.count + (info.relative ? 1 : 0)) != operands.size()) return false;
  for (int i = 0; i < syntax.count; ++i) {
    if (!fits(syntax.slots[i], operands[i], registers_as_rn)) return false;
  }
  return !info.relative || operands.back().kind == OperandKind::value;
}

// The matching opcode, preferring the forms as written over A/B taken as
// R0/R1, and the shortest encoding among equals.  -1 when none matches.
int select_opcode(const std::vector<uint8_t>& opcodes, const std::vector<Operand>& operands) {
  const auto& table = opcode_table();
  // The second round runs only when the first finds nothing, so a form that names A or B directly
  // wins even over a shorter one that takes them as registers.
  for (bool registers_as_rn : {false, true}) {
    int best = -1;
    for (uint8_t opcode : opcodes) {
      if (!matches(table[opcode], operands, registers_as_rn)) continue;
      // Strictly shorter is required, so among equal lengths the opcode listed first stays
      // selected.
      if (best < 0 || instruction_length(table[opcode]) < instruction_length(table[best])) best = opcode;
    }
    if (best >= 0) return best;
  }
  return -1;
}

// Describes the operands by kind rather than by their text, so the message can be set against the
// patterns from available_forms.
std::string written_form(const std::vector<Operand>& operands) {
  std::string text;
  for (const Operand& operand : operands) {
    if (!text.empty()) text += ',';
    text += operand_kind_name(operand.kind);
  }
  return "'" + text + "'";
}

std::string available_forms(const std::vector<uint8_t>& opcodes) {
  const auto& table = opcode_table();
  std::string text;
  std::string previous;
  for (uint8_t opcode : opcodes) {
    std::string pattern = form_pattern(table[opcode]);
    if (pattern.empty()) pattern = "no operands";
    // Only neighbours are compared, so equal patterns must stand next to each other in the list to
    // be merged.
    if (pattern == previous) continue;  // the 24 TRAPs share one form
    if (!text.empty()) text += " | ";
    text += pattern;
    previous = pattern;
  }
  return text;
}

struct Range {
  int64_t low;
  int64_t high;
  const char* what;
};

// Byte and 16-bit values may be written signed or unsigned, so the ranges span both: -1 and 255
// each encode as the byte FF.
Range slot_range(Slot slot) {
  switch (slot) {
    case Slot::reg: case Slot::indirect: return {0, 127, "register number"};
    case Slot::port: return {0, 255, "port number"};
    case Slot::imm8: return {-128, 255, "byte value"};
    case Slot::trap_number: return {0, 23, "trap number"};
    default: return {-32768, 65535, "16-bit value"};
  }
}

// The value of an operand for its slot, 0 when it has none (the error is
// then reported).
int64_t checked_value(PassState& state, Slot slot, const Operand& operand) {
  // A and B get here only when the second round of select_opcode placed them in a register slot,
  // where they stand for R0 and R1.
  if (operand.kind == OperandKind::a) return 0;
  if (operand.kind == OperandKind::b) return 1;
  if (!state.usable(operand.value, operand.column)) return 0;
  const Range range = slot_range(slot);
  const int64_t value = operand.value.value;
  // Returning 0 instead of giving up keeps the instruction at its full length, so the addresses
  // after it do not shift because of the error.
  return state.check_range(value, range.low, range.high, range.what, operand.column) ? value : 0;
}

// Gives the signed distance from the next instruction as one byte. With the next instruction at
// 0xF802, a target of 0xF800 is -2 and encodes as FE. Across the top of memory, from 0xFFFE to
// 0x0003, the wrapped distance is +5 rather than -65,531.
uint8_t jump_offset(PassState& state, const Operand& target, int64_t next_address) {
  if (!state.usable(target.value, target.column)) return 0;
  const int64_t address = target.value.value;
  if (address < 0 || address > 0xFFFF) {
    state.error(target.column, "jump target " + std::to_string(address) + " is outside memory (>0000 to >FFFF)");
    return 0;
  }
  // The CPU adds the offset modulo 65,536, so the distance wraps too.
  const int64_t distance = ((address - next_address + 0x8000) & 0xFFFF) - 0x8000;
  if (distance < -128 || distance > 127) {
    state.error(target.column, "relative jump out of range: target " + hex16(static_cast<uint32_t>(address)) +
                                   " is " + (distance > 0 ? "+" : "") + std::to_string(distance) +
                                   " bytes from the next instruction; a jump reaches -128 to +127");
    return 0;
  }
  return static_cast<uint8_t>(distance & 0xFF);
}

}  // namespace

void assemble_instruction(PassState& state, const Token& mnemonic, std::span<const OperandSpan> written) {
  // Holds the opcodes that share this mnemonic; the operands then narrow them down to one.
  const std::vector<uint8_t>& opcodes = opcodes_for(to_upper(mnemonic.text));
  if (opcodes.empty()) {
    state.error(mnemonic.column, "unknown mnemonic '" + mnemonic.text + "'");
    return;
  }
  std::vector<Operand> operands;
  for (const OperandSpan& span : written) {
    if (span.tokens.empty()) {
      state.error(span.column, "missing operand");
      return;
    }
    operands.push_back(parse_operand(span.tokens, state));
    // Only malformed operands stop here. evaluate reports a symbol without a value in undefined
    // instead, so such an operand still takes part in choosing the form.
    if (const auto& error = operands.back().value.error) {
      // An error may carry column 0, as evaluate gives for an empty expression; it is then placed
      // at the start of the operand.
      state.error(error->column > 0 ? error->column : span.column, error->message);
      return;
    }
  }
  const int selected = select_opcode(opcodes, operands);
  if (selected < 0) {
    const std::string name = to_upper(mnemonic.text);
    if (operands.empty()) {
      state.error(mnemonic.column, name + " needs operands; it takes " + available_forms(opcodes));
    } else {
      state.error(operands[0].column, "operand form " + written_form(operands) + " is not available for " + name +
                                          "; it takes " + available_forms(opcodes));
    }
    return;
  }

  const OpcodeInfo& info = opcode_table()[selected];
  const FormSyntax syntax = form_syntax(info.operands);
  std::vector<uint8_t> bytes{static_cast<uint8_t>(selected)};
  for (int i = 0; i < syntax.count; ++i) {
    const Slot slot = syntax.slots[i];
    // The opcode itself already implies A, B or ST, so these slots have no value to check.
    const int64_t value = slot == Slot::a || slot == Slot::b || slot == Slot::st
                              ? 0
                              : checked_value(state, slot, operands[i]);
    if (slot == Slot::trap_number) {
      // The TRAP opcodes share one form, so select_opcode could not tell them apart and returned
      // the first. The number now replaces the opcode byte, as it has no byte of its own.
      for (uint8_t opcode : opcodes) {
        if (trap_number(opcode) == value) bytes[0] = opcode;
      }
    }
    // The high byte goes first, so 0xFCAC is stored as FC AC. A negative value keeps its two's
    // complement bits: -2 becomes FF FE.
    if (slot_byte_count(slot) == 2) bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    if (slot_byte_count(slot) >= 1) bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  }
  if (info.relative) {
    // Nothing has been emitted yet, so location() is still the address of this instruction and
    // adding its length gives the base for the jump.
    const int64_t next_address = state.location() + instruction_length(info);
    bytes.push_back(jump_offset(state, operands.back(), next_address));
  }
  state.emit(bytes, mnemonic.column);
}

}  // namespace vantor::tms7
