// vantor-headless against hostile command lines, outputs at odd places,
// signals, a printer that cannot write and images that would stall it:
// for each, the exit status, the message and the files left afterwards.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/headless/run_program.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

// Exit status for a command line refused before a run; 1 is for a run that was asked for properly
// but could not load its image, write an output or keep its printer text.
constexpr int USAGE = 2;
constexpr int INPUT = 1;

std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The eight bytes are the PNG signature; the size must exceed them, so a file cut off right after
// its signature does not pass.
bool is_png(const std::vector<uint8_t>& bytes) {
  return bytes.size() > 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Overwrites four bytes in the host's byte order. Nothing is checked here: offset + 4 must lie
// within the image.
void put_word(std::vector<uint8_t>& image, size_t offset, int32_t value) {
  std::memcpy(image.data() + offset, &value, 4);
}

// Gives a label for SCOPED_TRACE, with no quoting, so an argument such as " 5" shows up as two
// spaces and a 5.
std::string joined(const std::vector<std::string>& args) {
  std::string command;
  for (const std::string& arg : args) command += " " + arg;
  return command;
}

// Each test starts with three entries: a small cartridge, a file that must survive failed runs,
// and a directory to name where a file is expected. The tests compare dir.list() before and after
// a run, so whatever a test adds itself has to exist before its first listing is taken.
class HostileInput : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  // The program on a small cartridge image, with these further arguments.
  ProgramResult run_on_cartridge(const std::vector<std::string>& more) const {
    std::vector<std::string> args = {"--snapshot", "cart.bin"};
    args.insert(args.end(), more.begin(), more.end());
    return run_headless_program(dir, args);
  }
  void SetUp() override {
    dir.write("cart.bin", std::vector<uint8_t>(100, 0));
    // Plain text, not a PNG, so that a screenshot written over it shows in the contents even
    // though the name stays the same.
    dir.write("keep.png", "old picture");
    fs::create_directory(dir.path() / "adir");
  }
};

TEST_F(HostileInput, NumbersAndSizesOutOfRangeOrMalformedAreCommandLineErrors) {
  // Far longer than a message may quote: the case below expects 60 nines and then "...", and the
  // loop searches for 61 to prove the cut.
  const std::string long_number(200, '9');
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The limits are tried from both sides: 9223372036854775808 is one more than a signed 64-bit
  // number holds, and 4294967297 is 2^32 + 1, which cut to 32 bits would pass as a width of 1.
  // Spaces, a plus sign, hexadecimal and exponents are forms a lenient library parser might take.
  // In "0x540" the x separates width from height, so the width is 0.
  const Case cases[] = {
      {{"--frames", "99999999999999999999"},
       "--frames: expected a whole number from 0 to 9223372036854775807, found '99999999999999999999'"},
      {{"--frames", "-1"}, "expected a whole number from 0 to 9223372036854775807, found '-1'"},
      {{"--frames", " 5"}, "found ' 5'"},
      {{"--frames", "5 "}, "found '5 '"},
      {{"--frames", "+5"}, "found '+5'"},
      {{"--frames", "0x10"}, "found '0x10'"},
      {{"--frames", "1e3"}, "found '1e3'"},
      {{"--instructions", "9223372036854775808"}, "found '9223372036854775808'"},
      {{"--frames", long_number}, "found '999999999999999999999999999999999999999999999999999999999999...'"},
      {{"--window", "4294967297x1"}, "each from 1 to 16384, found '4294967297x1'"},
      {{"--window", " 672x 540"}, "found ' 672x 540'"},
      {{"--window", "672x540x3"}, "found '672x540x3'"},
      {{"--window", "0x540"}, "found '0x540'"},
      {{"--window", "16385x540"}, "found '16385x540'"},
      {{"--frames", "1\x1b[2J"}, "found '1\\x1B[2J'"},
      {{"--bo\x1b[31mgus"}, "--bo\\x1B[31mgus"},
  };
  const std::vector<std::string> before = dir.list();
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    const ProgramResult result = run_on_cartridge(c.args);
    EXPECT_EQ(result.exit_code, USAGE);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The expected text spells the escape as the four characters \x1B; the raw byte itself must
    // not reach a terminal.
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << "control characters escaped";
    EXPECT_EQ(result.err.find(long_number.substr(0, 61)), std::string::npos) << "at most 60 characters";
    // The first newline must also be the last character. An empty message would slip through here,
    // since npos equals 0 - 1, but the search for c.message has then already failed.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(dir.list(), before);
  }
}

TEST_F(HostileInput, OutputsAreWrittenAllOrNothing) {
  fs::create_symlink("keep.png", dir.path() / "link.png");
  struct Case {
    std::vector<std::string> outputs;
    int exit_code;
    const char* message;
  };
  // The failing output comes second in one case and first in the next, so the order of the options
  // cannot decide whether keep.png survives. The last three name one file twice, by the same name,
  // by a roundabout path and through a link; these are errors of the command line, hence USAGE and
  // not INPUT.
  const Case cases[] = {
      // keep.png would be complete, but adir cannot take a file: neither is written.
      {{"--screenshot", "keep.png", "--save-snapshot", "adir"}, INPUT, "cannot write 'adir': Is a directory"},
      {{"--save-snapshot", "adir", "--screenshot", "keep.png"}, INPUT, "cannot write 'adir'"},
      {{"--screenshot", "keep.png", "--trace", "nowhere/t.txt", "--instructions", "5"}, INPUT,
       "cannot write 'nowhere/t.txt': No such file or directory"},
      {{"--screenshot", "same.out", "--speaker-wav", "same.out"}, USAGE,
       "'same.out' is named for two outputs"},
      {{"--screenshot", "keep.png", "--save-snapshot", "./adir/../keep.png"}, USAGE,
       "'./adir/../keep.png' is named for two outputs"},
      {{"--screenshot", "link.png", "--speech-wav", "keep.png"}, USAGE, "'keep.png' is named for two outputs"},
  };
  const std::vector<std::string> before = dir.list();
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.outputs));
    const ProgramResult result = run_on_cartridge(c.outputs);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(dir.list(), before);
    EXPECT_EQ(text_of(dir.read("keep.png")), "old picture");
    // The listing shows top-level names, so a temporary left inside adir has to be looked for
    // separately.
    EXPECT_TRUE(fs::is_empty(dir.path() / "adir"));
  }
}

TEST_F(HostileInput, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory(dir.path() / "pictures");
  dir.write("pictures/real.png", "old picture");
  fs::create_symlink("pictures/real.png", dir.path() / "link.png");
  // The target does not exist yet: writing through this link has to create pictures/new.snap and
  // leave the link itself alone.
  fs::create_symlink("pictures/new.snap", dir.path() / "dangling.snap");
  const ProgramResult result = run_headless_program(
      dir, {"--snapshot", "cart.bin", "--screenshot", "link.png", "--save-snapshot", "dangling.snap"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.png"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.snap"));
  EXPECT_TRUE(is_png(dir.read("pictures/real.png")));
  // The length of a complete saved machine state, which the other tests here expect as well.
  EXPECT_EQ(dir.read("pictures/new.snap").size(), 241584u);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"adir", "cart.bin", "dangling.snap", "keep.png", "link.png",
                                                  "pictures"}));
}

TEST_F(HostileInput, AReplacedFileKeepsItsPermissionsAndAUserFileNamedLikeATemporaryStays) {
  dir.write("out.snap", "old");
  // 0640 differs from the 0600 of a mkstemp file and from the 0644 of a new file under the common
  // umask 022, so a replacement that lost the old mode would show.
  fs::permissions(dir.path() / "out.snap", fs::perms(0640));
  // These two stand for a user's own files under names a program might pick for its temporaries;
  // they may be neither reused nor cleaned away.
  dir.write("out.snap.tmp", "mine");
  dir.write("out.snap.partial", "mine too");
  const ProgramResult result = run_headless_program(dir, {"--snapshot", "cart.bin", "--save-snapshot", "out.snap"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(dir.read("out.snap").size(), 241584u);
  EXPECT_EQ(fs::status(dir.path() / "out.snap").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(text_of(dir.read("out.snap.tmp")), "mine");
  EXPECT_EQ(text_of(dir.read("out.snap.partial")), "mine too");
}

TEST_F(HostileInput, AFifoIsWrittenInPlace) {
  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO blocks until its other end is opened too, so the reading needs a thread of its
  // own while this one waits for the program. The reader finishes at end of file, when the program
  // closes the pipe.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    received = all.str();
  });
  const ProgramResult result = run_headless_program(dir, {"--snapshot", "cart.bin", "--save-snapshot", "pipe"});
  // The thread writes to received, so it may be read here only after the join.
  reader.join();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(received.size(), 241584u);
  // Still a FIFO: no finished temporary was renamed over it.
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// /dev/null and /dev/full made afresh in a tmpfs that only this test's
// mount namespace sees, so a fault could never replace the machine's own.
TEST_F(HostileInput, CharacterDevicesAreWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "making character devices needs root (mknod in a private mount namespace)";
  const fs::path devices = dir.path() / "dev";
  fs::create_directory(devices);
  // The mount disappears with the shell's namespace, so the statuses, messages and listings are
  // written to the scratch directory, outside $D, where the test can read them afterwards. Status
  // 99 is kept for a failed setup. The script is passed inside single quotes, so neither it nor
  // the paths put into it may contain one.
  const std::string script =
      "set -u; D=" + devices.string() + "; P=" + std::string(VANTOR_HEADLESS_PROGRAM) + "; cd " +
      dir.path().string() +
      " && mount -t tmpfs tmpfs \"$D\" && mknod \"$D/null\" c 1 3 && mknod \"$D/full\" c 1 7 || exit 99\n"
      "\"$P\" --snapshot cart.bin --save-snapshot \"$D/null\" 2>err1; echo $? >status1\n"
      "\"$P\" --snapshot cart.bin --screenshot \"$D/full\" 2>err2; echo $? >status2\n"
      "\"$P\" --snapshot cart.bin --frames 1 --speaker-wav \"$D/null\" --speech-wav \"$D/full\" 2>err3; "
      "echo $? >status3\n"
      "stat -c %F \"$D/null\" \"$D/full\" >types; ls -A \"$D\" >listing\n";
  const std::string command = "unshare -m sh -c '" + script + "'";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 99) GTEST_SKIP() << "no tmpfs or mknod in this container";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  EXPECT_EQ(text_of(dir.read("status1")), "0\n") << text_of(dir.read("err1"));
  // /dev/full can be opened but refuses each write with "No space left on device", so this failure
  // arises while writing, not on opening.
  EXPECT_EQ(text_of(dir.read("status2")), "1\n");
  EXPECT_NE(text_of(dir.read("err2")).find("writing the PNG failed: No space left on device"), std::string::npos)
      << text_of(dir.read("err2"));
  // One output that can be written does not hide the failure of the other.
  EXPECT_EQ(text_of(dir.read("status3")), "1\n");
  EXPECT_NE(text_of(dir.read("err3")).find("/full"), std::string::npos) << text_of(dir.read("err3"));
  EXPECT_EQ(text_of(dir.read("types")), "character special file\ncharacter special file\n");
  // Nothing but the two devices: no temporary was left beside them.
  EXPECT_EQ(text_of(dir.read("listing")), "full\nnull\n");
}

TEST_F(HostileInput, ASignalDuringARunRemovesTheTemporaries) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int number : signals) {
    SCOPED_TRACE(strsignal(number));
    const std::vector<std::string> before = dir.list();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child does little more than change directory and start the program. _exit leaves without
    // running the test program's exit handlers, and 98 and 97 tell a failed chdir from a failed
    // exec.
    if (child == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(98);
      std::freopen("/dev/null", "w", stderr);
      ::execl(VANTOR_HEADLESS_PROGRAM, VANTOR_HEADLESS_PROGRAM, "--snapshot", "cart.bin", "--frames",
              "1000000000", "--save-snapshot", "out.snap", "--speaker-wav", "out.wav", nullptr);
      ::_exit(97);
    }
    // The temporaries appear before the run starts; then the signal comes.
    bool reserved = false;
    // Polls every 10 ms, for about 30 seconds at most, as a signal sent before the temporaries
    // exist would prove nothing about their removal.
    for (int wait = 0; wait < 3000 && !reserved; ++wait) {
      for (const std::string& name : dir.list()) reserved |= name.find(".partial") != std::string::npos;
      if (!reserved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // EXPECT and not ASSERT: the child must still be killed and waited for when no temporary
    // appeared.
    EXPECT_TRUE(reserved);
    ::kill(child, number);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The program has to die of the signal itself, as its parent would see it, and not clean up
    // and exit with a status of its own.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "status " << status;
    EXPECT_EQ(dir.list(), before);
  }
}

TEST_F(HostileInput, LostPrinterOutputIsReportedOnceAndEndsTheRunWithStatus1) {
  fs::create_directory(dir.path() / "printer");
  // Through the link the printer file opens normally, then each write to it fails.
  fs::create_symlink("/dev/full", dir.path() / "printer" / "vantor-printer.txt");
  // The demo prints the typed line on Return: "A", CR, LF.
  dir.write("type.txt", "2 key down A\n4 key up A\n6 key down RETURN\n8 key up RETURN\n");
  const ProgramResult result = run_headless_program(
      dir, {"--frames", "30", "--input", "type.txt", "--printer-dir", "printer", "--save-snapshot", "out.snap"});
  EXPECT_EQ(result.exit_code, INPUT);
  // Compared whole and not searched, so a second report of the loss would fail the test. The 3
  // bytes are the A, CR and LF.
  EXPECT_EQ(result.err,
            "Printer: The printer file printer/vantor-printer.txt cannot be written (No space left on device): "
            "what the machine prints is lost.\n"
            "vantor-headless: the machine printed 3 bytes the printer file did not take\n");
  EXPECT_EQ(dir.read("out.snap").size(), 241584u);  // the machine itself ran on
}

TEST_F(HostileInput, ImagesWhoseClockWouldStallEveryFrameAreRefusedByField) {
  struct Case {
    size_t offset;
    int32_t value;
    const char* message;
  };
  // Values just past a range and far outside it would both stall or misplace the clock;
  // -2147483647 - 1 is written so because 2147483648 does not fit an int before the minus is
  // applied.
  const Case cases[] = {
      {96, -2147483647 - 1, "scanline (offset 96) is -2147483648, expected 0 to 269"},
      {96, 2147483647, "scanline (offset 96) is 2147483647, expected 0 to 269"},
      {92, 2147483000, "scanline_cycles (offset 92) is 2147483000, expected 0 to 419"},
      {92, -100000, "scanline_cycles (offset 92) is -100000, expected 0 to 419"},
      {24, 2147483647, "frequency (offset 24) is 2147483647, expected at most 20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Built anew for each case, so the one field changed below is the one the message must name.
    std::vector<uint8_t> image = settings_only_image();
    put_word(image, c.offset, c.value);
    dir.write("bad.snap", image);
    const ProgramResult result =
        run_headless_program(dir, {"--snapshot", "bad.snap", "--frames", "50", "--save-snapshot", "out.snap"});
    EXPECT_EQ(result.exit_code, INPUT);
    EXPECT_NE(result.err.find("snapshot file 'bad.snap': "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out.snap"));
  }
}

TEST_F(HostileInput, AnImageTheMachineWroteLoadsAndRunsAgain) {
  const ProgramResult saved = run_headless_program(dir, {"--frames", "7", "--save-snapshot", "a.snap"});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  // With neither --frames nor --instructions given, the state is loaded and saved again; equal
  // files show that the round trip keeps all the bytes of a machine that has run 7 frames.
  const ProgramResult again =
      run_headless_program(dir, {"--snapshot", "a.snap", "--save-snapshot", "b.snap"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(dir.read("a.snap"), dir.read("b.snap"));
}

}  // namespace
}  // namespace vantor::test
