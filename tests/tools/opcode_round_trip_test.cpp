// Every implemented opcode, written in the assembler's syntax with distinct
// operand values: it assembles to the opcode and its operand bytes in the
// instruction set's order, and disassembles back to the same text.
#include <gtest/gtest.h>

#include "assembly_helpers.h"
#include "core/opcode_table.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/numbers.h"

namespace vantor::tms7 {
namespace {

struct FormCase {
  Operands form;
  const char* text;
  std::vector<uint8_t> bytes;  // operand bytes, before any jump offset
};

// Source before destination; 16-bit values high byte first; MOVD's value
// before its register.
const FormCase form_cases[] = {
    {Operands::none, "", {}},
    {Operands::a, "A", {}},
    {Operands::b, "B", {}},
    {Operands::reg, "R5", {5}},
    {Operands::st, "ST", {}},
    {Operands::reg_a, "R6,A", {6}},
    {Operands::imm_a, "%>5A,A", {0x5A}},
    {Operands::reg_b, "R7,B", {7}},
    {Operands::reg_reg, "R3,R4", {3, 4}},
    {Operands::imm_b, "%>5B,B", {0x5B}},
    {Operands::b_a, "B,A", {}},
    {Operands::imm_reg, "%>7E,R9", {0x7E, 9}},
    {Operands::a_b, "A,B", {}},
    {Operands::a_reg, "A,R10", {10}},
    {Operands::b_reg, "B,R11", {11}},
    {Operands::port_a, "P46,A", {46}},
    {Operands::port_b, "P47,B", {47}},
    {Operands::a_port, "A,P200", {200}},
    {Operands::b_port, "B,P201", {201}},
    {Operands::imm_port, "%>C3,P33", {0xC3, 33}},
    {Operands::imm16_reg, "%>1234,R21", {0x12, 0x34, 21}},
    {Operands::imm16_b_reg, "%>5678(B),R22", {0x56, 0x78, 22}},
    {Operands::direct, "@>9ABC", {0x9A, 0xBC}},
    {Operands::indirect, "*R23", {23}},
    {Operands::indexed, "@>DEF0(B)", {0xDE, 0xF0}},
};

const FormCase& case_for(Operands form) {
  for (const FormCase& c : form_cases) {
    if (c.form == form) return c;
  }
  static const FormCase trap{Operands::trap, "", {}};
  return trap;
}

TEST(OpcodeRoundTrip, EveryImplementedOpcodeAssemblesAndDisassemblesToItself) {
  constexpr uint16_t ORIGIN = 0x4000;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OpcodeInfo& info = opcode_table()[opcode];
    if (!info.mnemonic) continue;
    const FormCase& form = case_for(info.operands);
    std::string operands = info.operands == Operands::trap ? std::to_string(0xFF - opcode) : form.text;
    std::vector<uint8_t> expected{static_cast<uint8_t>(opcode)};
    for (uint8_t byte : form.bytes) expected.push_back(byte);
    if (info.relative) {
      // Five bytes back from the end of the instruction: offset 0xFB, last.
      const uint32_t target = ORIGIN + static_cast<uint32_t>(expected.size()) + 1 - 5;
      if (!operands.empty()) operands += ',';
      operands += hex16(target);
      expected.push_back(0xFB);
    }
    const std::string text = std::string(info.mnemonic) + (operands.empty() ? "" : " ") + operands;
    SCOPED_TRACE(text);

    const AssemblyResult result = assemble_text("        ORG >4000\n        " + text + "\n");
    ASSERT_TRUE(result.ok()) << error_text(result);
    EXPECT_EQ(placed_bytes(result), expected);

    const std::vector<DisassembledLine> lines = disassemble(expected, ORIGIN);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mnemonic + (lines[0].operands.empty() ? "" : " ") + lines[0].operands, text);
  }
}

}  // namespace
}  // namespace vantor::tms7
