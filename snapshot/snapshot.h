// The machine-state image: 100 slots of raw little-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/machine.h"

namespace vantor {

constexpr size_t SNAPSHOT_SIZE = 241584;
constexpr size_t CARTRIDGE_MAX_SIZE = 32768;

void load_snapshot(Machine& m, const uint8_t* data, size_t length);
std::vector<uint8_t> save_snapshot(const Machine& m);
// The same into image, whose storage is reused when it is large enough.
void save_snapshot(const Machine& m, std::vector<uint8_t>& image);

}  // namespace vantor
