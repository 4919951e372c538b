// Symbols for the debugger: the `NAME EQU value` lines tms7asm -s writes
// (values as >F800, R5, P48 or decimal), from one file or several, and the
// numbers the user types, which a symbol may stand for.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vantor::debug {

enum class SymbolKind { value, reg, port };

struct SymbolValue {
  SymbolKind kind = SymbolKind::value;
  int32_t value = 0;
};

class Symbols {
 public:
  // Adds the symbols of a file; false with error naming the file and line
  // when it cannot be read or a line is not NAME EQU value.
  bool load_file(const std::string& path, std::string& error);
  bool load_text(const std::string& text, const std::string& source, std::string& error);

  std::optional<SymbolValue> find(const std::string& name) const;
  // The name of a value symbol with this value, or nullptr.  Of several,
  // the first loaded.
  const std::string* name_of(uint16_t address) const;
  bool empty() const { return by_name_.empty(); }

 private:
  std::map<std::string, SymbolValue> by_name_;
  std::map<uint16_t, std::string> by_address_;
};

// A number as the user writes it: >1F or 0x1F (hexadecimal), 31
// (decimal), or a symbol's value.  False with error when it is none.
bool parse_number(const std::string& text, const Symbols& symbols, int32_t& value,
                  std::string& error);
// The same, within 0-limit.
bool parse_in_range(const std::string& text, const Symbols& symbols, int32_t limit,
                    const char* what, int32_t& value, std::string& error);

}  // namespace vantor::debug
