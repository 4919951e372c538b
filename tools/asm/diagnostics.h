// Where a problem sits in the source, and the message that reports it.
#pragma once

#include <string>

namespace vantor::tms7 {

struct Location {
  std::string file;
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in bytes
};

struct Diagnostic {
  Location where;
  std::string message;
};

// "file:line:column: error: message", the form editors and IDEs jump to.
std::string format_diagnostic(const Diagnostic& diagnostic);

// "file:line:column", used when one message points at another place.
std::string format_location(const Location& where);

}  // namespace vantor::tms7
