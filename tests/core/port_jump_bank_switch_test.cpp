// A bit test on P56 or P57 switches banks by its own port read (models 1-4
// clear bit 7 on a read).  Its operand bytes, the jump offset included,
// are all fetched before that read, so the offset comes from the bank the
// instruction was fetched from, never from the bank the read selects.  The
// same on every path an instruction can take: read through the bus or from
// the fetch window, by one step or inside the run loop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/cpu.h"
#include "core/run_loop.h"
#include "tests/core/cpu_rig.h"
#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

constexpr uint16_t INSTRUCTION = 0x027B;
constexpr uint8_t NOP = 0x00;
constexpr int32_t NOP_CYCLES = 5;

struct Case {
  const char* name;
  uint8_t code[4];  // opcode, operand bytes, offset
  int32_t length;
  uint8_t p6;     // port B; bit 2 picks the even bank of a pair
  bool p56, p57;  // bit 7 set by a write before the instruction
  int32_t page_before;
  int32_t page_after;
  uint16_t pc_after;
  int32_t cycles;
  int32_t st_after;  // the data rule on the bit test's result
};

// The byte that bank `bank` shows at `address` in the banked window.
uint8_t& bank_byte(Machine& m, int32_t model, int32_t bank, uint16_t address) {
  switch (bank) {
    case 2:
      return m.roms.model_rom[model - 1][address];
    case 3:
      return m.roms.model_rom[model - 1][0x8000 + address];
    case 4:
      return m.memory.ram_bank4[address];
    case 5:
      return m.memory.ram_bank5[address];
    case 6:
      return m.memory.ram_bank6[address];
    default:
      return m.memory.ram_bank7[address];
  }
}

enum class Path { step_through_bus, step_in_window, run_through_bus, run_in_window };

struct Outcome {
  uint16_t pc;
  int32_t cycles;
  int32_t page;
  int32_t st;
};

Outcome run_case(const Case& c, int32_t model, Path path) {
  TestHost host;
  Options disk;
  disk.disk = 1;  // P64 is stored as written
  auto m = model_machine(host, model, disk);
  write_byte(*m, 0x0106, c.p6);
  if (c.p56) write_byte(*m, 0x0138, 0x00);
  if (c.p57) write_byte(*m, 0x0139, 0x00);
  write_byte(*m, 0x0140, 0x50);  // P64: bit 6, the paired banks; bit 4, page bit 3
  EXPECT_EQ(m->memory.page, c.page_before);
  m->cpu.registers[0] = 0x60;  // A
  m->cpu.registers[1] = 0x01;  // B
  const int32_t bank_before = c.page_before & 7;
  const int32_t bank_after = c.page_after & 7;

  // The instruction in the bank it runs from, a NOP before it; in the bank
  // the read selects, the same bytes with another offset.
  const uint16_t start = INSTRUCTION - 1;
  bank_byte(*m, model, bank_before, start) = NOP;
  for (int32_t i = 0; i < c.length; ++i) {
    const uint16_t address = static_cast<uint16_t>(INSTRUCTION + i);
    bank_byte(*m, model, bank_before, address) = c.code[i];
    bank_byte(*m, model, bank_after, address) = c.code[i];
  }
  const uint16_t offset_address = static_cast<uint16_t>(INSTRUCTION + c.length - 1);
  bank_byte(*m, model, bank_after, offset_address) = 0x70;

  // Through the bus: the first instruction of a run finds the fetch window
  // closed.  In the window: the NOP before it opens the window.
  int32_t cycles = 0;
  switch (path) {
    case Path::step_through_bus:
      m->cpu.pc = INSTRUCTION;
      cycles = execute_instruction(*m);
      break;
    case Path::step_in_window:
      m->cpu.pc = start;
      EXPECT_EQ(execute_instruction(*m), NOP_CYCLES);
      cycles = execute_instruction(*m);
      break;
    case Path::run_through_bus:
      m->cpu.pc = INSTRUCTION;
      cycles = 1 + run_cycles(*m, 1);
      break;
    case Path::run_in_window:
      m->cpu.pc = start;
      cycles = NOP_CYCLES + 1 + run_cycles(*m, NOP_CYCLES + 1) - NOP_CYCLES;
      break;
  }
  return Outcome{m->cpu.pc, cycles, m->memory.page, m->cpu.st};
}

TEST(PortJumpBankSwitch, OffsetComesFromTheBankTheInstructionWasFetchedFrom) {
  // Pages by hand: P64 bit 4 adds 8, P6 bit 2 clear adds 1, then P56 bit 7
  // adds 4, else P57 bit 7 adds 2, else 6.  A read of P56 or P57 gives 0,
  // so BTJZP takes its jump whenever its operand is not 0 and BTJOP never.
  const Case cases[] = {
      {"BTJZP A,P57", {0x87, 0x39, 0x0D}, 3, 0x00, false, true, 11, 15, 0x028B, 13, 0x00},
      {"BTJZP B,P56", {0x97, 0x38, 0xF0}, 3, 0x00, true, true, 13, 11, 0x026E, 12, 0x00},
      {"BTJZP %>81,P57", {0xA7, 0x81, 0x39, 0x05}, 4, 0x04, false, true, 10, 14, 0x0284, 14, 0x40},
      {"BTJOP A,P56", {0x86, 0x38, 0x0D}, 3, 0x00, true, false, 13, 15, 0x027E, 11, 0x20},
      {"BTJOP B,P57", {0x96, 0x39, 0x0D}, 3, 0x04, false, true, 10, 14, 0x027E, 10, 0x20},
      {"BTJOP %>FF,P56", {0xA6, 0xFF, 0x38, 0x0D}, 4, 0x04, true, true, 12, 10, 0x027F, 12, 0x20},
  };
  const Path paths[] = {Path::step_through_bus, Path::step_in_window, Path::run_through_bus,
                        Path::run_in_window};
  for (int32_t model = 1; model <= 4; ++model) {
    for (const Case& c : cases) {
      for (const Path path : paths) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << ", model " << model << ", path " << static_cast<int>(path));
        const Outcome o = run_case(c, model, path);
        EXPECT_EQ(o.pc, c.pc_after);
        EXPECT_EQ(o.cycles, c.cycles);
        EXPECT_EQ(o.page, c.page_after);
        EXPECT_EQ(o.st, c.st_after);
      }
    }
  }
}

// On a bus that logs every access: each of the six bit tests reads its
// opcode and operand bytes, the offset last, and only then its port.
TEST(PortJumpBankSwitch, EveryOperandByteIsReadBeforeThePort) {
  struct Order {
    const char* name;
    std::vector<uint8_t> code;
  };
  const Order cases[] = {
      {"BTJOP A,P36", {0x86, 0x24, 0x05}},          {"BTJZP A,P36", {0x87, 0x24, 0x05}},
      {"BTJOP B,P36", {0x96, 0x24, 0x05}},          {"BTJZP B,P36", {0x97, 0x24, 0x05}},
      {"BTJOP %>0F,P36", {0xA6, 0x0F, 0x24, 0x05}}, {"BTJZP %>0F,P36", {0xA7, 0x0F, 0x24, 0x05}},
  };
  for (const Order& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    rig.m.peripheral.ports[36] = 0x0F;
    rig.load(0x1000, c.code);
    rig.step();
    std::vector<BusAccess> expected;
    for (size_t i = 0; i < c.code.size(); ++i) {
      expected.push_back({'r', static_cast<uint16_t>(0x1000 + i), c.code[i]});
    }
    expected.push_back({'r', 0x0124, 0x0F});
    EXPECT_EQ(rig.log, expected);
  }
}

}  // namespace
}  // namespace vantor::test
