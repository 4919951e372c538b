#include "core/opcode_table.h"

#include "core/opcode_map.h"

namespace vantor {

namespace {

using O = Operands;

constexpr const std::array<OpcodeInfo, 256>& table = OPCODE_MAP;

constexpr int count_implemented() {
  int n = 0;
  for (const auto& e : table) n += e.mnemonic != nullptr;
  return n;
}
static_assert(count_implemented() == 226, "the CPU implements 226 opcodes");

constexpr bool is_port_form(Operands form) {
  return form == O::port_a || form == O::port_b || form == O::a_port || form == O::b_port ||
         form == O::imm_port;
}
constexpr bool is_memory_form(Operands form) {
  return form == O::direct || form == O::indirect || form == O::indexed;
}

// The effects agree with the operand forms and jump offsets: the run loop
// relies on them to know what it must look at after an instruction.
constexpr bool effects_agree_with_forms() {
  for (const OpcodeInfo& e : table) {
    if (e.mnemonic == nullptr) {
      if (e.effects != 0) return false;
      continue;
    }
    // Exactly the port forms reach a port operand, and each at least reads
    // or writes it.
    if (is_port_form(e.operands) != ((e.effects & PORT_FORM) != 0)) return false;
    // Every memory-operand form reads the byte at its address; no port form
    // reaches memory that way.
    if (is_memory_form(e.operands) && (e.effects & READS_MEMORY) == 0) return false;
    if (is_port_form(e.operands) && (e.effects & (READS_MEMORY | WRITES_MEMORY)) != 0) return false;
    // Only a reading instruction writes back what it read.
    if ((e.effects & WRITES_MEMORY) && (e.effects & READS_MEMORY) == 0) return false;
    // An offset byte is there to jump with; a taken jump costs more.
    if (e.relative && (e.effects & CONTROL) == 0) return false;
    if (e.taken_extra != 0 && !e.relative) return false;
  }
  return true;
}
static_assert(effects_agree_with_forms(), "an opcode's effects disagree with its operand form");

}  // namespace

const std::array<OpcodeInfo, 256>& opcode_table() { return table; }

}  // namespace vantor
