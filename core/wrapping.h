// Signed 32-bit arithmetic that wraps around instead of overflowing.  The
// stack pointer and the clock counters are plain 32-bit words on the real
// machine; a value loaded from a snapshot or a runaway push loop must wrap
// the way those words do, never trap.
#pragma once

#include <cstdint>

namespace vantor {

constexpr int32_t wrapping_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrapping_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Quotient truncated toward zero; the one overflowing case, INT32_MIN / -1,
// wraps to INT32_MIN.
constexpr int32_t wrapping_div(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) / b));
}

}  // namespace vantor
