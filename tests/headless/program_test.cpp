// vantor-headless end to end: its command line, its exit codes and its
// output files.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "firmware/builtin_data.h"
#include "host/common/png_reader.h"
#include "tests/headless/run_program.h"

namespace vantor::test {
namespace {

// Exit codes the cases expect: 2 when the arguments are refused, 1 when a file they name cannot be
// used or the run cannot go on. A --rom-dir that does not exist counts as 2, a bad ROM inside an
// existing one as 1.
constexpr int USAGE = 2;
constexpr int INPUT = 1;

// Each test gets its own scratch directory holding the same input files, so tests can add outputs
// or list the directory without seeing each other's files.
class ProgramTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  void SetUp() override {
    dir.write("cart.bin", std::vector<uint8_t>(100, 0));
    dir.write("short.bin", std::vector<uint8_t>(40000, 0));
    // The argument is the clock in kHz, too slow to run any instruction.
    dir.write("slow.snap", settings_only_image(10));
    dir.write("bad-input.txt", "# typing\n0 key down A\n3 key sideways A\n");
    std::filesystem::create_directory(dir.path() / "roms");
    // 100 bytes is not the size of this ROM (the other tests build it with 2,048), so loading it
    // has to fail.
    dir.write("roms/model0-internal.rom", std::vector<uint8_t>(100, 0));
  }
};

TEST_F(ProgramTest, BadCommandLinesAndInputsGiveOneClearLineAndTheirExitCode) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  // Each message is only a fragment the error must contain: the option or file at fault, or a word
  // of the reason.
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
      {{"--model", "5"}, USAGE, "--model"},
      {{"--model", "-1"}, USAGE, "--model"},
      {{"--model", "one"}, USAGE, "--model"},
      {{"--model", "1", "--snapshot", "cart.bin"}, USAGE, "excludes"},
      {{"--disk-drives", "1"}, USAGE, "requires --model"},
      {{"--memory-extension"}, USAGE, "requires --model"},
      {{"--model", "2", "--disk-drives", "3"}, USAGE, "--disk-drives"},
      {{"--model", "1", "--rom-dir", "roms"}, INPUT, "model0-internal.rom"},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE(command);
    const ProgramResult result = run_headless_program(dir, c.args);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The first newline must also be the last character, so the error is exactly one ended line.
    // Empty output would satisfy this as well, with npos on both sides; the message check above
    // rules that out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
  }
}

TEST_F(ProgramTest, WithoutASnapshotTheBuiltInDemoRuns) {
  const std::span<const uint8_t> demo = builtin_snapshot();
  // A build may carry no built-in image. Starting without --snapshot is then a usage error that
  // names the option.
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
  // With both end iterators given, std::equal compares the lengths too, so a truncated or longer
  // image fails.
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), demo.begin(), demo.end()));
  const ProgramResult ran = run_headless_program(dir, {"--frames", "2", "--screenshot", "demo.png"});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_FALSE(dir.read("demo.png").empty());
}

TEST_F(ProgramTest, VersionIsOneLineWithTheProgramName) {
  const ProgramResult result = run_headless_program(dir, {"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.rfind("vantor-headless ", 0), 0u) << result.out;
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
}

// 32-bit little-endian word of a saved image.
int32_t word_at(const std::vector<uint8_t>& image, size_t offset) {
  // The top byte is cast to unsigned before the shift, since a value of 128 or more shifted by 24
  // does not fit an int. Bytes 04 01 00 00 give 4 + 256 = 260. The caller must make sure that four
  // bytes exist at the offset.
  return static_cast<int32_t>(image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 |
                              static_cast<uint32_t>(image[offset + 3]) << 24);
}

TEST_F(ProgramTest, ModelStartsTheBuiltInImageOfThatModel) {
  if (builtin_snapshot().empty()) GTEST_SKIP() << "a build without the built-in firmware";
  // This run without --model gives the picture that --model 0 is compared with below.
  ASSERT_EQ(run_headless_program(dir, {"--frames", "30", "--screenshot", "demo.png"}).exit_code, 0);
  // Model 0 is the demo; models 1-4 boot our system ROM, whose screen is a
  // blue page with yellow and white text (looked at once).  The image keeps
  // the model (offset 20), the memory extension (120) and the two drives
  // (128, 132).
  struct Case {
    std::vector<std::string> args;
    int32_t model, memory_extension, drive0, drive1;
  };
  // The drive count fills the drives in order: 1 sets only drive0, 2 sets both.
  const Case cases[] = {
      {{"--model", "0"}, 0, 0, 0, 0},
      {{"--model", "1"}, 1, 0, 0, 0},
      {{"--model", "2", "--memory-extension"}, 2, 1, 0, 0},
      {{"--model", "3", "--disk-drives", "1"}, 3, 0, 1, 0},
      {{"--model", "4", "--memory-extension", "--disk-drives", "2"}, 4, 1, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Each case begins with "--model", so args[1] is the model number.
    SCOPED_TRACE(args[1]);
    for (const char* more : {"--frames", "30", "--screenshot", "shot.png", "--save-snapshot",
                             "saved.snap"}) {
      args.push_back(more);
    }
    const ProgramResult result = run_headless_program(dir, args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<uint8_t> saved = dir.read("saved.snap");
    // word_at does not check its offset, so a missing or short image has to stop the test here.
    ASSERT_EQ(saved.size(), 241584u);
    EXPECT_EQ(word_at(saved, 20), c.model);
    EXPECT_EQ(word_at(saved, 120), c.memory_extension);
    EXPECT_EQ(word_at(saved, 128), c.drive0);
    EXPECT_EQ(word_at(saved, 132), c.drive1);
    if (c.model == 0) {
      EXPECT_EQ(dir.read("shot.png"), dir.read("demo.png"));
      continue;
    }
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint8_t> bgr = read_png_bgr(dir.file("shot.png"), width, height);
    // Three bytes a pixel, without row padding. The assertion also keeps the pixel offset below
    // inside the buffer.
    ASSERT_EQ(bgr.size(), 672u * 270u * 3u);
    // Row 250, column 600: (168,000 + 600) * 3 = byte 505,800.
    const size_t lower_right = (250 * 672 + 600) * 3;  // below the text
    // The bytes are in the order blue, green, red, so 255, 0, 0 is pure blue.
    EXPECT_EQ(std::vector<uint8_t>(bgr.begin() + lower_right, bgr.begin() + lower_right + 3),
              (std::vector<uint8_t>{255, 0, 0}))
        << "blue page expected";
  }
}

TEST_F(ProgramTest, AFailedRunLeavesNoOutputFile) {
  // A 10 kHz clock runs no instruction, so no frame can ever come.
  const std::vector<std::string> before = dir.list();
  // Three kinds of output are requested, so a file created early and left behind by any of them
  // would show in the listing.
  const ProgramResult result =
      run_headless_program(dir, {"--snapshot", "slow.snap", "--frames", "1", "--screenshot",
                                 "shot.png", "--speaker-wav", "speaker.wav", "--save-snapshot",
                                 "saved.snap"});
  EXPECT_EQ(result.exit_code, INPUT);
  EXPECT_NE(result.err.find("10 kHz"), std::string::npos) << result.err;
  // The names must match exactly. run_headless_program removes its own capture files before it
  // returns, so they do not disturb the comparison.
  EXPECT_EQ(dir.list(), before);
}

// Neither --frames nor --instructions is given, so the image only passes through loading and
// saving.
TEST_F(ProgramTest, ARunWithoutFramesOrInstructionsSavesTheMachineAsLoaded) {
  const std::vector<uint8_t> image = settings_only_image();
  dir.write("in.snap", image);
  const ProgramResult result =
      run_headless_program(dir, {"--snapshot", "in.snap", "--save-snapshot", "out.snap"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<uint8_t> saved = dir.read("out.snap");
  ASSERT_EQ(saved.size(), image.size());
  // Only the first 64 bytes are compared. They include all the fields settings_only_image fills
  // in, at offsets 0, 24, 32 and 36.
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 64, image.begin()));
}

}  // namespace
}  // namespace vantor::test
