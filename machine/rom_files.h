// The ROM images a machine can be given, each with its fixed file name and
// exact size.  Files come from a directory the user owns (load_rom_images in
// models.h); built-in images go through install_rom_image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/machine.h"

namespace vantor {

enum class RomSlot : int32_t {
  model0_internal,
  model1,
  model2,
  model3,
  model4,
  disk,
  extension_a,
  extension_b,
};

constexpr int32_t ROM_SLOT_COUNT = 8;

struct RomFile {
  const char* file_name;
  const char* description;  // names the image in messages about built-in data
  int32_t size;
};

// Indexed by RomSlot.
constexpr RomFile ROM_FILES[ROM_SLOT_COUNT] = {
    {"model0-internal.rom", "model 0 internal ROM", MODEL0_INTERNAL_ROM_SIZE},
    {"model1.rom", "model 1 ROM", MODEL_ROM_SIZE},
    {"model2.rom", "model 2 ROM", MODEL_ROM_SIZE},
    {"model3.rom", "model 3 ROM", MODEL_ROM_SIZE},
    {"model4.rom", "model 4 ROM", MODEL_ROM_SIZE},
    {"disk.rom", "disk ROM", PERIPHERAL_ROM_SIZE},
    {"extension-a.rom", "extension ROM A", PERIPHERAL_ROM_SIZE},
    {"extension-b.rom", "extension ROM B", PERIPHERAL_ROM_SIZE},
};

inline const RomFile& rom_file(RomSlot slot) { return ROM_FILES[static_cast<int32_t>(slot)]; }

// Copies data into a slot.  Returns false, changes nothing and sets error
// (naming the image, the expected and the actual size) when the size is not
// exact.  A model image marks its model as available.
bool install_rom_image(Machine& m, RomSlot slot, std::span<const uint8_t> data,
                       std::string& error);

}  // namespace vantor
