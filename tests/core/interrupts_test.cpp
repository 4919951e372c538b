// Taking interrupts, the IOCNT0 write rule and CPU reset.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/cpu_rig.h"

namespace vantor::test {
namespace {

// The three addresses differ and none is 0, so pc alone shows which interrupt was taken, and 0 is
// free to mean none in the case table.
constexpr uint16_t INT1_HANDLER = 0x2000, INT2_HANDLER = 0x3000, INT3_HANDLER = 0x4000;

// Each vector lies two bytes below the one before it; the reset vector sits just above them at
// 0xFFFE.
void install_vectors(CpuRig& rig) {
  rig.set_vector(0xFFFC, INT1_HANDLER);
  rig.set_vector(0xFFFA, INT2_HANDLER);
  rig.set_vector(0xFFF8, INT3_HANDLER);
}

TEST(Interrupts, PriorityAndEnables) {
  struct Case {
    const char* name;
    int32_t st;
    uint8_t p0_before;
    uint16_t handler;  // 0: nothing taken
    uint8_t p0_after;
  };
  // In port 0, bits 0, 2 and 4 enable INT1 to INT3, and bits 1, 3 and 5 are their flags. Taking an
  // interrupt clears its own flag only: with 0x3C both INT2 and INT3 are ready, INT2 wins and bit
  // 3 goes, leaving 0x34.
  const Case cases[] = {
      {"I clear takes nothing", 0xEF, 0xFF, 0, 0xFF},
      {"INT1 first", I, 0x0F, INT1_HANDLER, 0x0D},
      {"INT2 before INT3", I | C, 0x3C, INT2_HANDLER, 0x34},
      {"INT3 alone", I | 0x0F, 0xF0, INT3_HANDLER, 0xD0},
      {"flags without enables", I, 0x2A, 0, 0x2A},
      {"enables without flags", I, 0x15, 0, 0x15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    CpuState& cpu = rig.m.cpu;
    install_vectors(rig);
    cpu.pc = 0x1234;
    cpu.st = c.st;
    rig.m.peripheral.ports[0] = c.p0_before;

    EXPECT_EQ(check_interrupts(rig.m), c.handler != 0);
    EXPECT_EQ(rig.m.peripheral.ports[0], c.p0_after);
    if (c.handler != 0) {
      EXPECT_EQ(cpu.pc, c.handler);
      EXPECT_EQ(cpu.st, 0);
      // The stack pointer starts at 1 and is raised before each push, so st, pc high and pc low
      // land in registers 2, 3 and 4.
      EXPECT_EQ(cpu.sp, 4);
      EXPECT_EQ(cpu.registers[2], c.st);
      EXPECT_EQ(cpu.registers[3], 0x12);
      EXPECT_EQ(cpu.registers[4], 0x34);
    } else {
      EXPECT_EQ(cpu.pc, 0x1234);
      EXPECT_EQ(cpu.sp, 1);
    }
  }
}

TEST(Interrupts, LowerSourceWaitsUntilTheHandlerEnablesAgain) {
  CpuRig rig;
  install_vectors(rig);
  rig.load(INT1_HANDLER, {0x00, 0x05});  // NOP; EINT
  // Loading also points pc at the code, so the interrupted program has to be loaded last.
  rig.load(0x1000, {0x00});
  rig.m.cpu.st = I;
  rig.m.peripheral.ports[0] = 0x0F;

  rig.step();
  ASSERT_TRUE(check_interrupts(rig.m));
  EXPECT_EQ(rig.m.cpu.pc, INT1_HANDLER);
  rig.step();
  // INT2 is still enabled and flagged here (port 0 holds 0x0D), but taking INT1 cleared st and
  // with it I; EINT in the next step sets it again.
  EXPECT_FALSE(check_interrupts(rig.m));
  rig.step();
  ASSERT_TRUE(check_interrupts(rig.m));
  EXPECT_EQ(rig.m.cpu.pc, INT2_HANDLER);
  EXPECT_EQ(rig.m.peripheral.ports[0], 0x05);
}

TEST(Interrupts, PushesWrapThroughTheRegisterFile) {
  CpuRig rig;
  CpuState& cpu = rig.m.cpu;
  install_vectors(rig);
  cpu.sp = 0x7E;
  cpu.st = I | C;
  cpu.pc = 0xABCD;
  rig.m.peripheral.ports[0] = 0x03;
  ASSERT_TRUE(check_interrupts(rig.m));
  EXPECT_EQ(cpu.registers[127], I | C);
  EXPECT_EQ(cpu.registers[0], 0xAB);
  EXPECT_EQ(cpu.registers[1], 0xCD);
  // Only the register index wraps at 128: the pushes go to 0x7F, 0x80 and 0x81, that is registers
  // 127, 0 and 1, while sp keeps its full value.
  EXPECT_EQ(cpu.sp, 0x81);
}

TEST(Interrupts, P0WriteKeepsFlagsUnlessWrittenWithOne) {
  struct Case {
    uint8_t before, written, after;
  };
  const Case cases[] = {
      {0xFF, 0x00, 0x2A},  // enables and bits 6-7 cleared, flags kept
      {0x3F, 0x2A, 0x00},  // every flag cleared, enables cleared
      {0x0A, 0x05, 0x0F},  // INT1 and INT2 enabled, both flags kept
      {0x00, 0xFF, 0xD5},  // the CPU cannot raise a flag
      {0x2A, 0xC0, 0xEA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.before) << " <- " << int(c.written));
    CpuRig rig;
    rig.m.peripheral.ports[0] = c.before;
    p0_write(rig.m, c.written);
    EXPECT_EQ(p0_read(rig.m), c.after);
  }
}

TEST(Interrupts, ResetClearsRegistersAndPortsAndLoadsTheResetVector) {
  CpuRig rig;
  CpuState& cpu = rig.m.cpu;
  std::memset(cpu.registers, 0x5A, sizeof cpu.registers);
  std::memset(rig.m.peripheral.ports, 0xA5, sizeof rig.m.peripheral.ports);
  cpu.st = 0xF0;
  cpu.sp = 0x60;
  cpu.instruction_cycles = 12;
  rig.set_vector(0xFFFE, 0x8000);
  rig.memory[0x8000] = 0xB8;  // PUSH A

  reset_cpu(rig.m);
  EXPECT_EQ(cpu.pc, 0x8000);
  EXPECT_EQ(cpu.st, 0);
  EXPECT_EQ(cpu.sp, 1);
  EXPECT_EQ(cpu.instruction_cycles, 12);
  for (uint8_t r : cpu.registers) ASSERT_EQ(r, 0);
  for (uint8_t p : rig.m.peripheral.ports) ASSERT_EQ(p, 0);
  // Reset must clear the ports directly, without bus accesses to the peripheral file.
  EXPECT_TRUE(rig.accesses_between(0x0100, 0x01FF).empty());

  // Reset left A at zero, so a new value is needed to show that the first push lands in register
  // 2.
  cpu.registers[0] = 0x77;
  rig.step();
  EXPECT_EQ(cpu.registers[2], 0x77);
}

}  // namespace
}  // namespace vantor::test
