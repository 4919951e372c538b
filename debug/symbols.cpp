/*
 * Reads NAME EQU value lines into two maps, name to value and address to name, and turns what the
 * user types into numbers. Loading runs from load_file through load_text to parse_plain_number. A
 * typed number runs from parse_in_range through parse_number, which tries a plain number first and
 * Symbols::find second. Each load adds to what is already held, so several files can be read one
 * after another.
 */
#include "debug/symbols.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vantor::debug {

namespace {

// Takes >1F, 0x1F, 31 or -31 and leaves value alone when it returns false. A minus sign is taken
// in decimal only. A bare 0x fails, since it is read as decimal and x is no digit.
bool parse_plain_number(const std::string& text, int32_t& value) {
  std::string digits = text;
  int base = 10;
  if (!digits.empty() && digits[0] == '>') {
    digits.erase(0, 1);
    base = 16;
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
    base = 16;
  }
  bool negative = false;
  if (base == 10 && !digits.empty() && digits[0] == '-') {
    negative = true;
    digits.erase(0, 1);
  }
  // The nine digits include leading zeros; the limit keeps the 64-bit sum below from overflowing.
  if (digits.empty() || digits.size() > 9) return false;
  int64_t result = 0;
  for (const char c : digits) {
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : (base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                                 ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                                 : -1);
    if (digit < 0) return false;
    result = result * base + digit;
  }
  value = static_cast<int32_t>(negative ? -result : result);
  return true;
}

}  // namespace

bool Symbols::load_file(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read symbol file '" + path + "'";
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  return load_text(text.str(), path, error);
}

bool Symbols::load_text(const std::string& text, const std::string& source, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int line_number = 0;
  while (std::getline(lines, line)) {
    ++line_number;
    std::istringstream words(line);
    std::string name, equ, value_text, extra;
    if (!(words >> name)) continue;  // a blank line
    // A fourth word makes the line wrong, so nothing may follow the value.
    const bool shaped = static_cast<bool>(words >> equ >> value_text) && !(words >> extra);
    SymbolValue symbol;
    bool ok = shaped && (equ == "EQU" || equ == "equ");
    if (ok) {
      const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value_text[0])));
      // P48 becomes port 48 and R5 register 5. A letter on its own goes to the number parser,
      // which refuses it.
      if ((first == 'R' || first == 'P') && value_text.size() > 1) {
        symbol.kind = first == 'R' ? SymbolKind::reg : SymbolKind::port;
        ok = parse_plain_number(value_text.substr(1), symbol.value);
      } else {
        ok = parse_plain_number(value_text, symbol.value);
      }
    }
    if (!ok) {
      error = source + ":" + std::to_string(line_number) +
              ": expected a line NAME EQU value, found '" + line + "'";
      // Symbols from the lines above the bad one stay loaded.
      return false;
    }
    by_name_[name] = symbol;
    // Registers and ports stay out of this map, so R5 does not name address 5. The range test
    // keeps 65536 from wrapping to 0 in the cast. emplace keeps the first name an address got,
    // while by_name_ above takes a name's last value.
    if (symbol.kind == SymbolKind::value && symbol.value >= 0 && symbol.value <= 0xFFFF) {
      by_address_.emplace(static_cast<uint16_t>(symbol.value), name);
    }
  }
  return true;
}

std::optional<SymbolValue> Symbols::find(const std::string& name) const {
  // An exact match wins. The scan after it goes in map order, so with Foo and FOO loaded, foo
  // finds FOO.
  const auto exact = by_name_.find(name);
  if (exact != by_name_.end()) return exact->second;
  // The assembler takes names in any case.
  for (const auto& [known, value] : by_name_) {
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) {
      same = std::toupper(static_cast<unsigned char>(known[i])) ==
             std::toupper(static_cast<unsigned char>(name[i]));
    }
    if (same) return value;
  }
  return std::nullopt;
}

const std::string* Symbols::name_of(uint16_t address) const {
  const auto it = by_address_.find(address);
  return it != by_address_.end() ? &it->second : nullptr;
}

bool parse_number(const std::string& text, const Symbols& symbols, int32_t& value,
                  std::string& error) {
  // A symbol named 10 cannot be reached here, because the number wins. The symbol's kind is
  // dropped: one that stands for R5 gives plain 5.
  if (parse_plain_number(text, value)) return true;
  if (const std::optional<SymbolValue> symbol = symbols.find(text)) {
    value = symbol->value;
    return true;
  }
  error = "expected a number (>1F, 0x1F, 31) or a symbol, found '" + text + "'";
  return false;
}

bool parse_in_range(const std::string& text, const Symbols& symbols, int32_t limit,
                    const char* what, int32_t& value, std::string& error) {
  if (!parse_number(text, symbols, value, error)) return false;
  // The limit itself is allowed. On this failure value already holds the refused number.
  if (value < 0 || value > limit) {
    error = std::string("expected ") + what + " from 0 to " + std::to_string(limit) + ", found '" +
            text + "'";
    return false;
  }
  return true;
}

}  // namespace vantor::debug
