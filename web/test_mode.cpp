// The page's test mode: the built-in demo or a file, run for exactly N
// frames in emulated time with the headless runner's host and loop, so that
// the frame, the two sound streams and the printer bytes are those
// `vantor-headless --frames N` gives for the same inputs.
//
//   vantor_test_run(frames, file, input)  file and input are paths in the
//                                          page's file system, "" for none;
//                                          returns 1, or 0 with the reason
//                                          in vantor_test_error().
//   vantor_test_frame / _speaker / _speech  the results (BGR frame N, the
//                                          recorded samples); sizes beside.
#include <emscripten.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "firmware/builtin_data.h"
#include "host/headless/headless_host.h"
#include "host/headless/run_frames.h"
#include "host/headless/start_up.h"
#include "snapshot/snapshot_file.h"
#include "web/web_host.h"

namespace vantor::web {
namespace {

struct TestRun {
  Machine machine;
  HeadlessHost host;
  std::string error;
};

TestRun* test_run = nullptr;

bool run_test(TestRun& run, int32_t frames, const std::string& file, const std::string& input) {
  Machine& m = run.machine;
  HeadlessHost& host = run.host;
  m.host = &host;
  host.machine = &m;
  if (!input.empty() && !read_input_script(input, host.events, run.error)) return false;
  std::vector<uint8_t> image;
  if (!file.empty()) {
    if (!read_snapshot_file(file, image, run.error) ||
        !check_machine_state(image, file, run.error)) {
      return false;
    }
  } else {
    const std::span<const uint8_t> demo = builtin_snapshot();
    image.assign(demo.begin(), demo.end());
  }
  host.directory = PRINTER_DIRECTORY;
  host.record_speaker = true;
  host.record_speech = true;
  if (!start_machine(m, image.data(), image.size(), "", run.error)) return false;
  host.keep_frame = frames;
  host.apply_input_due();
  return run_frames(m, host, frames, run.error);
}

const std::vector<uint8_t>& recorded(const EmulatedAudioDevice* device) {
  static const std::vector<uint8_t> none;
  return device != nullptr ? device->recorded : none;
}

}  // namespace
}  // namespace vantor::web

using namespace vantor;
using namespace vantor::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE int vantor_test_run(int32_t frames, const char* file, const char* input) {
  delete test_run;
  test_run = new TestRun;
  return run_test(*test_run, frames, file, input) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* vantor_test_error() { return test_run->error.c_str(); }

EMSCRIPTEN_KEEPALIVE const uint8_t* vantor_test_frame() {
  const HeadlessHost& host = test_run->host;
  return host.kept_frame.empty() ? test_run->machine.frame.pixels : host.kept_frame.data();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* vantor_test_speaker() {
  return recorded(test_run->host.speaker).data();
}

EMSCRIPTEN_KEEPALIVE int32_t vantor_test_speaker_size() {
  return static_cast<int32_t>(recorded(test_run->host.speaker).size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* vantor_test_speech() {
  return recorded(test_run->host.speech).data();
}

EMSCRIPTEN_KEEPALIVE int32_t vantor_test_speech_size() {
  return static_cast<int32_t>(recorded(test_run->host.speech).size());
}

// Emulated time of the run, in speaker samples.
EMSCRIPTEN_KEEPALIVE double vantor_test_samples() { return static_cast<double>(test_run->host.now); }

}  // extern "C"
