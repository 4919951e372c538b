#include <gtest/gtest.h>

#include "core/handlers.h"
#include "core/opcode_table.h"

namespace vantor {
namespace {

TEST(OpcodeTable, ThirtyOpcodesAreUnimplemented) {
  const int expected[] = {0x02, 0x03, 0x04, 0x0C, 0x0F, 0x10, 0x11, 0x20, 0x21, 0x30,
                          0x31, 0x40, 0x41, 0x50, 0x51, 0x60, 0x61, 0x70, 0x71, 0x81,
                          0x89, 0x8F, 0x90, 0x99, 0x9F, 0xA0, 0xA1, 0xA9, 0xAF, 0xB1};
  std::vector<int> found;
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (opcode_table()[opcode].mnemonic == nullptr) found.push_back(opcode);
  }
  EXPECT_EQ(found, std::vector<int>(std::begin(expected), std::end(expected)));
}

// The dispatch table is built from the opcode table at compile time: every
// implemented opcode gets a handler for each operand source, its cycles
// and its length, and every other the unimplemented entry.
TEST(DispatchTable, FollowsTheOpcodeTable) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OpcodeInfo& info = opcode_table()[opcode];
    const Dispatch& d = dispatch_table[opcode];
    const bool implemented = info.mnemonic != nullptr;
    EXPECT_EQ(d.implemented, implemented) << opcode;
    EXPECT_EQ(d.opcode, opcode);
    EXPECT_EQ(d.length, instruction_length(info)) << opcode;
    EXPECT_NE(d.in_window, nullptr) << opcode;
    EXPECT_NE(d.through_bus, nullptr) << opcode;
    EXPECT_EQ(d.in_window == op_unimplemented, !implemented) << opcode;
    EXPECT_EQ(d.cycles, implemented ? info.cycles : 0) << opcode;
  }
}

}  // namespace
}  // namespace vantor
