// CLI11 validators over the strict number parsers, so every numeric option
// of every program is read and reported the same way.  Header-only: only
// the programs that use CLI11 include it.
#pragma once

#include <CLI/CLI.hpp>

#include "host/common/strict_numbers.h"

namespace vantor {

// A whole number in [low, high]; the option's own type must hold the range.
inline CLI::Validator whole_number_in(int64_t low, int64_t high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        return parse_whole_number(text, low, high) ? std::string() : whole_number_error(text, low, high);
      },
      "", "WHOLE NUMBER");
}

// A finite number in [low, high].
inline CLI::Validator real_number_in(double low, double high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        return parse_real_number(text, low, high) ? std::string() : real_number_error(text, low, high);
      },
      "", "NUMBER");
}

}  // namespace vantor
