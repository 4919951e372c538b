// A whole headless run on a fuzzed image, checked from outside:
//   - a run that fails leaves no output file (and no temporary) behind;
//   - a run that succeeds saves an image that loads back to the same bytes.
// The first input byte chooses the run and its outputs; the rest is the
// image, a cartridge or a machine state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/headless_options.h"
#include "host/headless/start_up.h"
#include "snapshot/snapshot.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

void check(bool invariant) {
  if (!invariant) std::abort();
}

// The whole file, into storage kept across runs (a fresh 236 KB buffer
// each run would be faulted in anew).
const std::vector<uint8_t>& file_bytes(const std::string& path) {
  static std::vector<uint8_t> bytes;
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  check(file != nullptr);
  uint8_t block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  return bytes;
}

// The bytes save_snapshot gives after the image is loaded into a fresh
// machine, in storage kept across runs.
const std::vector<uint8_t>& loaded_and_saved(const std::vector<uint8_t>& image) {
  static std::vector<uint8_t> saved;
  vantor::HeadlessHost host;
  vantor::Machine& m = vantor::fuzz::fresh_machine(host);
  std::string error;
  check(vantor::start_machine(m, image.data(), image.size(), "", error));
  vantor::save_snapshot(m, saved);
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t choice = data[0];
  vantor::fuzz::clear_scratch_directory();
  const std::string& dir = vantor::fuzz::scratch_directory();
  vantor::HeadlessOptions options;
  options.snapshot = vantor::fuzz::write_scratch_file("image", data + 1, size - 1);
  options.printer_dir = dir;
  // A whole frame costs as much as thirty of the other runs: one input in
  // thirty-two asks for one.  A traced instruction costs some ten times an
  // untraced one: up to 60 instructions, which is enough to reach the
  // interrupts and the co-processor's ticks (machine_file runs longer).
  if ((choice & 0x1f) == 0x1f) {
    options.frames = 1;
  } else {
    options.instructions = (choice >> 4) * 4;
    if (choice & 8) options.trace = dir + "/trace.txt";
  }
  if (choice & 1) options.speaker_wav = dir + "/speaker.wav";
  if (choice & 2) options.speech_wav = dir + "/speech.wav";
  options.save_snapshot = dir + "/saved.snap";

  int status;
  {
    vantor::fuzz::QuietStderr quiet;
    vantor::HeadlessHost unused;
    status = vantor::run_headless(options, vantor::fuzz::fresh_machine(unused, 1));
  }
  std::vector<std::string> left = vantor::fuzz::scratch_names();
  if (status != 0) {
    // The image, and the printer file a run may have started, only.
    for (const std::string& name : left) check(name == "image" || name == "vantor-printer.txt");
    return 0;
  }
  for (const std::string& name : left) check(name.find(".partial") == std::string::npos);
  const std::vector<uint8_t>& saved = file_bytes(dir + "/saved.snap");
  check(saved.size() == vantor::SNAPSHOT_SIZE);
  check(loaded_and_saved(saved) == saved);
  return 0;
}
