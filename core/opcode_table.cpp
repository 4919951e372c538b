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

}  // namespace

const std::array<OpcodeInfo, 256>& opcode_table() { return table; }

}  // namespace vantor
