// lpc-encode against bad numbers and outputs at odd places: the exit
// status, the message and the files left afterwards.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory holding a short recording, an existing output file and an
// empty subdirectory, and removes it afterwards. The process number in the name keeps test
// processes running at the same time apart.
class LpcHostile : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) / ("lpc_hostile_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::create_directories(dir / "adir");
    write("keep.bin", "old data");
    // A quarter second of a 150 Hz tone at 8 kHz.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open((dir / "in.wav").c_str(), SFM_WRITE, &info);
    // A fatal failure in SetUp keeps the test body from running, so no test starts without its
    // recording.
    ASSERT_NE(file, nullptr);
    std::vector<float> samples(2000);
    // The step is 2 pi * 150 / 8000, about 0.1178 radians a sample.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.1178f * static_cast<float>(i));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Directory order is unspecified, so the names are sorted for comparison. Subdirectories are not
  // entered: a file left inside adir would not show here.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs the program in dir; returns the status, with standard error in err.
  int run(const std::string& arguments, std::string& err) const {
    // Changing directory first lets cases use short relative names, which the messages then
    // repeat. The arguments go to the shell unquoted, so a case that needs a space, such as ' 3',
    // brings its own quotes.
    const std::string command =
        "cd '" + dir.string() + "' && '" + LPC_ENCODE_PROGRAM + "' in.wav -q " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[256];
    err.clear();
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) err += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(LpcHostile, BadNumbersAndOutputsLeaveEveryFileAsItWas) {
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  // Status 1 stands for an output that cannot be written, 2 for arguments refused. The path
  // through adir/.. shows that two spellings of one file count as the same output, and 1e400 is
  // beyond the range of a double.
  const Case cases[] = {
      {"-o keep.bin --render adir", 1, "lpc-encode: cannot write 'adir': Is a directory"},
      {"--render adir -o keep.bin", 1, "lpc-encode: cannot write 'adir': Is a directory"},
      {"-o keep.bin --asm nowhere/x.asm", 1, "cannot write 'nowhere/x.asm': No such file or directory"},
      {"-o same.bin --asm same.bin", 2, "'same.bin' is named for two outputs"},
      {"-o keep.bin --render adir/../keep.bin", 2, "'adir/../keep.bin' is named for two outputs"},
      {"-o keep.bin --gain nan", 2, "--gain: expected a number from 0.01 to 100, found 'nan'"},
      {"-o keep.bin --gain inf", 2, "found 'inf'"},
      {"-o keep.bin --min-pitch 1e400", 2, "--min-pitch: expected a number from 50 to 534, found '1e400'"},
      {"-o keep.bin --volume 99999999999999999999", 2,
       "--volume: expected a whole number from 1 to 100, found '99999999999999999999'"},
      {"-o keep.bin --refine-rounds ' 3'", 2, "found ' 3'"},
  };
  // The directory is not rebuilt between cases; each relies on the one before having changed
  // nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string err;
    EXPECT_EQ(run(c.arguments, err), c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(files(), (std::vector<std::string>{"adir", "in.wav", "keep.bin"}));
    EXPECT_EQ(read("keep.bin"), "old data");
  }
}

TEST_F(LpcHostile, ALinkIsWrittenThroughAndStaysALink) {
  // A relative target is resolved from the link's own directory. Neither target exists yet, so the
  // program has to create the files through dangling links.
  fs::create_symlink("adir/data.bin", dir / "link.bin");
  fs::create_symlink("adir/render.wav", dir / "render.wav");
  std::string err;
  ASSERT_EQ(run("-o link.bin --render render.wav", err), 0) << err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_TRUE(fs::is_symlink(dir / "render.wav"));
  EXPECT_FALSE(read("adir/data.bin").empty());
  EXPECT_EQ(read("adir/render.wav").substr(0, 4), "RIFF");
  // The full list also shows that no temporary file stays beside the links.
  EXPECT_EQ(files(), (std::vector<std::string>{"adir", "in.wav", "keep.bin", "link.bin", "render.wav"}));
}

}  // namespace
