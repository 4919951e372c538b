/*
 * Checks the two ways a machine is put into a known state. reset_machine acts on the running parts
 * (ports, page, pointer, timer and some of the RAM) and reads the drives and the model from the
 * config words, while apply_defaults sets those words, the video mask and the start directory. The
 * tests plant values that differ from the expected ones first, so a field that was skipped shows
 * up.
 */
#include <gtest/gtest.h>

#include "machine/reset.h"
#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

TEST(ResetMachine, BankControlAndPorts) {
  struct Case {
    int32_t model;
    int32_t disk_a, disk_b;
    uint8_t p64;
    int32_t page;  // -1: as before the reset
  };
  // With neither drive fitted P64 becomes 0xFF and page is rebuilt from it: 16 + 8 plus bank 6 on
  // model 0, or bank 7 on the others. A drive in either position makes P64 0 and leaves page as it
  // was.
  const Case cases[] = {
      {0, 0, 0, 0xFF, 30}, {1, 0, 0, 0xFF, 31}, {2, 0, 0, 0xFF, 31}, {3, 0, 0, 0xFF, 31},
      {4, 0, 0, 0xFF, 31}, {0, 0, 1, 0x00, -1}, {0, 1, 0, 0x00, -1}, {3, 0, 1, 0x00, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " drives " << c.disk_a << c.disk_b);
    TestHost host;
    auto m = model_machine(host, c.model);
    m->config.diskdrive[0] = c.disk_a;
    m->config.diskdrive[1] = c.disk_b;
    // Rebuilding from a P64 of 0 would give bank 1, so a page still at 0x0B proves that no rebuild
    // took place.
    m->memory.page = 0x0B;
    m->pointer = PointerDevice{1, 5, 6};
    reset_machine(*m);
    EXPECT_EQ(m->peripheral.ports[64], c.p64);
    EXPECT_EQ(m->memory.page, c.page < 0 ? 0x0B : c.page);
    EXPECT_EQ(m->peripheral.ports[0], 0x02);
    EXPECT_EQ(m->peripheral.ports[51], 0x30);
    EXPECT_EQ(m->pointer.pointer_x, 168);
    EXPECT_EQ(m->pointer.pointer_y, 135);
    EXPECT_EQ(m->pointer.pointer_axis, 0);
  }
}

TEST(ResetMachine, TimerAndRam) {
  TestHost host;
  auto m = model_machine(host, 1);
  m->clock = MachineClock{0, 1, 2, 3, 4, 5, 6, 7, 8};
  struct Area {
    uint8_t* bytes;
    size_t size;
    bool cleared;
  };
  Memory& mem = m->memory;
  // Bank 1 and the two fixed areas are cleared, while banks 0 and 4 to 7 survive a reset. The
  // sizes come from sizeof on the member arrays, which would no longer give the length if a member
  // became a pointer.
  const Area areas[] = {
      {mem.ram_bank1, sizeof mem.ram_bank1, true}, {mem.ram_c000, sizeof mem.ram_c000, true},
      {mem.ram_d000, sizeof mem.ram_d000, true},   {mem.ram_bank0, sizeof mem.ram_bank0, false},
      {mem.ram_bank4, sizeof mem.ram_bank4, false}, {mem.ram_bank5, sizeof mem.ram_bank5, false},
      {mem.ram_bank6, sizeof mem.ram_bank6, false}, {mem.ram_bank7, sizeof mem.ram_bank7, false},
  };
  // Both ends are marked, so an area cleared only in part is caught.
  for (const Area& a : areas) {
    a.bytes[0] = 0x11;
    a.bytes[a.size - 1] = 0x22;
  }
  reset_machine(*m);
  for (const Area& a : areas) {
    EXPECT_EQ(a.bytes[0], a.cleared ? 0 : 0x11);
    EXPECT_EQ(a.bytes[a.size - 1], a.cleared ? 0 : 0x22);
  }
  EXPECT_EQ(m->clock.timer_running, 1);
  // The expected count equals 16 * 31 * 255, with 31 and 255 being the prescale and reload checked
  // next.
  EXPECT_EQ(m->clock.timer_count, 126480);
  EXPECT_EQ(m->clock.timer_prescale, 31);
  EXPECT_EQ(m->clock.timer_reload, 255);
  EXPECT_EQ(m->clock.timer_capture, 0);
  EXPECT_EQ(m->clock.blink_cycles, 5);  // the run loop's accumulators stay
  EXPECT_EQ(m->clock.coprocessor_cycles, 6);
}

// A cartridge can be loaded before any model was selected: the reset then
// installs the bus of machine_model itself.
TEST(ResetMachine, WithoutASelectedModel) {
  // 9 is not a model, so it falls back to the base machine and ends on page 30 like model 0.
  for (int32_t model : {0, 2, 9}) {
    TestHost host;
    auto m = make_machine(host);
    m->config.machine_model = model;
    reset_machine(*m);
    ASSERT_NE(m->bus.read_byte, nullptr) << "model " << model;
    EXPECT_EQ(m->memory.page, model == 2 ? 31 : 30) << "model " << model;
  }
}

TEST(ApplyDefaults, EveryWord) {
  TestHost host;
  auto m = make_machine(host);
  Configuration& c = m->config;
  int32_t* words[] = {&c.spare_setting_1, &c.machine_model,     &c.frequency,
                      &c.palette_mode,    &c.window_scale_x,    &c.window_scale_y,
                      &c.spare_setting_2, &c.bank_write_enable, &c.spare_setting_3,
                      &c.speech_volume,   &c.spare_setting_4,   &c.spare_setting_5,
                      &c.tapedrive,       &c.spare_drive_word,  &c.memory_extension,
                      &c.cramsize,        &c.diskdrive[0],      &c.diskdrive[1],
                      &c.spare_drive_pair[0], &c.spare_drive_pair[1], &m->video.vram_mask};
  // Paired with words by position. The static_assert compares the lengths but not the order, so a
  // new word needs its default at the same index.
  const int32_t defaults[] = {0, 0, 2455, 0, 100, 100, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1,
                              0x7FFF};
  static_assert(std::size(words) == std::size(defaults));
  // -5 is no word's default, so a word that apply_defaults misses keeps it and fails below.
  for (int32_t* word : words) *word = -5;
  apply_defaults(*m);
  for (size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(*words[i], defaults[i]) << "word " << i;
}

TEST(ApplyDefaults, StartDirectoryEndsWithASlash) {
  // A slash is added where it is missing and not doubled where it is present; an empty directory
  // becomes "./" rather than "/", which would be the root.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ann", "/home/ann/"}, {"/home/ann/", "/home/ann/"}, {"/", "/"}, {"", "./"}};
  for (const auto& [given, kept] : cases) {
    TestHost host;
    host.directory = given;
    auto m = make_machine(host);
    apply_defaults(*m);
    EXPECT_EQ(m->shell.start_directory, kept) << "given '" << given << "'";
  }
}

}  // namespace
}  // namespace vantor::test
