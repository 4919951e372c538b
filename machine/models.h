// Machine models 0-4, their ROM images and model selection.
//
//   select_model(m)  installs the bus variant and ROMs of machine_model,
//                    sets vram_mask, writes the ROM patches, restarts the
//                    cycle accumulators.
//   load_rom_images  reads the ROM image files a user owns from a directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/machine.h"

namespace vantor {

void select_model(Machine& m);

// Reads every ROM image present in rom_dir (file names in rom_files.h).
// Returns false and sets error to a message naming the file, the expected
// and the actual size when a file is present but unreadable or of the wrong
// size.  Missing files are not an error.
bool load_rom_images(Machine& m, const std::string& rom_dir, std::string& error);

}  // namespace vantor
