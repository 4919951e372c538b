/*
 * Writes a symbol's value as source text, by its kind and then its size.
 */
#include "tools/asm/symbols.h"

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

std::string symbol_value_text(const Symbol& symbol) {
  switch (symbol.kind) {
    case SymbolKind::register_alias: return std::string("R").append(std::to_string(symbol.value));
    case SymbolKind::port_alias: return std::string("P").append(std::to_string(symbol.value));
    case SymbolKind::value: break;
  }
  // Values outside 0 to >FFFF, such as -5, go to decimal, where the sign survives.
  if (symbol.value >= 0 && symbol.value <= 0xFFFF) return hex16(static_cast<uint32_t>(symbol.value));
  return std::to_string(symbol.value);
}

}  // namespace vantor::tms7
