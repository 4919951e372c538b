// What the debugger shows of a machine, as lines of text: the registers,
// memory rows, the disassembly, the ports by name, the video processor,
// speech, the co-processor link, timer 1 and the clock.  The monitor
// prints them; the desktop window shows the same lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "debug/symbols.h"

namespace vantor::debug {

// "pc=F812 sp=05 st=80 a=12 b=00"
std::string registers_line(const Machine& m);
// "C=1 N=0 Z=0 I=1"
std::string flags_line(int32_t st);

// "XXXX: XX XX ..." rows of 16 bytes from `first` on, as read by `read`.
template <class Read>
std::vector<std::string> byte_rows(uint32_t first, int32_t length, Read read);

// The CPU's view of 64 KB, the peripheral file from its image.
std::vector<std::string> memory_rows(Machine& m, uint16_t first, int32_t length);
std::vector<std::string> vram_rows(const Machine& m, uint16_t first, int32_t length);

// A RAM bank or ROM image by name, as the machine holds it.
struct NamedBuffer {
  const char* name;
  std::span<uint8_t> bytes;
};
std::vector<NamedBuffer> named_buffers(Machine& m);

// The instruction at an address: "F812: 2D 55        CMP  %>55,A", with
// "  ; NAME" after it when a symbol names the address; addresses in the
// operands are written as their symbols.  `length` gets its byte count.
std::string disassembly_line(Machine& m, uint16_t address, const Symbols& symbols,
                             int32_t* length = nullptr);

std::vector<std::string> port_lines(const Machine& m);
std::vector<std::string> video_lines(const Machine& m);
std::vector<std::string> speech_lines(const Machine& m);
std::vector<std::string> link_lines(const Machine& m);
std::vector<std::string> clock_lines(const Machine& m);

template <class Read>
std::vector<std::string> byte_rows(uint32_t first, int32_t length, Read read) {
  std::vector<std::string> rows;
  char cell[8];
  for (int32_t offset = 0; offset < length; offset += 16) {
    const uint32_t row = first + static_cast<uint32_t>(offset);
    std::snprintf(cell, sizeof cell, "%04X:", row & 0xFFFF);
    std::string text = cell;
    for (int32_t i = offset; i < length && i < offset + 16; ++i) {
      std::snprintf(cell, sizeof cell, " %02X", read(first + static_cast<uint32_t>(i)));
      text += cell;
    }
    rows.push_back(text);
  }
  return rows;
}

}  // namespace vantor::debug
