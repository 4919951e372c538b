/*
 * Helpers for command-line programs: they turn option text into range-checked numbers, run the
 * CLI11 parse and write the finished outputs. Each reports its own failure on `err`, so a caller
 * only has to stop. Status 2 stands for a bad command line and 1 for a failed write.
 */
#include "tools/asm/command_line.h"

#include <CLI/CLI.hpp>

#include "host/common/output_files.h"
#include "host/common/strict_numbers.h"
#include "tools/asm/numbers.h"

namespace vantor::tms7 {

std::optional<int64_t> number_argument(const char* program, const std::string& option, const std::string& text,
                                       int64_t low, int64_t high, std::ostream& err) {
  const std::optional<int64_t> value = parse_number(text);
  if (value && *value >= low && *value <= high) return value;
  err << program << ": " << option << ": expected a number from " << low << " to " << high
      << " (decimal, 0x.. or >..), found '" << shown_token(text) << "'\n";
  return std::nullopt;
}

std::optional<int> parse_arguments(CLI::App& app, const std::vector<std::string>& arguments, std::ostream& out,
                                   std::ostream& err) {
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help as well, with exit code 0; `app.exit` then prints the help text to
    // `out` and returns 0.
    if (error.get_exit_code() == 0) return app.exit(error, out, err);  // --help
    // Every bad command line ends with 2, as in the project's other programs.
    err << app.get_name() << ": " << shown_message(error.what()) << " (see --help)\n";
    return 2;
  }
  return std::nullopt;
}

int write_outputs(const char* program, const std::vector<OutputFile>& files, std::ostream& err) {
  std::vector<std::string> paths;
  std::vector<std::pair<std::string, std::string>> contents;
  for (const OutputFile& file : files) {
    paths.push_back(file.path);
    contents.emplace_back(file.path, file.contents);
  }
  // Checked before anything is written: two outputs under one path would leave only one of them,
  // so the command stops with the files untouched.
  const std::string repeated = repeated_output(paths);
  if (!repeated.empty()) {
    err << program << ": '" << repeated << "' is named for two outputs: give each output a file of its own\n";
    return 2;
  }
  std::string failure;
  if (write_output_files(contents, failure)) return 0;
  err << program << ": " << failure << "\n";
  return 1;
}

}  // namespace vantor::tms7
