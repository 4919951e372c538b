// The desktop program's command line:
//
//   vantor [FILE] [--rom-dir DIR] [--model N [--memory-extension]
//          [--disk-drives N]] [--scale stretch|aspect|integer]
//          [--keyboard position|typing] [--version]
//
// FILE, a Snapshot or a cartridge image, runs instead of the built-in demo
// (Esc reloads it); DIR holds ROM images the user owns; --model starts a
// model's built-in image instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::desktop {

// How the picture fills the window: over all of it, as large as fits at
// 672:540 with black bars, or the largest whole multiple of 672 x 540.
enum class Scaling { stretch, aspect, integer };

struct Options {
  std::string program_path;           // empty: the built-in demo
  std::vector<uint8_t> program_bytes;  // the file's contents
  std::string rom_dir;                // empty: no user ROM images
  int32_t model = -1;                 // -1: not given
  bool memory_extension = false;
  int32_t disk_drives = 0;
  Scaling scaling = Scaling::stretch;
  bool typing = false;  // the keyboard starts in the typing mode
  std::vector<std::string> symbol_files;  // --symbols, for the debugger
  bool debug = false;                  // --debug: start stopped, the debugger open
};

// Returns true when the program should run.  Otherwise exit_status is the
// status to end with: 0 after --help or --version, 2 after a bad argument,
// whose message is then already on standard error.
bool parse_command_line(int argc, char** argv, Options& options, int& exit_status);

// The program's keys, as --help and the help overlay list them.
extern const char* const PROGRAM_KEYS_HELP;

}  // namespace vantor::desktop
