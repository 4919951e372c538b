// tms7dis: disassembles a binary file into source that tms7asm assembles
// back to the same bytes.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/asm/command_line.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/numbers.h"
#include "host/common/version.h"

namespace vantor::tms7 {

// Returns 2 for a bad origin, 1 for a file that cannot be opened or does not fit in memory, 0
// after printing, and the status of write_outputs when a file is written.
int run_tms7dis(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  constexpr const char* PROGRAM = "tms7dis";
  CLI::App app{"Disassembles a TMS7000 binary into source that assembles back to the same bytes.", PROGRAM};
  std::string input;
  std::string origin_text = "0";
  std::string output;
  app.set_version_flag("--version", version_line(PROGRAM));
  app.add_option("binary", input, "Binary file")->required();
  app.add_option("--origin", origin_text, "Address of the file's first byte (default 0)");
  app.add_option("-o,--output", output, "Source file to write (default: standard output)");
  if (const std::optional<int> status = parse_arguments(app, arguments, out, err)) return *status;
  const auto origin = number_argument(PROGRAM, "--origin", origin_text, 0, 0xFFFF, err);
  if (!origin) return 2;

  std::error_code ignored;
  std::ifstream in;
  // Opening a directory can succeed on Linux and then yield no bytes, which would pass for an
  // empty file. Anything but a regular file therefore leaves the stream closed and gets the
  // message below.
  if (std::filesystem::is_regular_file(input, ignored)) in.open(input, std::ios::binary);
  if (!in.is_open()) {
    err << PROGRAM << ": " << input << ": cannot open the file\n";
    return 1;
  }
  const std::vector<uint8_t> code{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Ending exactly at 0x10000 is allowed: from origin 0xF800, 0x800 bytes fit and 0x801 do not.
  // This must come before the origin is narrowed to 16 bits, where such a sum could wrap.
  if (*origin + static_cast<int64_t>(code.size()) > 0x10000) {
    err << PROGRAM << ": " << input << ": " << code.size() << " bytes from origin " << hex16(static_cast<uint32_t>(*origin))
        << " run past the end of memory at >FFFF\n";
    return 1;
  }
  const uint16_t start = static_cast<uint16_t>(*origin);
  const std::string text = format_disassembly(disassemble(code, start), start);
  if (output.empty()) {
    out << text;
    return 0;
  }
  return write_outputs(PROGRAM, {OutputFile{output, text}}, err);
}

}  // namespace vantor::tms7
