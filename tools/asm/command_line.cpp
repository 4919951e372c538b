#include "tools/asm/command_line.h"

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

std::optional<int64_t> number_argument(const char* program, const std::string& option, const std::string& text,
                                       int64_t low, int64_t high, std::ostream& err) {
  const std::optional<int64_t> value = parse_number(text);
  if (value && *value >= low && *value <= high) return value;
  err << program << ": " << option << ": expected a number from " << low << " to " << high
      << " (decimal, 0x.. or >..), found '" << text << "'\n";
  return std::nullopt;
}

}  // namespace vantor::tms7
