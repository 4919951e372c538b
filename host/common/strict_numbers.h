// Numbers and sizes on command lines, read strictly: the whole text, in
// the option's range, or an error that shows what was found safely.
//
//   parse_whole_number("250", 0, 1000)   -> 250
//   parse_whole_number("99999999999999999999", ...), " 5", "5x", "+5", "0x10" -> nothing
//   parse_size("672x540", 16384, w, h)   -> true
//
// Messages echo at most the first 60 characters of a bad token, with
// control characters escaped, so a hostile argument cannot flood or
// rewrite the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// Decimal digits with an optional leading '-', nothing else, within
// [low, high].
std::optional<int64_t> parse_whole_number(std::string_view text, int64_t low, int64_t high);

// A finite decimal number (digits, a point, an exponent) within [low, high].
std::optional<double> parse_real_number(std::string_view text, double low, double high);

// "WIDTHxHEIGHT": two whole numbers from 1 to largest joined by one 'x'.
bool parse_size(std::string_view text, int64_t largest, int32_t& width, int32_t& height);

// "expected a whole number from LOW to HIGH, found 'TEXT'"
std::string whole_number_error(std::string_view text, int64_t low, int64_t high);
std::string real_number_error(std::string_view text, double low, double high);

// The first 60 characters of text, control characters and bytes 127-255
// written as \xHH (\n, \t, \r as such), "..." after a cut.
std::string shown_token(std::string_view text);

// A whole message made safe the same way: control characters escaped and
// every run of more than 68 characters without a space cut (a token
// shown_token has already made safe passes unchanged, quotes included).
std::string shown_message(std::string_view text);

}  // namespace vantor
