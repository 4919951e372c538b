// Text outputs of an assembly: the listing and the symbol file.
#pragma once

#include <string>

#include "tools/asm/assembler.h"

namespace vantor::tms7 {

// One line per source line: line number, address, up to four bytes (more
// on continuation lines), source text; a "---- file" line wherever the
// file changes.
std::string format_listing(const AssemblyResult& result);

// One "NAME EQU value" line per symbol, sorted by name, so another program
// can INCLUDE it: values as >hex, register and port aliases as Rn and Pn.
std::string format_symbols(const AssemblyResult& result);

}  // namespace vantor::tms7
