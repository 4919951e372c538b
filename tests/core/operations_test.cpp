// Results, flags and cycles of the arithmetic, decimal, shift and counting
// operations, each run as one hand-assembled instruction at 0x1000.
#include <gtest/gtest.h>

#include "tests/core/cpu_rig.h"

namespace vantor::test {
namespace {

struct Regs {
  uint8_t a, b, r4, r5;
  int32_t st;
};

struct OperationCase {
  const char* name;
  std::vector<uint8_t> code;
  Regs before;
  Regs after;
  uint16_t pc_after;
  int32_t cycles;
};

const OperationCase operation_cases[] = {
    // ADD %1,A / ADC %0,A / SUB %1,A / SBB %0,A.  I and bits 3-0 survive.
    {"add wraps to zero", {0x28, 0x01}, {0xFF, 0, 0, 0, I | 0x0F}, {0x00, 0, 0, 0, I | 0x0F | C | Z}, 0x1002, 7},
    {"adc adds the carry", {0x29, 0x00}, {0xFF, 0, 0, 0, C}, {0x00, 0, 0, 0, C | Z}, 0x1002, 7},
    {"sub borrows", {0x2A, 0x01}, {0x00, 0, 0, 0, C | Z}, {0xFF, 0, 0, 0, N}, 0x1002, 7},
    {"sbb takes the borrow", {0x2B, 0x00}, {0x00, 0, 0, 0, 0}, {0xFF, 0, 0, 0, N}, 0x1002, 7},
    {"sbb without borrow", {0x2B, 0x01}, {0x05, 0, 0, 0, C}, {0x04, 0, 0, 0, C}, 0x1002, 7},
    // CMP %7,A stores nothing.
    {"cmp below", {0x2D, 0x07}, {0x05, 0, 0, 0, 0}, {0x05, 0, 0, 0, N}, 0x1002, 7},
    {"cmp equal", {0x2D, 0x05}, {0x05, 0, 0, 0, N}, {0x05, 0, 0, 0, C | Z}, 0x1002, 7},
    // DAC / DSB %n,A.
    {"dac carries out", {0x2E, 0x01}, {0x99, 0, 0, 0, 0}, {0x00, 0, 0, 0, C | Z}, 0x1002, 9},
    {"dac digit carry", {0x2E, 0x38}, {0x45, 0, 0, 0, 0}, {0x83, 0, 0, 0, N}, 0x1002, 9},
    {"dac adds C", {0x2E, 0x00}, {0x09, 0, 0, 0, C}, {0x10, 0, 0, 0, 0}, 0x1002, 9},
    {"dsb digit borrow", {0x2F, 0x17}, {0x42, 0, 0, 0, C}, {0x25, 0, 0, 0, C}, 0x1002, 9},
    {"dsb borrows out", {0x2F, 0x01}, {0x00, 0, 0, 0, C}, {0x99, 0, 0, 0, N}, 0x1002, 9},
    // MPY %n,A and MPY R4,R5: the product goes to A:B, Z from A only.
    {"mpy high byte zero", {0x2C, 0x0F}, {0x0F, 0, 0, 0, C}, {0x00, 0xE1, 0, 0, Z}, 0x1002, 46},
    {"mpy carries into A", {0x2C, 0x10}, {0x10, 0, 0, 0, Z}, {0x01, 0x00, 0, 0, 0}, 0x1002, 46},
    {"mpy of registers keeps them", {0x4C, 0x04, 0x05}, {0, 0, 0xFF, 0xFF, 0}, {0xFE, 0x01, 0xFF, 0xFF, N}, 0x1003, 49},
    // DECD R5 on the pair R4:R5.
    {"decd from 0000", {0xDB, 0x05}, {0, 0, 0x00, 0x00, C}, {0, 0, 0xFF, 0xFF, N}, 0x1002, 11},
    {"decd 0100 sets Z", {0xDB, 0x05}, {0, 0, 0x01, 0x00, 0}, {0, 0, 0x00, 0xFF, C | Z}, 0x1002, 11},
    {"decd low byte only", {0xDB, 0x05}, {0, 0, 0x80, 0x01, 0}, {0, 0, 0x80, 0x00, C | N}, 0x1002, 11},
    // INC A / DEC A / INC R4.
    {"inc wraps", {0xB3}, {0xFF, 0, 0, 0, 0}, {0x00, 0, 0, 0, C | Z}, 0x1001, 5},
    {"inc register", {0xD3, 0x04}, {0, 0, 0x7F, 0, C}, {0, 0, 0x80, 0, N}, 0x1002, 7},
    {"dec wraps", {0xB2}, {0x00, 0, 0, 0, C}, {0xFF, 0, 0, 0, N}, 0x1001, 5},
    {"dec to zero", {0xB2}, {0x01, 0, 0, 0, 0}, {0x00, 0, 0, 0, C | Z}, 0x1001, 5},
    // Rotations of A.
    {"rlc through carry", {0xBF}, {0x80, 0, 0, 0, C}, {0x01, 0, 0, 0, C}, 0x1001, 5},
    {"rl", {0xBE}, {0x81, 0, 0, 0, 0}, {0x03, 0, 0, 0, C}, 0x1001, 5},
    {"rr", {0xBC}, {0x01, 0, 0, 0, 0}, {0x80, 0, 0, 0, C | N}, 0x1001, 5},
    {"rrc through carry", {0xBD}, {0x01, 0, 0, 0, 0}, {0x00, 0, 0, 0, C | Z}, 0x1001, 5},
    // DJNZ A,+0x10 leaves the flags alone.
    {"djnz falls through at 1", {0xBA, 0x10}, {0x01, 0, 0, 0, N}, {0x00, 0, 0, 0, N}, 0x1002, 7},
    {"djnz jumps from 0", {0xBA, 0x10}, {0x00, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}, 0x1012, 9},
    // BTJO %n,A,+0x10 and BTJZ %n,A,+0x10.
    {"btjo no common bit", {0x26, 0xF0, 0x10}, {0x0F, 0, 0, 0, C | N}, {0x0F, 0, 0, 0, Z}, 0x1003, 9},
    {"btjo common bit", {0x26, 0x18, 0x10}, {0x0F, 0, 0, 0, 0}, {0x0F, 0, 0, 0, 0}, 0x1013, 11},
    {"btjz bit clear", {0x27, 0x80, 0x10}, {0x0F, 0, 0, 0, 0}, {0x0F, 0, 0, 0, N}, 0x1013, 11},
    // XCHB A: flags from the old B.
    {"xchb a", {0xB6}, {0x5A, 0x00, 0, 0, C}, {0x00, 0x5A, 0, 0, Z}, 0x1001, 6},
    {"xchb b changes nothing", {0xC6}, {0x5A, 0x80, 0, 0, 0}, {0x5A, 0x80, 0, 0, N}, 0x1001, 6},
    // Logic and moves use the data rule.
    {"and to zero", {0x23, 0x0F}, {0xF0, 0, 0, 0, C}, {0x00, 0, 0, 0, Z}, 0x1002, 7},
    {"xor", {0x65}, {0x0F, 0xFF, 0, 0, C}, {0xF0, 0xFF, 0, 0, N}, 0x1001, 5},
    {"mov a,r", {0xD0, 0x04}, {0x80, 0, 0, 0, C}, {0x80, 0, 0x80, 0, N}, 0x1002, 8},
    {"tsta clears carry", {0xB0}, {0x00, 0, 0, 0, C}, {0x00, 0, 0, 0, Z}, 0x1001, 6},
};

TEST(Operations, ResultsFlagsAndCycles) {
  for (const OperationCase& c : operation_cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    CpuState& cpu = rig.m.cpu;
    rig.load(0x1000, c.code);
    cpu.registers[0] = c.before.a;
    cpu.registers[1] = c.before.b;
    cpu.registers[4] = c.before.r4;
    cpu.registers[5] = c.before.r5;
    cpu.st = c.before.st;

    EXPECT_EQ(rig.step(), c.cycles);
    EXPECT_EQ(cpu.registers[0], c.after.a);
    EXPECT_EQ(cpu.registers[1], c.after.b);
    EXPECT_EQ(cpu.registers[4], c.after.r4);
    EXPECT_EQ(cpu.registers[5], c.after.r5);
    EXPECT_EQ(cpu.st, c.after.st);
    EXPECT_EQ(cpu.pc, c.pc_after);
  }
}

}  // namespace
}  // namespace vantor::test
