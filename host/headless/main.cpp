// vantor-headless: runs the machine without a window, deterministically,
// for tests, CI and people writing software for it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "host/common/cli_numbers.h"
#include "host/common/model_options.h"
#include "host/common/version.h"
#include "host/headless/headless_options.h"

namespace {

// The largest window side and the longest run the options take.
constexpr int64_t LARGEST_WINDOW_SIDE = 16384;
constexpr int64_t LARGEST_COUNT = INT64_MAX;

// "WIDTHxHEIGHT", both from 1 to 16384.
std::string parse_window(const std::string& text, int32_t& width, int32_t& height) {
  // CLI11 takes an empty string from a check as acceptance and other text as the error to show. On
  // success parse_size() has already filled width and height.
  if (vantor::parse_size(text, LARGEST_WINDOW_SIDE, width, height)) return {};
  return "expected WIDTHxHEIGHT such as 672x540, each from 1 to 16384, found '" +
         vantor::shown_token(text) + "'";
}

}  // namespace

// Each add_option() call binds a field of options, so parsing fills the struct directly and
// run_headless() receives it complete. The Option pointers kept in variables are those that later
// rules refer to.
int main(int argc, char** argv) {
  vantor::HeadlessOptions options;
  // Holds just the raw text of --window. The numbers reach options through the check attached to
  // that option, and the fields keep their initial values when it is not given.
  std::string window;
  CLI::App app{"Runs the vantor machine without a window."};
  app.set_version_flag("--version", vantor::version_line("vantor-headless"));
  auto* snapshot = app.add_option("--snapshot", options.snapshot,
                                  "Machine-state image (241,584 bytes) or cartridge image (at "
                                  "most 32,768 bytes) to run instead of the built-in demo")
                       ->type_name("FILE");
  // A model start and a snapshot both decide what the machine begins with, so giving the two
  // together is a usage error.
  vantor::add_model_options(app, options.model, options.memory_extension, options.disk_drives)
      ->excludes(snapshot);
  app.add_option("--rom-dir", options.rom_dir, "Directory holding ROM images to use")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory);
  auto* frames = app.add_option("--frames", options.frames,
                                "Run through the speaker stream until N frames have been "
                                "presented, to the end of that speaker buffer")
                     ->type_name("N")
                     ->check(vantor::whole_number_in(0, LARGEST_COUNT));
  auto* instructions = app.add_option("--instructions", options.instructions,
                                      "Run exactly N instructions, without speaker pacing")
                           ->type_name("N")
                           ->check(vantor::whole_number_in(0, LARGEST_COUNT));
  // Both options set the length of the run in different units, so at most one may be given.
  frames->excludes(instructions);
  app.add_option("--screenshot", options.screenshot,
                 "PNG of the Nth presented frame (--frames N), else of the frame as it stands")
      ->type_name("FILE.png");
  app.add_option("--speaker-wav", options.speaker_wav, "Every speaker sample, 44,100 Hz WAV")
      ->type_name("FILE");
  app.add_option("--speech-wav", options.speech_wav, "Every speech sample, 8,000 Hz WAV")
      ->type_name("FILE");
  app.add_option("--input", options.input, "Scripted key, mouse and button events")
      ->type_name("FILE");
  app.add_option("--printer-dir", options.printer_dir,
                 "Directory of the printer file (default: the current directory)")
      ->type_name("DIR");
  app.add_option("--save-snapshot", options.save_snapshot,
                 "Machine-state image of the machine at the end of the run")
      ->type_name("FILE");
  // A trace is accepted only with --instructions; CLI11 reports a parse error when it stands alone
  // or with --frames.
  app.add_option("--trace", options.trace, "One line per executed instruction")
      ->type_name("FILE")
      ->needs(instructions);
  app.add_flag("--bench", options.bench,
               "Print emulated seconds, wall-clock seconds and their ratio");
  auto* monitor = app.add_flag("--monitor", options.monitor,
                               "Debugger commands read from standard input, one a line");
  auto* script = app.add_option("--monitor-script", options.monitor_script,
                                "Debugger commands read from FILE instead of standard input")
                     ->type_name("FILE");
  // Without allow_extra_args(false) a vector option would also swallow the plain words after its
  // first value. Several files are given as "--symbols a --symbols b".
  app.add_option("--symbols", options.symbols,
                 "Symbol file (NAME EQU value lines, as tms7asm -s writes) for the monitor; "
                 "may be given several times")
      ->type_name("FILE")
      ->allow_extra_args(false);
  // Monitor commands decide how far the machine runs, so neither way of starting the monitor goes
  // with a fixed run length.
  monitor->excludes(frames)->excludes(instructions);
  script->excludes(frames)->excludes(instructions);
  app.add_option("--window", window, "Client area the frames are shown in (default 672x540)")
      ->type_name("WxH")
      ->check([&options](const std::string& text) {
        return parse_window(text, options.window_width, options.window_height);
      });

  // CallForHelp and CallForVersion derive from ParseError, so their handlers must come first;
  // otherwise --help and --version would be reported as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "vantor-headless: %s (see --help)\n",
                 vantor::shown_message(error.what()).c_str());
    return vantor::EXIT_USAGE;
  }
  return vantor::run_headless(options);
}
