/*
 * Converts between number text and values; reading is strict, while writing cuts the value to the
 * width asked for.
 */
#include "tools/asm/numbers.h"

#include <cstdio>

namespace vantor::tms7 {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lies above every base, so the caller's d >= base test rejects the character.
  return 99;
}

}  // namespace

std::optional<int64_t> parse_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // A prefix counts only when something follows it; a lone > or 0x stays decimal and fails on its
  // first non-digit.
  if (text.size() > 1 && text[0] == '>') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    const int d = digit_value(c);
    if (d >= base) return std::nullopt;
    value = value * base + d;
    // Testing after each digit stops long input before the 64-bit value can overflow.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  return negative ? -value : value;
}

std::string hex8(uint32_t value) {
  char text[8];
  // The mask keeps two digits: 0x11F is written as >1F.
  std::snprintf(text, sizeof text, ">%02X", static_cast<unsigned>(value & 0xFF));
  return text;
}

std::string hex16(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, ">%04X", static_cast<unsigned>(value & 0xFFFF));
  return text;
}

}  // namespace vantor::tms7
