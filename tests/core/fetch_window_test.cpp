// The instruction fetch reads RAM and ROM straight from their buffers while
// the memory map stays as it was: these are the changes of map it must
// follow, on the real bus of a model.
#include <gtest/gtest.h>

#include <functional>

#include "core/cpu.h"
#include "core/cpu_internal.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

constexpr uint8_t MOV_IMM_A = 0x22;  // MOV %n,A

int32_t cycles_of(uint8_t opcode) { return opcode_table()[opcode].cycles; }

// Model 0 with main RAM (bank 1) in the banked window.
std::unique_ptr<Machine> model0_in_bank1(TestHost& host) {
  auto m = model_machine(host, 0);
  write_byte(*m, 0x0140, 0x00);  // P64: without a disk drive this stores 0xBF, bank 1
  EXPECT_EQ(m->memory.page & PAGE_BANK, 1);
  return m;
}

// A bank switch made by an instruction: the very next fetch, in the same
// run, comes from the new bank.
TEST(FetchWindow, BankSwitchTakesEffectAtTheNextFetch) {
  TestHost host;
  auto m = model0_in_bank1(host);
  const uint8_t switch_bank[] = {0xA2, 0x40, 0x40};  // MOVP %>40,P64: bank 6
  for (int32_t i = 0; i < 3; ++i) m->memory.ram_bank1[0x0200 + i] = switch_bank[i];
  const uint8_t bank1_code[] = {MOV_IMM_A, 0x11};
  const uint8_t bank6_code[] = {MOV_IMM_A, 0x66};
  for (int32_t i = 0; i < 2; ++i) {
    m->memory.ram_bank1[0x0203 + i] = bank1_code[i];
    m->memory.ram_bank6[0x0203 + i] = bank6_code[i];
  }
  m->cpu.pc = 0x0200;
  run_cycles(*m, cycles_of(0xA2) + 1);  // the switch, then one more instruction
  EXPECT_EQ(m->memory.page & PAGE_BANK, 6);
  EXPECT_EQ(m->cpu.pc, 0x0205);
  EXPECT_EQ(m->cpu.registers[0], 0x66);
}

// Both windows the fetch keeps, the one it is in and the one before, are
// given up on a bank switch: here RAM, then ROM, then a switch, then back
// to the same RAM address, as an interrupt taken right after the switch
// would come back to it.
TEST(FetchWindow, BankSwitchClosesTheWindowsBehindToo) {
  TestHost host;
  auto m = model0_in_bank1(host);
  m->memory.ram_bank1[0x0300] = 0x11;
  m->memory.ram_bank6[0x0300] = 0x66;
  m->roms.internal_rom_model0[0x0100] = 0xF9;
  m->cpu.pc = 0x0300;
  EXPECT_EQ(fetch_byte(*m), 0x11);  // opens the RAM window
  m->cpu.pc = 0xF900;
  EXPECT_EQ(fetch_byte(*m), 0xF9);  // the ROM window; RAM is kept behind it
  write_byte(*m, 0x0140, 0x40);     // P64: bank 6
  m->cpu.pc = 0x0300;
  EXPECT_EQ(fetch_byte(*m), 0x66);
}

// Changes made between runs, by whoever drives the machine: each is seen
// by the first fetch of the next run.
TEST(FetchWindow, ChangesBetweenRunsAreSeen) {
  struct Case {
    const char* name;
    int32_t model;
    uint16_t pc;
    std::function<void(Machine&)> place_code;  // MOV %n,A at pc, before and after
    std::function<void(Machine&)> change;
    uint8_t a_before;
    uint8_t a_after;
  };
  const auto put = [](uint8_t* at, uint8_t value) {
    at[0] = MOV_IMM_A;
    at[1] = value;
  };
  const Case cases[] = {
      {"another model's ROM images", 1, 0xF000,
       [&](Machine& m) {
         put(m.roms.model_rom[0] + 0x10000, 0x01);
         put(m.roms.model_rom[1] + 0x10000, 0x02);
       },
       [](Machine& m) { install_memory_bus(m, 2); }, 0x01, 0x02},
      {"the bank-select word set directly", 1, 0x0400,
       [&](Machine& m) {
         put(m.memory.ram_bank1 + 0x0400, 0x01);
         put(m.memory.ram_bank7 + 0x0400, 0x07);
       },
       [](Machine& m) { m.memory.page = 7; }, 0x01, 0x07},
      {"the memory extension half", 1, 0x8000,
       [&](Machine& m) {
         put(m.memory.ram_bank0 + 0x8000, 0x0A);
         put(m.memory.ram_bank0 + 0xC000, 0x0B);
       },
       [](Machine& m) { m.config.cramsize = 0; }, 0x0A, 0x0B},
      {"the disk drive taken out", 1, 0xC800,
       [&](Machine& m) { put(m.roms.disk_rom + 0x0800, 0x0D); },
       [](Machine& m) { m.config.diskdrive[0] = 0; }, 0x0D, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    auto m = model_machine(host, c.model,
                           Options{.disk = 1, .memory_extension = 1, .cramsize = 1});
    m->memory.page = 0x08;  // bank 0, the extension window open
    if (c.pc == 0x0400) m->memory.page = 1;
    c.place_code(*m);
    m->cpu.registers[0] = 0;
    m->cpu.pc = c.pc;
    run_cycles(*m, 1);
    EXPECT_EQ(m->cpu.registers[0], c.a_before);
    c.change(*m);
    m->cpu.registers[0] = 0;
    m->cpu.pc = c.pc;
    run_cycles(*m, 1);
    EXPECT_EQ(m->cpu.registers[0], c.a_after);
  }
}

}  // namespace
}  // namespace vantor::test
