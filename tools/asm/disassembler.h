// The TMS7000 disassembler as a library.  Its output assembles back to the
// same bytes: jump targets are written as absolute addresses, unimplemented
// opcodes and instructions the assembler would not accept as written (a
// register byte above 127, an instruction cut off by the end of the input)
// become BYTE data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantor::tms7 {

struct DisassembledLine {
  uint16_t address = 0;
  std::vector<uint8_t> bytes;
  std::string mnemonic;  // "MOV", or "BYTE" for data
  std::string operands;  // "R3,R4", "%>55,A", ">FCAC", ">02"
  std::string note;      // why a line is data, where it is not obvious
};

// `code` starts at `origin`; origin + size must not pass 0x10000.
std::vector<DisassembledLine> disassemble(std::span<const uint8_t> code, uint16_t origin);

// "        ORG  >F800" and then one line per instruction:
// "        CMP  %>55,A             ; FCAD: 2D 55".
std::string format_disassembly(const std::vector<DisassembledLine>& lines, uint16_t origin);

}  // namespace vantor::tms7
