/*
 * Checks the disassembler's text for chosen byte sequences, then the full round trip: bytes to
 * source text, through the assembler, and back to an image. The round trip depends on bytes that
 * the assembler would not reproduce being shown as BYTE data instead of an instruction.
 */
#include <gtest/gtest.h>

#include <random>

#include "assembly_helpers.h"
#include "tools/asm/disassembler.h"

namespace vantor::tms7 {
namespace {

std::vector<std::string> texts(const std::vector<DisassembledLine>& lines) {
  std::vector<std::string> out;
  // The space is there even without operands, hence "NOP " below.
  for (const DisassembledLine& line : lines) out.push_back(line.mnemonic + " " + line.operands);
  return out;
}

TEST(Disassembler, ReadsTheInternalRomPatchAsDataBytesComparesAndJumps) {
  const std::vector<uint8_t> patch{0x02, 0x2D, 0x55, 0xE6, 0xFB, 0x02, 0x2D, 0x55,
                                   0xE2, 0xFB, 0x2D, 0x70, 0xE6, 0xF2, 0xE0, 0x42};
  const std::vector<DisassembledLine> lines = disassemble(patch, 0xFCAC);
  // Offsets count from the end of the two-byte jump: in the second JNZ, F2 is -14, and >FCBA - 14
  // = >FCAC.
  EXPECT_EQ(texts(lines), (std::vector<std::string>{
                              "BYTE >02", "CMP %>55,A", "JNZ >FCAC",  // back to the first data byte
                              "BYTE >02", "CMP %>55,A", "JZ >FCB1",   // back to the second one
                              "CMP %>70,A", "JNZ >FCAC",
                              "JMP >FCFE",                            // 0xFCBC + 0x42
                          }));
  EXPECT_EQ(lines[8].address, 0xFCBA);
}

TEST(Disassembler, ShowsWhatTheAssemblerWouldNotWriteAsData) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::vector<std::string> text;
  };
  // A bad register turns the whole instruction into data, while an unimplemented opcode takes one
  // byte and decoding resumes at the next.
  const Case cases[] = {
      {{0x42, 0x85, 0x03}, {"BYTE >42,>85,>03"}},  // register byte above 127
      {{0x9A, 0x80}, {"BYTE >9A,>80"}},            // LDA *R128
      {{0x8E, 0x12}, {"BYTE >8E,>12"}},            // CALL cut off by the end
      {{0xB1, 0x00}, {"BYTE >B1", "NOP "}},         // unimplemented opcode
  };
  for (const Case& c : cases) EXPECT_EQ(texts(disassemble(c.bytes, 0x1000)), c.text);
}

TEST(Disassembler, RandomBytesReassembleToTheSameBytes) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7000);
  // At 0x0000 jumps reach back past 0x0000, at 0xF000 forward past 0xFFFF.
  for (uint16_t origin : {0x0000, 0x8000, 0xF000}) {
    std::vector<uint8_t> code(4096);
    for (uint8_t& byte : code) byte = static_cast<uint8_t>(random());
    const std::string source = format_disassembly(disassemble(code, origin), origin);
    const AssemblyResult result = assemble_text(source);
    ASSERT_TRUE(result.ok()) << error_text(result);
    EXPECT_EQ(build_image(result.segments, {origin, 4096}, 0xFF), code) << "origin " << origin;
  }
}

}  // namespace
}  // namespace vantor::tms7
