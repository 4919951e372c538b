/*
 * Checks that loading ROM images, from files in a directory or straight from memory, either
 * succeeds or leaves the machine's ROM data as it was. The fixture gives each test its own
 * temporary directory and a machine whose ROM arrays are already filled, so a partial load would
 * show up as a changed byte. Tests write files into the directory, call the loader, then inspect
 * the ROM arrays, the availability of each model and the error text. The refusal tests take a
 * snapshot of the ROM data first and compare it afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed at the end.
class RomDirectory : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantor-roms-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so dir must be taken from
    // pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    machine = make_machine(host);
    fill_roms(*machine);
  }
  void TearDown() override { fs::remove_all(dir); }

  void write_file(const std::string& name, size_t size, uint8_t fill) {
    // Opening for output truncates an existing file, so a test can overwrite one made by
    // write_all, and a size of 0 leaves an empty file. The stream closes on return, which flushes
    // the bytes before a loader reads them.
    std::ofstream file(dir / name, std::ios::binary);
    const std::vector<char> bytes(size, static_cast<char>(fill));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Every slot's file at its right size, filled with 0x10 + slot.
  void write_all() {
    for (int32_t i = 0; i < ROM_SLOT_COUNT; ++i) {
      write_file(ROM_FILES[i].file_name, ROM_FILES[i].size, static_cast<uint8_t>(0x10 + i));
    }
  }

  // A copy of all the ROM data, to show that nothing changed.
  std::vector<uint8_t> rom_data() const {
    const RomImages& r = machine->roms;
    // The three peripheral arrays are counted as PERIPHERAL_ROM_SIZE each but copied below by
    // their own sizeof, so the two must agree or the copies would not fit the buffer exactly.
    std::vector<uint8_t> bytes(sizeof r.model_rom + sizeof r.internal_rom_model0 +
                               3 * PERIPHERAL_ROM_SIZE + sizeof r.model_present);
    uint8_t* out = bytes.data();
    for (const auto& [data, size] :
         {std::pair<const void*, size_t>{r.model_rom, sizeof r.model_rom},
          {r.internal_rom_model0, sizeof r.internal_rom_model0},
          {r.disk_rom, sizeof r.disk_rom},
          {r.extension_rom_a, sizeof r.extension_rom_a},
          {r.extension_rom_b, sizeof r.extension_rom_b},
          {r.model_present, sizeof r.model_present}}) {
      std::memcpy(out, data, size);
      out += size;
    }
    return bytes;
  }

  fs::path dir;
  TestHost host;
  std::unique_ptr<Machine> machine;
};

TEST_F(RomDirectory, LoadsEveryImage) {
  write_all();
  std::string error;
  ASSERT_TRUE(load_rom_images(*machine, dir.string(), error)) << error;
  const RomImages& r = machine->roms;
  // Listed in slot order, because the index also selects the ROM_FILES entry and the fill byte:
  // slot 0 is model 0's internal ROM, slots 1 to 4 are models 1 to 4, and the peripherals follow.
  const uint8_t* images[ROM_SLOT_COUNT] = {r.internal_rom_model0, r.model_rom[0], r.model_rom[1],
                                           r.model_rom[2],        r.model_rom[3], r.disk_rom,
                                           r.extension_rom_a,     r.extension_rom_b};
  for (int32_t i = 0; i < ROM_SLOT_COUNT; ++i) {
    const std::vector<uint8_t> expected(ROM_FILES[i].size, static_cast<uint8_t>(0x10 + i));
    EXPECT_EQ(std::memcmp(images[i], expected.data(), expected.size()), 0) << ROM_FILES[i].file_name;
  }
  for (int32_t model = 0; model <= 4; ++model) EXPECT_TRUE(model_rom_available(*machine, model));

  // The last 4 KB of a model image is that model's internal ROM.
  machine->config.machine_model = 4;
  select_model(*machine);
  // Model 4's image is in slot 4, so its file was filled with 0x10 + 4 = 0x14.
  EXPECT_EQ(read_byte(*machine, 0xF000), 0x14);
}

TEST_F(RomDirectory, MissingFilesAreHarmless) {
  write_file("disk.rom", PERIPHERAL_ROM_SIZE, 0x77);
  write_file("model2.rom", MODEL_ROM_SIZE, 0x66);
  std::string error;
  ASSERT_TRUE(load_rom_images(*machine, dir.string(), error)) << error;
  EXPECT_EQ(machine->roms.disk_rom[PERIPHERAL_ROM_SIZE - 1], 0x77);
  // Model 0 has an array of its own, so model 2 is at index 1 of model_rom.
  EXPECT_EQ(machine->roms.model_rom[1][0], 0x66);
  const bool present[] = {false, false, true, false, false};
  for (int32_t model = 0; model <= 4; ++model) {
    EXPECT_EQ(model_rom_available(*machine, model), present[model]) << "model " << model;
  }
  // A directory that is not there holds no images either.
  EXPECT_TRUE(load_rom_images(*machine, (dir / "absent").string(), error));
}

// One bad file fails the whole load, before any image is replaced.
TEST_F(RomDirectory, BadFileChangesNothing) {
  // found is the end of the expected message; the expected size is looked up in ROM_FILES by name.
  struct Case {
    const char* name;
    size_t size;
    const char* found;
  };
  const Case cases[] = {
      {"model2.rom", 1000, "found 1000"},
      {"model0-internal.rom", 2049, "found 2049"},
      {"extension-b.rom", 0, "found 0"},
      {"disk.rom", 16384, "found 16384"},
  };
  for (const Case& c : cases) {
    // Rewriting the whole set repairs the file spoiled in the previous round, so exactly one file
    // is bad each time and the error can name no other.
    write_all();
    write_file(c.name, c.size, 0x99);
    const std::vector<uint8_t> before = rom_data();
    std::string error;
    EXPECT_FALSE(load_rom_images(*machine, dir.string(), error));
    const RomFile* file = nullptr;
    for (const RomFile& f : ROM_FILES) {
      if (std::string(f.file_name) == c.name) file = &f;
    }
    ASSERT_NE(file, nullptr);
    // For the first case the text is the path of model2.rom followed by ": expected 69632 bytes,
    // found 1000".
    EXPECT_EQ(error, (dir / c.name).string() + ": expected " + std::to_string(file->size) +
                         " bytes, " + c.found);
    EXPECT_TRUE(rom_data() == before) << c.name;
  }
}

TEST_F(RomDirectory, UnusableEntriesAreNamed) {
  write_all();
  fs::remove(dir / "model3.rom");
  // A directory now has the name of an image, so the entry exists but has no ROM bytes to read.
  fs::create_directory(dir / "model3.rom");
  const std::vector<uint8_t> before = rom_data();
  std::string error;
  EXPECT_FALSE(load_rom_images(*machine, dir.string(), error));
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // count after "found" is left open.
  EXPECT_EQ(error.rfind((dir / "model3.rom").string() + ": expected 69632 bytes, found ", 0), 0u)
      << error;
  EXPECT_TRUE(rom_data() == before);

  fs::remove(dir / "model3.rom");
  if (geteuid() != 0) {  // root reads anything
    write_file("model3.rom", MODEL_ROM_SIZE, 0x01);
    // With no permission bits the file has the right size but cannot be opened. TearDown can still
    // delete it, since removal depends on the directory's permissions.
    chmod((dir / "model3.rom").c_str(), 0);
    EXPECT_FALSE(load_rom_images(*machine, dir.string(), error));
    EXPECT_EQ(error.rfind((dir / "model3.rom").string() + ": expected 69632 bytes, found ", 0), 0u)
        << error;
    EXPECT_TRUE(rom_data() == before);
  }

  // A path that exists but is not a directory must be an error, unlike an absent directory, which
  // loads as an empty set.
  write_file("plain-file", 10, 0);
  EXPECT_FALSE(load_rom_images(*machine, (dir / "plain-file").string(), error));
  EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
}

TEST_F(RomDirectory, BuiltInImages) {
  const std::vector<uint8_t> before = rom_data();
  std::string error;
  EXPECT_FALSE(install_rom_image(*machine, RomSlot::model0_internal, std::vector<uint8_t>(10), error));
  // An image from memory has no path, so the message starts with a description of the slot.
  EXPECT_EQ(error, "model 0 internal ROM: expected 2048 bytes, found 10");
  EXPECT_FALSE(install_rom_image(*machine, RomSlot::model1, {}, error));
  EXPECT_EQ(error, "model 1 ROM: expected 69632 bytes, found 0");
  EXPECT_TRUE(rom_data() == before);

  ASSERT_TRUE(install_rom_image(*machine, RomSlot::extension_a,
                                std::vector<uint8_t>(PERIPHERAL_ROM_SIZE, 0xAB), error));
  EXPECT_EQ(machine->roms.extension_rom_a[0x1FFF], 0xAB);
  // Neither the refused 10-byte image nor the accepted extension image may make model 0 count as
  // available.
  EXPECT_FALSE(model_rom_available(*machine, 0));
}

}  // namespace
}  // namespace vantor::test
