/*
 * Runs select_model on machines whose state was planted beforehand and checks what it rewrites and
 * what it leaves alone. The function takes its orders from the config words, so a test sets
 * machine_model and the drive first, calls it, then looks at the video mask, the clock, the bus
 * pointers and the ROM bytes. Numbers outside 0 to 4 get tests of their own, with and without an
 * earlier valid model. The last test covers model_rom_available, which depends on the images
 * installed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

TEST(SelectModel, VideoMaskAndCycleAccumulators) {
  struct Case {
    int32_t model;
    int32_t mask_before, mask_after;
    int32_t coprocessor_cycles;
  };
  // Model 0 raises the smaller masks to 0x7FFF and keeps the larger ones, so 0x7FFE becomes 0x7FFF
  // while 0x8000 stays. The extended models set 0xFFFF whatever was there, and start the
  // coprocessor's accumulator at -128000 instead of 0.
  const Case cases[] = {
      {0, 0xFFFF, 0xFFFF, 0}, {0, 0x1234, 0x7FFF, 0}, {0, 0x7FFE, 0x7FFF, 0},
      {0, 0x8000, 0x8000, 0}, {1, 0x1234, 0xFFFF, -128000}, {3, 0x7FFF, 0xFFFF, -128000},
      {4, 0xFFFF, 0xFFFF, -128000},
  };
  for (const Case& c : cases) {
    TestHost host;
    auto m = make_machine(host);
    m->video.vram_mask = c.mask_before;
    // Nine different nonzero values, so a field that was cleared and a field that was left alone
    // can both be recognized.
    m->clock = MachineClock{1, 2, 3, 4, 5, 6, 7, 8, 9};
    m->config.machine_model = c.model;
    select_model(*m);
    EXPECT_EQ(m->video.vram_mask, c.mask_after) << "model " << c.model;
    EXPECT_EQ(m->clock.coprocessor_cycles, c.coprocessor_cycles) << "model " << c.model;
    EXPECT_EQ(m->clock.blink_cycles, 0);
    EXPECT_EQ(m->clock.scanline_cycles, 0);
    EXPECT_EQ(m->clock.scanline, 0);
    EXPECT_EQ(m->clock.timer_count, 2);  // timer 1 is not the model's business
  }
}

TEST(SelectModel, RomPatchesStayPutWhenRepeated) {
  struct Patch {
    uint16_t address;  // where the CPU sees it
    std::vector<uint8_t> bytes;
  };
  const Patch patches[] = {
      {0xFCAC, {0x02, 0x2D, 0x55, 0xE6, 0xFB, 0x02, 0x2D, 0x55, 0xE2, 0xFB, 0x2D, 0x70, 0xE6, 0xF2,
                0xE0, 0x42}},
      {0xFDE5, {0x03, 0x0A}},
      {0xFE82, {0x02, 0x0A}},
      {0xC8C7, {0x0F, 0xE0, 0x3E}},
      {0xCF38, {0x10, 0x0A}},
      {0xCF8C, {0x11, 0x0A}},
  };
  TestHost host;
  auto m = make_machine(host);
  // 0xEE occurs in none of the patches, so any byte that differs from it afterwards was patched.
  // The drive is fitted below so that the disk ROM patches can be read through 0xC800-0xCFFF.
  std::memset(m->roms.internal_rom_model0, 0xEE, MODEL0_INTERNAL_ROM_SIZE);
  std::memset(m->roms.disk_rom, 0xEE, PERIPHERAL_ROM_SIZE);
  m->config.diskdrive[0] = 1;
  select_model(*m);
  select_model(*m);
  int32_t patched = 0;
  for (const Patch& p : patches) {
    for (size_t i = 0; i < p.bytes.size(); ++i) {
      EXPECT_EQ(read_byte(*m, static_cast<uint16_t>(p.address + i)), p.bytes[i])
          << "address " << p.address + i;
    }
    EXPECT_EQ(read_byte(*m, static_cast<uint16_t>(p.address - 1)), 0xEE);
    EXPECT_EQ(read_byte(*m, static_cast<uint16_t>(p.address + p.bytes.size())), 0xEE);
    patched += static_cast<int32_t>(p.bytes.size());
  }
  // The neighbours checked above catch a patch that is too long; this scan of both images catches
  // one that went elsewhere. The table holds 16 + 2 + 2 + 3 + 2 + 2 = 27 bytes, and the second
  // select_model must not add to them.
  int32_t changed = 0;
  for (uint8_t byte : m->roms.internal_rom_model0) changed += byte != 0xEE;
  for (uint8_t byte : m->roms.disk_rom) changed += byte != 0xEE;
  EXPECT_EQ(changed, patched);

  // The extended models patch the disk ROM only.
  std::memset(m->roms.internal_rom_model0, 0xEE, MODEL0_INTERNAL_ROM_SIZE);
  std::memset(m->roms.disk_rom, 0xEE, PERIPHERAL_ROM_SIZE);
  m->config.machine_model = 2;
  select_model(*m);
  EXPECT_EQ(m->roms.internal_rom_model0[0x04AC], 0xEE);
  EXPECT_EQ(m->roms.disk_rom[0x08C7], 0x0F);
}

TEST(SelectModel, NotAModelChangesNothing) {
  TestHost host;
  auto m = model_machine(host, 3);
  // Values that selecting a real model would replace: on an extended one the mask would become
  // 0xFFFF, the accumulator -128000 and the scanline 0. The refilled disk ROM likewise shows
  // whether it was patched again.
  m->video.vram_mask = 0x1234;
  m->clock.coprocessor_cycles = 77;
  m->clock.scanline = 12;
  std::memset(m->roms.disk_rom, 0xEE, PERIPHERAL_ROM_SIZE);
  const MemoryBus bus = m->bus;
  const uint8_t* internal = m->roms.internal_rom;
  for (int32_t model : {5, -1}) {
    m->config.machine_model = model;
    select_model(*m);
    EXPECT_EQ(m->bus.read_byte, bus.read_byte);
    EXPECT_EQ(m->bus.write_byte, bus.write_byte);
    EXPECT_EQ(m->roms.internal_rom, internal);
    EXPECT_EQ(m->video.vram_mask, 0x1234);
    EXPECT_EQ(m->clock.coprocessor_cycles, 77);
    EXPECT_EQ(m->clock.scanline, 12);
    EXPECT_EQ(m->roms.disk_rom[0x08C7], 0xEE);
  }
}

// A machine that never had a model still gets a bus to reset with: the base
// machine's, reading the model 0 internal ROM.
TEST(SelectModel, NotAModelOnAFreshMachineGivesTheBaseBus) {
  TestHost host;
  auto m = make_machine(host);
  fill_roms(*m);
  m->config.machine_model = 7;
  select_model(*m);
  ASSERT_NE(m->bus.read_byte, nullptr);
  EXPECT_EQ(read_byte(*m, 0xF000), 0xFF);
  EXPECT_EQ(read_byte(*m, 0xFFFE), m->roms.internal_rom_model0[0x07FE]);
  EXPECT_EQ(m->video.vram_mask, 0x7FFF);
  uint8_t unpatched[MODEL0_INTERNAL_ROM_SIZE];
  // Seed 3 is the one fill_roms uses for this image, so a match means the base bus was installed
  // without the patches that selecting model 0 applies.
  fill_pattern(unpatched, MODEL0_INTERNAL_ROM_SIZE, 3);
  EXPECT_EQ(std::memcmp(m->roms.internal_rom_model0, unpatched, sizeof unpatched), 0);
}

TEST(SelectModel, RomAvailability) {
  TestHost host;
  auto m = make_machine(host);
  std::string error;
  const std::vector<uint8_t> internal(MODEL0_INTERNAL_ROM_SIZE, 0x5A);
  const std::vector<uint8_t> model_image(MODEL_ROM_SIZE, 0x33);
  ASSERT_TRUE(install_rom_image(*m, RomSlot::model0_internal, internal, error));
  ASSERT_TRUE(install_rom_image(*m, RomSlot::model3, model_image, error));
  ASSERT_TRUE(install_rom_image(*m, RomSlot::disk, std::vector<uint8_t>(PERIPHERAL_ROM_SIZE), error));
  // Indexed by model: 0 and 3 have their own image installed. The disk ROM is installed too but
  // makes no further model available.
  const bool expected[] = {true, false, false, true, false};
  for (int32_t model = 0; model <= 4; ++model) {
    EXPECT_EQ(model_rom_available(*m, model), expected[model]) << "model " << model;
  }
  EXPECT_FALSE(model_rom_available(*m, 5));
  EXPECT_FALSE(model_rom_available(*m, -1));
}

}  // namespace
}  // namespace vantor::test
