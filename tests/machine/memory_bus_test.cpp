/*
 * Reads and writes bytes through the CPU's address space and compares them with the arrays that
 * should lie behind the addresses. A test builds a machine with model_machine, whose patterned
 * ROMs reveal where a byte came from, and sets memory.page by hand where the bank matters, leaving
 * the ports that normally feed it out of play. Writes are mostly checked in the backing arrays
 * too, since reading back alone would miss a byte that landed somewhere hidden.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

TEST(MemoryBus, RegistersAndTheGapAboveThem) {
  for (int32_t model : {0, 1}) {
    TestHost host;
    auto m = model_machine(host, model);
    write_byte(*m, 0x0000, 0x11);
    write_byte(*m, 0x007F, 0x22);
    EXPECT_EQ(m->cpu.registers[0], 0x11);
    EXPECT_EQ(m->cpu.registers[127], 0x22);
    // Writes here vanish and reads give 0. The registers are read again afterwards because an
    // address cut to seven bits would turn 0x0080 into register 0 and 0x00FF into register 127.
    for (uint16_t address : {0x0080, 0x00C0, 0x00FF}) {
      write_byte(*m, address, 0xAA);
      EXPECT_EQ(read_byte(*m, address), 0) << "model " << model << " address " << address;
    }
    EXPECT_EQ(m->cpu.registers[0], 0x11);
    EXPECT_EQ(m->cpu.registers[127], 0x22);
  }
}

TEST(MemoryBus, InternalRomAtTheTop) {
  for (int32_t model = 0; model <= 4; ++model) {
    TestHost host;
    auto m = model_machine(host, model);
    const uint8_t* image = model == 0 ? m->roms.internal_rom_model0 : m->roms.model_rom[model - 1];
    // The image ends at the top of the address space, so offsets count back from there: on model
    // 0, 0xF800 is 0x0800 below the top and shows image byte 0x0800 - 0x0800 = 0.
    const int32_t top = model == 0 ? 0x0800 : MODEL_ROM_SIZE;  // image offset of 0x10000
    write_byte(*m, 0xF000, 0x00);
    write_byte(*m, 0xFFFF, 0x00);
    EXPECT_EQ(read_byte(*m, 0xFFFF), image[top - 1]) << "model " << model;
    EXPECT_EQ(read_byte(*m, 0xF800), image[top - 0x0800]) << "model " << model;
    if (model == 0) {
      // Model 0 has 2K of ROM here, so 0xF000-0xF7FF is empty and reads 0xFF, where the empty
      // windows lower down read 0. The 0 written to 0xF000 above must not come back.
      EXPECT_EQ(read_byte(*m, 0xF000), 0xFF);
      EXPECT_EQ(read_byte(*m, 0xF7FF), 0xFF);
    } else {
      EXPECT_EQ(read_byte(*m, 0xF000), image[65536]) << "model " << model;
    }
  }
}

// The window 0x0200-0x7FFF of every bank, at both ends, on both variants.
TEST(MemoryBus, BankedWindow) {
  enum Kind { ram, rom_low, rom_high, nothing };
  struct Case {
    int32_t model;
    int32_t bank;
    int32_t write_enable;
    Kind kind;
    bool writable;
  };
  // On model 1, banks 0 and 1 take writes without bank_write_enable, banks 4 to 7 can be read but
  // need it set to be written, and banks 2 and 3 are ROM that refuses writes even with it set. On
  // model 0, banks 0, 2 and 3 show nothing.
  const Case cases[] = {
      {1, 0, 0, ram, true},        {1, 1, 0, ram, true},       {1, 2, 1, rom_low, false},
      {1, 3, 1, rom_high, false},  {1, 4, 0, ram, false},      {1, 5, 0, ram, false},
      {1, 6, 0, ram, false},       {1, 7, 0, ram, false},      {4, 4, 1, ram, true},
      {4, 7, 1, ram, true},        {0, 0, 1, nothing, false},  {0, 1, 0, ram, true},
      {0, 2, 1, nothing, false},   {0, 3, 1, nothing, false},  {0, 4, 0, ram, false},
      {0, 6, 1, ram, true},
  };
  for (const Case& c : cases) {
    TestHost host;
    auto m = model_machine(host, c.model, Options{.bank_write_enable = c.write_enable});
    m->memory.page = c.bank;
    // Indexed by bank number, with null for the two ROM banks. Bank 0 on model 0 still has a
    // buffer although its window shows nothing, so there the planted 0x5A must be neither read nor
    // overwritten.
    uint8_t* buffers[8] = {m->memory.ram_bank0, m->memory.ram_bank1, nullptr, nullptr,
                           m->memory.ram_bank4, m->memory.ram_bank5, m->memory.ram_bank6,
                           m->memory.ram_bank7};
    const uint8_t* system = c.model == 0 ? nullptr : m->roms.model_rom[c.model - 1];
    for (uint16_t address : {0x0200, 0x7FFF}) {
      SCOPED_TRACE(testing::Message() << "model " << c.model << " bank " << c.bank << " address "
                                      << address);
      uint8_t* buffer = buffers[c.bank];
      if (buffer != nullptr) buffer[address] = 0x5A;
      uint8_t before = 0;
      switch (c.kind) {
        case ram: before = 0x5A; break;
        case rom_low: before = system[address]; break;
        case rom_high: before = system[0x8000 + address]; break;
        case nothing: before = 0; break;
      }
      EXPECT_EQ(read_byte(*m, address), before);
      write_byte(*m, address, 0xC3);
      EXPECT_EQ(read_byte(*m, address), c.writable ? 0xC3 : before);
      if (buffer != nullptr) {
        EXPECT_EQ(buffer[address], c.writable ? 0xC3 : 0x5A);
      }
    }
    if (system != nullptr) {
      // The ROM's first 512 bytes of each half are never shown, and stay as loaded.
      uint8_t reference[MODEL_ROM_SIZE];
      // fill_roms seeds model_rom[k] with 11 * (k + 1), and k is model - 1 here, so this rebuilds
      // the image as it was loaded.
      fill_pattern(reference, MODEL_ROM_SIZE, 11 * c.model);
      EXPECT_EQ(std::memcmp(system, reference, MODEL_ROM_SIZE), 0);
    }
  }
}

// 0x8000-0xBFFF: extension RAM, disk ROM or nothing.
TEST(MemoryBus, MemoryExtensionWindow) {
  struct Case {
    int32_t model;
    int32_t memory_extension;
    int32_t cramsize;
    int32_t page;
    uint16_t address;
    int32_t read_offset;  // byte of ram_bank0 a read shows, -1: reads 0
    bool writable;
  };
  // Bit 3 of page opens the window to extension RAM, and the low three bits are the bank. The
  // lower half lies in ram_bank0 at the address itself, the upper half 0x4000 higher: 0x8000
  // becomes 0xC000 and 0xBFFF becomes 0xFFFF.
  const Case cases[] = {
      {1, 1, 1, 0x08, 0x8000, 0x8000, true},   // lower half: cramsize and bank 0
      {1, 1, 1, 0x08, 0xBFFF, 0xBFFF, true},
      {1, 1, 1, 0x09, 0x8000, 0xC000, true},   // upper half for any other bank
      {1, 1, 0, 0x08, 0x8000, 0xC000, true},   // and without cramsize
      {1, 1, 0, 0x08, 0xBFFF, 0xFFFF, true},
      {1, 0, 1, 0x08, 0x8000, -1, false},      // no extension fitted
      {1, 0, 1, 0x08, 0xA000, -1, false},
      {1, 1, 1, 0x00, 0xA000, -1, false},      // bit 3 clear: nothing at 0xA000
      {0, 1, 1, 0x09, 0x8000, 0xC000, true},   // model 0 always has the upper half
      {0, 1, 1, 0x01, 0xA000, 0xE000, false},  // model 0 reads it with bit 3 clear
      {0, 1, 0, 0x01, 0xBFFF, 0xFFFF, false},
      {0, 0, 0, 0x01, 0xA000, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " page " << c.page << " address "
                                    << c.address);
    TestHost host;
    auto m = model_machine(host, c.model,
                           Options{.memory_extension = c.memory_extension, .cramsize = c.cramsize});
    fill_pattern(m->memory.ram_bank0, 65536, 77);
    uint8_t before[65536];
    std::memcpy(before, m->memory.ram_bank0, sizeof before);
    m->memory.page = c.page;
    EXPECT_EQ(read_byte(*m, c.address), c.read_offset < 0 ? 0 : before[c.read_offset]);
    // A write lands where the read came from, or nowhere.
    const int32_t target = c.read_offset >= 0 ? c.read_offset : c.address;
    // The complement always differs from the old byte, so a write that lands is sure to show.
    // Where a read shows nothing, target merely picks a value, and the whole 64K must stay
    // unchanged.
    const uint8_t value = static_cast<uint8_t>(~before[target]);
    write_byte(*m, c.address, value);
    if (c.writable) before[target] = value;
    EXPECT_EQ(std::memcmp(m->memory.ram_bank0, before, sizeof before), 0);
  }
}

// The RAM is still zero at the start, so reading 0 through bank 1 shows that 0x42 went to the
// other half alone.
TEST(MemoryBus, ExtensionRamHalvesFollowTheBank) {
  TestHost host;
  auto m = model_machine(host, 2, Options{.memory_extension = 1, .cramsize = 1});
  m->memory.page = 0x08;  // bank 0: lower half
  write_byte(*m, 0x8000, 0x42);
  m->memory.page = 0x09;  // bank 1: upper half
  EXPECT_EQ(read_byte(*m, 0x8000), 0);
  m->memory.page = 0x08;
  EXPECT_EQ(read_byte(*m, 0x8000), 0x42);
}

// 0xD000-0xEFFF: ram_d000, or the extension ROM chosen by cramsize.
TEST(MemoryBus, ExtensionRomWindow) {
  struct Case {
    int32_t memory_extension;
    int32_t cramsize;
    int32_t page;
    uint16_t address;
    int32_t expected;  // -1: the ram_d000 byte
  };
  for (int32_t model : {0, 3}) {
    TestHost host;
    // The probe supplies the expected bytes. They hold for the machines built in the loop because
    // model_machine fills these ROMs with the same patterns each time.
    auto probe = model_machine(host, model);
    const uint8_t* a = probe->roms.extension_rom_a;
    const uint8_t* b = probe->roms.extension_rom_b;
    const Case cases[] = {
        {1, 1, 0x10, 0xD000, a[0x0000]}, {1, 1, 0x10, 0xEFFF, a[0x1FFF]},
        {1, 0, 0x10, 0xDFFF, b[0x0FFF]}, {1, 0, 0x10, 0xE000, b[0x1000]},
        {0, 1, 0x10, 0xD000, 0},         {1, 1, 0x00, 0xD000, -1},
        {1, 1, 0x00, 0xEFFF, -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "model " << model << " address " << c.address);
      auto m = model_machine(host, model,
                             Options{.memory_extension = c.memory_extension, .cramsize = c.cramsize});
      m->memory.page = c.page | 0x01;
      // A marker under the window: while bit 4 of page shows the ROM, the marker must not be read
      // and the 0x66 written must not reach it.
      m->memory.ram_d000[c.address - 0xD000] = 0x99;
      EXPECT_EQ(read_byte(*m, c.address), c.expected < 0 ? 0x99 : c.expected);
      write_byte(*m, c.address, 0x66);
      EXPECT_EQ(m->memory.ram_d000[c.address - 0xD000], c.page & 0x10 ? 0x99 : 0x66);
    }
  }
}

TEST(MemoryBus, DiskRomWindows) {
  struct Case {
    int32_t disk;
    uint16_t address;
    int32_t offset;  // disk_rom byte shown, -1: reads 0
  };
  // The 8K image appears whole from 0x8000, and its bytes 0x0800-0x0FFF appear again from 0xC800,
  // at address - 0xC000.
  const Case cases[] = {
      {1, 0x8000, 0x0000}, {1, 0x9FFF, 0x1FFF}, {1, 0xC800, 0x0800}, {1, 0xCFFF, 0x0FFF},
      {0, 0x8000, -1},     {0, 0x9FFF, -1},     {0, 0xC800, -1},     {0, 0xCFFF, -1},
  };
  for (int32_t model : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "model " << model << " address " << c.address);
      TestHost host;
      auto m = model_machine(host, model, Options{.disk = c.disk, .memory_extension = 1});
      m->memory.page = 0x01;  // bit 3 clear: disk ROM at 0x8000
      uint8_t before[PERIPHERAL_ROM_SIZE];
      std::memcpy(before, m->roms.disk_rom, sizeof before);
      EXPECT_EQ(read_byte(*m, c.address), c.offset < 0 ? 0 : before[c.offset]);
      write_byte(*m, c.address, static_cast<uint8_t>(~read_byte(*m, c.address)));
      EXPECT_EQ(std::memcmp(m->roms.disk_rom, before, sizeof before), 0);
      EXPECT_EQ(read_byte(*m, c.address), c.offset < 0 ? 0 : before[c.offset]);
    }
  }
  TestHost host;
  auto m = model_machine(host, 1, Options{.disk = 1});
  m->memory.page = 0x01;
  // Both addresses give offset 0x08C7, where the fill pattern alone would leave 0x7E, so the 0x0F
  // comes from select_model's patch.
  EXPECT_EQ(read_byte(*m, 0xC8C7), 0x0F);  // the patched byte, seen in both windows
  EXPECT_EQ(read_byte(*m, 0x88C7), 0x0F);
}

TEST(MemoryBus, FixedRamAtC000) {
  TestHost host;
  auto m = model_machine(host, 0);
  write_byte(*m, 0xC000, 0x12);
  write_byte(*m, 0xC7FF, 0x34);
  EXPECT_EQ(m->memory.ram_c000[0], 0x12);
  EXPECT_EQ(m->memory.ram_c000[0x7FF], 0x34);
  EXPECT_EQ(read_byte(*m, 0xC7FF), 0x34);
}

}  // namespace
}  // namespace vantor::test
