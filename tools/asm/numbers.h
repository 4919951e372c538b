// Number text as the assembler and the command lines read and write it:
// decimal, >hex, 0xhex and 0bbinary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::tms7 {

// Reads a whole number text ("123", ">1F", "0x1F", "0b101"), optionally
// preceded by a minus sign.  Returns nothing for anything else, including
// numbers beyond 32 bits.
std::optional<int64_t> parse_number(std::string_view text);

// ">1F" and ">F800": the assembler's own hexadecimal notation, upper case,
// with two or four digits.
std::string hex8(uint32_t value);
std::string hex16(uint32_t value);

}  // namespace vantor::tms7
