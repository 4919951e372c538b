// vantor-headless running real programs: small model 0 ROMs assembled from
// programs/, started from reset by a cartridge load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/png_reader.h"
#include "snapshot/snapshot.h"
#include "tests/headless/run_program.h"
#include "tools/asm/assembler.h"
#include "tools/asm/images.h"

namespace vantor::test {
namespace {

const std::string source_dir = VANTOR_HEADLESS_TEST_DIR;

std::vector<uint8_t> internal_rom(const std::string& program) {
  const std::string path = source_dir + "/programs/" + program;
  const tms7::AssemblyResult result = tms7::assemble_file(path);
  EXPECT_TRUE(result.ok()) << path;
  return tms7::build_image(result.segments, {0xF800, 2048}, 0xFF);
}

// The registers R0-R127 of a saved machine-state image.
std::vector<uint8_t> saved_registers(const std::vector<uint8_t>& image) {
  if (image.size() != SNAPSHOT_SIZE) return {};
  return std::vector<uint8_t>(image.begin() + 160, image.begin() + 288);
}

class MachineRunTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  void SetUp() override {
    // Any cartridge will do: its load resets the machine into the ROM.
    dir.write("cart.bin", std::vector<uint8_t>(16, 0));
  }
  void use_rom(const std::string& program) {
    std::filesystem::create_directories(dir.path() / "roms");
    dir.write("roms/model0-internal.rom", internal_rom(program));
  }
  ProgramResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--snapshot", "cart.bin", "--rom-dir", "roms"});
    return run_headless_program(dir, args);
  }
};

TEST_F(MachineRunTest, PictureMatchesItsReference) {
  use_rom("picture.asm");
  const ProgramResult result = run({"--frames", "10", "--screenshot", "picture.png"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  int32_t width = 0;
  int32_t height = 0;
  int32_t reference_width = 0;
  int32_t reference_height = 0;
  const std::vector<uint8_t> shot = read_png_bgr(dir.file("picture.png"), width, height);
  const std::vector<uint8_t> reference =
      read_png_bgr(source_dir + "/reference/picture.png", reference_width, reference_height);
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(width, 672);
  EXPECT_EQ(height, 270);
  EXPECT_EQ(width, reference_width);
  EXPECT_EQ(height, reference_height);
  EXPECT_TRUE(shot == reference) << "the screenshot differs from reference/picture.png";
}

TEST_F(MachineRunTest, RunsAreReproducibleByteForByte) {
  struct Mode {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> outputs;
  };
  const Mode modes[] = {
      {"picture.asm", {"--frames", "12", "--speaker-wav", "speaker.wav", "--save-snapshot", "end.snap"},
       {"speaker.wav", "end.snap"}},
      {"speech.asm", {"--frames", "12", "--speech-wav", "speech.wav", "--save-snapshot", "end.snap"},
       {"speech.wav", "end.snap"}},
      {"picture.asm", {"--instructions", "30000", "--trace", "trace.txt", "--save-snapshot", "end.snap"},
       {"trace.txt", "end.snap"}},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.program);
    use_rom(mode.program);
    std::vector<std::vector<uint8_t>> first;
    for (int run_number = 0; run_number < 2; ++run_number) {
      const ProgramResult result = run(mode.args);
      ASSERT_EQ(result.exit_code, 0) << result.err;
      for (size_t i = 0; i < mode.outputs.size(); ++i) {
        const std::vector<uint8_t> bytes = dir.read(mode.outputs[i]);
        EXPECT_FALSE(bytes.empty()) << mode.outputs[i];
        if (run_number == 0) {
          first.push_back(bytes);
        } else {
          EXPECT_TRUE(bytes == first[i]) << mode.outputs[i] << " differs between two runs";
        }
      }
    }
  }
  // The recordings hold what the programs played: the picture program's
  // tone over 12 frames of 113,400 cycles at 55 cycles a sample, and the
  // speech program's utterance in whole 200-sample buffers.
  constexpr size_t wav_header = 44;
  const std::vector<uint8_t> speaker = dir.read("speaker.wav");
  EXPECT_GT(speaker.size(), wav_header + 12 * 113400 / 55);
  EXPECT_NE(std::find(speaker.begin() + wav_header, speaker.end(), 148), speaker.end());
  const std::vector<uint8_t> speech = dir.read("speech.wav");
  ASSERT_GT(speech.size(), wav_header);
  EXPECT_EQ((speech.size() - wav_header) % 200, 0u);
  EXPECT_NE(std::find_if(speech.begin() + wav_header, speech.end(),
                         [](uint8_t sample) { return sample != 128; }),
            speech.end());
}

TEST_F(MachineRunTest, SpeechEndsOnceItsBuffersHavePlayedInEmulatedTime) {
  use_rom("speech.asm");
  // The utterance is sent within the first frame and plays for 50 ms, more
  // than a frame: its end is reported to the CPU (as the byte 4) after that.
  struct Case {
    const char* frames;
    std::vector<uint8_t> received;
  };
  const Case cases[] = {{"1", {}}, {"4", {4}}, {"40", {4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const ProgramResult result = run({"--frames", c.frames, "--save-snapshot", "end.snap"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<uint8_t> registers = saved_registers(dir.read("end.snap"));
    ASSERT_EQ(registers.size(), 128u);
    ASSERT_LE(registers[1], 64);
    EXPECT_EQ(std::vector<uint8_t>(registers.begin() + 64, registers.begin() + 64 + registers[1]),
              c.received);
  }
}

TEST_F(MachineRunTest, ScriptedKeysReachTheCpuAsKeyQueueHandOvers) {
  use_rom("keys.asm");
  dir.write("keys.txt",
            "1 key down A\n"
            "3 key up A\n"
            "5 key down SHIFT\n"
            "5 key down 0x35   # the 5 key\n"
            "8 key up 5\n"
            "8 key up SHIFT\n");
  const ProgramResult result =
      run({"--input", "keys.txt", "--frames", "12", "--save-snapshot", "end.snap"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<uint8_t> registers = saved_registers(dir.read("end.snap"));
  ASSERT_EQ(registers.size(), 128u);
  // Each report is 1 (a key code follows) and the code: A, no key (4),
  // Shift, shifted 5, Shift again once 5 is up, no key.
  const std::vector<uint8_t> expected = {1, 65, 1, 4, 1, 134, 1, 40, 1, 134, 1, 4};
  EXPECT_EQ(registers[1], expected.size());  // B counts the bytes
  const std::vector<uint8_t> received(registers.begin() + 64,
                                      registers.begin() + 64 + static_cast<long>(expected.size()));
  EXPECT_EQ(received, expected);
}

TEST_F(MachineRunTest, TraceShowsEachInstructionAndEachInterrupt) {
  use_rom("keys.asm");
  // A key held from the start gives the co-processor something to hand
  // over at its first idle tick.
  dir.write("keys.txt", "0 key down A\n");
  const ProgramResult result =
      run({"--input", "keys.txt", "--instructions", "300", "--trace", "trace.txt"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<uint8_t> bytes = dir.read("trace.txt");
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_GE(got.size(), 300u);
  const std::vector<std::string> start = {
      "F800  A2 03 00     MOVP %>03,P0           A=00 B=00 sp=01 st=00",
      "F803  05           EINT                   A=00 B=00 sp=01 st=F0",
      "F804  E0 FE        JMP >F804              A=00 B=00 sp=01 st=F0",
  };
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3), start);
  // The interrupt has a line of its own, after the instruction it followed,
  // with the handler's address and the state it starts in: st and pc
  // pushed, st cleared.
  const auto taken = std::find_if(got.begin(), got.end(), [](const std::string& line) {
    return line.find("interrupt") != std::string::npos;
  });
  ASSERT_NE(taken, got.end());
  EXPECT_EQ(*(taken - 1), "F804  E0 FE        JMP >F804              A=00 B=00 sp=01 st=F0");
  EXPECT_EQ(*taken, "F806  interrupt                           A=00 B=00 sp=04 st=00");
  EXPECT_EQ(*(taken + 1), "F806  80 30        MOVP P48,A             A=01 B=00 sp=04 st=00");
  EXPECT_EQ(*(taken + 2), "F808  AB 00 40     STA @>0040(B)          A=01 B=00 sp=04 st=00");
}

}  // namespace
}  // namespace vantor::test
