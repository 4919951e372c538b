// Saving the machine as a table-format image: the format identifier, every
// stored field in slot order, zeros in the discarded slots.
#include <cstring>

#include "snapshot/snapshot.h"
#include "snapshot/snapshot_table.h"

namespace vantor {

std::vector<uint8_t> save_snapshot(const Machine& m) {
  std::vector<uint8_t> image;
  save_snapshot(m, image);
  return image;
}

void save_snapshot(const Machine& m, std::vector<uint8_t>& image) {
  image.assign(SNAPSHOT_SIZE, 0);
  std::memcpy(image.data(), &SNAPSHOT_FORMAT_IDENTIFIER, sizeof SNAPSHOT_FORMAT_IDENTIFIER);
  size_t position = 0;
  for (const SnapshotSlot& slot : snapshot_slots()) {
    if (slot.stored != nullptr) std::memcpy(image.data() + position, slot.stored(m), slot.size);
    position += slot.size;
  }
}

}  // namespace vantor
