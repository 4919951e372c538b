// lpc-encode: turns a WAV recording into speech data for the machine's
// TMS5220 synthesizer, and measures how well the machine will say it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/lpc-encode/frame_coder.h"
#include "tools/lpc-encode/lpc_analysis.h"
#include "tools/lpc-encode/render.h"
#include "tools/lpc-encode/spectral_distance.h"
#include "tools/lpc-encode/wav_input.h"

namespace {

bool write_file(const std::string& path, const std::string& content, std::string& error) {
  const std::string temporary = path + ".part";
  std::ofstream out(temporary, std::ios::binary);
  out << content;
  out.close();
  if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = path + ": cannot write";
    return false;
  }
  return true;
}

std::string assembler_lines(const std::vector<uint8_t>& bytes, const std::string& label) {
  std::string text = "; Speech data made by lpc-encode: TMS5220 frames, stop frame last.\n";
  text += label + "_LENGTH EQU " + std::to_string(bytes.size()) + "\n";
  text += label + "\n";
  char buffer[8];
  for (size_t i = 0; i < bytes.size(); i += 12) {
    text += "        BYTE ";
    for (size_t j = i; j < bytes.size() && j < i + 12; ++j) {
      std::snprintf(buffer, sizeof buffer, "%s>%02X", j == i ? "" : ",", bytes[j]);
      text += buffer;
    }
    text += "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantor::lpc;
  CLI::App app{"Encode a WAV file into TMS5220 speech frames for the machine's synthesizer."};
  std::string input, binary_path, asm_path, render_path, label = "SPEECH";
  AnalysisSettings analysis;
  CoderSettings coder;
  double min_hz = 50.0, max_hz = 400.0;
  bool quiet = false;
  app.add_option("input", input, "WAV file (any common rate and width, mono or stereo)")->required();
  app.add_option("-o,--output", binary_path, "write the packed bytes to this file");
  app.add_option("--asm", asm_path, "write the bytes as tms7asm BYTE lines to this file");
  app.add_option("--label", label, "label of the data in the --asm output")->capture_default_str();
  app.add_option("--render", render_path,
                 "write the machine's rendering of the data as an 8 kHz WAV file");
  app.add_option("--min-pitch", min_hz, "lowest voice pitch in Hz")->capture_default_str()->check(CLI::Range(51.0, 533.0));
  app.add_option("--max-pitch", max_hz, "highest voice pitch in Hz")->capture_default_str()->check(CLI::Range(51.0, 533.0));
  app.add_option("--voicing", analysis.voicing_threshold,
                 "periodicity (0-1) above which a frame is voiced; lower frames are unvoiced")
      ->capture_default_str()->check(CLI::Range(0.0, 1.0));
  app.add_option("--silence", analysis.silence_rms, "RMS level (full scale 1) below which a frame is silent")
      ->capture_default_str()->check(CLI::Range(0.0, 1.0));
  app.add_option("--gain", coder.gain, "scales the loudness of every frame")->capture_default_str()->check(CLI::Range(0.01, 100.0));
  app.add_option("--volume", coder.speech_volume, "the machine's speech volume setting the data is made for")
      ->capture_default_str()->check(CLI::Range(1, 100));
  app.add_option("--repeat-tolerance", coder.repeat_tolerance,
                 "largest k1-k4 code change still sent as a repeat frame (-1: never)")
      ->capture_default_str()->check(CLI::Range(-1, 31));
  app.add_flag("-q,--quiet", quiet, "print nothing but errors");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (min_hz >= max_hz) {
    std::cerr << "lpc-encode: --min-pitch (" << min_hz << ") must be below --max-pitch (" << max_hz << ")\n";
    return 2;
  }
  analysis.min_period = static_cast<int>(ANALYSIS_RATE / max_hz);
  analysis.max_period = std::min(159, static_cast<int>(ANALYSIS_RATE / min_hz));

  std::vector<float> source;
  std::string error;
  if (!read_wav_8k(input, source, error)) {
    std::cerr << "lpc-encode: " << error << "\n";
    return 1;
  }
  const std::vector<FrameAnalysis> frames = analyse(source, analysis);
  const std::vector<FrameCodes> codes = code_frames(frames, coder);
  const std::vector<uint8_t> bytes = pack_frames(codes);

  const std::vector<uint8_t> rendered_bytes = render_speech(bytes, coder.speech_volume);
  std::vector<float> rendered(rendered_bytes.size());
  for (size_t i = 0; i < rendered.size(); ++i) rendered[i] = (rendered_bytes[i] - 128) / 128.0f;
  const Distance distance = spectral_distance(source, rendered, frames);

  if (!binary_path.empty()) {
    if (!write_file(binary_path, std::string(bytes.begin(), bytes.end()), error)) {
      std::cerr << "lpc-encode: " << error << "\n";
      return 1;
    }
  }
  if (!asm_path.empty() && !write_file(asm_path, assembler_lines(bytes, label), error)) {
    std::cerr << "lpc-encode: " << error << "\n";
    return 1;
  }
  if (!render_path.empty() && !write_wav_u8(render_path, rendered_bytes, ANALYSIS_RATE, error)) {
    std::cerr << "lpc-encode: " << error << "\n";
    return 1;
  }
  if (!quiet) {
    int bits = 4;  // the closing stop frame
    for (const FrameCodes& c : codes) bits += frame_bits(c);
    const double seconds = codes.size() * FRAME_SAMPLES / static_cast<double>(ANALYSIS_RATE);
    std::printf("%s: %zu frames, %zu bytes, %.0f bits per second\n", input.c_str(), codes.size(),
                bytes.size(), bits / seconds);
    std::printf("log-spectral distance: %.2f dB (voiced %.2f dB over %d frames, unvoiced %.2f dB over %d frames)\n",
                distance.all_db, distance.voiced_db, distance.voiced_frames, distance.unvoiced_db,
                distance.unvoiced_frames);
  }
  return 0;
}
