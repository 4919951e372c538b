#include "host/sdl/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "snapshot/snapshot_file.h"

namespace vantor::desktop {

bool parse_command_line(int argc, char** argv, Options& options, int& exit_status) {
  CLI::App app{"The vantor home computer on the desktop. Without FILE it starts the built-in demo.",
               "vantor"};
  app.add_option("FILE", options.program_path,
                 "Snapshot (241,584 bytes) or cartridge image (1 to 32,768 bytes) to run "
                 "instead of the built-in demo; Esc reloads it");
  app.add_option("--rom-dir", options.rom_dir, "Directory holding ROM images you own")
      ->check(CLI::ExistingDirectory);
  app.footer(
      "Keys: Pause suspends and resumes the machine, Esc restarts it, Alt+Enter switches to\n"
      "full screen and back, Alt+F4 or closing the window ends the program.\n");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      exit_status = app.exit(error);  // --help
      return false;
    }
    std::cerr << "vantor: " << error.what() << "\nRun 'vantor --help' for the options.\n";
    exit_status = 2;
    return false;
  }
  if (!options.program_path.empty()) {
    std::string problem;
    if (!read_snapshot_file(options.program_path, options.program_bytes, problem) ||
        !check_machine_state(options.program_bytes, options.program_path, problem)) {
      std::cerr << "vantor: " << problem << "\n";
      exit_status = 1;  // a file that cannot be used, as in vantor-headless
      return false;
    }
  }
  return true;
}

}  // namespace vantor::desktop
