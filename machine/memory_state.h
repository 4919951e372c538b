// RAM, ROM images, the bank-select word, the port image and the
// configuration words.
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

// A run of addresses that read as plain bytes of one buffer, without side
// effects: address first + i reads data[i], for i below size.  Empty (size
// 0) where reads need the bus.
struct ReadWindow {
  const uint8_t* data = nullptr;
  uint32_t first = 0;
  uint32_t size = 0;
};

// A run of RAM a write stores into as a plain byte: data points at the
// byte of address `first`, for `size` addresses (0: none).
struct WriteWindow {
  uint8_t* data = nullptr;
  uint32_t first = 0;
  uint32_t size = 0;
};

// Everything that decides what a ReadWindow or a WriteWindow shows: the
// bus variant (through its window functions), page, the ROM images in
// force and the configuration words the decoding reads.  A window stays
// right while these are unchanged.
struct MemoryMapInputs {
  ReadWindow (*read_window)(Machine& m, uint16_t address) = nullptr;
  WriteWindow (*write_window)(Machine& m, uint16_t address) = nullptr;
  int32_t page = 0;
  const uint8_t* system_rom = nullptr;
  const uint8_t* internal_rom = nullptr;
  int32_t memory_extension = 0;
  int32_t cramsize = 0;
  int32_t diskdrive[2] = {0, 0};
  int32_t bank_write_enable = 0;
  bool operator==(const MemoryMapInputs&) const = default;
};

// The handler pair every CPU access goes through; swapped on a model change.
struct MemoryBus {
  uint8_t (*read_byte)(Machine& m, uint16_t address) = nullptr;
  void (*write_byte)(Machine& m, uint16_t address, uint8_t value) = nullptr;
  // Set by extended_memory_bus(): the pair decodes as models 1-4 do.  The
  // bank-select formula and the bank-control ports P53, P56 and P57 follow
  // the variant in force, so they always agree with the decoding.
  bool extended = false;
  // The plain bytes around an address, for the CPU's instruction fetch and
  // data reads; a bus without it has every read go through read_byte.
  ReadWindow (*read_window)(Machine& m, uint16_t address) = nullptr;
  // The plain RAM around an address, for the CPU's data writes; a bus
  // without it has every write go through write_byte.
  WriteWindow (*write_window)(Machine& m, uint16_t address) = nullptr;
};

struct Memory {
  uint8_t ram_bank0[65536] = {};  // bank 0, plus both halves of the extension RAM
  uint8_t ram_bank1[32768] = {};  // main RAM
  uint8_t ram_bank4[32768] = {};
  uint8_t ram_bank5[32768] = {};
  uint8_t ram_bank6[32768] = {};  // also where a cartridge image lands
  uint8_t ram_bank7[32768] = {};
  uint8_t ram_c000[2048] = {};
  uint8_t ram_d000[8192] = {};
  int32_t page = 0;  // bits 0-2 bank, bit 3 extension window, bit 4 extension ROM
};

// The ports P0-P255.
struct PeripheralFile {
  uint8_t ports[256] = {};
};

constexpr int32_t MODEL_ROM_SIZE = 69632;       // 64 KB system ROM + 4 KB internal ROM
constexpr int32_t MODEL0_INTERNAL_ROM_SIZE = 2048;
constexpr int32_t PERIPHERAL_ROM_SIZE = 8192;   // disk ROM, extension ROMs

struct RomImages {
  uint8_t model_rom[4][MODEL_ROM_SIZE] = {};     // models 1-4
  uint8_t internal_rom_model0[MODEL0_INTERNAL_ROM_SIZE] = {};
  uint8_t disk_rom[PERIPHERAL_ROM_SIZE] = {};
  uint8_t extension_rom_a[PERIPHERAL_ROM_SIZE] = {};
  uint8_t extension_rom_b[PERIPHERAL_ROM_SIZE] = {};
  // Whether each model's image was supplied (index = model number).
  bool model_present[5] = {};
  // The images the installed MemoryBus reads.
  const uint8_t* system_rom = nullptr;
  const uint8_t* internal_rom = nullptr;
};

// Configuration words: start-up defaults come from apply_defaults, and a
// snapshot's settings and drive blocks replace them.
struct Configuration {
  int32_t spare_setting_1 = 0;
  int32_t machine_model = 0;
  int32_t frequency = 2455;  // CPU clock in kHz
  int32_t palette_mode = 0;
  int32_t window_scale_x = 100;
  int32_t window_scale_y = 100;
  int32_t spare_setting_2 = 0;
  int32_t bank_write_enable = 0;
  int32_t spare_setting_3 = 0;
  int32_t speech_volume = 2;
  int32_t spare_setting_4 = 0;
  int32_t spare_setting_5 = 0;
  int32_t tapedrive = 0;
  int32_t spare_drive_word = 1;
  int32_t memory_extension = 0;
  int32_t cramsize = 0;
  int32_t diskdrive[2] = {0, 0};
  int32_t spare_drive_pair[2] = {1, 1};
};

}  // namespace vantor
