/*
 * Recognises the fixed operand names without regard to case; the number in a name is only read
 * here, not held against a register or port range.
 */
#include "tools/asm/names.h"

#include <cctype>

namespace vantor::tms7 {

std::string to_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::optional<int64_t> numbered_name(std::string_view name, char prefix) {
  // Allows one to five digits, which also keeps the value far from overflow.
  if (name.size() < 2 || name.size() > 6) return std::nullopt;
  // Only the name is raised to upper case, so `prefix` must already be.
  if (std::toupper(static_cast<unsigned char>(name[0])) != prefix) return std::nullopt;
  int64_t value = 0;
  for (char c : name.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool is_reserved_name(std::string_view name) {
  const std::string upper = to_upper(name);
  return upper == "A" || upper == "B" || upper == "ST" || upper == "R" || upper == "P" || upper == "HI" ||
         upper == "LO" || numbered_name(name, 'R') || numbered_name(name, 'P');
}

}  // namespace vantor::tms7
