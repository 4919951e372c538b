// Addressing, the stack, register wrap-around and the control instructions,
// each shown by a few hand-assembled bytes.
#include <gtest/gtest.h>

#include "tests/core/cpu_rig.h"
#include "video/video_processor.h"

namespace vantor::test {
namespace {

// EINT turns on all four high status bits, carry among them, so no compare or arithmetic is needed
// before JC. The jump counts from the byte after it: 0x1003 + 0x10 = 0x1013.
TEST(Cpu, EintSetsCarrySoJcJumps) {
  CpuRig rig;
  rig.load(0x1000, {0x05, 0xE3, 0x10});  // EINT; JC +0x10
  EXPECT_EQ(rig.step(), 5);
  EXPECT_EQ(rig.m.cpu.st, 0xF0);
  EXPECT_EQ(rig.step(), 7);
  EXPECT_EQ(rig.m.cpu.pc, 0x1013);
}

// The low nibble has to survive each of these. EINT sets the high nibble (0x03 to 0xF3) and DINT
// clears it (0xFF to 0x0F). SETC sets C and Z, clears N and keeps I, so 0x5F becomes 0xBF.
TEST(Cpu, StatusInstructions) {
  struct Case {
    const char* name;
    uint8_t opcode;
    int32_t st_before;
    int32_t st_after;
  };
  const Case cases[] = {
      {"EINT", 0x05, 0x03, 0xF3},
      {"DINT", 0x06, 0xFF, 0x0F},
      {"SETC keeps I and the low bits", 0x07, 0x5F, 0xBF},
      {"NOP", 0x00, 0x5A, 0x5A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    rig.load(0x1000, {c.opcode});
    rig.m.cpu.st = c.st_before;
    rig.step();
    EXPECT_EQ(rig.m.cpu.st, c.st_after);
  }
}

// A pair is named by its low register, so this copies R3:R4 to R4:R5. The high byte is stored in
// R4 before the low byte is read from there, so R5 receives 0x12 instead of 0x34. Reading both
// source bytes first would break this.
TEST(Cpu, MovdOverlappingPairsCopiesTheHighByteTwice) {
  CpuRig rig;
  uint8_t* r = rig.m.cpu.registers;
  r[3] = 0x12;
  r[4] = 0x34;
  r[5] = 0x56;
  rig.load(0x1000, {0x98, 0x04, 0x05});  // MOVD R4,R5
  EXPECT_EQ(rig.step(), 14);
  EXPECT_EQ(r[3], 0x12);
  EXPECT_EQ(r[4], 0x12);
  EXPECT_EQ(r[5], 0x12);
}

TEST(Cpu, MovdForms) {
  CpuRig rig;
  uint8_t* r = rig.m.cpu.registers;
  r[1] = 0x20;  // B
  // B is added to the immediate word itself and no memory is read: 0x12F0 + 0x20 = 0x1310, split
  // over R8 and R9.
  rig.load(0x1000, {0xA8, 0x12, 0xF0, 0x09});  // MOVD %>12F0(B),R9
  EXPECT_EQ(rig.step(), 17);
  EXPECT_EQ(r[8], 0x13);
  EXPECT_EQ(r[9], 0x10);
  // MOVD %>8034,R0: pair 0 is R127:R0; flags from the high byte.
  rig.load(0x1000, {0x88, 0x80, 0x34, 0x00});
  EXPECT_EQ(rig.step(), 15);
  EXPECT_EQ(r[127], 0x80);
  EXPECT_EQ(r[0], 0x34);
  EXPECT_EQ(rig.m.cpu.st, N);
}

// The high byte of a pair sits one register below the named one, modulo 128. For R0 that is R127,
// which gives the address 0x2010.
TEST(Cpu, IndirectThroughPairZeroUsesR127) {
  CpuRig rig;
  rig.m.cpu.registers[127] = 0x20;
  rig.m.cpu.registers[0] = 0x10;
  rig.memory[0x2010] = 0x77;
  rig.load(0x1000, {0x9A, 0x00});  // LDA *R0
  EXPECT_EQ(rig.step(), 10);
  EXPECT_EQ(rig.m.cpu.registers[0], 0x77);
}

// Only the low seven bits of a register operand count: 0x85 selects R5 and 0xFF selects R127.
TEST(Cpu, RegisterNumbersWrapAt128) {
  struct Case {
    uint8_t number;
    int32_t register_index;
  };
  for (const Case c : {Case{0x85, 5}, Case{0x80, 0}, Case{0xFF, 127}, Case{0x81, 1}}) {
    SCOPED_TRACE(c.number);
    CpuRig rig;
    rig.load(0x1000, {0x72, 0x42, c.number});  // MOV %0x42,Rn
    rig.step();
    EXPECT_EQ(rig.m.cpu.registers[c.register_index], 0x42);
  }
}

// The pointer keeps its full value, and only the register index derived from it wraps. Push
// increments first, so from 127 the pointer becomes 128 and the byte lands in register 0. Pop
// reads first and then decrements, so from 0 it reads A and leaves -1. STSP then puts the low byte
// in B, as 0x80 and 0xFF.
TEST(Cpu, StackPointerIsNeverWrappedWhenStored) {
  struct Case {
    const char* name;
    int32_t sp_before;
    uint8_t opcode;  // PUSH A or POP A, then STSP
    int32_t sp_after;
    uint8_t a_after;
    uint8_t b_after;
  };
  const Case cases[] = {
      {"push at 127 lands in A", 127, 0xB8, 128, 0x33, 0x80},
      {"pop at 0 reads A", 0, 0xB9, -1, 0x33, 0xFF},
      {"push from 255", 255, 0xB8, 256, 0x33, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    rig.m.cpu.registers[0] = 0x33;
    rig.m.cpu.sp = c.sp_before;
    rig.load(0x1000, {c.opcode, 0x09});
    EXPECT_EQ(rig.step(), 6);
    EXPECT_EQ(rig.m.cpu.sp, c.sp_after);
    EXPECT_EQ(rig.step(), 6);
    EXPECT_EQ(rig.m.cpu.registers[0], c.a_after);
    EXPECT_EQ(rig.m.cpu.registers[1], c.b_after);
  }
}

TEST(Cpu, PushAndPopStatusAndLdsp) {
  CpuRig rig;
  CpuState& cpu = rig.m.cpu;
  cpu.st = 0xA5;
  // 0xC8 is 200, beyond the last register, to show that LDSP takes B as it is.
  cpu.registers[1] = 0xC8;
  rig.load(0x1000, {0x0E, 0x06, 0x08, 0x0D});  // PUSH ST; DINT; POP ST; LDSP
  rig.step();
  EXPECT_EQ(cpu.registers[2], 0xA5);
  // DINT changes the status between the push and the pop, so the 0xA5 seen afterwards can only
  // come from the stack.
  rig.step();
  rig.step();
  EXPECT_EQ(cpu.st, 0xA5);
  EXPECT_EQ(cpu.sp, 1);
  rig.step();
  EXPECT_EQ(cpu.sp, 200);
  EXPECT_EQ(cpu.st, 0xA5);
}

TEST(Cpu, PcWrapsAtTheTopOfMemory) {
  CpuRig rig;
  rig.m.cpu.registers[0] = 0x5C;
  // The operand fetch wraps to 0x0000, where this bus has the registers, so the immediate byte is
  // whatever A holds.
  rig.load(0xFFFF, {0x52});  // MOV %n,B; n comes from 0x0000, which is A
  EXPECT_EQ(rig.step(), 7);
  EXPECT_EQ(rig.m.cpu.registers[1], 0x5C);
  EXPECT_EQ(rig.m.cpu.pc, 0x0001);
}

// Offsets are signed and count from the end of the whole instruction, modulo 64 KB. At 0x1000,
// 0xFE gives 0x1002 - 2 = 0x1000. In the last case the instruction is four bytes long: 0x1004 - 16
// = 0x0FF4.
TEST(Cpu, RelativeJumps) {
  struct Case {
    const char* name;
    uint16_t at;
    std::vector<uint8_t> code;
    uint16_t target;
  };
  const Case cases[] = {
      {"offset FE returns to the opcode", 0x1000, {0xE0, 0xFE}, 0x1000},
      {"forward past the top wraps", 0xFFF0, {0xE0, 0x20}, 0x0012},
      {"backward by 128", 0x0200, {0xE0, 0x80}, 0x0182},
      {"three-byte jump measures from its end", 0x1000, {0x76, 0x01, 0x05, 0xF0}, 0x0FF4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    // Bit 0 of R5 must be set for the bit-test jump in the last case to be taken.
    rig.m.cpu.registers[5] = 0x01;
    rig.load(c.at, c.code);
    rig.step();
    EXPECT_EQ(rig.m.cpu.pc, c.target);
  }
}

TEST(Cpu, CallTrapAndReturn) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t target;
    // Zero marks a form that pushes nothing, and the stack checks are skipped for it.
    uint16_t return_address;
    int32_t cycles;
  };
  const Case cases[] = {
      {"CALL @nnnn", {0x8E, 0x30, 0x00}, 0x3000, 0x1003, 14},
      {"CALL *R5", {0x9E, 0x05}, 0x3456, 0x1002, 13},
      {"CALL @nnnn(B)", {0xAE, 0x2F, 0xF0}, 0x3000, 0x1003, 16},
      {"BR @nnnn(B)", {0xAC, 0x2F, 0xF0}, 0x3000, 0, 12},
      {"TRAP 0 through the reset vector", {0xFF}, 0x4000, 0x1001, 14},
      {"TRAP 3 through the INT3 vector", {0xFC}, 0x4400, 0x1001, 14},
      {"TRAP 23 through FFD0", {0xE8}, 0x4800, 0x1001, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    CpuState& cpu = rig.m.cpu;
    // B is the index for the (B) forms: 0x2FF0 + 0x10 = 0x3000. R4:R5 below holds 0x3456 for CALL
    // *R5.
    cpu.registers[1] = 0x10;
    cpu.registers[4] = 0x34;
    cpu.registers[5] = 0x56;
    cpu.st = 0x5A;
    // TRAP n has opcode 0xFF - n and takes its vector, high byte first, from 0xFFFE - 2n. For n =
    // 23 that is opcode 0xE8 and address 0xFFD0.
    rig.set_vector(0xFFFE, 0x4000);
    rig.set_vector(0xFFF8, 0x4400);
    rig.set_vector(0xFFD0, 0x4800);
    rig.load(0x1000, c.code);
    EXPECT_EQ(rig.step(), c.cycles);
    EXPECT_EQ(cpu.pc, c.target);
    EXPECT_EQ(cpu.st, 0x5A);
    if (c.return_address != 0) {
      // The stack starts at 1, so the two bytes of the return address go to R2 and R3, high byte
      // first. A trap pushes no status, unlike an interrupt.
      EXPECT_EQ(cpu.sp, 3);
      EXPECT_EQ(cpu.registers[2], c.return_address >> 8);
      EXPECT_EQ(cpu.registers[3], c.return_address & 0xFF);
    }
  }
}

// RETS looks at the byte it returns to. If that is 0x01, the IDLE opcode, execution goes on one
// byte later, at 0x1004 instead of 0x1003; the cycle count is 7 either way.
TEST(Cpu, RetsStepsOverAnIdleAtTheReturnAddress) {
  for (const uint8_t byte_at_return : {uint8_t{0x01}, uint8_t{0x00}}) {
    SCOPED_TRACE(byte_at_return);
    CpuRig rig;
    rig.load(0x3000, {0x0A});  // RETS
    // This load has to come second, because each load also moves pc to its own address.
    rig.load(0x1000, {0x8E, 0x30, 0x00, byte_at_return});  // CALL @3000
    rig.step();
    EXPECT_EQ(rig.step(), 7);
    EXPECT_EQ(rig.m.cpu.pc, byte_at_return == 0x01 ? 0x1004 : 0x1003);
    EXPECT_EQ(rig.m.cpu.sp, 1);
  }
}

// IDLE leaves pc on its own opcode, so each step runs it again until an interrupt is taken. The
// interrupt pushes that same address, and RETI has to move past the IDLE there, or the program
// would go straight back to waiting.
TEST(Cpu, IdleRepeatsUntilAnInterruptAndRetiResumesAfterIt) {
  CpuRig rig;
  CpuState& cpu = rig.m.cpu;
  rig.set_vector(0xFFFC, 0x2000);
  rig.load(0x2000, {0x0B});        // RETI
  rig.load(0x1000, {0x01, 0x00});  // IDLE; NOP

  EXPECT_EQ(rig.step(), 6);
  EXPECT_EQ(cpu.pc, 0x1000);
  EXPECT_FALSE(check_interrupts(rig.m));
  EXPECT_EQ(rig.step(), 6);
  EXPECT_EQ(cpu.pc, 0x1000);

  cpu.st = I;
  rig.m.peripheral.ports[0] = 0x03;
  ASSERT_TRUE(check_interrupts(rig.m));
  EXPECT_EQ(cpu.registers[3], 0x10);  // pushed pc is the IDLE opcode's
  EXPECT_EQ(cpu.registers[4], 0x00);
  EXPECT_EQ(rig.step(), 9);
  EXPECT_EQ(cpu.pc, 0x1001);
  EXPECT_EQ(cpu.st, I);
  EXPECT_EQ(cpu.sp, 1);
}

// Memory operands are read once in every form, even where the byte is not
// used; port operations touch the port as their kind requires.
TEST(Cpu, BusTrafficAtPortAddresses) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<BusAccess> port_traffic;
  };
  const Case cases[] = {
      {"STA @0124", {0x8B, 0x01, 0x24}, {{'r', 0x124, 0x0F}, {'w', 0x124, 0x3C}}},
      {"STA *R5", {0x9B, 0x05}, {{'r', 0x124, 0x0F}, {'w', 0x124, 0x3C}}},
      {"BR @0124", {0x8C, 0x01, 0x24}, {{'r', 0x124, 0x0F}}},
      {"CALL @0120(B)", {0xAE, 0x01, 0x20}, {{'r', 0x124, 0x0F}}},
      {"LDA @0124", {0x8A, 0x01, 0x24}, {{'r', 0x124, 0x0F}}},
      {"MOVP A,P36 only writes", {0x82, 0x24}, {{'w', 0x124, 0x3C}}},
      {"MOVP P36,B only reads", {0x91, 0x24}, {{'r', 0x124, 0x0F}}},
      {"ANDP A,P36 reads then writes", {0x83, 0x24}, {{'r', 0x124, 0x0F}, {'w', 0x124, 0x0C}}},
      {"XORP %FF,P36", {0xA5, 0xFF, 0x24}, {{'r', 0x124, 0x0F}, {'w', 0x124, 0xF0}}},
      {"BTJZP B,P36 only reads", {0x97, 0x24, 0x00}, {{'r', 0x124, 0x0F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    // A and B serve as data and as index. With B = 4, 0x0120(B) reaches 0x0124, which is P36, and
    // R4:R5 holds the same address for STA *R5. ANDP then writes 0x0F AND 0x3C = 0x0C.
    rig.m.cpu.registers[0] = 0x3C;  // A
    rig.m.cpu.registers[1] = 0x04;  // B
    rig.m.cpu.registers[4] = 0x01;
    rig.m.cpu.registers[5] = 0x24;
    rig.m.peripheral.ports[36] = 0x0F;
    rig.load(0x1000, c.code);
    rig.step();
    // The range leaves out code fetches and stack pushes, which are logged too. Order counts in
    // the comparison, so a read after the write would fail.
    EXPECT_EQ(rig.accesses_between(0x0100, 0x01FF), c.port_traffic);
  }
}

// The VRAM load opcodes put the video processor's data-port byte in A,
// whichever row they are in, and touch nothing else.
TEST(Cpu, VramLoadFillsAOnly) {
  for (const std::vector<uint8_t>& code : std::vector<std::vector<uint8_t>>{{0xB7}, {0xC7}, {0xD7, 0x05}}) {
    SCOPED_TRACE(code[0]);
    // The expected byte is read on a second machine, so that finding it does not disturb the one
    // under test.
    TestHost twin_host;
    auto twin = make_machine(twin_host);
    set_lookahead(*twin);
    const uint8_t expected = video_data_read(*twin);

    CpuRig rig;
    CpuState& cpu = rig.m.cpu;
    // Starting A at the complement guarantees that it differs from the expected byte, so an
    // instruction that left A alone would fail.
    cpu.registers[0] = static_cast<uint8_t>(~expected);
    cpu.registers[1] = 0x66;
    cpu.registers[5] = 0x55;
    cpu.st = C | I;
    rig.load(0x1000, code);
    EXPECT_EQ(rig.step(), 5);
    // The 0xD7 form has an operand byte, which must be stepped over even though the R5 it names
    // stays unchanged.
    EXPECT_EQ(cpu.pc, static_cast<uint16_t>(0x1000 + code.size()));
    EXPECT_EQ(cpu.registers[0], expected);
    EXPECT_EQ(cpu.registers[1], 0x66);
    EXPECT_EQ(cpu.registers[5], 0x55);
    EXPECT_EQ(cpu.st & ~(N | Z), I);
    EXPECT_EQ(rig.m.peripheral.ports[36], 0);
  }
}

}  // namespace
}  // namespace vantor::test
