// vantor-snapshot-builder: starts a model-0 machine with a given internal
// ROM and a program in RAM, runs it from reset until the program reaches a
// chosen address, and saves the machine there as a table-format snapshot.
// The build makes the built-in demo this way; people writing programs can
// make a snapshot of their own that starts exactly where they want.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/machine.h"
#include "host/common/cli_numbers.h"
#include "host/common/output_files.h"
#include "core/run_loop.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "machine/rom_files.h"
#include "snapshot/snapshot.h"
#include "video/palette.h"
#include "host/common/version.h"

namespace {

using namespace vantor;

// No audio, no window: a message from the machine means the program did
// something a build should not accept.
class BuilderHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat&, AudioDoneCallback, void*, int32_t& result) override {
    result = 1;
    return nullptr;
  }
  // Only records the message: main tests failed after each run_cycles call, so the machine
  // finishes the current step before the build stops.
  void show_message(bool, const std::string& text, const std::string& caption) override {
    std::cerr << "vantor-snapshot-builder: the machine showed \"" << caption << ": " << text << "\"\n";
    failed = true;
  }
  // Nothing is drawn. The size reported is 42 cells of 16 host pixels (672) by 270 scanlines
  // doubled (540), and the count feeds main's frame limit.
  void present_frame(const uint8_t*, int32_t& target_width, int32_t& target_height) override {
    target_width = 672;
    target_height = 540;
    ++frames;
  }
  void size_window(int32_t, int32_t) override {}
  std::string start_directory() override { return "./"; }
  bool failed = false;
  int64_t frames = 0;
};

// False means the file could not be opened. An empty file gives true with bytes empty, so callers
// that need content must test the size themselves.
bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Finds NAME in a symbol file of "NAME EQU value" lines (value >hex or decimal).
std::optional<uint16_t> find_symbol(const std::string& path, const std::string& name, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read the symbol file";
    return std::nullopt;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string symbol, equ, value;
    // Lines with fewer than three words, such as blank ones, are skipped, and words after the
    // third are ignored. Names must match exactly, case included, and the first match decides.
    if (!(words >> symbol >> equ >> value) || symbol != name || equ != "EQU") continue;
    // ">F006" drops its first character and is read in base 16, giving 61446; "100" is read whole
    // in base 10.
    const bool hex = value[0] == '>';
    const unsigned long number = std::stoul(value.substr(hex ? 1 : 0), nullptr, hex ? 16 : 10);
    // The program counter is compared with a 16-bit value, so a larger number ends the search and
    // is reported as if the name were absent.
    if (number > 0xFFFF) break;
    return static_cast<uint16_t>(number);
  }
  error = path + ": no address named " + name;
  return std::nullopt;
}

}  // namespace

// Exit status: 0 when the snapshot is written or help or version was asked for, 1 when an input,
// the run or the output fails, 2 for a wrong command line.
int main(int argc, char** argv) {
  CLI::App app{"Runs a model-0 machine from reset until its program reaches an address, then saves a snapshot."};
  app.set_version_flag("--version", vantor::version_line("vantor-snapshot-builder"));
  std::string rom_path, program_path, symbols_path, ready_name = "READY", output_path;
  int64_t max_frames = 2000;
  app.add_option("--rom", rom_path, "model 0 internal ROM image (2,048 bytes)")->required();
  app.add_option("--program", program_path, "program image for RAM, loaded as a cartridge (at most 32,768 bytes)")->required();
  app.add_option("--symbols", symbols_path, "symbol file of the program (tms7asm -s)")->required();
  app.add_option("--ready", ready_name, "the address, by name, where the snapshot is taken")->capture_default_str();
  app.add_option("--max-frames", max_frames, "give up after this many frames")
      ->capture_default_str()
      ->check(whole_number_in(1, INT64_MAX));
  app.add_option("-o,--output", output_path, "snapshot file to write")->required();
  // CLI11 also throws for --help and --version; app.exit prints the text and returns 0 for those,
  // and any other code becomes 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  std::string error;
  const std::optional<uint16_t> ready = find_symbol(symbols_path, ready_name, error);
  if (!ready) {
    std::cerr << "vantor-snapshot-builder: " << error << "\n";
    return 1;
  }
  std::vector<uint8_t> rom, program;
  if (!read_file(rom_path, rom)) {
    std::cerr << "vantor-snapshot-builder: " << rom_path << ": cannot read the ROM image\n";
    return 1;
  }
  // An unreadable file and an empty one both report "none", since program is empty either way.
  if (!read_file(program_path, program) || program.empty() || program.size() > CARTRIDGE_MAX_SIZE) {
    std::cerr << "vantor-snapshot-builder: " << program_path << ": expected a program image of 1 to "
              << CARTRIDGE_MAX_SIZE << " bytes, found " << (program.empty() ? "none" : std::to_string(program.size()))
              << "\n";
    return 1;
  }

  // Declared before the machine so that it is destroyed after it: the machine keeps a plain
  // pointer to this host.
  BuilderHost host;
  auto m = std::make_unique<Machine>();
  m->host = &host;
  apply_defaults(*m);
  if (!install_rom_image(*m, RomSlot::model0_internal, rom, error)) {
    std::cerr << "vantor-snapshot-builder: " << rom_path << ": " << error << "\n";
    return 1;
  }
  // select_model receives nothing but the machine, so the model number has to be in config first.
  m->config.machine_model = 0;
  select_model(*m);
  // Reads config.palette_mode, so it must follow apply_defaults.
  build_palette(*m);
  load_snapshot(*m, program.data(), program.size());

  // The address is tested before each step, so the snapshot holds the machine with the instruction
  // there still to be run. A budget of 1 cycle returns control as early as possible; a larger one
  // could pass the address unnoticed.
  while (m->cpu.pc != *ready) {
    run_cycles(*m, 1);
    // The host has already printed the reason.
    if (host.failed) return 1;
    // With the default of 2000, the run is given up once frame 2001 has been presented.
    if (host.frames > max_frames) {
      std::cerr << "vantor-snapshot-builder: the program did not reach " << ready_name << " (>" << std::hex
                << *ready << ") within " << std::dec << max_frames << " frames\n";
      return 1;
    }
  }

  const std::vector<uint8_t> snapshot = save_snapshot(*m);
  // Built from a range of bytes, the string keeps zero bytes and its full length. No output is
  // written before this point, so a failed run leaves an earlier snapshot as it was.
  if (!write_output_files({{output_path, std::string(snapshot.begin(), snapshot.end())}}, error)) {
    std::cerr << "vantor-snapshot-builder: " << error << "\n";
    return 1;
  }
  return 0;
}
