// The desktop program's command line:
//
//   vantor [FILE] [--rom-dir DIR]
//
// FILE, a Snapshot or a cartridge image, runs instead of the built-in demo
// (Esc reloads it); DIR holds ROM images the user owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::desktop {

struct Options {
  std::string program_path;           // empty: the built-in demo
  std::vector<uint8_t> program_bytes;  // the file's contents
  std::string rom_dir;                // empty: no user ROM images
  std::vector<std::string> symbol_files;  // --symbols, for the debugger
  bool debug = false;                  // --debug: start stopped, the debugger open
};

// Returns true when the program should run.  Otherwise exit_status is the
// status to end with: 0 after --help, 2 after a bad argument, whose message
// is then already on standard error.
bool parse_command_line(int argc, char** argv, Options& options, int& exit_status);

}  // namespace vantor::desktop
