// Loading and saving machine-state images: where each stored field lives in
// the file, the two load paths, the ROM data a load clears, and round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "snapshot/snapshot.h"
#include "tests/support/test_host.h"

namespace vantor {
namespace {

using test::TestHost;

// Checks load_snapshot and save_snapshot against a second description of the file layout. The
// table from stored_fields ties a range of the image to a field of a Machine, and discarded_slots
// lists the ranges that are saved as zeros, so tests can fill or compare a whole image by looping
// over both. A load goes one of two ways by length: up to CARTRIDGE_MAX_SIZE the bytes go into
// bank 6, and above that they are spread over the fields. The tests follow both ways, the ROMs and
// bus that a load leaves behind, and whether saving and loading again changes anything.
template <typename T>
uint8_t* bytes(T& field) {
  // T is deduced as the full array type for array fields, so the address is that of the first
  // element and one helper serves words and banks alike.
  return reinterpret_cast<uint8_t*>(&field);
}

// The file layout written out independently of the loader's own table:
// offset, size and the field each slot fills.
struct StoredField {
  // Tells the slots apart in failure messages and seeds the byte pattern in
  // EverySlotLandsInItsField; it takes no part in finding the bytes.
  int slot;
  size_t offset;
  size_t size;
  // A plain function pointer, which the captureless lambdas convert to. It takes the machine as an
  // argument, so one table serves whichever machine a test has built.
  uint8_t* (*field)(Machine& m);
};

// Built once, on the first call. The numbers skip 1, 24, 34 and 46, whose ranges are in
// discarded_slots. With those and the identifier in bytes 0 to 3 the rows cover the image without
// gap or overlap, up to 208816 + 32768 = 241584.
const std::vector<StoredField>& stored_fields() {
  static const std::vector<StoredField> fields = {
      {2, 16, 4, [](Machine& m) { return bytes(m.config.spare_setting_1); }},
      {3, 20, 4, [](Machine& m) { return bytes(m.config.machine_model); }},
      {4, 24, 4, [](Machine& m) { return bytes(m.config.frequency); }},
      {5, 28, 4, [](Machine& m) { return bytes(m.config.palette_mode); }},
      {6, 32, 4, [](Machine& m) { return bytes(m.config.window_scale_x); }},
      {7, 36, 4, [](Machine& m) { return bytes(m.config.window_scale_y); }},
      {8, 40, 4, [](Machine& m) { return bytes(m.config.spare_setting_2); }},
      {9, 44, 4, [](Machine& m) { return bytes(m.config.bank_write_enable); }},
      {10, 48, 4, [](Machine& m) { return bytes(m.config.spare_setting_3); }},
      {11, 52, 4, [](Machine& m) { return bytes(m.config.speech_volume); }},
      {12, 56, 4, [](Machine& m) { return bytes(m.config.spare_setting_4); }},
      {13, 60, 4, [](Machine& m) { return bytes(m.config.spare_setting_5); }},
      {14, 64, 4, [](Machine& m) { return bytes(m.clock.timer_running); }},
      {15, 68, 4, [](Machine& m) { return bytes(m.clock.timer_count); }},
      {16, 72, 4, [](Machine& m) { return bytes(m.clock.timer_prescale); }},
      {17, 76, 4, [](Machine& m) { return bytes(m.clock.timer_reload); }},
      {18, 80, 4, [](Machine& m) { return bytes(m.clock.timer_capture); }},
      {19, 84, 4, [](Machine& m) { return bytes(m.clock.blink_cycles); }},
      {20, 88, 4, [](Machine& m) { return bytes(m.clock.coprocessor_cycles); }},
      {21, 92, 4, [](Machine& m) { return bytes(m.clock.scanline_cycles); }},
      {22, 96, 4, [](Machine& m) { return bytes(m.clock.scanline); }},
      {23, 100, 4, [](Machine& m) { return bytes(m.memory.page); }},
      {25, 112, 4, [](Machine& m) { return bytes(m.config.tapedrive); }},
      {26, 116, 4, [](Machine& m) { return bytes(m.config.spare_drive_word); }},
      {27, 120, 4, [](Machine& m) { return bytes(m.config.memory_extension); }},
      {28, 124, 4, [](Machine& m) { return bytes(m.config.cramsize); }},
      {29, 128, 8, [](Machine& m) { return bytes(m.config.diskdrive); }},
      {30, 136, 8, [](Machine& m) { return bytes(m.config.spare_drive_pair); }},
      {31, 144, 4, [](Machine& m) { return bytes(m.cpu.sp); }},
      {32, 148, 4, [](Machine& m) { return bytes(m.cpu.st); }},
      {33, 152, 2, [](Machine& m) { return bytes(m.cpu.pc); }},
      {35, 160, 128, [](Machine& m) { return bytes(m.cpu.registers); }},
      {36, 288, 256, [](Machine& m) { return bytes(m.peripheral.ports); }},
      {37, 544, 4, [](Machine& m) { return bytes(m.video.vram_mask); }},
      {38, 548, 4, [](Machine& m) { return bytes(m.video.pointer_swap); }},
      {39, 552, 4, [](Machine& m) { return bytes(m.video.pending_reload); }},
      {40, 556, 4, [](Machine& m) { return bytes(m.video.lookahead); }},
      {41, 560, 4, [](Machine& m) { return bytes(m.video.bitmap_row); }},
      {42, 564, 4, [](Machine& m) { return bytes(m.video.row_address); }},
      {43, 568, 4, [](Machine& m) { return bytes(m.video.border_colour); }},
      {44, 572, 4, [](Machine& m) { return bytes(m.video.background_colour); }},
      {45, 576, 72, [](Machine& m) { return bytes(m.video.video_registers); }},
      {47, 656, 4, [](Machine& m) { return bytes(m.coprocessor.pending_data_bytes); }},
      {48, 660, 4, [](Machine& m) { return bytes(m.coprocessor.speech_hold); }},
      {49, 664, 4, [](Machine& m) { return bytes(m.coprocessor.last_key_code); }},
      {50, 668, 4, [](Machine& m) { return bytes(m.coprocessor.link_state); }},
      {51, 672, 4, [](Machine& m) { return bytes(m.coprocessor.key_queue_length); }},
      {52, 676, 4, [](Machine& m) { return bytes(m.coprocessor.coprocessor_spare); }},
      {53, 680, 4, [](Machine& m) { return bytes(m.coprocessor.idle_countdown); }},
      {54, 684, 4, [](Machine& m) { return bytes(m.coprocessor.current_command); }},
      {55, 688, 1280, [](Machine& m) { return bytes(m.coprocessor.key_queue_entries); }},
      {56, 1968, 2048, [](Machine& m) { return bytes(m.memory.ram_c000); }},
      {57, 4016, 8192, [](Machine& m) { return bytes(m.memory.ram_d000); }},
      {58, 12208, 32768, [](Machine& m) { return bytes(m.memory.ram_bank1); }},
      {59, 44976, 65536, [](Machine& m) { return bytes(m.memory.ram_bank0); }},
      {60, 110512, 65536, [](Machine& m) { return bytes(m.video.vram); }},
      {61, 176048, 32768, [](Machine& m) { return bytes(m.memory.ram_bank6); }},
      {62, 208816, 32768, [](Machine& m) { return bytes(m.memory.ram_bank4); }},
  };
  return fields;
}

struct Discarded {
  size_t offset;
  size_t size;
};
// These ranges fill the gaps in stored_fields: the slot at 100 ends at 104, for instance, and the
// next stored one begins at 112 = 104 + 8. A field added to one table must leave the other.
constexpr Discarded discarded_slots[] = {{4, 12}, {104, 8}, {154, 6}, {648, 8}};

// The caller must leave four bytes of room after offset. The word is copied in the host's byte
// order, which is also how the tests read the identifier back.
void put_word(std::vector<uint8_t>& image, size_t offset, int32_t value) {
  std::memcpy(image.data() + offset, &value, 4);
}

// A table-format image with the built-in demo's first fields and zeros
// elsewhere.
std::vector<uint8_t> demo_like_image() {
  std::vector<uint8_t> image(SNAPSHOT_SIZE, 0);
  put_word(image, 0, 20091211);
  put_word(image, 20, 0);      // machine_model
  put_word(image, 24, 2455);   // frequency
  put_word(image, 32, 100);    // window_scale_x
  put_word(image, 36, 100);    // window_scale_y
  put_word(image, 52, 2);      // speech_volume
  put_word(image, 100, 30);    // page
  put_word(image, 144, 69);    // sp
  put_word(image, 148, 0xB0);  // st
  // Set bytewise because pc is two bytes wide: a whole word would spill into the discarded range
  // at 154. 0xCB then 0x42 reads back as 0x42CB.
  image[152] = 0xCB;           // pc, low byte first
  image[153] = 0x42;
  put_word(image, 544, 0x7FFF);  // vram_mask
  return image;
}

// Random stored fields, zeros in the discarded slots, model 0 so that the
// load selects a real model.
std::vector<uint8_t> random_image(uint32_t seed) {
  // A fixed seed gives the same image on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::vector<uint8_t> image(SNAPSHOT_SIZE);
  for (uint8_t& byte : image) byte = static_cast<uint8_t>(random());
  put_word(image, 0, 20091211);
  // A save writes zeros here, so random bytes left in these ranges could not survive a round trip.
  // This and the two words must follow the random fill, which would otherwise overwrite them.
  for (const Discarded& d : discarded_slots) std::memset(image.data() + d.offset, 0, d.size);
  put_word(image, 20, 0);
  return image;
}

// Marks the ROMs with a known nonzero byte before a load, so that a cleared ROM can be told from a
// kept one. The sizeof on model_rom takes in the ROMs of all four models at once.
void fill_roms(Machine& m, uint8_t value) {
  std::memset(m.roms.model_rom, value, sizeof m.roms.model_rom);
  std::memset(m.roms.internal_rom_model0, value, sizeof m.roms.internal_rom_model0);
  std::memset(m.roms.disk_rom, value, sizeof m.roms.disk_rom);
  std::memset(m.roms.extension_rom_a, value, sizeof m.roms.extension_rom_a);
  std::memset(m.roms.extension_rom_b, value, sizeof m.roms.extension_rom_b);
}

bool all_zero(const uint8_t* data, size_t size) {
  return std::all_of(data, data + size, [](uint8_t b) { return b == 0; });
}

class SnapshotTest : public ::testing::Test {
 protected:
  // Must be declared before m, which is built from it; members are initialised in the order of
  // declaration and destroyed in reverse.
  TestHost host;
  std::unique_ptr<Machine> m = test::make_machine(host);
};

TEST_F(SnapshotTest, TablePathLeavesTheStoredFields) {
  const std::vector<uint8_t> image = demo_like_image();
  load_snapshot(*m, image.data(), image.size());
  EXPECT_EQ(m->config.machine_model, 0);
  EXPECT_EQ(m->config.frequency, 2455);
  EXPECT_EQ(m->memory.page, 30);
  EXPECT_EQ(m->cpu.pc, 0x42CB);
  EXPECT_EQ(m->cpu.sp, 69);
  EXPECT_EQ(m->cpu.st, 0xB0);
  // The stored scale has to reach the host, not merely the config, for the window to change size.
  EXPECT_EQ(host.last_scale_x, 100);
  EXPECT_EQ(host.last_scale_y, 100);
  EXPECT_NE(m->bus.read_byte, nullptr);
}

TEST_F(SnapshotTest, EverySlotLandsInItsField) {
  // Each slot's bytes carry a pattern of their own, so a field read from the
  // wrong offset or the wrong slot shows.
  std::vector<uint8_t> image(SNAPSHOT_SIZE, 0);
  for (const StoredField& f : stored_fields()) {
    for (size_t i = 0; i < f.size; ++i) {
      // For slot 2 the first bytes are 2 * 31 + 11 = 73, then 80, 87 and so on, modulo 256. Slot 3
      // makes a huge model number this way, so the fields must land even when the image names no
      // real machine.
      image[f.offset + i] = static_cast<uint8_t>(f.slot * 31 + i * 7 + 11);
    }
  }
  load_snapshot(*m, image.data(), image.size());
  for (const StoredField& f : stored_fields()) {
    EXPECT_EQ(std::memcmp(f.field(*m), image.data() + f.offset, f.size), 0) << "slot " << f.slot;
  }
  EXPECT_EQ(save_snapshot(*m).size(), SNAPSHOT_SIZE);
}

TEST_F(SnapshotTest, SaveWritesIdentifierStoredFieldsAndZeroDiscardedSlots) {
  std::mt19937 random(7);
  // The fields are set directly rather than through a load, so a mistake shared by load and save
  // cannot cancel itself out.
  for (const StoredField& f : stored_fields()) {
    uint8_t* field = f.field(*m);
    for (size_t i = 0; i < f.size; ++i) field[i] = static_cast<uint8_t>(random());
  }
  const std::vector<uint8_t> image = save_snapshot(*m);
  ASSERT_EQ(image.size(), SNAPSHOT_SIZE);
  int32_t identifier;
  // Copied out because the vector holds bytes, which may not be read through an int32_t pointer.
  std::memcpy(&identifier, image.data(), 4);
  EXPECT_EQ(identifier, 20091211);
  for (const Discarded& d : discarded_slots) {
    EXPECT_TRUE(all_zero(image.data() + d.offset, d.size)) << "offset " << d.offset;
  }
  for (const StoredField& f : stored_fields()) {
    EXPECT_EQ(std::memcmp(f.field(*m), image.data() + f.offset, f.size), 0) << "slot " << f.slot;
  }
}

TEST_F(SnapshotTest, RoundTripGivesTheSameBytes) {
  const std::vector<uint8_t> image = random_image(1234);
  load_snapshot(*m, image.data(), image.size());
  const std::vector<uint8_t> saved = save_snapshot(*m);
  EXPECT_TRUE(saved == image);

  // The second machine has seen nothing but the saved bytes, so an equal save from it shows that
  // the file alone carries the stored state.
  TestHost other_host;
  auto fresh = test::make_machine(other_host);
  load_snapshot(*fresh, saved.data(), saved.size());
  EXPECT_TRUE(save_snapshot(*fresh) == saved);
}

TEST_F(SnapshotTest, LoadKeepsOnlyTheRunningModelsRom) {
  struct Case {
    int32_t model;
    bool model0_kept;
    int32_t model_rom_kept;  // 1-4, or 0 for none
  };
  // Model 0 has its own ROM array, and models 1 to 4 use model_rom at index model - 1, so model 2
  // keeps model_rom[1]. The values 7 and -1 lie outside both and lose all five.
  const Case cases[] = {{0, true, 0}, {2, false, 2}, {4, false, 4}, {7, false, 0}, {-1, false, 0}};
  for (const Case& c : cases) {
    // A load clears ROMs for good, so each case needs a new machine, marked afresh.
    TestHost case_host;
    auto machine = test::make_machine(case_host);
    fill_roms(*machine, 0xAA);
    std::vector<uint8_t> image = demo_like_image();
    put_word(image, 20, c.model);
    load_snapshot(*machine, image.data(), image.size());
    const RomImages& roms = machine->roms;
    SCOPED_TRACE(c.model);
    EXPECT_EQ(machine->config.machine_model, c.model);
    // Offset 0 and the last byte are outside every ROM patch.
    EXPECT_EQ(roms.internal_rom_model0[0], c.model0_kept ? 0xAA : 0);
    EXPECT_EQ(roms.internal_rom_model0[MODEL0_INTERNAL_ROM_SIZE - 1], c.model0_kept ? 0xAA : 0);
    if (!c.model0_kept) {
      EXPECT_TRUE(all_zero(roms.internal_rom_model0, MODEL0_INTERNAL_ROM_SIZE));
    }
    for (int32_t model = 1; model <= 4; ++model) {
      const uint8_t* rom = roms.model_rom[model - 1];
      if (model == c.model_rom_kept) {
        EXPECT_EQ(rom[0], 0xAA);
        EXPECT_EQ(rom[MODEL_ROM_SIZE - 1], 0xAA);
      } else {
        EXPECT_TRUE(all_zero(rom, MODEL_ROM_SIZE)) << "model " << model;
      }
    }
    // These ROMs belong to no single model and must come through whichever number was loaded.
    for (const uint8_t* shared : {roms.disk_rom, roms.extension_rom_a, roms.extension_rom_b}) {
      EXPECT_EQ(shared[0], 0xAA);
      EXPECT_EQ(shared[PERIPHERAL_ROM_SIZE - 1], 0xAA);
    }
    // Even a model that names no machine leaves a bus for the reset.
    EXPECT_NE(machine->bus.read_byte, nullptr);
  }
}

TEST_F(SnapshotTest, ModelOutsideTheRangeKeepsTheBusItHad) {
  const std::vector<uint8_t> first = demo_like_image();
  load_snapshot(*m, first.data(), first.size());
  // A copy, not a reference, since the next load works on m->bus itself.
  const MemoryBus before = m->bus;
  std::vector<uint8_t> image = demo_like_image();
  // 5 is the first number past the last model. The bus chosen for model 0 has to stay, yet the
  // number itself is stored unchanged.
  put_word(image, 20, 5);
  load_snapshot(*m, image.data(), image.size());
  EXPECT_EQ(m->bus.read_byte, before.read_byte);
  EXPECT_EQ(m->bus.write_byte, before.write_byte);
  EXPECT_EQ(m->config.machine_model, 5);
}

TEST_F(SnapshotTest, CartridgeLandsRightAlignedInBank6) {
  struct Case {
    size_t length;
    size_t first_stored;  // offset in ram_bank6 of the first byte kept
  };
  // The start is 32768 - length, so 100 bytes begin at 32668 and 32000 at 768, but it never falls
  // below 512. A full 32768-byte image therefore loses its first 512 bytes and its byte 512 lands
  // at offset 512.
  const Case cases[] = {{100, 32668}, {32768, 512}, {32000, 768}, {1, 32767}};
  for (const Case& c : cases) {
    TestHost case_host;
    auto machine = test::make_machine(case_host);
    std::memset(machine->memory.ram_bank6, 0x5A, sizeof machine->memory.ram_bank6);
    machine->config.frequency = 1234;
    machine->config.window_scale_x = 150;
    std::vector<uint8_t> image(c.length);
    // The step of 3 makes neighbouring bytes differ and repeats only after 256, so data shifted by
    // a few places fails the comparison.
    for (size_t j = 0; j < c.length; ++j) image[j] = static_cast<uint8_t>(j * 3 + 1);
    load_snapshot(*machine, image.data(), image.size());
    SCOPED_TRACE(c.length);
    const uint8_t* bank = machine->memory.ram_bank6;
    for (size_t offset = 0; offset < c.first_stored; ++offset) {
      // ASSERT stops at the first wrong byte instead of reporting thousands.
      ASSERT_EQ(bank[offset], 0x5A) << "offset " << offset;
    }
    for (size_t offset = c.first_stored; offset < CARTRIDGE_MAX_SIZE; ++offset) {
      // Right alignment puts the image's last byte at 32767. With length 100, offset 32668 reads
      // image[0].
      ASSERT_EQ(bank[offset], image[offset - (CARTRIDGE_MAX_SIZE - c.length)]) << "offset " << offset;
    }
    // The cartridge path keeps settings and does not resize the window.
    EXPECT_EQ(machine->config.frequency, 1234);
    EXPECT_EQ(machine->config.window_scale_x, 150);
    // The count of 0 is the host's untouched value; a resize to the 150 set above would replace
    // it.
    EXPECT_EQ(case_host.last_scale_x, 0);
    EXPECT_NE(machine->bus.read_byte, nullptr);
  }
}

TEST_F(SnapshotTest, OneByteOverACartridgeTakesTheTablePathAndStopsAtTheEnd) {
  std::memset(m->memory.ram_bank6, 0x5A, sizeof m->memory.ram_bank6);
  std::memset(m->memory.ram_bank0, 0x33, sizeof m->memory.ram_bank0);
  std::vector<uint8_t> image = demo_like_image();
  // 32769 bytes, the shortest image that takes the table path. It ends inside ram_bank1, which
  // begins at 12208.
  image.resize(CARTRIDGE_MAX_SIZE + 1);
  std::fill(image.begin() + 12208, image.end(), 0x77);  // ram_bank1, cut short
  // Unlike the 100 of demo_like_image, so the host check shows that this image's own word was
  // used.
  put_word(image, 32, 75);
  load_snapshot(*m, image.data(), image.size());
  EXPECT_EQ(host.last_scale_x, 75);
  EXPECT_EQ(m->config.frequency, 2455);
  EXPECT_EQ(m->cpu.pc, 0x42CB);
  // 32769 - 12208 = 20561 bytes reach the bank, so index 20560 is the last one filled and 20561
  // must not hold 0x77.
  const size_t bank1_bytes = image.size() - 12208;
  EXPECT_EQ(m->memory.ram_bank1[0], 0x77);
  EXPECT_EQ(m->memory.ram_bank1[bank1_bytes - 1], 0x77);
  EXPECT_NE(m->memory.ram_bank1[bank1_bytes], 0x77);
  // Banks 0 and 6 are stored at 44976 and 176048, past the end of this image, so they keep their
  // marks. Index 600 lies above the 512 bytes a cartridge load spares, so that path would have
  // overwritten it.
  EXPECT_EQ(m->memory.ram_bank0[0], 0x33);
  EXPECT_EQ(m->memory.ram_bank6[600], 0x5A);
}

TEST_F(SnapshotTest, LoadingTwiceEqualsLoadingOnce) {
  const std::vector<uint8_t> image = random_image(99);
  TestHost twice_host;
  auto twice = test::make_machine(twice_host);
  // Both machines start alike, so a later difference can come only from the extra load. Banks 5
  // and 7 have no slot in the image and are marked by hand to show that loads leave them alone.
  for (Machine* machine : {m.get(), twice.get()}) {
    fill_roms(*machine, 0xC3);
    std::memset(machine->memory.ram_bank5, 0x15, sizeof machine->memory.ram_bank5);
    std::memset(machine->memory.ram_bank7, 0x17, sizeof machine->memory.ram_bank7);
  }
  load_snapshot(*m, image.data(), image.size());
  load_snapshot(*twice, image.data(), image.size());
  load_snapshot(*twice, image.data(), image.size());

  // Equal saves cover the stored fields; the comparisons that follow look at state the image does
  // not hold.
  EXPECT_TRUE(save_snapshot(*m) == save_snapshot(*twice));
  EXPECT_EQ(std::memcmp(&m->roms.model_rom, &twice->roms.model_rom, sizeof m->roms.model_rom), 0);
  // The image names model 0, so this is the ROM that is kept. A patch that altered its own earlier
  // result on the second load would show here.
  EXPECT_EQ(std::memcmp(m->roms.internal_rom_model0, twice->roms.internal_rom_model0,
                        MODEL0_INTERNAL_ROM_SIZE), 0);
  EXPECT_EQ(std::memcmp(m->roms.disk_rom, twice->roms.disk_rom, PERIPHERAL_ROM_SIZE), 0);
  EXPECT_EQ(std::memcmp(m->memory.ram_bank5, twice->memory.ram_bank5, 32768), 0);
  EXPECT_EQ(std::memcmp(m->memory.ram_bank7, twice->memory.ram_bank7, 32768), 0);
  EXPECT_EQ(m->memory.ram_bank5[0], 0x15);
  EXPECT_EQ(m->memory.ram_bank7[0], 0x17);
  EXPECT_EQ(m->bus.read_byte, twice->bus.read_byte);
  // Keyboard, pointer, message and blink state must also end up the same whether a load ran once
  // or twice.
  EXPECT_EQ(std::memcmp(m->keyboard.keys_down, twice->keyboard.keys_down,
                        sizeof m->keyboard.keys_down), 0);
  EXPECT_EQ(m->keyboard.last_key_index, twice->keyboard.last_key_index);
  EXPECT_EQ(m->pointer.pointer_x, twice->pointer.pointer_x);
  EXPECT_EQ(m->pointer.pointer_y, twice->pointer.pointer_y);
  EXPECT_EQ(m->pointer.pointer_axis, twice->pointer.pointer_axis);
  EXPECT_EQ(m->coprocessor.message_shown, twice->coprocessor.message_shown);
  EXPECT_EQ(m->video.blink_phase, twice->video.blink_phase);
}

}  // namespace
}  // namespace vantor
