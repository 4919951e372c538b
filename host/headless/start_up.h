// Bringing a machine up as the desktop program does: defaults, the two
// audio streams, the palette, the ROM images, then the snapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/machine.h"

namespace vantor {

// m.host must be set.  ROM images come from the built-in firmware, then
// from rom_dir when it is not empty.  Returns false and sets error when a
// ROM image cannot be used; the snapshot is not loaded then.
bool start_machine(Machine& m, const uint8_t* image, size_t length, const std::string& rom_dir,
                   std::string& error);

}  // namespace vantor
