// Speech fed as fast as the link allows, end to end through vantor-headless:
// programs/long_speech.asm streams a cartridge of LPC frames to the
// synthesizer, which then runs far ahead of playback.  The headless speech
// device plays in emulated time, so every run gives the same figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/headless/run_program.h"
#include "tests/speech/speech_test_support.h"
#include "tools/asm/assembler.h"
#include "tools/asm/images.h"

namespace vantor::test {
namespace {

const std::string source_dir = VANTOR_HEADLESS_TEST_DIR;

constexpr size_t WAV_HEADER = 44;
constexpr size_t REGISTERS_OFFSET = 160;  // in a saved machine-state image
constexpr size_t RAM_C000_OFFSET = 1968;
constexpr size_t RAM_C000_SIZE = 2048;
constexpr int SAMPLES_PER_FRAME = 200;
constexpr uint8_t SPEECH_LOW_BYTE = 3;   // 259
constexpr uint8_t SPEECH_DONE_BYTE = 4;  // 260

struct CartridgeUtterance {
  std::vector<uint8_t> cartridge;
  std::vector<bool> voiced;  // frame by frame, the stop frame not counted
};

// `frames` frames: runs of loud voiced frames, their lengths cycling
// through 1 to 7 in a fixed order, each run followed by two silent frames;
// then the stop frame.  A buffer is synthesized from one frame toward the
// next, so buffer k (from 1) holds sound exactly when frame k - 1 is
// voiced: from a silent frame it has no excitation, and the silent frame
// before has left the lattice at rest.  The pattern of silent and sounding
// buffers shows every frame in its place.
CartridgeUtterance utterance(int frames) {
  CartridgeUtterance u;
  for (int run = 0; static_cast<int>(u.voiced.size()) < frames; ++run) {
    const int length = 1 + run * 5 % 7;
    for (int i = 0; i < length + 2 && static_cast<int>(u.voiced.size()) < frames; ++i) {
      u.voiced.push_back(i < length);
    }
  }
  BitPacker packer;
  for (const bool voiced : u.voiced) {
    if (!voiced) {
      packer.put(0, 4);  // energy 0: a silent frame
      continue;
    }
    packer.put(14, 4);  // energy 5514
    packer.put(0, 1);   // not a repeat
    packer.put(20, 6);  // pitch period 34
    const int k_codes[10] = {20, 15, 8, 6, 7, 6, 6, 3, 3, 3};
    const int k_bits[10] = {5, 5, 4, 4, 4, 4, 4, 3, 3, 3};
    for (int i = 0; i < 10; ++i) packer.put(static_cast<uint32_t>(k_codes[i]), k_bits[i]);
  }
  packer.put(15, 4);  // energy 7789: the stop frame
  const std::vector<uint8_t>& bytes = packer.bytes;
  u.cartridge.assign(32768, 0xFF);  // the bytes after the stop frame are stop frames too
  std::copy(bytes.begin(), bytes.end(), u.cartridge.begin() + 0x200);
  return u;
}

struct LogEntry {
  uint8_t byte;
  int tick;
  bool operator==(const LogEntry&) const = default;
};

struct SpeechRun {
  std::string err;
  std::vector<uint8_t> samples;
  std::vector<LogEntry> log;  // what the co-processor handed over, and when
};

// Runs long_speech.asm on the utterance for `frames` video frames.
SpeechRun run_speech(const CartridgeUtterance& u, int frames) {
  ScratchDirectory dir;
  const tms7::AssemblyResult program =
      tms7::assemble_file(source_dir + "/programs/long_speech.asm");
  EXPECT_TRUE(program.ok());
  std::filesystem::create_directories(dir.path() / "roms");
  dir.write("roms/model0-internal.rom", tms7::build_image(program.segments, {0xF800, 2048}, 0xFF));
  dir.write("speech.bin", u.cartridge);
  const ProgramResult result = run_headless_program(
      dir, {"--snapshot", "speech.bin", "--rom-dir", "roms", "--frames", std::to_string(frames),
            "--speech-wav", "speech.wav", "--save-snapshot", "end.snap"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  SpeechRun run;
  run.err = result.err;
  const std::vector<uint8_t> wav = dir.read("speech.wav");
  if (wav.size() >= WAV_HEADER) run.samples.assign(wav.begin() + WAV_HEADER, wav.end());
  const std::vector<uint8_t> image = dir.read("end.snap");
  if (image.size() < RAM_C000_OFFSET + RAM_C000_SIZE) {
    ADD_FAILURE() << "no machine state saved";
    return run;
  }
  // R12:R13 point past the last entry of the log at >C000.
  const int end = image[REGISTERS_OFFSET + 12] << 8 | image[REGISTERS_OFFSET + 13];
  for (int at = 0xC000; at + 3 <= end && at + 3 <= 0xC000 + static_cast<int>(RAM_C000_SIZE);
       at += 3) {
    const uint8_t* entry = &image[RAM_C000_OFFSET + (at - 0xC000)];
    run.log.push_back(LogEntry{entry[0], entry[1] << 8 | entry[2]});
  }
  return run;
}

// Buffer by buffer, whether it holds anything but silence (128).
std::vector<bool> sounding_buffers(const std::vector<uint8_t>& samples) {
  std::vector<bool> sounding;
  for (size_t at = 0; at + SAMPLES_PER_FRAME <= samples.size(); at += SAMPLES_PER_FRAME) {
    bool any = false;
    for (size_t i = at; i < at + SAMPLES_PER_FRAME; ++i) any = any || samples[i] != 128;
    sounding.push_back(any);
  }
  return sounding;
}

int count_of(const std::vector<LogEntry>& log, uint8_t byte) {
  int count = 0;
  for (const LogEntry& entry : log) count += entry.byte == byte;
  return count;
}

// 1,000 frames are 25 s of speech, twice what the device's 500 buffers
// hold: the synthesizer waits for buffers to come back instead of losing
// frames.
TEST(LongSpeech, AThousandFramesFedAsFastAsTheLinkAllowsAllPlayInOrder) {
  const CartridgeUtterance u = utterance(1000);
  // 25 s at 2,425,500 cycles a second is 535 frames of 113,400 cycles.
  const SpeechRun run = run_speech(u, 560);
  EXPECT_EQ(run.err.find("tms5220nextbuffer"), std::string::npos) << run.err;
  ASSERT_EQ(run.samples.size(), 1000u * SAMPLES_PER_FRAME);
  EXPECT_EQ(sounding_buffers(run.samples), u.voiced);
  ASSERT_FALSE(run.log.empty());
  EXPECT_EQ(count_of(run.log, SPEECH_DONE_BYTE), 1);
  EXPECT_EQ(run.log.back().byte, SPEECH_DONE_BYTE);
  // Played back to back from the first buffer, written just before the
  // first SPEECH_LOW, the last buffer ends 25 s later: 60,637,500 cycles,
  // 29,608.2 ticks.  The device hands it back at the end of the speaker
  // buffer it falls in (1,024 samples, 27.5 ticks), and SPEECH_DONE follows
  // within a few co-processor ticks.
  const int first_request = run.log.front().tick;
  EXPECT_GE(run.log.back().tick - first_request, 29607);
  EXPECT_LE(run.log.back().tick - first_request, 29640);
  EXPECT_EQ(count_of(run.log, SPEECH_LOW_BYTE), static_cast<int>(run.log.size()) - 1);
}

// FNV-1a, 64 bits: a fingerprint of a recording.
uint64_t fingerprint(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3u;
  return hash;
}

std::vector<uint8_t> log_bytes(const std::vector<LogEntry>& log) {
  std::vector<uint8_t> bytes;
  for (const LogEntry& entry : log) {
    bytes.push_back(entry.byte);
    bytes.push_back(static_cast<uint8_t>(entry.tick >> 8));
    bytes.push_back(static_cast<uint8_t>(entry.tick));
  }
  return bytes;
}

// 200 frames, 5 s, never fill the device's queue: the samples and the
// messages, with the time each came, are those of the build before the
// synthesizer ever waited for a buffer.
TEST(LongSpeech, TwoHundredFramesPlayAsTheyAlwaysHave) {
  const CartridgeUtterance u = utterance(200);
  const SpeechRun run = run_speech(u, 120);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.samples.size(), 200u * SAMPLES_PER_FRAME);
  EXPECT_EQ(sounding_buffers(run.samples), u.voiced);
  // Figures of the build before the change, and by hand: every request
  // answered, SPEECH_DONE 5,930 ticks after the first request, 5 s (5,921.6
  // ticks) and less than one speaker buffer.
  EXPECT_EQ(fingerprint(run.samples), 0xCE5374B5143DF248u);
  EXPECT_EQ(fingerprint(log_bytes(run.log)), 0xC241A257F1F54DE4u);
  ASSERT_EQ(run.log.size(), 108u);
  EXPECT_EQ(count_of(run.log, SPEECH_LOW_BYTE), 107);
  EXPECT_EQ(run.log.front(), (LogEntry{SPEECH_LOW_BYTE, 10}));
  EXPECT_EQ(run.log.back(), (LogEntry{SPEECH_DONE_BYTE, 5940}));
}

}  // namespace
}  // namespace vantor::test
