// vantor-headless end to end: its command line, its exit codes and its
// output files.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "firmware/builtin_data.h"
#include "tests/headless/run_program.h"

namespace vantor::test {
namespace {

constexpr int USAGE = 2;
constexpr int INPUT = 1;

class ProgramTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  void SetUp() override {
    dir.write("cart.bin", std::vector<uint8_t>(100, 0));
    dir.write("short.bin", std::vector<uint8_t>(40000, 0));
    dir.write("slow.snap", settings_only_image(10));
    dir.write("bad-input.txt", "# typing\n0 key down A\n3 key sideways A\n");
    std::filesystem::create_directory(dir.path() / "roms");
    dir.write("roms/model0-internal.rom", std::vector<uint8_t>(100, 0));
  }
};

TEST_F(ProgramTest, BadCommandLinesAndInputsGiveOneClearLineAndTheirExitCode) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {{"--bogus"}, USAGE, "--bogus"},
      {{"--snapshot"}, USAGE, "--snapshot"},
      {{"--snapshot", "cart.bin", "--frames", "x"}, USAGE, "--frames"},
      {{"--snapshot", "cart.bin", "--frames", "-1"}, USAGE, "--frames"},
      {{"--snapshot", "cart.bin", "--frames", "1", "--instructions", "1"}, USAGE, "excludes"},
      {{"--snapshot", "cart.bin", "--trace", "t.txt"}, USAGE, "--instructions"},
      {{"--snapshot", "cart.bin", "--window", "672"}, USAGE, "672x540"},
      {{"--snapshot", "cart.bin", "extra"}, USAGE, "extra"},
      {{"--snapshot", "missing.bin"}, INPUT, "missing.bin"},
      {{"--snapshot", "short.bin"}, INPUT, "is 40000 bytes"},
      {{"--snapshot", "cart.bin", "--rom-dir", "roms"}, INPUT, "model0-internal.rom"},
      {{"--snapshot", "cart.bin", "--rom-dir", "no-such-dir"}, USAGE, "no-such-dir"},
      {{"--snapshot", "cart.bin", "--input", "bad-input.txt"}, INPUT, "bad-input.txt:3:"},
      {{"--snapshot", "cart.bin", "--input", "none.txt"}, INPUT, "none.txt"},
      {{"--snapshot", "cart.bin", "--printer-dir", "nowhere"}, INPUT, "nowhere"},
      {{"--snapshot", "cart.bin", "--screenshot", "nowhere/x.png"}, INPUT, "nowhere/x.png"},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE(command);
    const ProgramResult result = run_headless_program(dir, c.args);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

TEST_F(ProgramTest, WithoutASnapshotTheBuiltInDemoRuns) {
  const std::span<const uint8_t> demo = builtin_snapshot();
  if (demo.empty()) {
    const ProgramResult result = run_headless_program(dir, {"--frames", "1"});
    EXPECT_EQ(result.exit_code, USAGE);
    EXPECT_NE(result.err.find("--snapshot"), std::string::npos) << result.err;
    return;
  }
  // Loaded and saved again without running, the demo gives its own bytes.
  const ProgramResult loaded = run_headless_program(dir, {"--save-snapshot", "demo.snap"});
  ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
  const std::vector<uint8_t> saved = dir.read("demo.snap");
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), demo.begin(), demo.end()));
  const ProgramResult ran = run_headless_program(dir, {"--frames", "2", "--screenshot", "demo.png"});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_FALSE(dir.read("demo.png").empty());
}

TEST_F(ProgramTest, AFailedRunLeavesNoOutputFile) {
  // A 10 kHz clock runs no instruction, so no frame can ever come.
  const std::vector<std::string> before = dir.list();
  const ProgramResult result =
      run_headless_program(dir, {"--snapshot", "slow.snap", "--frames", "1", "--screenshot",
                                 "shot.png", "--speaker-wav", "speaker.wav", "--save-snapshot",
                                 "saved.snap"});
  EXPECT_EQ(result.exit_code, INPUT);
  EXPECT_NE(result.err.find("10 kHz"), std::string::npos) << result.err;
  EXPECT_EQ(dir.list(), before);
}

TEST_F(ProgramTest, ARunWithoutFramesOrInstructionsSavesTheMachineAsLoaded) {
  const std::vector<uint8_t> image = settings_only_image();
  dir.write("in.snap", image);
  const ProgramResult result =
      run_headless_program(dir, {"--snapshot", "in.snap", "--save-snapshot", "out.snap"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<uint8_t> saved = dir.read("out.snap");
  ASSERT_EQ(saved.size(), image.size());
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 64, image.begin()));
}

}  // namespace
}  // namespace vantor::test
