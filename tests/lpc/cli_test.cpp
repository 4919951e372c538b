// The built program: what it makes of good input, and how it refuses bad.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// File names are appended to this without a separator, so the path has to end in one, as the
// result of TempDir() does.
const std::string DIRECTORY = ::testing::TempDir();

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs the program through a shell and waits for it to end. Because a shell splits the arguments,
// callers put single quotes around paths. The status stays -1 when the shell cannot be started or
// does not exit normally, which matches none of the statuses the tests expect.
Outcome run(const std::string& arguments) {
  Outcome result;
  const std::string command = std::string("'") + LPC_ENCODE_PROGRAM + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  // A line longer than 255 characters arrives in several pieces, which the appending joins again.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  const int status = pclose(pipe);
  // WEXITSTATUS has a meaning only after a normal exit, hence the test before it.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before a program is started on it.
void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a caller that needs the file to exist
// has to check for emptiness itself.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A WAV file of the given samples (interleaved when more than one channel).
void write_samples(const std::string& path, int format, int rate, int channels,
                   const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // A failed assertion returns from this helper alone; the calling test carries on, marked as
  // failed.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // sf_writef_float counts frames, not single values: 40,000 values in two channels are 20,000
  // frames.
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(file);
}

// A WAV file of `format`: a 120 Hz buzz through two resonances, the left
// channel shaped like a vowel, the right the same a little quieter.
void write_vowel(const std::string& path, int format, int rate, int channels, double seconds) {
  // Zero seconds give a count of 0, and so a file with a valid header and no samples, which the
  // refusal test uses.
  const int count = static_cast<int>(seconds * rate);
  std::vector<float> samples;
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  const double pi = 3.14159265358979;
  // Sets the feedback factors of a two-pole filter y[n] = x[n] + a1 y[n-1] + a2 y[n-2]. The pole
  // radius r stays below 1 for a positive bandwidth, so the sound dies away between pulses. For
  // 700 Hz and 80 Hz bandwidth at 8 kHz, r is about 0.969, a1 about 1.65 and a2 about -0.94.
  auto resonance = [&](double hz, double bandwidth, double& a1, double& a2) {
    const double r = std::exp(-pi * bandwidth / rate);
    a1 = 2 * r * std::cos(2 * pi * hz / rate);
    a2 = -r * r;
  };
  double a1, a2, b1, b2;
  resonance(700, 80, a1, a2);
  resonance(1200, 100, b1, b2);
  // Whole samples, rounded down: 8000 / 120 gives 66, a buzz of about 121 Hz. The rate has to be
  // at least 120, or the period is 0 and the remainder below is undefined.
  const int period = rate / 120;
  for (int n = 0; n < count; ++n) {
    const double pulse = n % period == 0 ? 1.0 : 0.0;
    const double y = pulse + a1 * y1 + a2 * y2;
    // The older value is moved first; the other way round, y2 would receive the new y and the
    // filter would lose a step of its memory.
    y2 = y1;
    y1 = y;
    const double z = y + b1 * z1 + b2 * z2;
    z2 = z1;
    z1 = z;
    const float v = static_cast<float>(0.02 * z);
    for (int c = 0; c < channels; ++c) samples.push_back(c == 0 ? v : 0.8f * v);
  }
  write_samples(path, format, rate, channels, samples);
}

// Builds one file for each kind of bad input except the missing one, then asks for all three
// outputs from each, so that a leftover of any kind would show.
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
  const std::string one_hertz = DIRECTORY + "lpc_one_hertz.wav";
  const std::string too_fast = DIRECTORY + "lpc_too_fast.wav";
  const std::string not_a_number = DIRECTORY + "lpc_nan.wav";
  const std::string infinite = DIRECTORY + "lpc_infinite.wav";
  write_samples(one_hertz, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1, std::vector<float>(8, 0.1f));
  write_samples(too_fast, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000000, 1, std::vector<float>(100, 0.1f));
  std::vector<float> samples(40000, 0.25f);
  // The file has to be in floating point, since PCM cannot hold such a value. The message counts
  // samples from 0, so the index here is the number it names.
  samples[30001] = std::nanf("");
  write_samples(not_a_number, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, samples);
  // Puts the ordinary value back, so that the infinity set next is the one bad sample in the
  // stereo file.
  samples[30001] = 0.25f;
  // Interleaved stereo puts frame 10001 at 20002 and 20003. The message counts channels from 1, so
  // the second of these is channel 2.
  samples[20003] = -INFINITY;  // sample 10001 of the right channel
  write_samples(infinite, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 16000, 2, samples);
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
      {one_hertz, "unsupported sample rate 1 Hz, expected 1000 to 768000 Hz"},
      {too_fast, "unsupported sample rate 1000000 Hz, expected 1000 to 768000 Hz"},
      {not_a_number, "sample 30001 is not a number, expected a finite sample"},
      {infinite, "sample 10001 of channel 2 is infinite, expected a finite sample"},
  };
  for (const auto& c : cases) {
    // The same output names serve all cases, so a file left by one case also fails the checks of
    // those after it.
    const std::string refused = DIRECTORY + "lpc_refused";
    const Outcome r = run("'" + c.path + "' --asm '" + refused + ".inc' -o '" + refused + ".bin' --render '" +
                          refused + ".wav'");
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_NE(r.output.find("lpc-encode: " + c.path + ": " + c.message), std::string::npos) << r.output;
    // Nothing is written for input that cannot be used, not even in part.
    for (const char* suffix : {".inc", ".bin", ".wav", ".inc.part", ".bin.part", ".wav.part"}) {
      EXPECT_FALSE(std::ifstream(refused + suffix).good()) << suffix;
    }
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
  // Stops here on failure, as the rest reads files that a failed run need not have written.
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("bits per second"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("log-spectral distance"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("distance from the recording"), std::string::npos) << r.output;

  // The assembler text holds the very bytes of the binary file.
  const std::string bytes = read_all(binary);
  ASSERT_FALSE(bytes.empty());
  std::istringstream lines(read_all(assembler));
  std::string line;
  std::vector<std::string> statements;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != ';') statements.push_back(line);
  }
  // The least that makes sense is the length, the label and one line of data.
  ASSERT_GE(statements.size(), 3u);
  EXPECT_EQ(statements[0], "VOWEL_LENGTH EQU " + std::to_string(bytes.size()));
  EXPECT_EQ(statements[1], "VOWEL");
  std::string listed;
  for (size_t i = 2; i < statements.size(); ++i) {
    std::istringstream fields(statements[i]);
    std::string directive, values;
    // Extraction stops at white space, so this relies on the values being listed without spaces
    // after the commas.
    fields >> directive >> values;
    EXPECT_EQ(directive, "BYTE");
    std::istringstream items(values);
    std::string item;
    while (std::getline(items, item, ',')) {
      // Has to stop the test: an empty item would make substr throw below. A good item is '>' and
      // two hexadecimal digits, so ">1F" adds the byte 31.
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

// The binary file could be written by itself; it must still be absent, also under its temporary
// name, because the assembler file's directory does not exist.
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

TEST(Program, ALongRecordingIsEncodedAStretchAtATime) {
  // Twenty minutes at 8 kHz: 9.6 million samples, 38 MB as floating point
  // for each copy a whole-file encoder would hold.  A tenth of a second of tone every
  // five minutes keeps the stretches apart.
  const std::string input = DIRECTORY + "lpc_twenty_minutes.wav";
  const std::string binary = DIRECTORY + "lpc_twenty_minutes.bin";
  {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(input.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> second(8000);
    for (int minute = 0; minute < 20; ++minute) {
      for (int s = 0; s < 60; ++s) {
        for (int n = 0; n < 8000; ++n) {
          // Minutes 2, 7, 12 and 17 each get 800 samples of tone, at second 30. A step of 0.3
          // radians a sample is about 382 Hz.
          second[n] = (minute % 5 == 2 && s == 30 && n < 800) ? static_cast<short>(8000 * std::sin(n * 0.3)) : 0;
        }
        sf_write_short(file, second.data(), 8000);
      }
    }
    // Closing completes the header and flushes the data, so it has to come before the program
    // runs.
    sf_close(file);
  }
  const Outcome r = run("'" + input + "' -o '" + binary + "'");
  // Removed before the assertion, so that a failed run does not leave 19 MB behind.
  std::remove(input.c_str());
  ASSERT_EQ(r.status, 0) << r.output;
  // 48,001 frames, as many as the source has, the sound in four places.
  EXPECT_NE(r.output.find(": 48001 frames"), std::string::npos) << r.output;
#if defined(__SANITIZE_ADDRESS__)
  // The address checker's shadow and quarantine take far more than the
  // program itself; the bound is checked in the plain build.
#else
  struct rusage usage{};
  // Counts children that have been waited for, as pclose did in run(). The figure is the largest
  // of any of them, not a sum, so programs run by earlier tests in this process count too.
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  // ru_maxrss is in kilobytes on Linux, so the bound is 60 MB. One floating-point copy of the
  // recording, 38 MB, could still fit below it; two, 77 MB, could not.
  EXPECT_LT(usage.ru_maxrss, 60 * 1024) << "kB at most in any program this test has run";
#endif
}

}  // namespace
