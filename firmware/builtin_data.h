// Data built from firmware/ at build time and embedded in the programs: the
// built-in demo Snapshot, our model-0 internal ROM and our model 1-4 boot
// image.  An empty span means the build carries none.
#pragma once

#include <cstdint>
#include <span>

namespace vantor {

std::span<const uint8_t> builtin_snapshot();
std::span<const uint8_t> builtin_internal_rom();  // 2,048 bytes, model 0
std::span<const uint8_t> builtin_model_rom();     // 69,632 bytes, models 1-4

}  // namespace vantor
