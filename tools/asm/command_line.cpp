#include "tools/asm/command_line.h"

#include <CLI/CLI.hpp>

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

std::optional<int> parse_arguments(CLI::App& app, const std::vector<std::string>& arguments, std::ostream& out,
                                   std::ostream& err) {
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return app.exit(error, out, err);
  }
  return std::nullopt;
}

int write_outputs(const char* program, const std::vector<OutputFile>& files, std::ostream& err) {
  const std::string failure = write_output_files(files);
  if (failure.empty()) return 0;
  err << program << ": " << failure << "\n";
  return 1;
}

}  // namespace vantor::tms7
