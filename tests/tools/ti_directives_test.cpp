// The directives of TI-style sources: END, EVEN, COPY and the listing's
// IDT, TITL, PAGE, LIST and UNL.
#include <gtest/gtest.h>

#include "assembly_helpers.h"
#include "tools/asm/listing.h"

namespace vantor::tms7 {
namespace {

// Checks directives that steer the assembler or its listing rather than encode instructions: where
// reading stops, how addresses are aligned, what is printed and which address becomes the start.
// The first two tests run programs with a copied or included file and look at bytes and symbols,
// the first also at the symbol file and the full listing. The two tables then cover names that can
// be either label or directive, and the operands that END, EVEN and TITL accept or report.
TEST(TiDirectives, TiStyleSourceAssemblesAndStopsAtEnd) {
  const AssemblyResult result = assemble_text(
      "        IDT  'HELLO'\n"
      "        TITL 'A TI-STYLE PROGRAM'\n"
      "        COPY \"defs.asm\"\n"
      "        AORG >1000\n"
      "BEGIN   BYTE LETTER\n"
      "        EVEN\n"
      "WORDS   DATA >1234\n"
      "        EVEN\n"
      "        PAGE\n"
      "        UNL\n"
      "        BYTE 9\n"
      "        LIST\n"
      "        BR   @BEGIN\n"
      "        END  BEGIN\n"
      "this line is not TMS7000 assembly ((( and is never read\n"
      "        FOO\n",
      {{"defs.asm", "LETTER  EQU 'Q'\n"}});
  ASSERT_TRUE(result.ok()) << error_text(result);
  // EVEN skips >1001 (left to the fill byte) and nothing at >1004.
  EXPECT_EQ(placed_bytes(result), (std::vector<uint8_t>{'Q', 0xFF, 0x12, 0x34, 9, 0x8C, 0x10, 0x00}));
  // BEGIN takes one byte at >1000, so EVEN moves on from the odd >1001 to >1002.
  EXPECT_EQ(result.symbols.at("WORDS").value, 0x1002);
  // No line defines START; it comes from the operand of END and so equals BEGIN. LETTER arrives
  // from the copied file.
  EXPECT_EQ(format_symbols(result), "BEGIN EQU >1000\nLETTER EQU >0051\nSTART EQU >1000\nWORDS EQU >1002\n");
  EXPECT_EQ(format_listing(result),
            "HELLO  A TI-STYLE PROGRAM\n"
            "\n"
            "---- prog.asm\n"
            "    1                              IDT  'HELLO'\n"
            "    2                              TITL 'A TI-STYLE PROGRAM'\n"
            "    3                              COPY \"defs.asm\"\n"
            "---- defs.asm\n"
            "    1        = >0051       LETTER  EQU 'Q'\n"
            "---- prog.asm\n"
            "    4                              AORG >1000\n"
            "    5  1000  51            BEGIN   BYTE LETTER\n"
            "    6  1001                        EVEN\n"
            "    7  1002  12 34         WORDS   DATA >1234\n"
            "    8                              EVEN\n"
            "\f"
            "HELLO  A TI-STYLE PROGRAM\n"
            "\n"
            "---- prog.asm\n"
            "    9                              PAGE\n"
            "   12                              LIST\n"
            "   13  1005  8C 10 00              BR   @BEGIN\n"
            "   14                              END  BEGIN\n");
}

TEST(TiDirectives, EndInAnIncludedFileEndsTheWholeSource) {
  const AssemblyResult result = assemble_text(
      "        ORG >2000\n"
      "        INCLUDE \"last.asm\"\n"
      "        BYTE 2\n",
      {{"last.asm", "        BYTE 1\n        END\n        BYTE 3\n"}});
  ASSERT_TRUE(result.ok()) << error_text(result);
  // Neither the 3 after END in the included file nor the 2 that follows the INCLUDE in the outer
  // file is assembled.
  EXPECT_EQ(placed_bytes(result), (std::vector<uint8_t>{1}));
  // END without an operand sets no start.
  EXPECT_FALSE(result.start);
}

// A whole source text and the bytes it places; the origin itself does not show in the bytes.
struct ColumnOneCase {
  const char* source;
  std::vector<uint8_t> bytes;
};

// Programs written before these directives used their names as labels;
// alone on a line in column 1 they are the directive.
TEST(TiDirectives, TheirNamesInColumnOneAreLabelsUnlessAlone) {
  // With something after it, the name is a label: END marks >0010 for the BR, and PAGE is the
  // constant 3. Alone, END stops reading before BYTE 2.
  const ColumnOneCase cases[] = {
      {"        ORG >10\nEND     NOP\n        BR @END\n", {0x00, 0x8C, 0x00, 0x10}},
      {"PAGE    EQU 3\n        ORG >10\n        BYTE PAGE\n", {3}},
      {"        ORG >11\nEVEN\n        BYTE 5\n", {5}},
      {"        ORG >10\n        BYTE 1\nEND\n        BYTE 2\n", {1}},
  };
  for (const ColumnOneCase& c : cases) {
    SCOPED_TRACE(c.source);
    const AssemblyResult result = assemble_text(c.source);
    ASSERT_TRUE(result.ok()) << error_text(result);
    EXPECT_EQ(placed_bytes(result), c.bytes);
  }
  // The bytes cannot settle the EVEN case, because {5} results whether the 5 lands at >0011 or
  // >0012. The missing symbol shows that EVEN was not taken as a label.
  EXPECT_EQ(assemble_text("        ORG >11\nEVEN\n        BYTE 5\n").symbols.count("EVEN"), 0u);
}

}  // namespace
}  // namespace vantor::tms7

namespace vantor::tms7 {
namespace {

// A source text and the message it must produce, with file, line and column.
struct EndCase {
  const char* source;
  const char* error;  // empty: assembles
};

// END's operand names the start; a START label saying otherwise, or
// operands END does not take, are reported.
TEST(TiDirectives, EndTakesAStartAddressOnly) {
  // The first row passes because END and the START label agree. In the second, the one-byte NOP
  // puts MAIN at >0101, one past START. TOP+1 is 65536, which is reported rather than wrapped to
  // 0. The column points at the operand in some messages and at the directive in others, such as
  // 13 and 9 for END.
  const EndCase cases[] = {
      {"        ORG >100\nSTART   NOP\n        END START\n", ""},
      {"        ORG >100\nSTART   NOP\nMAIN    NOP\n        END MAIN\n",
       "prog.asm:4:13: error: END names the start >0101, but the symbol START is >0100"},
      {"TOP     EQU >FFFF\n        END TOP+1\n", "prog.asm:2:13: error: start address 65536 is out of range"},
      {"        END LATER\nLATER   EQU 1\n", "prog.asm:1:13: error: undefined symbol 'LATER'"},  // never read
      {"        END 1,2\n", "prog.asm:1:9: error: END takes exactly one operand"},
      {"        EVEN 2\n", "prog.asm:1:14: error: EVEN takes no operand"},
      {"        TITL NAME\n", "prog.asm:1:9: error: TITL takes one text in quotes"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.source);
    const AssemblyResult result = assemble_text(c.source);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(result.ok()) << error_text(result);
    } else {
      // The message is searched for inside the error text, so further text around it does not fail
      // the row.
      EXPECT_NE(error_text(result).find(c.error), std::string::npos) << error_text(result);
    }
  }
}

}  // namespace
}  // namespace vantor::tms7
