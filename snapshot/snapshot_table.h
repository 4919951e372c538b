// The snapshot region table: the 100 slots of a machine-state image in file
// order, each a destination in the Machine record and a size in bytes.
// The loader and the saver both walk this one table, so they cannot
// disagree about where a field lives in the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/machine.h"

namespace vantor {

constexpr size_t SNAPSHOT_SLOTS = 100;
constexpr int32_t SNAPSHOT_FORMAT_IDENTIFIER = 20091211;

struct SnapshotSlot {
  // The field's bytes in a machine, or nullptr for a slot whose bytes are
  // read and dropped (the format identifier and the discarded slots).
  uint8_t* (*field)(Machine& m);
  const uint8_t* (*stored)(const Machine& m);
  size_t size;
};

const std::array<SnapshotSlot, SNAPSHOT_SLOTS>& snapshot_slots();

}  // namespace vantor
