// The debugger's texts: the registers line, memory rows, the disassembly
// with symbols, and the symbol file.
#include "debug/views.h"

#include <gtest/gtest.h>

#include "tests/debug/debug_rig.h"

namespace vantor::test {
namespace {

// Compares the debugger's text output with exact strings, so spacing and digit counts matter too.
// Two tests assemble a small program in a DebugRig and format its machine's state and code; the
// last loads symbol text directly and resolves numbers through it.
TEST(ViewsTest, RegistersLineAndRows) {
  DebugRig rig("        ORG >F800\nSTART   NOP\n        ORG >FFFE\n        DATA START\n");
  rig.m.cpu.pc = 0xF812;
  rig.m.cpu.sp = 0x105;  // the register is sp AND >FF as shown
  rig.m.cpu.st = 0x90;
  rig.m.cpu.registers[0] = 0xAB;
  rig.m.cpu.registers[1] = 0x0C;
  EXPECT_EQ(debug::registers_line(rig.m), "pc=F812 sp=05 st=90 a=AB b=0C");
  EXPECT_EQ(debug::flags_line(0x90), "C=1 N=0 Z=0 I=1");
  // Registers 0 to 2 reappear as the first bytes at address >0000. Asking for 18 bytes gives a
  // full row of 16 and a short one of 2.
  rig.m.cpu.registers[2] = 0x7E;
  const std::vector<std::string> rows = debug::memory_rows(rig.m, 0x0000, 18);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "0000: AB 0C 7E 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(rows[1], "0010: 00 00");
}

TEST(ViewsTest, DisassemblyNamesAddressesBySymbols) {
  DebugRig rig(
      "        ORG >F800\n"
      "START   CALL @ROUTINE\n"
      "        JMP START\n"
      "        MOV %>F8,A\n"
      "ROUTINE RETS\n"
      "        ORG >FFFE\n"
      "        DATA START\n");
  struct Case {
    uint16_t address;
    const char* line;
  };
  // The JMP offset >FB is -5, counted from the next instruction: >F805 - 5 = >F800, shown as
  // START. A symbol after the semicolon names the line's own address.
  const Case cases[] = {
      {0xF800, "F800: 8E F8 07     CALL  @ROUTINE  ; START"},
      {0xF803, "F803: E0 FB        JMP   START"},
      {0xF805, "F805: 22 F8        MOV   %>F8,A"},
      {0xF807, "F807: 0A           RETS  ; ROUTINE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(debug::disassembly_line(rig.m, c.address, rig.symbols), c.line);
  }
}

TEST(ViewsTest, SymbolFileLinesAndNumbers) {
  debug::Symbols symbols;
  std::string error;
  ASSERT_TRUE(symbols.load_text("START EQU >F800\nLINK EQU P48\nCOUNT EQU R5\nNEG EQU -3\n",
                                "a.sym", error))
      << error;
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  // Bare digits are decimal, so "1F" fails without a hex prefix. P48 and R5 yield just their
  // numbers.
  const Case cases[] = {
      {">1F", true, 31},       {"0x1f", true, 31}, {"31", true, 31},     {"START", true, 0xF800},
      {"start", true, 0xF800}, {"LINK", true, 48}, {"COUNT", true, 5},   {"NEG", true, -3},
      {"1F", false, 0},        {"", false, 0},     {"NOSUCH", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    std::string message;
    EXPECT_EQ(debug::parse_number(c.text, symbols, value, message), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_FALSE(symbols.load_text("START = 5\n", "b.sym", error));
  EXPECT_EQ(error, "b.sym:1: expected a line NAME EQU value, found 'START = 5'");
}

}  // namespace
}  // namespace vantor::test
