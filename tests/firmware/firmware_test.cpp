// The built-in demo as a user meets it: run headless from the embedded
// snapshot, typed at, clicked at, listened to.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "host/common/png_reader.h"
#include "host/common/png_writer.h"
#include "host/headless/headless_options.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "machine/rom_files.h"
#include "snapshot/snapshot.h"
#include "tools/asm/assembler.h"
#include "tools/asm/images.h"
#include "tests/support/test_host.h"
#include "video/palette.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class FirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vantor-firmware-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Runs the built-in demo for `frames` frames with an input script.
  HeadlessOptions demo(int64_t frames, const std::string& script = "") {
    HeadlessOptions options;
    options.frames = frames;
    options.printer_dir = dir.string();
    if (!script.empty()) {
      std::ofstream(path("input.txt")) << script;
      options.input = path("input.txt");
    }
    return options;
  }

  std::vector<uint8_t> screenshot(HeadlessOptions options) {
    options.screenshot = path("screen.png");
    EXPECT_EQ(run_headless(options), 0);
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels = read_png_bgr(options.screenshot, width, height);
    EXPECT_EQ(width, FRAME_WIDTH);
    EXPECT_EQ(height, FRAME_HEIGHT);
    return pixels;
  }

  fs::path dir;
};

// Colour number of machine pixel x (0-335) on scanline y of a BGR frame.
int colour_at(const std::vector<uint8_t>& frame, int x, int y) {
  const uint8_t* p = &frame[static_cast<size_t>(y) * FRAME_STRIDE + static_cast<size_t>(x) * 6];
  const int blue = p[0] > 127, green = p[1] > 127, red = p[2] > 127;
  return blue * 4 + green * 2 + red;
}

// Display position (machine pixels from the display area's corner) to the
// frame: one border column of 8 pixels, 20 lines above.
int colour_on_display(const std::vector<uint8_t>& frame, int x, int y) { return colour_at(frame, x + 8, y + 20); }

bool cell_has_ink(const std::vector<uint8_t>& frame, int column, int row) {
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (colour_at(frame, 8 + column * 8 + x, 10 + row * 10 + y) != 0) return true;
    }
  }
  return false;
}

std::vector<int> read_wav(const std::string& file, int& rate) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return {};
  std::vector<short> samples(static_cast<size_t>(info.frames));
  sf_read_short(sound, samples.data(), info.frames);
  sf_close(sound);
  rate = info.samplerate;
  std::vector<int> result;
  for (short s : samples) result.push_back(s / 256);
  return result;
}

// Set VANTOR_UPDATE_REFERENCE=1 to write the picture into the source tree
// after changing the demo; then look at it before committing it.
TEST_F(FirmwareTest, DemoScreenAfterOneHundredFrames) {
  const std::vector<uint8_t> frame = screenshot(demo(100));
  ASSERT_EQ(frame.size(), static_cast<size_t>(FRAME_HEIGHT * FRAME_STRIDE));

  const char* source = std::getenv("VANTOR_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string reference = std::string(source) + "/tests/firmware/data/demo_100_frames.png";
  const char* update = std::getenv("VANTOR_UPDATE_REFERENCE");
  std::string error;
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(write_png(reference, frame.data(), FRAME_WIDTH, FRAME_HEIGHT, error)) << error;
  }
  int32_t width = 0, height = 0;
  EXPECT_TRUE(read_png_bgr(reference, width, height) == frame) << "the demo's screen differs from " << reference;

  // Checks that survive small layout changes: the title's red V in rows 1-2,
  // coloured text below it, the block band's coloured backgrounds in row 6,
  // the bitmap area's white frame, and the help lines at the bottom.
  bool red_title = false;
  for (int x = 0; x < 320 && !red_title; ++x) {
    for (int y = 0; y < 20; ++y) red_title = red_title || colour_on_display(frame, x, y) == 1;
  }
  EXPECT_TRUE(red_title) << "no red in the title rows";
  int band_colours = 0;
  for (int c = 1; c < 8; ++c) {
    bool seen = false;
    for (int x = 0; x < 320 && !seen; ++x) seen = colour_on_display(frame, x, 55) == c;
    band_colours += seen;
  }
  EXPECT_EQ(band_colours, 7) << "the block band should show every colour";
  EXPECT_EQ(colour_on_display(frame, 160, 70 + 20), 7) << "top edge of the drawing frame";
  EXPECT_EQ(colour_on_display(frame, 63, 70 + 40), 7) << "left edge of the drawing frame";
  EXPECT_EQ(colour_on_display(frame, 256, 70 + 40), 7) << "right edge of the drawing frame";
  EXPECT_EQ(colour_on_display(frame, 160, 70 + 40), 0) << "inside of the drawing frame";
  EXPECT_TRUE(cell_has_ink(frame, 1, 23)) << "help line";
  EXPECT_TRUE(cell_has_ink(frame, 1, 24)) << "help line";
}

TEST_F(FirmwareTest, TypedLineIsEchoedAndPrinted) {
  std::string script;
  int frame = 40;
  for (const char* key : {"H", "E", "L", "L", "O", "RETURN"}) {
    script += std::to_string(frame) + " key down " + key + "\n";
    script += std::to_string(frame + 2) + " key up " + key + "\n";
    frame += 4;
  }
  HeadlessOptions options = demo(frame + 20, script);
  options.save_snapshot = path("end.snapshot");
  const std::vector<uint8_t> screen = screenshot(options);

  std::ifstream printed(path("vantor-printer.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(printed)), {});
  EXPECT_EQ(text, "HELLO\r\n");
  for (int column = 0; column < 5; ++column) EXPECT_TRUE(cell_has_ink(screen, column, 15)) << column;

  // Every hand-over done: the queue is empty and the link idle.
  std::ifstream saved(path("end.snapshot"), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(saved)), {});
  ASSERT_EQ(bytes.size(), SNAPSHOT_SIZE);
  auto word = [&](size_t offset) { return bytes[offset] | bytes[offset + 1] << 8; };
  EXPECT_EQ(word(672), 0) << "key_queue_length";
  EXPECT_EQ(word(668), 0) << "link_state";
}

// Groups the speaker's square wave into notes (runs of half-periods with
// no pause) and returns each note's frequency.
std::vector<double> notes_played(const std::vector<int>& samples, int rate) {
  std::vector<double> notes;
  size_t start = 0, flips = 0, last_flip = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i] == samples[i - 1]) continue;
    if (i - last_flip > static_cast<size_t>(rate / 100) && flips > 10) {  // a pause of 10 ms ends a note
      notes.push_back(rate * (flips - 1) / 2.0 / static_cast<double>(last_flip - start));
      flips = 0;
    }
    if (flips == 0) start = i;
    ++flips;
    last_flip = i;
  }
  return notes;
}

TEST_F(FirmwareTest, SpeakerPlaysTheTune) {
  HeadlessOptions options = demo(110);
  options.speaker_wav = path("speaker.wav");
  ASSERT_EQ(run_headless(options), 0);
  int rate = 0;
  const std::vector<int> samples = read_wav(options.speaker_wav, rate);
  const std::vector<double> notes = notes_played(samples, rate);
  ASSERT_EQ(rate, 44100);
  // E E F G G F E D C C D E, E D D: the last three run together.
  const double written[] = {659.3, 659.3, 698.5, 784.0, 784.0, 698.5, 659.3, 587.3, 523.3, 523.3, 587.3, 659.3};
  ASSERT_GE(notes.size(), std::size(written));
  for (size_t i = 0; i < std::size(written); ++i) {
    EXPECT_NEAR(notes[i], written[i], written[i] * 0.02) << "note " << i;
  }
}

TEST_F(FirmwareTest, GreetingAndDigitsAreSpoken) {
  HeadlessOptions quiet = demo(90);
  quiet.speech_wav = path("greeting.wav");
  ASSERT_EQ(run_headless(quiet), 0);
  HeadlessOptions digit = demo(90, "60 key down 5\n62 key up 5\n");
  digit.speech_wav = path("digit.wav");
  ASSERT_EQ(run_headless(digit), 0);

  int rate = 0;
  const std::vector<int> greeting = read_wav(quiet.speech_wav, rate);
  EXPECT_EQ(rate, 8000);
  double energy = 0;
  for (int s : greeting) energy += s * s;
  EXPECT_GT(greeting.size(), 8000u) << "the greeting lasts more than a second";
  EXPECT_GT(std::sqrt(energy / static_cast<double>(greeting.size())), 5.0) << "the greeting is not silent";
  const std::vector<int> with_digit = read_wav(digit.speech_wav, rate);
  EXPECT_GT(with_digit.size(), greeting.size() + 2000) << "the digit key adds speech";
}

TEST_F(FirmwareTest, MouseDrawsWhereItPoints) {
  // Window coordinates at 100 %: machine X = x / 2 - 8, Y = y / 2 - 20.
  const int mouse_x = 300, mouse_y = 240;
  const int machine_x = mouse_x * 336 / 672 - 8, machine_y = mouse_y * 270 / 540 - 20;
  const std::string script = "30 mouse 300 240\n32 button 1 down\n36 button 1 up\n";  // inside the canvas
  const std::vector<uint8_t> screen = screenshot(demo(40, script));
  EXPECT_EQ(colour_on_display(screen, machine_x, machine_y), 1) << "a red dot under the pointer";
  int red = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) red += y >= 91 && y <= 128 && colour_on_display(screen, x, y) == 1;
  }
  EXPECT_EQ(red, 1) << "and nowhere else in the canvas";
}

// Window coordinates at 100 % for a machine position: X = x / 2 - 8,
// Y = y / 2 - 20.
std::string mouse_to(int frame, int machine_x, int machine_y) {
  return std::to_string(frame) + " mouse " + std::to_string((machine_x + 8) * 2) + " " +
         std::to_string((machine_y + 20) * 2) + "\n";
}

// Where the canvas (display columns 64-255, lines 91-128) shows colour c.
std::vector<std::pair<int, int>> canvas_pixels(const std::vector<uint8_t>& screen, int c) {
  std::vector<std::pair<int, int>> found;
  for (int y = 91; y <= 128; ++y) {
    for (int x = 64; x <= 255; ++x) {
      if (colour_on_display(screen, x, y) == c) found.emplace_back(x, y);
    }
  }
  return found;
}

// A jump of the mouse across the canvas between two frames, more than the
// 128 columns one reading of the pointer could tell apart by movement
// alone, then a click: the dot is under the pointer.
TEST_F(FirmwareTest, AJumpAcrossTheCanvasThenAClickDrawsUnderThePointer) {
  struct Jump {
    int from_x, to_x, y;
  };
  for (const Jump jump : {Jump{66, 253, 100}, Jump{253, 66, 120}, Jump{70, 240, 95}, Jump{250, 100, 127}}) {
    SCOPED_TRACE(std::to_string(jump.from_x) + " -> " + std::to_string(jump.to_x));
    const std::string script = mouse_to(30, jump.from_x, jump.y) + mouse_to(40, jump.to_x, jump.y) +
                               "41 button 1 down\n43 button 1 up\n";
    const std::vector<std::pair<int, int>> red = canvas_pixels(screenshot(demo(46, script)), 1);
    ASSERT_FALSE(red.empty()) << "no dot";
    for (const auto& [x, y] : red) {
      EXPECT_LE(std::abs(x - jump.to_x), 2) << x << "," << y;
      EXPECT_LE(std::abs(y - jump.y), 2) << x << "," << y;
    }
  }
}

// A slow stroke, 5 columns and 1 line a frame with the button held: the
// line is joined, every column between its ends has ink, and every pixel
// lies on the straight line.  (A column may hold two where the mouse moved
// between the reading of X and that of Y.)
TEST_F(FirmwareTest, AStrokeIsAJoinedLine) {
  std::string script = mouse_to(30, 80, 95) + "31 button 1 down\n";
  int frame = 32;
  for (int step = 1; step <= 30; ++step) script += mouse_to(frame++, 80 + 5 * step, 95 + step);
  script += std::to_string(frame + 1) + " button 1 up\n";
  const std::vector<std::pair<int, int>> red = canvas_pixels(screenshot(demo(frame + 4, script)), 1);
  for (int x = 80; x <= 230; ++x) {
    int in_column = 0;
    for (const auto& pixel : red) in_column += pixel.first == x;
    EXPECT_GE(in_column, 1) << "column " << x;
    EXPECT_LE(in_column, 2) << "column " << x;
  }
  for (const auto& [x, y] : red) {
    EXPECT_LE(std::abs(y - (95 + (x - 80) / 5.0)), 1.0) << x << "," << y;  // on the straight line
  }
}

// Key presses 4 frames apart for each character of `lines`, then RETURN
// after each line.  Returns the frame after the last.
int type_lines(std::string& script, int frame, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    for (const std::string& key : [&] {
           std::vector<std::string> keys;
           for (char c : line) keys.emplace_back(1, c);
           keys.push_back("RETURN");
           return keys;
         }()) {
      script += std::to_string(frame) + " key down " + key + "\n";
      script += std::to_string(frame + 2) + " key up " + key + "\n";
      frame += 4;
    }
  }
  return frame;
}

// Seven lines in the six rows of the typing area: the first line has
// scrolled off the top, the others moved up a row, the last row is free.
TEST_F(FirmwareTest, TheTypingAreaScrollsUp) {
  std::string script;
  const int end = type_lines(script, 40, {"A", "BB", "CCC", "DDDD", "EEEEE", "FFFFFF", "GGGGGGG"});
  const std::vector<uint8_t> screen = screenshot(demo(end + 10, script));
  std::ifstream printed(path("vantor-printer.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(printed)), {});
  EXPECT_EQ(text, "A\r\nBB\r\nCCC\r\nDDDD\r\nEEEEE\r\nFFFFFF\r\nGGGGGGG\r\n");
  for (int row = 15; row <= 19; ++row) {  // "CCC" to "GGGGGGG"
    const int length = row - 12;
    SCOPED_TRACE(row);
    for (int column = 0; column < length; ++column) EXPECT_TRUE(cell_has_ink(screen, column, row)) << column;
    EXPECT_FALSE(cell_has_ink(screen, length, row));
  }
  EXPECT_FALSE(cell_has_ink(screen, 1, 20));
}

// A line holds 40 characters: the 41st and 42nd key are not typed, the
// printer gets 40, and each refused key sounds a low beep (200 Hz) where a
// typed one clicks at 2,000 Hz.
TEST_F(FirmwareTest, AFullLineRefusesKeysWithALowBeep) {
  std::string script;
  const int end = type_lines(script, 40, {std::string(42, 'X')});
  HeadlessOptions options = demo(end + 10, script);
  options.speaker_wav = path("speaker.wav");
  ASSERT_EQ(run_headless(options), 0);
  std::ifstream printed(path("vantor-printer.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(printed)), {});
  EXPECT_EQ(text, std::string(40, 'X') + "\r\n");
  int rate = 0;
  const std::vector<int> samples = read_wav(options.speaker_wav, rate);
  int low = 0, clicks = 0;
  for (const double note : notes_played(samples, rate)) {
    low += std::abs(note - 200.0) < 10.0;
    clicks += std::abs(note - 2000.0) < 100.0;
  }
  EXPECT_EQ(low, 2);
  EXPECT_GE(clicks, 39);  // 41 keys clicked; the first runs on from the tune it cuts short
}

// Digits typed faster than they are said wait their turn: five of them,
// 3 frames (140 ms) apart, give five times the speech one of them gives.
TEST_F(FirmwareTest, DigitsTypedQuicklyAreEachSaidInFull) {
  HeadlessOptions one = demo(260, "60 key down 7\n61 key up 7\n");
  one.speech_wav = path("one.wav");
  ASSERT_EQ(run_headless(one), 0);
  std::string keys;
  for (int i = 0; i < 5; ++i) {
    keys += std::to_string(60 + 3 * i) + " key down 7\n" + std::to_string(61 + 3 * i) + " key up 7\n";
  }
  HeadlessOptions five = demo(260, keys);
  five.speech_wav = path("five.wav");
  ASSERT_EQ(run_headless(five), 0);
  HeadlessOptions none = demo(260);
  none.speech_wav = path("none.wav");
  ASSERT_EQ(run_headless(none), 0);

  int rate = 0;
  const double greeting = static_cast<double>(read_wav(none.speech_wav, rate).size());
  const double digit = static_cast<double>(read_wav(one.speech_wav, rate).size()) - greeting;
  const double digits = static_cast<double>(read_wav(five.speech_wav, rate).size()) - greeting;
  EXPECT_GT(digit, 0.2 * rate) << "one digit takes some time to say";
  EXPECT_NEAR(digits, 5 * digit, 0.05 * 5 * digit);
}

// Assembles a program of the source tree (a path below it) into a
// cartridge image file in the test's directory; returns the file's path.
std::string assemble_cartridge(const std::string& program, const std::string& file) {
  const std::string source = std::getenv("VANTOR_SOURCE_DIR");
  const tms7::AssemblyResult assembled =
      tms7::assemble_file(source + "/" + program, {source + "/firmware/rom"});
  EXPECT_TRUE(assembled.ok()) << (assembled.ok() ? "" : assembled.errors.front().message);
  const std::vector<uint8_t> image = tms7::build_image(assembled.segments, tms7::ImageRange{0x0200, 0x7E00}, 0);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return file;
}

// The example program of the firmware's README, assembled and started as a
// cartridge: its text appears and it echoes a key.
TEST_F(FirmwareTest, ExampleProgramRunsAsACartridge) {
  HeadlessOptions options = demo(30, "20 key down A\n22 key up A\n");
  options.snapshot = assemble_cartridge("firmware/examples/hello.asm", path("hello.bin"));
  const std::vector<uint8_t> screen = screenshot(options);
  EXPECT_TRUE(cell_has_ink(screen, 1, 2)) << "the greeting";
  EXPECT_TRUE(cell_has_ink(screen, 1, 4)) << "the echoed key";
  EXPECT_FALSE(cell_has_ink(screen, 2, 4));
}

// T_MOUSE's X after the mouse has visited machine positions in turn from
// the reset estimate 128 (each held 3 frames; X -4 is over the left
// border).  One reading gives X modulo
// 256: from 64 to 255 that is X; below 64 it could be 256 more, and the
// service takes the candidate nearer the last X.  Y is always whole.
TEST_F(FirmwareTest, PointerServiceReadsXModulo256AndTakesTheNearerCandidate) {
  struct Visit {
    std::vector<std::pair<int, int>> positions;  // machine X, Y
    int x, y;                                    // what T_MOUSE says at the end
  };
  const Visit visits[] = {
      {{{100, 10}, {250, 230}}, 250, 230},             // a jump in 64-255: exact
      {{{200, 5}, {300, 120}}, 300, 120},              // into 256-319 from 100 away
      {{{100, 120}, {30, 239}}, 30, 239},              // into 0-63 from 70 away
      {{{150, 120}, {200, 120}, {250, 120}, {280, 120}, {310, 120}}, 310, 120},  // step by step
      {{{310, 60}, {270, 60}, {230, 60}, {190, 60}, {130, 60}, {70, 60}, {10, 60}}, 10, 60},
      {{{150, 120}, {-4, 120}}, 150, 120},             // over the border: stays
      {{{300, 100}}, 44, 100},                         // 172 from 128: the nearer candidate is wrong
      {{{200, 100}, {300, 100}, {20, 100}}, 276, 100}, // 280 away: wrong again
      {{{200, 100}, {300, 100}, {20, 100}, {150, 100}}, 150, 100},  // and right again in 64-255
  };
  for (const Visit& visit : visits) {
    SCOPED_TRACE(std::to_string(visit.x) + "," + std::to_string(visit.y));
    std::string script;
    int frame = 10;
    for (const auto& [x, y] : visit.positions) {
      script += mouse_to(frame, x, y);
      frame += 3;
    }
    HeadlessOptions options = demo(frame + 3, script);
    options.snapshot = assemble_cartridge("tests/firmware/pointer_probe.asm", path("probe.bin"));
    options.save_snapshot = path("end.snapshot");
    ASSERT_EQ(run_headless(options), 0);
    std::ifstream saved(path("end.snapshot"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(saved)), {});
    ASSERT_EQ(bytes.size(), SNAPSHOT_SIZE);
    const size_t registers = 160;  // the register file's place in a machine-state image
    EXPECT_EQ(bytes[registers + 36] * 256 + bytes[registers + 37], visit.x);
    EXPECT_EQ(bytes[registers + 38], visit.y);
  }
}

// The double-size example of the README: "HHii!!" in double width and
// height fills two rows, one letter two cells wide; in double width only,
// one row.
TEST_F(FirmwareTest, DoubleSizeExampleTakesTwoCellsAndTwoRowsALetter) {
  HeadlessOptions options = demo(30, "");
  options.snapshot = assemble_cartridge("firmware/examples/big.asm", path("big.bin"));
  const std::vector<uint8_t> screen = screenshot(options);
  for (int row : {2, 3, 5}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(cell_has_ink(screen, 1, row)) << "H, left half";
    EXPECT_TRUE(cell_has_ink(screen, 2, row)) << "H, right half";
    EXPECT_FALSE(cell_has_ink(screen, 7, row)) << "past the text";
  }
  EXPECT_FALSE(cell_has_ink(screen, 1, 4));
  EXPECT_FALSE(cell_has_ink(screen, 1, 6));
}

// The busy program the README's --bench figure is measured on keeps its
// text on screen while it loops.
TEST_F(FirmwareTest, BusyCartridgeShowsItsTextWhileItLoops) {
  HeadlessOptions options = demo(30, "");
  options.snapshot = assemble_cartridge("bench/busy_cartridge.asm", path("busy.bin"));
  const std::vector<uint8_t> screen = screenshot(options);
  EXPECT_TRUE(cell_has_ink(screen, 1, 2));
  EXPECT_FALSE(cell_has_ink(screen, 1, 4));
}

TEST(FirmwareImages, ModelSelectionPatchRangesStayFree) {
  const std::span<const uint8_t> rom = builtin_internal_rom();
  ASSERT_EQ(rom.size(), 2048u);
  struct Range {
    int first, last;
  };
  for (const Range r : {Range{0x4AC, 0x4BB}, Range{0x5E5, 0x5E6}, Range{0x682, 0x683}}) {
    for (int offset = r.first; offset <= r.last; ++offset) EXPECT_EQ(rom[offset], 0xFF) << offset;
  }
  EXPECT_EQ(builtin_model_rom().size(), static_cast<size_t>(MODEL_ROM_SIZE));
  EXPECT_EQ(builtin_snapshot().size(), SNAPSHOT_SIZE);
}

TEST(FirmwareImages, SnapshotBuildsToTheSameBytes) {
  const fs::path out = fs::temp_directory_path() / "vantor-firmware-rebuilt.snapshot";
  const std::string build = FIRMWARE_BUILD_DIR;
  const std::string command = std::string(SNAPSHOT_BUILDER) + " --rom " + build + "/model0.rom --program " + build +
                              "/demo.bin --symbols " + build + "/demo.sym --ready READY -o " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out, std::ios::binary);
  const std::vector<uint8_t> rebuilt((std::istreambuf_iterator<char>(in)), {});
  fs::remove(out);
  const std::span<const uint8_t> builtin = builtin_snapshot();
  EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), rebuilt.begin(), rebuilt.end()));
}

// Models 1-4 boot from reset with our boot image and show the monitor,
// whose second line is read from the system ROM through bank 3.
TEST(FirmwareImages, EveryExtendedModelBootsToItsScreen) {
  for (int32_t model = 1; model <= 4; ++model) {
    SCOPED_TRACE(model);
    test::TestHost host;
    auto m = test::make_machine(host);
    apply_defaults(*m);
    std::string error;
    ASSERT_TRUE(install_rom_image(*m, static_cast<RomSlot>(model), builtin_model_rom(), error)) << error;
    m->config.machine_model = model;
    select_model(*m);
    build_palette(*m);
    reset_machine(*m);
    for (int i = 0; i < 40 * 113400 / 1000; ++i) run_cycles(*m, 1000);
    const std::vector<uint8_t> frame(m->frame.pixels, m->frame.pixels + sizeof m->frame.pixels);
    EXPECT_TRUE(cell_has_ink(frame, 1, 2)) << "banner";
    EXPECT_TRUE(cell_has_ink(frame, 1, 4)) << "line from the system ROM";
    EXPECT_EQ(m->cpu.pc >= 0xF000, true) << "running the internal ROM";
    EXPECT_TRUE(host.messages.empty());
  }
}

}  // namespace
}  // namespace vantor
