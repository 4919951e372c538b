// Machine models 0-4, their ROM images and model selection.
//
//   select_model(m)         installs the bus variant and ROMs of machine_model,
//                           sets vram_mask, writes the ROM patches, restarts the
//                           cycle accumulators.
//   install_memory_bus      the bus variant and ROM images of one model, alone.
//   model_rom_available     whether a model's ROM image was supplied.
//   load_rom_images         reads the ROM image files a user owns from a directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/machine.h"
#include "machine/rom_files.h"

namespace vantor {

// A machine_model outside 0-4 selects nothing.  On a machine that has no
// bus yet it installs the base bus and the model 0 internal ROM (and nothing
// else), so the machine reset that follows can run.
void select_model(Machine& m);

// Installs the handler pair of model 0 (base) or 1-4 (extended) and points
// system_rom and internal_rom at that model's images.  Nothing else changes.
void install_memory_bus(Machine& m, int32_t model);

// Whether both handlers of a bus are in place.
inline bool memory_bus_installed(const Machine& m) {
  return m.bus.read_byte != nullptr && m.bus.write_byte != nullptr;
}

// True when the image a model needs was loaded or installed: the internal
// ROM for model 0, the model ROM image for models 1-4.  False outside 0-4.
bool model_rom_available(const Machine& m, int32_t model);

// Reads every ROM image present in rom_dir (file names in rom_files.h).
// Returns false and sets error to a message naming the file, the expected
// and the actual size when a file is present but unreadable or of the wrong
// size.  Missing files are not an error.
bool load_rom_images(Machine& m, const std::string& rom_dir, std::string& error);

}  // namespace vantor
