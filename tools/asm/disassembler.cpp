/*
 * Turns raw bytes into lines of assembler text in two steps. disassemble walks the input from the
 * front, and decode claims the bytes of one line at a time, falling back to data_line where no
 * instruction can be written. format_disassembly then prints those lines, with address and bytes
 * in a trailing comment.
 */
#include "tools/asm/disassembler.h"

#include <cstdio>

#include "core/opcode_table.h"
#include "tools/asm/numbers.h"
#include "tools/asm/operand_syntax.h"

namespace vantor::tms7 {

namespace {

DisassembledLine data_line(uint16_t address, std::span<const uint8_t> bytes, std::string note) {
  DisassembledLine line{address, std::vector<uint8_t>(bytes.begin(), bytes.end()), "BYTE", "", std::move(note)};
  for (uint8_t byte : bytes) {
    if (!line.operands.empty()) line.operands += ',';
    line.operands += hex8(byte);
  }
  return line;
}

// Decodes the instruction at the start of `code`; `address` is where it sits.
DisassembledLine decode(std::span<const uint8_t> code, uint16_t address) {
  const uint8_t opcode = code[0];
  const OpcodeInfo& info = opcode_table()[opcode];
  // Only the opcode byte becomes data, so decoding resumes at the very next byte.
  if (!info.mnemonic) return data_line(address, code.first(1), "");
  const size_t length = static_cast<size_t>(instruction_length(info));
  // Takes all the bytes left, which ends the walk. Without this check, first(length) would reach
  // past the end of the span.
  if (code.size() < length) return data_line(address, code, std::string(info.mnemonic) + " cut off by the end of the input");

  const std::span<const uint8_t> bytes = code.first(length);
  const FormSyntax syntax = form_syntax(info.operands);
  DisassembledLine line{address, std::vector<uint8_t>(bytes.begin(), bytes.end()), info.mnemonic, "", ""};
  size_t next = 1;
  for (int i = 0; i < syntax.count; ++i) {
    const Slot slot = syntax.slots[i];
    uint32_t value = 0;
    if (slot == Slot::trap_number) value = static_cast<uint32_t>(trap_number(opcode));
    // Operand bytes come high byte first: FC then AC give 0xFCAC. A slot without bytes leaves
    // value alone, so a trap number set above survives.
    for (int k = 0; k < slot_byte_count(slot); ++k) value = value << 8 | bytes[next++];
    if ((slot == Slot::reg || slot == Slot::indirect) && value > 127) {
      // The CPU takes it as R(value - 128); the assembler only writes R0-R127.
      return data_line(address, bytes, std::string(info.mnemonic) + " with register byte " + hex8(value));
    }
    if (!line.operands.empty()) line.operands += ',';
    line.operands += format_slot(slot, value);
  }
  if (info.relative) {
    // The offset is signed and counts from the next instruction: a two-byte jump at 0xF800 with
    // offset FE targets 0xF802 - 2 = 0xF800. The mask wraps targets at either end of memory.
    const int32_t offset = static_cast<int8_t>(bytes[next]);
    const uint32_t target = static_cast<uint32_t>(address + static_cast<int32_t>(length) + offset) & 0xFFFF;
    if (!line.operands.empty()) line.operands += ',';
    line.operands += hex16(target);
  }
  return line;
}

}  // namespace

std::vector<DisassembledLine> disassemble(std::span<const uint8_t> code, uint16_t origin) {
  std::vector<DisassembledLine> lines;
  size_t offset = 0;
  while (offset < code.size()) {
    lines.push_back(decode(code.subspan(offset), static_cast<uint16_t>(origin + offset)));
    // Advancing by the bytes the line holds keeps instructions and data in step.
    offset += lines.back().bytes.size();
  }
  return lines;
}

std::string format_disassembly(const std::vector<DisassembledLine>& lines, uint16_t origin) {
  std::string out = "        ORG  " + hex16(origin) + "\n";
  for (const DisassembledLine& line : lines) {
    char head[96];
    std::snprintf(head, sizeof head, "        %-5s %-18s ; %04X:", line.mnemonic.c_str(), line.operands.c_str(),
                  line.address);
    std::string text = head;
    for (uint8_t byte : line.bytes) {
      char digits[4];
      std::snprintf(digits, sizeof digits, " %02X", byte);
      text += digits;
    }
    if (!line.note.empty()) text += "  " + line.note;
    out += text + "\n";
  }
  return out;
}

}  // namespace vantor::tms7
