// Model selection: the bus variant, the ROM images, the video memory mask,
// the fixed ROM patches and the run loop's cycle accumulators.
#include "machine/models.h"

#include <span>

#include "machine/memory_bus.h"

namespace vantor {
namespace {

struct RomPatch {
  int32_t offset;
  int32_t length;
  uint8_t bytes[16];
};

// Model 0 internal ROM, at 0xFCAC, 0xFDE5 and 0xFE82.  Each begins with an
// opcode the CPU does not implement (it only advances pc, for 32 cycles);
// what follows is a compare loop on A or a return.
constexpr RomPatch INTERNAL_ROM_PATCHES[] = {
    {0x04AC, 16, {0x02, 0x2D, 0x55, 0xE6, 0xFB, 0x02, 0x2D, 0x55, 0xE2, 0xFB, 0x2D, 0x70, 0xE6,
                  0xF2, 0xE0, 0x42}},
    {0x05E5, 2, {0x03, 0x0A}},
    {0x0682, 2, {0x02, 0x0A}},
};

// Disk ROM, at 0xC8C7, 0xCF38 and 0xCF8C (also seen 0x4000 lower).
constexpr RomPatch DISK_ROM_PATCHES[] = {
    {0x08C7, 3, {0x0F, 0xE0, 0x3E}},
    {0x0F38, 2, {0x10, 0x0A}},
    {0x0F8C, 2, {0x11, 0x0A}},
};

void apply_patches(uint8_t* image, std::span<const RomPatch> patches) {
  for (const RomPatch& patch : patches) {
    for (int32_t i = 0; i < patch.length; ++i) image[patch.offset + i] = patch.bytes[i];
  }
}

}  // namespace

void install_memory_bus(Machine& m, int32_t model) {
  if (model == 0) {
    m.bus = base_memory_bus();
    m.roms.internal_rom = m.roms.internal_rom_model0;
    // system_rom stays as it was: the base bus never reads it.
    return;
  }
  const uint8_t* image = m.roms.model_rom[model - 1];
  m.bus = extended_memory_bus();
  m.roms.system_rom = image;
  m.roms.internal_rom = image + 65536;
}

void select_model(Machine& m) {
  const int32_t model = m.config.machine_model;
  if (model < 0 || model > 4) {
    // Not a model: nothing is selected.  A machine that has never had a bus
    // gets the base machine's, with the model 0 internal ROM, so that the
    // reset that follows can fetch its vector and write P64.
    if (!memory_bus_installed(m)) install_memory_bus(m, 0);
    return;
  }
  install_memory_bus(m, model);

  if (model == 0) {
    // 32 KB of video memory, unless a larger mask is already in force.
    if (m.video.vram_mask <= 0x7FFE) m.video.vram_mask = 0x7FFF;
    apply_patches(m.roms.internal_rom_model0, INTERNAL_ROM_PATCHES);
  } else {
    m.video.vram_mask = 0xFFFF;
  }
  apply_patches(m.roms.disk_rom, DISK_ROM_PATCHES);

  // The extended models' co-processor starts 128,000 cycles later.
  m.clock.coprocessor_cycles = model == 0 ? 0 : -128000;
  m.clock.blink_cycles = 0;
  m.clock.scanline_cycles = 0;
  m.clock.scanline = 0;
}

bool model_rom_available(const Machine& m, int32_t model) {
  if (model < 0 || model > 4) return false;
  return m.roms.model_present[model];
}

}  // namespace vantor
