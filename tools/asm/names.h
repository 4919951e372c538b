// Names with a fixed meaning in operands: A, B, ST, Rn, Pn, R(...), P(...),
// HI(...) and LO(...).  They cannot be used as symbols.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::tms7 {

std::string to_upper(std::string_view text);

// "R12" with prefix 'R' gives 12; anything else gives nothing.  Case does
// not matter.
std::optional<int64_t> numbered_name(std::string_view name, char prefix);

bool is_reserved_name(std::string_view name);

}  // namespace vantor::tms7
