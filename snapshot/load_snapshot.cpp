// Loading a machine-state image: the cartridge path for images of at most
// 32,768 bytes, the table path for everything longer.
#include <algorithm>
#include <cstring>

#include "machine/models.h"
#include "machine/reset.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_table.h"
#include "video/scanline_memo.h"

namespace vantor {

namespace {

// Walks the file slot by slot.  A file that ends early fills what it has,
// the slot it ends in only partly, and everything after is left alone.
struct SlotReader {
  const uint8_t* data;
  size_t length;
  size_t position = 0;

  void copy_slots(Machine& m, size_t first, size_t end) {
    const auto& slots = snapshot_slots();
    for (size_t i = first; i < end; ++i) {
      const SnapshotSlot& slot = slots[i];
      const size_t count = std::min(slot.size, length - position);
      if (slot.field != nullptr && count > 0) {
        std::memcpy(slot.field(m), data + position, count);
      }
      position += count;
    }
  }
};

// Only the running model's ROM data stays; disk_rom and the extension ROMs
// are shared by every model and stay too.
void clear_other_model_roms(Machine& m) {
  const int32_t model = m.config.machine_model;
  if (model != 0) {
    std::memset(m.roms.internal_rom_model0, 0, sizeof m.roms.internal_rom_model0);
  }
  for (int32_t other = 1; other <= 4; ++other) {
    if (model != other) {
      std::memset(m.roms.model_rom[other - 1], 0, sizeof m.roms.model_rom[other - 1]);
    }
  }
}

// The image lands right-aligned in ram_bank6; the first 512 bytes of the
// bank are never visible to the CPU, so whatever falls there is dropped.
// Settings, configuration words and the window stay as they are.
void load_cartridge(Machine& m, const uint8_t* data, size_t length) {
  constexpr size_t hidden = 0x200;
  const size_t start = CARTRIDGE_MAX_SIZE - length;
  const size_t skipped = start < hidden ? hidden - start : 0;
  if (length > skipped) {
    std::memcpy(m.memory.ram_bank6 + start + skipped, data + skipped, length - skipped);
  }
  // reset_machine reads the reset vector and writes P64 through the bus: a
  // machine that never had a model selected gets the one it names first.
  if (!memory_bus_installed(m)) select_model(m);
  reset_machine(m);
}

}  // namespace

void load_snapshot(Machine& m, const uint8_t* data, size_t length) {
  if (length <= CARTRIDGE_MAX_SIZE) {
    load_cartridge(m, data, length);
    return;
  }
  SlotReader reader{data, length};
  reader.copy_slots(m, 0, 14);
  if (m.host != nullptr) m.host->size_window(m.config.window_scale_x, m.config.window_scale_y);
  select_model(m);
  reset_machine(m);
  clear_other_model_roms(m);
  reader.copy_slots(m, 14, SNAPSHOT_SLOTS);
  invalidate_scanline_memo(m);  // vram replaced behind the data port's back
}

}  // namespace vantor
