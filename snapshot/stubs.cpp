// Placeholder bodies until the snapshot loader lands.
#include "snapshot/snapshot.h"

namespace vantor {
void load_snapshot(Machine& m, const uint8_t* data, size_t length) {}
std::vector<uint8_t> save_snapshot(const Machine& m) { return {}; }
}  // namespace vantor
