// The symbol table the passes share.  Values survive from one pass to the
// next, so a later pass sees forward references; `pass` tells which pass
// last defined a symbol, which finds duplicates and forward uses.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/asm/diagnostics.h"

namespace vantor::tms7 {

enum class SymbolKind : uint8_t {
  value,           // a label or an EQU of a number
  register_alias,  // NAME EQU R20: NAME stands for the register
  port_alias,      // NAME EQU P46: NAME stands for the port
};

struct Symbol {
  int64_t value = 0;
  bool known = false;    // false for an EQU whose expression is still undefined
  bool settled = false;  // computed only from lines before it in the same pass
  SymbolKind kind = SymbolKind::value;
  int pass = 0;          // the last pass that defined it
  Location where;
  std::string waits_on;  // an unknown EQU: the first symbol its value waits for (full name)
};

using SymbolTable = std::map<std::string, Symbol>;

// The value as an EQU would write it: ">F800", "-5", "R20", "P46".
std::string symbol_value_text(const Symbol& symbol);

}  // namespace vantor::tms7
