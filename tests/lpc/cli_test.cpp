// The built program: what it makes of good input, and how it refuses bad.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string DIRECTORY = ::testing::TempDir();

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

Outcome run(const std::string& arguments) {
  Outcome result;
  const std::string command = std::string("'") + LPC_ENCODE_PROGRAM + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A WAV file of `format`: a 120 Hz buzz through two resonances, the left
// channel shaped like a vowel, the right the same a little quieter.
void write_vowel(const std::string& path, int format, int rate, int channels, double seconds) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const int count = static_cast<int>(seconds * rate);
  std::vector<float> samples;
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  const double pi = 3.14159265358979;
  auto resonance = [&](double hz, double bandwidth, double& a1, double& a2) {
    const double r = std::exp(-pi * bandwidth / rate);
    a1 = 2 * r * std::cos(2 * pi * hz / rate);
    a2 = -r * r;
  };
  double a1, a2, b1, b2;
  resonance(700, 80, a1, a2);
  resonance(1200, 100, b1, b2);
  const int period = rate / 120;
  for (int n = 0; n < count; ++n) {
    const double pulse = n % period == 0 ? 1.0 : 0.0;
    const double y = pulse + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    const double z = y + b1 * z1 + b2 * z2;
    z2 = z1;
    z1 = z;
    const float v = static_cast<float>(0.02 * z);
    for (int c = 0; c < channels; ++c) samples.push_back(c == 0 ? v : 0.8f * v);
  }
  sf_writef_float(file, samples.data(), count);
  sf_close(file);
}

TEST(Program, RefusesBadInputNamingTheFileAndTheReason) {
  const std::string text = DIRECTORY + "lpc_not_a_wav.wav";
  const std::string empty = DIRECTORY + "lpc_empty.wav";
  const std::string ulaw = DIRECTORY + "lpc_ulaw.wav";
  const std::string aiff = DIRECTORY + "lpc_vowel.aiff";
  const std::string silent = DIRECTORY + "lpc_no_samples.wav";
  write_text(text, "RIFF? no, just text\n");
  write_text(empty, "");
  write_vowel(ulaw, SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 0.2);
  write_vowel(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, 0.2);
  write_vowel(silent, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.0);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {text, "not a WAV file"},
      {empty, "the file is empty"},
      {ulaw, "unsupported WAV encoding U-Law, expected 8, 16, 24 or 32-bit PCM"},
      {aiff, "not a WAV file, found AIFF"},
      {silent, "the WAV file holds no samples"},
      {DIRECTORY + "lpc_missing.wav", "cannot open the file"},
  };
  for (const auto& c : cases) {
    const Outcome r = run("'" + c.path + "' --asm '" + DIRECTORY + "lpc_refused.inc'");
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_NE(r.output.find("lpc-encode: " + c.path + ": " + c.message), std::string::npos) << r.output;
    // Nothing is written for input that cannot be used.
    EXPECT_FALSE(std::ifstream(DIRECTORY + "lpc_refused.inc").good());
  }
}

TEST(Program, EncodesAStereoRecordingIntoAssemblerAndBinaryData) {
  const std::string input = DIRECTORY + "lpc_vowel.wav";
  const std::string binary = DIRECTORY + "lpc_vowel.bin";
  const std::string assembler = DIRECTORY + "lpc_vowel.inc";
  const std::string rendering = DIRECTORY + "lpc_vowel_render.wav";
  write_vowel(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, 0.5);
  const Outcome r = run("'" + input + "' -o '" + binary + "' --asm '" + assembler +
                        "' --label VOWEL --render '" + rendering + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("bits per second"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("log-spectral distance"), std::string::npos) << r.output;

  // The assembler text holds the very bytes of the binary file.
  const std::string bytes = read_all(binary);
  ASSERT_FALSE(bytes.empty());
  std::istringstream lines(read_all(assembler));
  std::string line;
  std::vector<std::string> statements;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != ';') statements.push_back(line);
  }
  ASSERT_GE(statements.size(), 3u);
  EXPECT_EQ(statements[0], "VOWEL_LENGTH EQU " + std::to_string(bytes.size()));
  EXPECT_EQ(statements[1], "VOWEL");
  std::string listed;
  for (size_t i = 2; i < statements.size(); ++i) {
    std::istringstream fields(statements[i]);
    std::string directive, values;
    fields >> directive >> values;
    EXPECT_EQ(directive, "BYTE");
    std::istringstream items(values);
    std::string item;
    while (std::getline(items, item, ',')) {
      ASSERT_EQ(item.size(), 3u) << statements[i];
      EXPECT_EQ(item[0], '>');
      listed += static_cast<char>(std::stoi(item.substr(1), nullptr, 16));
    }
  }
  EXPECT_EQ(listed, bytes);

  // Half a second of sound: 20 frames of 200 samples at 8 kHz, one more
  // for the window of the last.
  SF_INFO info{};
  SNDFILE* file = sf_open(rendering.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  sf_close(file);
  EXPECT_EQ(info.samplerate, 8000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.frames, 21 * 200);
}

TEST(Program, AnOutputThatCannotBeWrittenLeavesNoOtherBehind) {
  const std::string input = DIRECTORY + "lpc_vowel_8k.wav";
  const std::string binary = DIRECTORY + "lpc_kept_out.bin";
  write_vowel(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.2);
  const std::string unwritable = DIRECTORY + "lpc_no_such_directory/out.inc";
  const Outcome r = run("'" + input + "' -o '" + binary + "' --asm '" + unwritable + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("lpc-encode: cannot write '" + unwritable + "': No such file or directory"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(std::ifstream(binary).good());
  EXPECT_FALSE(std::ifstream(binary + ".part").good());
}

}  // namespace
