/*
 * Turns the process arguments into an Options record and decides whether the machine starts at
 * all. Each option is bound by reference to a field of Options, so parsing writes straight into
 * the caller's record, and a field whose option is absent keeps the value it came in with. Once
 * parsing succeeds, a given FILE is read and checked, so a bad file ends the program here with a
 * message on standard error. The key list is one string, reused in the --help footer.
 */
#include "host/sdl/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

#include "host/common/model_options.h"
#include "host/common/version.h"
#include "snapshot/snapshot_file.h"

namespace vantor::desktop {

// The adjacent literals join into one string, and every line ends in a newline, so the footer can
// append its next paragraph directly.
const char* const PROGRAM_KEYS_HELP =
    "F1     this help (F1 or Esc closes it)\n"
    "F3     open a file\n"
    "F4     keyboard: by position / typing\n"
    "F5     save the state in the slot\n"
    "F6/F8  previous / next slot (1-10)\n"
    "F7     load the state from the slot\n"
    "F9     screenshot into your Pictures\n"
    "F10    debugger window\n"
    "F11    full screen and back\n"
    "F12    warp while held: as fast as it can\n"
    "Pause  pause and resume\n"
    "Esc    restart the program\n"
    "Alt+Enter  full screen and back\n"
    "Alt+F4     end the program\n";

// exit_status is written on the false paths only; after true it still holds whatever the caller
// put there. After false, options may be partly filled.
bool parse_command_line(int argc, char** argv, Options& options, int& exit_status) {
  CLI::App app{"The vantor home computer on the desktop. Without FILE it starts the built-in demo.",
               "vantor"};
  app.set_version_flag("--version", version_line("vantor"));
  CLI::Option* file =
      app.add_option("FILE", options.program_path,
                     "Snapshot (241,584 bytes) or cartridge image (1 to 32,768 bytes) to run "
                     "instead of the built-in demo; Esc reloads it");
  app.add_option("--rom-dir", options.rom_dir, "Directory holding ROM images you own")
      ->check(CLI::ExistingDirectory);
  // The returned option and FILE exclude each other: giving both is a parse error, which ends with
  // status 2.
  add_model_options(app, options.model, options.memory_extension, options.disk_drives)
      ->excludes(file);
  const std::map<std::string, Scaling> scalings = {
      {"stretch", Scaling::stretch}, {"aspect", Scaling::aspect}, {"integer", Scaling::integer}};
  // The transformer swaps the word for its enum value before it is stored, so "--scale Aspect"
  // gives Scaling::aspect; an unknown word such as "wide" is a parse error.
  app.add_option("--scale", options.scaling,
                 "How the picture fills the window: stretch (all of it, the default), aspect "
                 "(672:540 with black bars) or integer (the largest whole multiple)")
      ->transform(CLI::CheckedTransformer(scalings, CLI::ignore_case));
  const std::map<std::string, bool> keyboards = {{"position", false}, {"typing", true}};
  app.add_option("--keyboard", options.typing,
                 "position: host keys are machine keys by where they sit (the default); "
                 "typing: the character you type is typed on the machine (F4 switches)")
      ->transform(CLI::CheckedTransformer(keyboards, CLI::ignore_case));
  // Without allow_extra_args(false) a vector option takes all the values that follow it, so
  // "--symbols a.sym game.bin" would swallow game.bin instead of leaving it as FILE.
  app.add_option("--symbols", options.symbol_files,
                 "Symbol file for the debugger (NAME EQU value lines, as tms7asm -s writes); "
                 "may be given several times")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app.add_flag("--debug", options.debug, "Start stopped, with the debugger window (F10) open");
  app.footer(std::string("Program keys:\n") + PROGRAM_KEYS_HELP +
             "States go to $XDG_DATA_HOME/vantor/states/ (~/.local/share/vantor/states/),\n"
             "screenshots to your Pictures folder (xdg-user-dir PICTURES, else ~/Pictures).\n");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also reports --help and --version by throwing, with the exit code Success; app.exit
    // prints their text and returns 0.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      exit_status = app.exit(error);  // --help, --version
      return false;
    }
    std::cerr << "vantor: " << error.what() << "\nRun 'vantor --help' for the options.\n";
    // Replaces CLI11's own error codes, so every bad argument gives the same status.
    exit_status = 2;
    return false;
  }
  if (!options.program_path.empty()) {
    std::string problem;
    // The check runs only if the read succeeded, and whichever step fails supplies the text in
    // problem.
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
