// tms7asm and tms7dis as the build runs them: files in, files out, exit
// status and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "tools/asm/command_line.h"

namespace vantor::tms7 {
namespace {

namespace fs = std::filesystem;

// One run of either program: its arguments, and the exit status and a piece
// of the message expected.
struct ArgumentCase {
  // True sends the arguments to dis_run, false to asm_run.
  bool disassembler;
  std::vector<std::string> arguments;
  int status;
  std::string message;
};

// Gives each test an empty directory of its own and runs the programs as plain function calls,
// with string streams in place of the standard ones. A test writes its inputs, calls asm_run or
// dis_run, then checks the status, err_ and the files left behind.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests that run at the same time apart. Removing the
    // directory first clears what an interrupted run with the same id left, which would upset the
    // exact lists compared through files().
    dir_ = fs::temp_directory_path() /
           ("tms7asm-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& contents) const {
    std::ofstream(path(name), std::ios::binary) << contents;
  }

  std::string read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  int asm_run(std::vector<std::string> arguments) { return run(run_tms7asm, std::move(arguments)); }
  int dis_run(std::vector<std::string> arguments) { return run(run_tms7dis, std::move(arguments)); }

  int run(int (*program)(const std::vector<std::string>&, std::ostream&, std::ostream&), std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = program(arguments, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare against a fixed list.
    // Subdirectories are listed too, but not their contents.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::string out_;
  std::string err_;
};

TEST_F(CommandLine, OneSourceGivesTheRomAndRamImagesListingAndSymbols) {
  write("fw.asm",
        "        ORG >F800\n"
        "RESET   MOV %>41,A\n"
        "        MOVP A,P46\n"
        "        JMP $\n"
        "        ORG >0200\n"
        "GREETING TEXT \"HI\"\n"
        "        ORG >FFFE\n"
        "        DATA RESET\n");
  // An image is ORIGIN:SIZE:FILE, or ORIGIN:SIZE:FILL:FILE as for the RAM. The ROM's 2048 bytes
  // from >F800 end at >FFFF, and the RAM's 0x7E00 from >0200 end at >7FFF.
  ASSERT_EQ(asm_run({path("fw.asm"), "--image", "0xF800:2048:" + path("rom.bin"), "--image",
                     "0x0200:0x7E00:0:" + path("ram.bin"), "-l", path("fw.lst"), "-s", path("fw.sym")}),
            0)
      << err_;
  const std::string rom = read("rom.bin");
  ASSERT_EQ(rom.size(), 2048u);
  // P46 is 0x2E. JMP $ becomes E0 FE because the offset counts from the end of the two-byte jump,
  // so -2 leads back to its start. The seventh byte is the default fill, 0xFF.
  EXPECT_EQ(rom.substr(0, 7), std::string("\x22\x41\x82\x2E\xE0\xFE\xFF", 7));
  // Offset 2046 is >FFFE, where DATA puts RESET high byte first. The explicit length keeps the
  // zero byte, at which a plain literal would end.
  EXPECT_EQ(rom.substr(2046), std::string("\xF8\x00", 2));
  const std::string ram = read("ram.bin");
  ASSERT_EQ(ram.size(), 0x7E00u);
  EXPECT_EQ(ram.substr(0, 3), std::string("HI\0", 3));
  EXPECT_EQ(read("fw.sym"), "GREETING EQU >0200\nRESET EQU >F800\n");
  EXPECT_NE(read("fw.lst").find("F800  22 41"), std::string::npos);

  // The disassembly of the ROM assembles back to the same ROM.
  ASSERT_EQ(dis_run({path("rom.bin"), "--origin", ">F800", "-o", path("rom.asm")}), 0) << err_;
  ASSERT_EQ(asm_run({path("rom.asm"), "-o", path("again.bin"), "--origin", "0xF800", "--size", "2048"}), 0) << err_;
  EXPECT_EQ(read("again.bin"), rom);
}

TEST_F(CommandLine, OutputCoversOriginToTheLastByteWithTheFillByte) {
  write("p.asm", "        ORG >1000\n        NOP\n        ORG >1003\n        NOP\n");
  // Without --origin the image starts at the first placed byte: >1000 to >1003 is four bytes, with
  // the two between the NOPs filled.
  ASSERT_EQ(asm_run({path("p.asm"), "-o", path("p.bin"), "--fill", "0x55"}), 0) << err_;
  EXPECT_EQ(read("p.bin"), std::string("\x00\x55\x55\x00", 4));
  // Starting two bytes earlier adds two fill bytes in front, six in all, and without --fill they
  // are 0xFF.
  ASSERT_EQ(asm_run({path("p.asm"), "-o", path("p.bin"), "--origin", ">0FFE"}), 0) << err_;
  EXPECT_EQ(read("p.bin"), std::string("\xFF\xFF\x00\xFF\xFF\x00", 6));
}

TEST_F(CommandLine, EachErrorNamesFileLineAndColumnAndWritesNoOutput) {
  struct Case {
    const char* source;
    const char* message;  // after "<dir>/"
  };
  // Columns count from 1, so a mnemonic after eight spaces is at 9. In the jump case JMP takes 2
  // bytes and BSS 200, which puts FAR at 202, >00CA; the offset counts from address 2 and is +200,
  // past the limit of 127.
  const Case cases[] = {
      {"        FOO R1\n", "prog.asm:1:9: error: unknown mnemonic 'FOO'"},
      {"        MOVP R1,P2\n",
       "prog.asm:1:14: error: operand form 'Rn,Pn' is not available for MOVP; it takes Pn,A | A,Pn | Pn,B | B,Pn | %n,Pn"},
      {"        MOV %300,A\n", "prog.asm:1:13: error: byte value 300 is out of range (-128 to 255)"},
      {"        MOV R128,A\n", "prog.asm:1:13: error: register number 128 is out of range (0 to 127)"},
      {"        MOVP A,P256\n", "prog.asm:1:16: error: port number 256 is out of range (0 to 255)"},
      {"        TRAP 24\n", "prog.asm:1:14: error: trap number 24 is out of range (0 to 23)"},
      {"        JMP FAR\n        BSS 200\nFAR     NOP\n",
       "prog.asm:1:13: error: relative jump out of range: target >00CA is +200 bytes from the next instruction; "
       "a jump reaches -128 to +127"},
      {"        BR @NOWHERE\n", "prog.asm:1:13: error: undefined symbol 'NOWHERE'"},
      {"X       NOP\nX       NOP\n", "prog.asm:2:1: error: duplicate symbol 'X', first defined at "},
      {"        ORG >F800\n        DATA 1,2\n        ORG >F803\n        NOP\n        ORG >F802\n        BYTE 7,8\n",
       "prog.asm:6:9: error: bytes at >F803 are already taken by the statements from "},
      {"        ORG LATER\nLATER   NOP\n",
       "prog.asm:1:13: error: ORG needs a value computed only from symbols defined above it"},
      {"NOP\n", "prog.asm:1:1: error: 'NOP' in column 1 is read as a label; indent instructions and directives"},
      {"        MOV %12AB,A\n", "prog.asm:1:14: error: malformed number '12AB'"},
      {"        TEXT \"\\q\"\n", "prog.asm:1:15: error: unknown escape '\\q'"},
      {"        INCLUDE \"missing.asm\"\n", "prog.asm:1:17: error: cannot open include file \"missing.asm\""},
      {"        INCLUDE \"defs.asm\"\n", "defs.asm:2:13: error: operand form 'Rn' is not available for LDA"},
      {"        ORG >F7FF\n        NOP\n        NOP\n", "prog.asm:2:9: error: bytes at >F7FF lie outside every output image"},
  };
  write("defs.asm", "        NOP\n        LDA R5\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    write("prog.asm", c.source);
    // Asks for an image, a listing and a symbol file, so that the file list below shows that an
    // error holds back all three.
    EXPECT_EQ(asm_run({path("prog.asm"), "--image", "0xF800:2048:" + path("rom.bin"), "-l", path("prog.lst"), "-s",
                       path("prog.sym")}),
              1);
    EXPECT_NE(err_.find(dir_.string() + "/" + c.message), std::string::npos) << err_;
    EXPECT_EQ(files(), (std::vector<std::string>{"defs.asm", "prog.asm"}));
  }
}

// Sources made to break the assembler: each ends in one message (two
// where a symbol is both used and undefined) and status 1, quickly and
// without output.
TEST_F(CommandLine, HostileSourcesGiveOneErrorEach) {
  std::string chain;  // X0 EQU X1+1 ... X39 EQU 1: each waits for the line below it
  for (int i = 0; i < 39; ++i) chain += "X" + std::to_string(i) + " EQU X" + std::to_string(i + 1) + "+1\n";
  chain = "        DATA X0\n" + chain + "X39 EQU 1\n";
  struct Case {
    std::string source;
    std::string message;
    const char* count = "1 error";
  };
  // Thirteen characters precede the first parenthesis or minus sign, at column 14. The 256 levels
  // allowed fill columns 14 to 269, so the error falls on the 257th, at 270.
  const Case cases[] = {
      {"        DATA " + std::string(20000, '(') + "1" + std::string(20000, ')') + "\n",
       "prog.asm:1:270: error: expression nested more than 256 deep"},
      {"        MOV %" + std::string(20000, '-') + "1,A\n", "prog.asm:1:270: error: expression nested more than 256 deep"},
      {"        INCLUDE \"prog.asm\"\n        INCLUDE \"prog.asm\"\n        INCLUDE \"prog.asm\"\n",
       "prog.asm:1:17: error: \"prog.asm\" is already being read"},
      {"        INCLUDE \"loop.asm\"\n", "loop.asm:1:14: error: \"prog.asm\" is already being read"},
      {"        BYTE \"abc\\\n", "prog.asm:1:14: error: string has no closing \""},
      {"        BYTE 'x\n", "prog.asm:1:14: error: string has no closing '"},
      {"        DATA ONE\nONE     EQU TWO\nTWO     EQU SIX+1\nSIX     EQU ONE\n",
       "prog.asm:1:14: error: circular EQU: ONE -> TWO -> SIX -> ONE"},
      {"SELF    EQU SELF\n", "prog.asm:1:13: error: circular EQU: SELF -> SELF"},
      {"        DATA ONE,TWO\nONE     EQU TWO\nTWO     EQU NONE\n",
       "prog.asm:1:14: error: undefined symbol 'NONE', needed by ONE -> TWO\n" + path("prog.asm") +
           ":3:13: error: undefined symbol 'NONE'\n",
       "2 errors"},
      {chain, "prog.asm:1:14: error: chain of EQUs too long to settle in 32 passes: X"},
      {"        INCLUDE \"defs.inc\"\n        DATA ONE,TWO,THREE\n",
       "prog.asm:1:17: error: cannot open include file \"defs.inc\" (searched next to " + path("prog.asm") + ", " +
           path("inc") + ")"},
      {"        COPY \"many.asm\"\n", "error: more than 1000000 source lines with the included files"},
      {"        COPY \"deep1.asm\"\n", "deep16.asm:1:17: error: \"deep17.asm\": includes nested more than 16 deep"},
  };
  write("loop.asm", "        COPY \"prog.asm\"\n");
  // many.asm reads 10^6 files of 3 lines through six levels of ten includes.
  // (The include lines count too.)
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "        INCLUDE \"many1.asm\"\n";
  write("many.asm", ten);
  // many.asm is the first of seven nested files, so the limit of 16 is not what stops it. The 10^6
  // copies of many6.asm would come to 3,000,000 lines, three times the limit in the expected
  // message.
  for (int level = 1; level < 6; ++level) {
    std::string next;
    for (int i = 0; i < 10; ++i) next += "        INCLUDE \"many" + std::to_string(level + 1) + ".asm\"\n";
    write("many" + std::to_string(level) + ".asm", next);
  }
  write("many6.asm", "* one\n* two\n* three\n");
  // The source includes deep1.asm at depth 1, so deep16.asm is at 16 and its own include is one
  // too many. deep17.asm exists, which rules out a missing file as the cause.
  for (int level = 1; level <= 17; ++level) {  // deep1.asm includes deep2.asm ... deep17.asm
    write("deep" + std::to_string(level) + ".asm",
          "        INCLUDE \"deep" + std::to_string(level + 1) + ".asm\"\n");
  }
  // Stays empty: the defs.inc case must fail after searching here as well, and name this
  // directory.
  fs::create_directories(dir_ / "inc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    write("prog.asm", c.source);
    // Clears what an earlier case might have written, so the check at the end of the loop judges
    // this case alone.
    fs::remove(path("prog.bin"));
    EXPECT_EQ(asm_run({path("prog.asm"), "-I", path("inc"), "-o", path("prog.bin")}), 1);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_.substr(0, 2000);
    EXPECT_NE(err_.find(std::string("tms7asm: ") + c.count + "; no output written"), std::string::npos)
        << err_.substr(0, 2000);
    EXPECT_FALSE(fs::exists(path("prog.bin")));
  }
}

TEST_F(CommandLine, BadArgumentsAreNamedWithWhatWasExpected) {
  write("p.asm", "        NOP\n");
  write("big.bin", std::string(3, '\0'));
  // Status 2 means the arguments were refused, status 1 that a file could not be read or did not
  // fit. From >F800 there are 0x10000 - 0xF800 = 2048 bytes left, so size 0x1000, 4096, is out of
  // range.
  const ArgumentCase cases[] = {
      {false, {path("p.asm"), "-o", path("p.bin"), "--fill", "300"}, 2,
       "tms7asm: --fill: expected a number from 0 to 255 (decimal, 0x.. or >..), found '300'"},
      {false, {path("p.asm"), "--image", "0xF800:" + path("p.bin")}, 2, "tms7asm: --image: expected ORIGIN:SIZE:FILE"},
      {false, {path("p.asm"), "--image", "0xF800:0x1000:" + path("p.bin")}, 2,
       "tms7asm: --image size: expected a number from 1 to 2048"},
      {false, {path("none.asm")}, 1, "none.asm:0:0: error: cannot open source file"},
      {true, {path("none.bin")}, 1, "tms7dis: " + path("none.bin") + ": cannot open the file"},
      {true, {path("big.bin"), "--origin", "0xFFFE"}, 1, "3 bytes from origin >FFFE run past the end of memory"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.disassembler ? dis_run(c.arguments) : asm_run(c.arguments), c.status);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"big.bin", "p.asm"}));
}

TEST_F(CommandLine, HostileCommandLinesAndOutputsGiveStatusMessageAndLeaveFilesAlone) {
  write("p.asm", "        ORG >F800\n        NOP\n");
  // Known old contents show whether a run that fails has touched its output file.
  write("p.bin", "old image");
  fs::create_directory(path("adir"));
  const std::string long_token(200, 'x');
  // With -l naming a directory the source itself assembles, yet p.bin has to stay as it was, so
  // one unwritable output must hold back the others. adir/../p.bin is p.bin spelled differently;
  // the two outputs are matched by file, not by text.
  const ArgumentCase cases[] = {
      {false, {path("p.asm"), "--bogus"}, 2, "tms7asm: The following argument was not expected: --bogus"},
      {false, {}, 2, "tms7asm: source is required"},
      {true, {"--bogus", path("p.bin")}, 2, "tms7dis: The following argument was not expected: --bogus"},
      {false, {path("p.asm"), "-o", path("p.bin"), "--fill", long_token}, 2,
       "--fill: expected a number from 0 to 255 (decimal, 0x.. or >..), found '" + long_token.substr(0, 60) +
           "...'\n"},
      {false, {path("p.asm"), "-o", path("p.bin"), "--fill", "1\x1b[2J"}, 2, "found '1\\x1B[2J'"},
      {false, {path("p.asm"), "-o", path("p.bin"), "-l", path("adir")}, 1,
       "tms7asm: cannot write '" + path("adir") + "': Is a directory"},
      {false, {path("p.asm"), "-o", path("p.bin"), "-s", path("adir/../p.bin")}, 2,
       "tms7asm: '" + path("adir/../p.bin") + "' is named for two outputs"},
      {true, {path("p.bin"), "-o", path("adir")}, 1, "tms7dis: cannot write '" + path("adir") + "': Is a directory"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.disassembler ? dis_run(c.arguments) : asm_run(c.arguments), c.status);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    // Control characters from the command line must appear as text such as \x1B, because a raw
    // escape byte would act on the terminal.
    EXPECT_EQ(err_.find('\x1b'), std::string::npos) << err_;
    EXPECT_EQ(files(), (std::vector<std::string>{"adir", "p.asm", "p.bin"}));
    EXPECT_EQ(read("p.bin"), "old image");
  }
}

TEST_F(CommandLine, UserFilesNamedLikeTemporariesStayAndAFifoIsWrittenInPlace) {
  write("p.asm", "        ORG >F800\n        NOP\n");
  // Names that a program might pick for its temporary files; both must survive the write of p.bin.
  write("OUT.tmp", "mine");
  write("p.bin.tmp", "mine too");
  ASSERT_EQ(asm_run({path("p.asm"), "-o", path("p.bin")}), 0) << err_;
  EXPECT_EQ(read("p.bin"), std::string(1, '\0'));
  EXPECT_EQ(read("OUT.tmp"), "mine");
  EXPECT_EQ(read("p.bin.tmp"), "mine too");

  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::string received;
  // Opening a pipe blocks until the other end is opened, so the reader needs its own thread. It
  // finishes once dis_run closes the pipe.
  std::thread reader([&] { received = read("pipe"); });
  const int status = dis_run({path("p.bin"), "--origin", "0xF800", "-o", path("pipe")});
  // The join must come before received is examined, as the thread writes to it until then.
  reader.join();
  EXPECT_EQ(status, 0) << err_;
  EXPECT_NE(received.find("NOP"), std::string::npos) << received;
  // Still a pipe: the output went through it instead of replacing it with a regular file.
  EXPECT_EQ(fs::status(path("pipe")).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace vantor::tms7
