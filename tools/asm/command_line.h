// The two programs as functions, so tests can run them with arguments and
// read their messages and exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>


namespace CLI {
class App;
}

namespace vantor::tms7 {

struct OutputFile {
  std::string path;
  std::string contents;
};

// `arguments` excludes the program name.  Returns the exit status.
int run_tms7asm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int run_tms7dis(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Reads a number argument ("0xF800", ">F800", "63488") within [low, high];
// otherwise writes "<program>: <option>: expected ..., found '<text>'" to
// `err` and returns nothing.
std::optional<int64_t> number_argument(const char* program, const std::string& option, const std::string& text,
                                       int64_t low, int64_t high, std::ostream& err);

// Parses `arguments` into `app`.  Returns the exit status when the program
// is to stop here: after --help, or after a bad command line (reported).
std::optional<int> parse_arguments(CLI::App& app, const std::vector<std::string>& arguments, std::ostream& out,
                                   std::ostream& err);

// Writes `files` all or nothing (OutputFiles: a device or a link is written,
// not replaced); returns the exit status: 1 on failure, reported as
// "<program>: cannot write '<file>': <reason>", 2 when one path is named
// for two outputs.
int write_outputs(const char* program, const std::vector<OutputFile>& files, std::ostream& err);

}  // namespace vantor::tms7
