// The source syntax: operand forms, aliases, expressions, directives,
// labels and includes, each checked by the bytes it assembles to.
#include <gtest/gtest.h>

#include "assembly_helpers.h"
#include "tools/asm/listing.h"

namespace vantor::tms7 {
namespace {

// Assembles short source texts and compares the bytes, symbols, memory images and listings that
// come out with literal expectations. The statement table runs each row behind a shared prelude,
// so one row isolates one operand form or expression; the later tests use small whole programs,
// where labels, origins and included files affect each other. Each test first asserts that
// assembly succeeded, printing the assembler's error text if it did not, and only then looks at
// the output.
struct StatementCase {
  const char* statement;
  std::vector<uint8_t> bytes;
};

TEST(Syntax, StatementsAssembleToTheirBytes) {
  // The EQU and ORG lines place no bytes, so the result holds only those of the statement appended
  // to them. The origin matters to rows that use $: DATA $ gives 0x10, 0x00 because the statement
  // sits at >1000.
  const std::string prelude =
      "BASE    EQU 20\n"
      "COUNT   EQU R20\n"
      "PRINTER EQU P46\n"
      "WORD    EQU >1234\n"
      "        ORG >1000\n";
  // Jump offsets count from the end of the instruction, so a jump to $ is minus its length: the
  // two-byte JLT $ ends in 0xFE (-2), the three-byte DJNZ COUNT,$ in 0xFD (-3). Words are placed
  // high byte first. Division truncates towards zero, so -7/2 is -3, or 0xFFFD. & binds before |,
  // so >F0|>0F&>03 is >F0|>03 = >F3.
  const StatementCase cases[] = {
      // The encoding follows the operand form; A and B stand for R0 and R1
      // where no form takes them as written.
      {"MOV A,B", {0xC0}},
      {"MOV R5,B", {0x32, 5}},
      {"MOV B,A", {0x62}},
      {"MOV A,R5", {0xD0, 5}},
      {"MOV B,R5", {0xD1, 5}},
      {"ADD A,R5", {0x48, 0, 5}},
      {"mov r5,b", {0x32, 5}},
      {"VLD A", {0xB7}},
      {"VLD B", {0xC7}},
      {"VLD R5", {0xD7, 5}},
      {"PUSH ST", {0x0E}},
      // Aliases.
      {"JLT $", {0xE1, 0xFE}},
      {"JEQ $", {0xE2, 0xFE}},
      {"JHS $", {0xE3, 0xFE}},
      {"JGT $", {0xE4, 0xFE}},
      {"JGE $", {0xE5, 0xFE}},
      {"JNE $", {0xE6, 0xFE}},
      {"JL $", {0xE7, 0xFE}},
      {"CLRC", {0xB0}},
      // Registers and ports by expression and by alias.
      {"MOV R(BASE+2),A", {0x12, 22}},
      {"INC COUNT", {0xD3, 20}},
      {"MOVP A,PRINTER", {0x82, 46}},
      {"MOVP %1,P(>2E)", {0xA2, 1, 46}},
      {"STA *COUNT", {0x9B, 20}},
      {"DJNZ COUNT,$", {0xDA, 20, 0xFD}},
      {"BTJO %1,A,$", {0x26, 1, 0xFD}},
      // Immediates, addresses and number notations.
      {"MOV %-1,A", {0x22, 0xFF}},
      {"MOV %'A',A", {0x22, 0x41}},
      {"MOV %0x7F,B", {0x52, 0x7F}},
      {"MOV %0b101,A", {0x22, 5}},
      {"MOV %HI(WORD),A", {0x22, 0x12}},
      {"MOV %LO(WORD),A", {0x22, 0x34}},
      {"MOVD %WORD,R3", {0x88, 0x12, 0x34, 3}},
      {"MOVD %WORD+1(B),R3", {0xA8, 0x12, 0x35, 3}},
      {"MOVD R2,R3", {0x98, 2, 3}},
      {"LDA @WORD(B)", {0xAA, 0x12, 0x34}},
      {"CALL @>F800", {0x8E, 0xF8, 0x00}},
      {"TRAP 0", {0xFF}},
      // Expressions: C precedence, | lowest.
      {"DATA 1+2*3", {0, 7}},
      {"DATA (1+2)*3", {0, 9}},
      {"DATA 1+2<<3", {0, 24}},
      {"DATA >F0|>0F&>03", {0, 0xF3}},
      {"DATA ~0&>FF", {0, 0xFF}},
      {"DATA 6^3", {0, 5}},
      {"DATA 7/2", {0, 3}},
      {"DATA -7/2", {0xFF, 0xFD}},
      {"DATA 1<<4>>2", {0, 4}},
      {"DATA $", {0x10, 0x00}},
      // Data directives.
      {"DATA >1234,-1", {0x12, 0x34, 0xFF, 0xFF}},
      {"BYTE 1,\"ab\",'c',-1", {1, 0x61, 0x62, 0x63, 0xFF}},
      {"TEXT \"a\\n\\t\\0\\\\\\\"\\x41\"", {0x61, 0x0A, 0x09, 0x00, 0x5C, 0x22, 0x41}},
      {"TEXT 'it\\'s'", {0x69, 0x74, 0x27, 0x73}},
  };
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.statement);
    // The leading spaces keep the statement out of column 1, where its first word could be read as
    // a label.
    const AssemblyResult result = assemble_text(prelude + "        " + c.statement + "\n");
    // A row that does not assemble ends the whole test here, while wrong bytes below fail only
    // their own row.
    ASSERT_TRUE(result.ok()) << error_text(result);
    EXPECT_EQ(placed_bytes(result), c.bytes);
  }
}

TEST(Syntax, LocalLabelsBelongToTheGlobalLabelBeforeThem) {
  const AssemblyResult result = assemble_text(
      "* comment line\n"
      "        ORG >2000\n"
      "FIRST   NOP            ; a global label in column 1\n"
      ".loop   JMP .loop\n"
      "  SECOND: NOP\n"
      ".loop   JMP FIRST.loop\n"
      "        JMP .loop\n");
  ASSERT_TRUE(result.ok()) << error_text(result);
  // FIRST.loop is at >2001 and SECOND.loop at >2004. The jump at >2004 ends at >2006, so reaching
  // FIRST.loop takes -5 (0xFB); the last one ends at >2008 and reaches SECOND.loop with -4 (0xFC).
  EXPECT_EQ(placed_bytes(result), (std::vector<uint8_t>{0x00, 0xE0, 0xFE, 0x00, 0xE0, 0xFB, 0xE0, 0xFC}));
  // A local label is stored under its global label's name, which is why two .loop labels do not
  // collide.
  EXPECT_EQ(result.symbols.at("FIRST.loop").value, 0x2001);
  EXPECT_EQ(result.symbols.at("SECOND.loop").value, 0x2004);
}

TEST(Syntax, ForwardReferencesResolveThroughChainsOfEqu) {
  const AssemblyResult result = assemble_text(
      "        ORG >3000\n"
      "        DATA X\n"
      "X       EQU Y+1\n"
      "Y       EQU Z*2\n"
      "Z       EQU END-START\n"
      "START   BR @END\n"
      "END     NOP\n");
  ASSERT_TRUE(result.ok()) << error_text(result);
  // DATA takes two bytes whatever X is, so START is >3002 and, after the three-byte BR, END is
  // >3005. That gives Z = 3, Y = 3*2 = 6 and X = 6+1 = 7.
  EXPECT_EQ(placed_bytes(result), (std::vector<uint8_t>{0x00, 0x07, 0x8C, 0x30, 0x05, 0x00}));
}

TEST(Syntax, OrgAndBssPlaceSegmentsAndImagesFillTheGaps) {
  const AssemblyResult result = assemble_text(
      "        ORG >F800\n"
      "        BSS 3\n"
      "HERE    DATA $\n"
      "        AORG >0200\n"
      "        BYTE 9\n");
  ASSERT_TRUE(result.ok()) << error_text(result);
  // BSS reserves >F800 to >F802 without placing bytes, so these take the fill value, as do the two
  // addresses after the DATA word. The range is a start address and a length.
  EXPECT_EQ(build_image(result.segments, {0xF800, 7}, 0xAA),
            (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xF8, 0x03, 0xAA, 0xAA}));
  // The second origin lies below the first; an image picks up a segment by its address, not by its
  // position in the source.
  EXPECT_EQ(build_image(result.segments, {0x01FF, 3}, 0x00), (std::vector<uint8_t>{0x00, 9, 0x00}));
  EXPECT_EQ(result.symbols.at("HERE").value, 0xF803);
}

TEST(Syntax, IncludedFilesShareSymbolsAndShowInTheListing) {
  const AssemblyResult result = assemble_text(
      "        ORG >1000\n"
      "        INCLUDE \"defs.asm\"\n"
      "        MOV %LETTER,A\n",
      {{"defs.asm", "LETTER  EQU 'Q'\nTABLE   BYTE 1\n"}});
  ASSERT_TRUE(result.ok()) << error_text(result);
  EXPECT_EQ(placed_bytes(result), (std::vector<uint8_t>{1, 0x22, 'Q'}));
  // The location counter runs on through the include: TABLE takes >1000 and the MOV after the
  // INCLUDE starts at >1001.
  EXPECT_EQ(result.symbols.at("TABLE").value, 0x1000);
  // A file heading appears whenever the listing changes file, and line numbers resume at 3 on the
  // return to prog.asm. An EQU line shows its value in place of an address and bytes.
  EXPECT_EQ(format_listing(result),
            "---- prog.asm\n"
            "    1                              ORG >1000\n"
            "    2                              INCLUDE \"defs.asm\"\n"
            "---- defs.asm\n"
            "    1        = >0051       LETTER  EQU 'Q'\n"
            "    2  1000  01            TABLE   BYTE 1\n"
            "---- prog.asm\n"
            "    3  1001  22 51                 MOV %LETTER,A\n");
}

TEST(Syntax, ListingWrapsLongDataAndSymbolFileReassembles) {
  const AssemblyResult result = assemble_text(
      "COUNT   EQU R20\n"
      "        ORG >F800\n"
      "START   MOVD %>1234,R3\n"
      "        BYTE 1,2,3,4,5\n");
  ASSERT_TRUE(result.ok()) << error_text(result);
  // A row holds four bytes. The fifth BYTE value goes on a row of its own with its address, >F804
  // + 4 = >F808, and no source text.
  EXPECT_EQ(format_listing(result),
            "---- prog.asm\n"
            "    1        = R20         COUNT   EQU R20\n"
            "    2                              ORG >F800\n"
            "    3  F800  88 12 34 03   START   MOVD %>1234,R3\n"
            "    4  F804  01 02 03 04           BYTE 1,2,3,4,5\n"
            "       F808  05\n");
  const std::string symbols = format_symbols(result);
  // COUNT must stay R20 rather than become a plain 20, since INC COUNT below needs a register
  // operand.
  EXPECT_EQ(symbols, "COUNT EQU R20\nSTART EQU >F800\n");
  const AssemblyResult user = assemble_text(symbols + "        INC COUNT\n        BR @START\n");
  ASSERT_TRUE(user.ok()) << error_text(user);
  EXPECT_EQ(placed_bytes(user), (std::vector<uint8_t>{0xD3, 20, 0x8C, 0xF8, 0x00}));
}

}  // namespace
}  // namespace vantor::tms7
