// A headless run: start the machine as the desktop does, run it for the
// frames or instructions asked, then write the outputs.
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "host/common/model_start.h"
#include "host/common/output_files.h"
#include "host/common/png_writer.h"
#include "host/common/wav_writer.h"
#include "host/headless/headless_host.h"
#include "host/headless/headless_options.h"
#include "host/headless/instruction_trace.h"
#include "host/headless/monitor.h"
#include "host/headless/run_frames.h"
#include "host/headless/start_up.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_file.h"

namespace vantor {

namespace {

void report(const std::string& message) {
  std::fprintf(stderr, "vantor-headless: %s\n", message.c_str());
}

// "out" and "out/" both give "out/", so a file name can be appended directly.
std::string with_trailing_slash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

// The destructor body runs before the members are destroyed, so on an early return the trace is
// closed before files goes.
struct Outputs {
  OutputFiles files;
  std::string screenshot, speaker_wav, speech_wav, save_snapshot, trace;  // temporary names
  std::FILE* trace_file = nullptr;
  ~Outputs() {
    if (trace_file != nullptr) std::fclose(trace_file);
  }
};

// The outputs the options name, in the order they are reserved.
std::vector<std::string> output_paths(const HeadlessOptions& options) {
  return {options.screenshot, options.speaker_wav, options.speech_wav, options.save_snapshot,
          options.trace};
}

// Gives each output asked for a temporary name. An output not asked for keeps an empty name, which
// write_outputs takes as nothing to write. The first failure stops the loop and leaves earlier
// reservations in out.files.
bool reserve_outputs(const HeadlessOptions& options, Outputs& out, std::string& error) {
  // The pairs hold references, so assigning to temporary below fills the field of out itself.
  const std::pair<const std::string&, std::string&> wanted[] = {
      {options.screenshot, out.screenshot},   {options.speaker_wav, out.speaker_wav},
      {options.speech_wav, out.speech_wav},   {options.save_snapshot, out.save_snapshot},
      {options.trace, out.trace},
  };
  for (const auto& [path, temporary] : wanted) {
    if (path.empty()) continue;
    temporary = out.files.reserve(path, error);
    if (temporary.empty()) return false;
  }
  if (!out.trace.empty()) {
    out.trace_file = std::fopen(out.trace.c_str(), "wb");
    if (out.trace_file == nullptr) {
      // Names the path the user gave, not the temporary one that was opened.
      error = "cannot write '" + options.trace + "': " + std::strerror(errno);
      return false;
    }
    // A line per instruction: a large buffer keeps the writes few.
    std::setvbuf(out.trace_file, nullptr, _IOFBF, 1 << 16);
  }
  return true;
}

// Runs exactly `count` instructions; emulated time follows the cycles run,
// and the devices' notices due by then are delivered after each
// instruction.  Only an instruction that reaches a new speaker sample can
// make one due, so the steps run in stretches up to the next sample; the
// first stretch is one instruction, for notices already due at the start.
void run_instructions(Machine& m, HeadlessHost& host, int64_t count, InstructionTrace* trace) {
  const int64_t per_sample = cycles_per_sample(m.config.frequency);
  int64_t cycles = 0;
  int64_t left = count;
  int64_t stretch = 1;
  while (left > 0) {
    // Cycles left to the next sample boundary: with 100 cycles a sample and 250 run, 3 * 100 - 250
    // = 50. Exactly on a boundary it is a whole sample, never 0. Without a sample length there is
    // no boundary to stop at, and host.now stays as it was.
    const int64_t to_next_sample =
        per_sample > 0 ? (cycles / per_sample + 1) * per_sample - cycles : INT64_MAX;
    const StepsRun run = run_steps(m, std::min(left, stretch), to_next_sample, trace);
    // Counts what was really run, since a stretch can end at a sample boundary before the
    // instructions asked for are used up.
    left -= run.instructions;
    cycles += run.cycles;
    stretch = INT64_MAX;
    if (per_sample > 0) host.now = cycles / per_sample;
    host.complete_due_buffers();
  }
}

// Writes everything under the temporary names and stops at the first failure; the caller commits
// the files to their final names only when this returns true.
bool write_outputs(const Machine& m, const HeadlessHost& host, Outputs& out,
                   std::string& error) {
  if (!out.screenshot.empty()) {
    // No frame was kept if the run was counted in instructions or never presented the frame asked
    // for; the picture is then the machine's frame as it stands.
    const uint8_t* pixels = host.kept_frame.empty() ? m.frame.pixels : host.kept_frame.data();
    if (!write_png_file(out.screenshot, out.screenshot, pixels, FRAME_WIDTH, FRAME_HEIGHT,
                        error)) {
      return false;
    }
  }
  struct Recording {
    const std::string& path;
    const EmulatedAudioDevice* device;
    int32_t rate;
  };
  const Recording recordings[] = {{out.speaker_wav, host.speaker, SPEAKER_SAMPLE_RATE},
                                  {out.speech_wav, host.speech, SPEECH_SAMPLE_RATE}};
  // A device the machine never opened still gets its WAV file, with no samples. The vector is
  // declared outside the loop so that the reference to it stays valid, and the recorded samples
  // are not copied.
  const std::vector<uint8_t> none;
  for (const Recording& r : recordings) {
    if (r.path.empty()) continue;
    const std::vector<uint8_t>& samples = r.device != nullptr ? r.device->recorded : none;
    if (!write_wav(r.path, samples.data(), samples.size(), r.rate, error)) return false;
  }
  if (!out.save_snapshot.empty()) {
    const std::vector<uint8_t> image = save_snapshot(m);
    if (!write_whole_file(out.save_snapshot, out.save_snapshot, image.data(), image.size(),
                          error)) {
      return false;
    }
  }
  if (out.trace_file != nullptr) {
    errno = 0;
    // ferror also catches a write that failed earlier, when the buffer filled during the run.
    const bool flushed = std::fflush(out.trace_file) == 0 && std::ferror(out.trace_file) == 0;
    // fclose may change errno, so the reason for a failed flush is saved first.
    const int saved = errno;
    const bool closed = std::fclose(out.trace_file) == 0;
    // fclose gives up the stream even when it fails; clearing the pointer keeps the destructor
    // from closing it again.
    out.trace_file = nullptr;
    if (!flushed || !closed) {
      error = "cannot write '" + out.trace + "': " + std::strerror(!flushed ? saved : errno);
      return false;
    }
  }
  return true;
}

// The debugger's monitor on the machine as started, until quit or the end
// of its input.
bool run_monitor(Machine& m, HeadlessHost& host, const HeadlessOptions& options,
                 std::string& error) {
  debug::Symbols symbols;
  for (const std::string& path : options.symbols) {
    if (!symbols.load_file(path, error)) return false;
  }
  Monitor monitor(m, host, symbols, stdout);
  // A script file takes the place of stdin, whether or not the monitor was asked for separately.
  if (options.monitor_script.empty()) {
    monitor.run(std::cin);
    return true;
  }
  std::ifstream script(options.monitor_script);
  if (!script) {
    error = "cannot read monitor script '" + options.monitor_script + "'";
    return false;
  }
  monitor.run(script);
  return true;
}

}  // namespace

int run_headless(const HeadlessOptions& options) {
  // On the heap, as the machine's storage is too large to put on the stack lightly; it is freed
  // once the run returns.
  auto machine = std::make_unique<Machine>();
  return run_headless(options, *machine);
}

// Checks the command line, input script, image and printer directory, and starts the machine,
// before it reserves any output, so a run that cannot start touches none of the output files. Then
// it runs, writes and commits.
int run_headless(const HeadlessOptions& options, Machine& m) {
  std::string error;
  const std::string repeated = repeated_output(output_paths(options));
  if (!repeated.empty()) {
    report("'" + repeated + "' is named for two outputs: give each output a file of its own");
    return EXIT_USAGE;
  }
  remove_outputs_on_signals();
  HeadlessHost host;
  m.host = &host;
  // Must be set before apply_input_due, which hands scripted events to this machine.
  host.machine = &m;

  if (!options.input.empty() && !read_input_script(options.input, host.events, error)) {
    report(error);
    return EXIT_INPUT;
  }
  std::vector<uint8_t> image;
  // A snapshot wins over a model, and a model over the demo. Model 0 is a real model, so "not
  // given" is -1 and the test below is >= 0.
  if (!options.snapshot.empty()) {
    if (!read_snapshot_file(options.snapshot, image, error) ||
        !check_machine_state(image, options.snapshot, error)) {
      report(error);
      return EXIT_INPUT;
    }
  } else if (options.model >= 0) {
    image = model_start_image(
        ModelStart{options.model, options.memory_extension, options.disk_drives}, options.rom_dir,
        error);
    // An empty image is how model_start_image reports failure, with the reason in error.
    if (image.empty()) {
      report(error);
      return EXIT_INPUT;
    }
  } else {
    const std::span<const uint8_t> demo = builtin_snapshot();
    if (demo.empty()) {
      report("this build carries no built-in demo: give an image to run with --snapshot FILE");
      return EXIT_USAGE;
    }
    image.assign(demo.begin(), demo.end());
  }
  if (!options.printer_dir.empty() && !std::filesystem::is_directory(options.printer_dir)) {
    report("printer directory '" + options.printer_dir + "' is not a directory");
    return EXIT_INPUT;
  }
  host.directory = with_trailing_slash(
      options.printer_dir.empty() ? std::filesystem::current_path().string() : options.printer_dir);
  if (options.window_width > 0) host.fix_client_size(options.window_width, options.window_height);
  // open_audio reads these flags only at the moment a device is opened, so they are set before the
  // machine starts.
  host.record_speaker = !options.speaker_wav.empty();
  host.record_speech = !options.speech_wav.empty();

  if (!start_machine(m, image.data(), image.size(), options.rom_dir, error)) {
    report(error);
    return EXIT_INPUT;
  }

  Outputs out;
  if (!reserve_outputs(options, out, error)) {
    report(error);
    return EXIT_INPUT;
  }
  // Built even when trace_file is null; run_instructions then gets a null pointer instead of this
  // object.
  InstructionTrace trace(out.trace_file);
  if (options.frames > 0) host.keep_frame = options.frames;

  // Events for frame 0 are applied here, because present_frame applies events only after a frame
  // has been counted, when the count is at least 1.
  host.apply_input_due();
  if (options.monitor || !options.monitor_script.empty()) {
    if (!run_monitor(m, host, options, error)) {
      report(error);
      return EXIT_INPUT;
    }
  }
  // Started after the monitor, so time spent at its prompt is not measured.
  const auto started = std::chrono::steady_clock::now();
  // An instruction count wins over a frame count, and 0 is a valid count that runs nothing. With
  // neither given, the outputs show the machine as started, or as the monitor left it.
  if (options.instructions >= 0) {
    run_instructions(m, host, options.instructions, out.trace_file != nullptr ? &trace : nullptr);
  } else if (options.frames > 0 && !run_frames(m, host, options.frames, error)) {
    report(error);
    return EXIT_INPUT;
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;

  // commit is reached only if every output was written. The writers' errors carry temporary names,
  // so error goes through name_final before it is printed.
  if (!write_outputs(m, host, out, error) || !out.files.commit(error)) {
    out.files.name_final(error);
    report(error);
    return EXIT_INPUT;
  }
  if (options.bench) {
    // Speaker samples to seconds: 88,200 samples at 44,100 a second are 2 s.
    const double emulated = static_cast<double>(host.now) / SPEAKER_SAMPLE_RATE;
    std::printf("frames presented: %lld\n", static_cast<long long>(host.frames_presented));
    std::printf("emulated %.3f s, wall clock %.3f s, ratio %.1f\n", emulated, wall.count(),
                wall.count() > 0 ? emulated / wall.count() : 0.0);
  }
  // Tested last, so the outputs are already committed and the figures printed when lost printer
  // bytes turn the exit code into a failure.
  if (m.printer.bytes_lost > 0) {
    // Reported on stderr when the first byte was lost; the run itself went on.
    report("the machine printed " + std::to_string(m.printer.bytes_lost) +
           " bytes the printer file did not take");
    return EXIT_INPUT;
  }
  return 0;
}

}  // namespace vantor
