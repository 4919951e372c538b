// lpc-encode: turns a WAV recording into speech data for the machine's
// TMS5220 synthesizer, and measures how well the machine will say it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "host/common/cli_numbers.h"
#include "host/common/output_files.h"
#include "tools/lpc-encode/assembler_output.h"
#include "tools/lpc-encode/encoder.h"
#include "tools/lpc-encode/lpc_analysis.h"
#include "tools/lpc-encode/source_pieces.h"
#include "host/common/version.h"

namespace {

// Outputs go to temporary files first and take their names only once every
// one of them has been written (OutputFiles): a failed run leaves none
// behind, and a device or a link at a name is written, not replaced.
bool write_outputs(const std::vector<std::pair<std::string, std::string>>& files, const std::string& render_path,
                   const std::vector<uint8_t>& rendered, std::string& error) {
  vantor::OutputFiles outputs;
  for (const auto& [path, content] : files) {
    // An empty name means the reservation failed, with the reason in `error`. The bytes go to the
    // reserved name, not to `path`, and returning early skips the commit at the end.
    const std::string name = outputs.reserve(path, error);
    if (name.empty() || !vantor::write_whole_file(name, path, content.data(), content.size(), error)) return false;
  }
  // The rendering is written last, and only when a path was given for it; an empty path means none
  // was asked for.
  if (!render_path.empty()) {
    const std::string name = outputs.reserve(render_path, error);
    if (name.empty()) return false;
    // Unlike write_whole_file above, this writer is given only the reserved name, not the path the
    // user typed, so its error text goes through name_final before it is handed back.
    if (!vantor::lpc::write_wav_u8(name, rendered, vantor::lpc::ANALYSIS_RATE, error)) {
      outputs.name_final(error);
      return false;
    }
  }
  return outputs.commit(error);
}

// One line a frame: time, the analysis (silent, or voiced with its period,
// or unvoiced; level), the codes sent and the frame's distance.
void print_frames(const vantor::lpc::Encoding& e) {
  using namespace vantor::lpc;
  // The titles are spaced by hand to match the field widths of the printf calls in the loop:
  // change one and the other must follow.
  std::printf("frame   time  kind    rms  energy pitch  k1-k10                          dB\n");
  for (size_t f = 0; f < e.codes.size(); ++f) {
    // Two numberings meet here: `codes` counts the frames sent, while `frames` and `frame_db`
    // count from the start of the source. With first_frame 12, sent frame 3 is source frame 15, at
    // 15 x 200 / 8000 = 0.375 s.
    const size_t source_frame = f + e.first_frame;
    const FrameSummary& a = e.frames[source_frame];
    const FrameCodes& c = e.codes[f];
    char kind[16];
    std::snprintf(kind, sizeof kind, "%s", a.silent ? "-" : a.voiced ? "V" : "U");
    // A voiced frame's plain "V" is overwritten with its period in samples: V80 is 8000 / 80 = 100
    // Hz.
    if (a.voiced) std::snprintf(kind, sizeof kind, "V%d", a.period);
    std::printf("%5zu %6.3f  %-5s %6.4f  %3d%s  %3d  ", f, source_frame * FRAME_SAMPLES / 8000.0, kind, a.rms,
                c.energy, c.repeat ? "r" : " ", c.pitch);
    for (int i = 0; i < LPC_ORDER; ++i) std::printf(" %2d", c.k[i]);
    // A negative distance is not printed, which leaves the column blank for that frame.
    if (e.distance.frame_db[source_frame] >= 0.0) std::printf("  %5.2f", e.distance.frame_db[source_frame]);
    std::printf("\n");
  }
}

}  // namespace

// Returns 0 on success, 2 when the command line is at fault and 1 when reading, encoding or
// writing fails. All checks of the options come before the input is opened, and outputs are
// written only once encoding has succeeded.
int main(int argc, char** argv) {
  using namespace vantor::lpc;
  CLI::App app{"Encode a WAV file into TMS5220 speech frames for the machine's synthesizer."};
  app.set_version_flag("--version", vantor::version_line("lpc-encode"));
  std::string input, binary_path, asm_path, render_path, label = "SPEECH";
  EncoderSettings settings;
  // -1 stands for "no --noise given": the option accepts only 0 to 1, so a user's value cannot be
  // mistaken for it, and an explicit 0 still counts as given.
  double min_hz = 50.0, max_hz = 400.0, noise = -1.0;
  bool quiet = false, keep_band = false, verbose = false;
  app.add_option("input", input, "WAV file (any common rate and width, mono or stereo)")->required();
  app.add_option("-o,--output", binary_path, "write the packed bytes to this file");
  app.add_option("--asm", asm_path, "write the bytes as assembler BYTE lines to this file");
  app.add_option("--label", label, "label of the data in the --asm output")->capture_default_str();
  app.add_option("--render", render_path, "write the machine's rendering of the data as an 8 kHz WAV file");
  app.add_option("--min-pitch", min_hz, "lowest voice pitch in Hz")
      ->capture_default_str()
      ->check(vantor::real_number_in(50.0, 534.0));
  app.add_option("--max-pitch", max_hz, "highest voice pitch in Hz")
      ->capture_default_str()
      ->check(vantor::real_number_in(50.0, 534.0));
  // Options bound straight to a settings field take the field's initializer as their default, and
  // capture_default_str shows it in the help: 0.3 here. Changing the default in the struct changes
  // both.
  app.add_option("--voicing", settings.analysis.voicing_threshold,
                 "periodicity (0-1) above which a frame is voiced; lower frames are unvoiced")
      ->capture_default_str()
      ->check(vantor::real_number_in(0.0, 1.0));
  app.add_option(
         "--voiced-tilt", settings.analysis.voiced_tilt,
         "least r1/r0 (-1 to 1) of a voiced frame: lower frames, mostly high-pitched hiss, are unvoiced")
      ->capture_default_str()
      ->check(vantor::real_number_in(-1.0, 1.0));
  app.add_option("--silence", settings.analysis.silence_rms,
                 "RMS level (full scale 1) below which a frame is silent")
      ->capture_default_str()
      ->check(vantor::real_number_in(0.0, 1.0));
  app.add_option("--noise", noise,
                 "RMS (full scale 1) of the source's rounding noise, left out of the analysis; "
                 "default: the machine's own output rounding for 8-bit files, none for wider ones")
      ->check(vantor::real_number_in(0.0, 1.0));
  app.add_option("--gain", settings.gain,
                 "scales the source; default: its peak at full scale, less as far as needed for the loudest "
                 "frames to fit the energy table (3 dB over) and the rendering not to clip")
      ->check(vantor::real_number_in(0.01, 100.0));
  app.add_option("--volume", settings.coder.speech_volume,
                 "the machine's speech volume setting the data is made for")
      ->capture_default_str()
      ->check(vantor::whole_number_in(1, 100));
  app.add_option("--repeat-tolerance", settings.coder.repeat_tolerance,
                 "dB of spectral distance a repeat frame may cost the frames around it (-1: no repeats)")
      ->capture_default_str()
      ->check(vantor::real_number_in(-1.0, 100.0));
  // An upper limit: refine_codes stops at the first round that improves nothing.
  app.add_option("--refine-rounds", settings.coder.refine_rounds,
                 "rounds of single-step refinement of each frame against its rendering (0: none)")
      ->capture_default_str()
      ->check(vantor::whole_number_in(0, 50));
  app.add_option("--anchor", settings.coder.anchor,
                 "dB per squared code step a refined k pays for leaving the analysed one")
      ->capture_default_str()
      ->check(vantor::real_number_in(0.0, 100.0));
  app.add_option("--context-sweeps", settings.coder.context_sweeps,
                 "refinements of every frame among its neighbours (0: none)")
      ->capture_default_str()
      ->check(vantor::whole_number_in(0, 10));
  app.add_option("--recording-weight", settings.coder.recording_weight,
                 "weight of the fine distance from the unmodified recording when frames are refined "
                 "among their neighbours (0: none)")
      ->capture_default_str()
      ->check(vantor::real_number_in(0.0, 100.0));
  // In refine_codes a positive span tries every code within reach, so a span of 3 around code 10
  // tries 7 to 13, cut to the code's range. It also lets the pitch of a voiced frame move one code
  // either way; with 0 the pitch stays put.
  app.add_option("--search-span", settings.coder.search_span,
                 "code steps each k tries each way when frames are refined among their neighbours "
                 "(0: one step at a time while it helps)")
      ->capture_default_str()
      ->check(vantor::whole_number_in(0, 31));
  app.add_flag("--no-hiss-fold", keep_band,
               "take the source's 8 kHz band as it is, without raising it to the loudness of the "
               "hiss above 4 kHz");
  app.add_flag("--trim", settings.trim, "leave out the silence before the first sound and after the last");
  app.add_flag("-q,--quiet", quiet, "print nothing but errors");
  app.add_flag("-v,--verbose", verbose, "print every frame: its analysis, codes and distance");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too, with exit code 0; app.exit prints
    // their text.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    std::cerr << "lpc-encode: " << vantor::shown_message(e.what()) << " (see --help)\n";
    return 2;
  }
  const std::string repeated = vantor::repeated_output({binary_path, asm_path, render_path});
  if (!repeated.empty()) {
    std::cerr << "lpc-encode: '" << repeated << "' is named for two outputs: give each output a file of its own\n";
    return 2;
  }
  // The range checks see one option at a time, so the order of the two is tested here. Equal
  // values are refused as well.
  if (min_hz >= max_hz) {
    std::cerr << "lpc-encode: --min-pitch (" << min_hz << ") must be below --max-pitch (" << max_hz << ")\n";
    return 2;
  }
  // The highest pitch gives the shortest period: 400 Hz is 20 samples, and 50 Hz would be 160 but
  // is held at 159. As max_hz is above 50 by now, its period is below 160, so min_period never
  // exceeds max_period.
  settings.analysis.min_period = static_cast<int>(ANALYSIS_RATE / max_hz);
  settings.analysis.max_period = std::min(159, static_cast<int>(ANALYSIS_RATE / min_hz));

  WavFileSource source;
  std::string error;
  Encoding e;
  // Set before encode, which takes the settings; the rendering is needed afterwards only if it is
  // to be written.
  settings.keep_rendering = !render_path.empty();
  if (!source.open(input, !keep_band, error)) {
    std::cerr << "lpc-encode: " << error << "\n";
    return 1;
  }
  // Has to wait until the source is open, since the default depends on the file's sample width.
  // The analysis subtracts this as power: a window at 0.010 with noise of 0.006 counts as 0.008,
  // and that is what the silence level is compared with.
  settings.analysis.noise_rms = noise >= 0.0 ? noise : source_rounding_rms(source.sample_bits());
  if (!encode(source, settings, e, error)) {
    std::cerr << "lpc-encode: " << error << "\n";
    return 1;
  }
  const std::vector<uint8_t>& bytes = e.bytes;

  std::vector<std::pair<std::string, std::string>> files;
  // The string serves as a plain byte container; write_outputs passes its size along, so zero
  // bytes in the data do not end it.
  if (!binary_path.empty()) files.emplace_back(binary_path, std::string(bytes.begin(), bytes.end()));
  if (!asm_path.empty()) files.emplace_back(asm_path, assembler_lines(bytes, label));
  // Called even when no output was named: both lists are then empty, and the run just measures.
  if (!write_outputs(files, render_path, e.rendered, error)) {
    std::cerr << "lpc-encode: " << error << "\n";
    return 1;
  }
  // Independent of --quiet, which holds back only the summary below.
  if (verbose) print_frames(e);
  if (!quiet) {
    // The frame count is of the frames sent, not of those analysed. Gain is an amplitude factor,
    // hence 20 log10: 2.00 prints as 6.0 dB.
    std::printf("%s: %zu frames, %zu bytes, %.0f bits per second, gain %.2f (%.1f dB), %d samples clipped\n",
                input.c_str(), e.codes.size(), bytes.size(), e.bits_per_second, e.gain,
                20.0 * std::log10(e.gain), e.clipped_samples);
    std::printf(
        "log-spectral distance: %.2f dB (voiced %.2f dB over %d frames, unvoiced %.2f dB over %d frames)\n",
        e.distance.all_db, e.distance.voiced_db, e.distance.voiced_frames, e.distance.unvoiced_db,
        e.distance.unvoiced_frames);
    std::printf("distance from the recording: %.2f dB over %d frames\n", e.recording_distance.mean_db,
                e.recording_distance.frames);
  }
  return 0;
}
