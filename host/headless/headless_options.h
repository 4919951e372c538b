// What a headless run is asked to do, as the command line gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

struct Machine;  // core/machine.h

// Exit codes.
constexpr int EXIT_USAGE = 2;  // a bad command line
constexpr int EXIT_INPUT = 1;  // a file that cannot be read or used, an output that cannot be written

struct HeadlessOptions {
  std::string snapshot;  // empty: the built-in demo, or the model's start
  int32_t model = -1;    // -1: not given; 0-4: that model's built-in start
  bool memory_extension = false;
  int32_t disk_drives = 0;
  std::string rom_dir;
  int64_t frames = -1;        // -1: not given
  int64_t instructions = -1;  // -1: not given
  std::string screenshot;
  std::string speaker_wav;
  std::string speech_wav;
  std::string input;
  std::string printer_dir;  // empty: the current directory
  std::string save_snapshot;
  std::string trace;
  bool bench = false;
  bool monitor = false;         // debugger commands from stdin (or monitor_script)
  std::string monitor_script;
  std::vector<std::string> symbols;  // symbol files for the monitor
  int32_t window_width = 0;  // 0: the window follows the snapshot's scale settings
  int32_t window_height = 0;
};

// Runs the machine as the options say and writes the outputs.  Returns the
// process exit code; errors have been printed to stderr.
int run_headless(const HeadlessOptions& options);
// The same on a machine the caller holds, as freshly constructed: a caller
// that runs many times (the fuzzer) keeps one machine's storage instead of
// allocating and faulting in its 1.3 MB each run.
int run_headless(const HeadlessOptions& options, Machine& m);

}  // namespace vantor
