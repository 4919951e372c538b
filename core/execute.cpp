// The dispatch table and execute_instruction.  The table is derived from
// the opcode table: each entry's mnemonic and operand form choose the
// handler, and its cycle counts are copied, so the CPU cannot disagree with
// the assembler and disassembler that read the same data.
#include <array>

#include "core/cpu.h"
#include "core/handler_choice.h"

namespace vantor {

namespace {

constexpr std::array<Dispatch, 256> build_dispatch_table() {
  std::array<Dispatch, 256> table{};
  for (int32_t opcode = 0; opcode < 256; ++opcode) table[opcode] = dispatch_entry(opcode);
  return table;
}

}  // namespace

constexpr std::array<Dispatch, 256> dispatch_table = build_dispatch_table();
int32_t execute_through_bus(Machine& m) {
  Core c = Core::of(m);
  const Dispatch& d = dispatch_table[fetch_byte(c)];
  const int32_t result = d.through_bus(c, d, nullptr);
  settle(c);
  return finish_instruction(m.cpu, result);
}

// Called from outside the run loop, after whatever the caller may have
// changed: the fetch window is checked first.
int32_t execute_instruction(Machine& m) {
  check_fetch_window(m);
  return execute_one(m);
}

}  // namespace vantor
