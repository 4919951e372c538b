#include "tools/asm/diagnostics.h"

namespace vantor::tms7 {

std::string format_location(const Location& where) {
  return where.file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
}

std::string format_diagnostic(const Diagnostic& diagnostic) {
  return format_location(diagnostic.where) + ": error: " + diagnostic.message;
}

}  // namespace vantor::tms7
