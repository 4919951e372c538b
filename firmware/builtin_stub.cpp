// Placeholder until the firmware build lands: no built-in data.
#include "firmware/builtin_data.h"

namespace vantor {
std::span<const uint8_t> builtin_snapshot() { return {}; }
std::span<const uint8_t> builtin_internal_rom() { return {}; }
std::span<const uint8_t> builtin_model_rom() { return {}; }
}  // namespace vantor
