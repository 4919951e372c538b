/*
 * Turns the state of a machine into lines of text, and its RAM and ROM into named spans. The
 * functions keep nothing between calls and need no order among themselves. Memory and instruction
 * bytes come through peek, the debugger's read without side effects; ports, video, speech, link
 * and clock values come straight from the machine's fields. The longest path is disassembly_line:
 * it peeks the opcode, derives the length from it, peeks the rest, has the bytes disassembled and
 * then puts symbols into the operands.
 */
#include "debug/views.h"

#include <cstdio>

#include "core/opcode_table.h"
#include "debug/debugger.h"
#include "machine/ports.h"
#include "tools/asm/disassembler.h"
#include "video/video_state.h"

namespace vantor::debug {

namespace {

// Output longer than 159 characters is cut off, not overrun. The values go through C varargs, so
// strings must be passed as c_str() and each type must match its pattern.
std::string format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// Indexed by video register number; the loop in video_lines runs over the same 18 entries.
constexpr const char* VIDEO_REGISTER_NAMES[18] = {
    "POINTER", "ADDRLO", "ADDRHI", "STATUS", "CM1",   "CM2",   "CM3",   "CM4",  "BAMT",
    "BAMP",    "BAPA",   "BAGC0",  "BAGC1",  "BAGC2", "BAGC3", "BAMTF", "ACMP", "ACMPXY"};

// Operand addresses (">F812", not "%>12") as the symbols that name them.
std::string with_symbols(const std::string& operands, const Symbols& symbols) {
  std::string out;
  for (size_t i = 0; i < operands.size(); ++i) {
    // A candidate is a > with at least four characters after it. A % in front marks an immediate
    // value, which stays a number even if a symbol has the same value.
    const bool address = operands[i] == '>' && i + 4 < operands.size() + 0 &&
                         (i == 0 || operands[i - 1] != '%') && i + 5 <= operands.size();
    if (address) {
      const std::string digits = operands.substr(i + 1, 4);
      // A fifth hexadecimal digit means the number is longer than an address, so it is left as
      // written.
      const bool four =
          digits.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
          (i + 5 == operands.size() || !std::isxdigit(static_cast<unsigned char>(operands[i + 5])));
      if (four) {
        const uint32_t value = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
        // Values up to >FF keep their digits even when a symbol has that value.
        const std::string* name =
            value > 0xFF ? symbols.name_of(static_cast<uint16_t>(value)) : nullptr;
        if (name != nullptr) {
          out += *name;
          // With the loop's own increment this passes the > and its four digits: for a > at index
          // 1, i becomes 5 here and the scan goes on at 6.
          i += 4;
          continue;
        }
      }
    }
    out += operands[i];
  }
  return out;
}

}  // namespace

std::string registers_line(const Machine& m) {
  // sp and st are masked to a byte, so a wider or negative value still prints as two digits.
  return format("pc=%04X sp=%02X st=%02X a=%02X b=%02X", m.cpu.pc,
                static_cast<unsigned>(m.cpu.sp) & 0xFF, static_cast<unsigned>(m.cpu.st) & 0xFF,
                m.cpu.registers[0], m.cpu.registers[1]);
}

std::string flags_line(int32_t st) {
  return format("C=%d N=%d Z=%d I=%d", (st >> 7) & 1, (st >> 6) & 1, (st >> 5) & 1, (st >> 4) & 1);
}

std::vector<std::string> memory_rows(Machine& m, uint16_t first, int32_t length) {
  // The cast wraps at the top of memory: 16 bytes from >FFF8 are >FFF8 to >FFFF, then >0000 to
  // >0007. Rows start at first itself, not at a multiple of 16, and a length of 0 gives no rows.
  return byte_rows(first, length, [&m](uint32_t a) { return peek(m, static_cast<uint16_t>(a)); });
}

std::vector<std::string> vram_rows(const Machine& m, uint16_t first, int32_t length) {
  // The mask makes video memory addresses wrap after >FFFF, as memory_rows does.
  return byte_rows(first, length, [&m](uint32_t a) { return m.video.vram[a & 0xFFFF]; });
}

std::vector<NamedBuffer> named_buffers(Machine& m) {
  Memory& r = m.memory;
  RomImages& roms = m.roms;
  // The spans point at the machine's own storage, so a write through one changes the machine, and
  // none may be used after the machine is gone. model_rom counts from 0, so model1 is entry 0.
  return {
      {"bank0", r.ram_bank0},
      {"bank1", r.ram_bank1},
      {"bank4", r.ram_bank4},
      {"bank5", r.ram_bank5},
      {"bank6", r.ram_bank6},
      {"bank7", r.ram_bank7},
      {"ramc000", r.ram_c000},
      {"ramd000", r.ram_d000},
      {"internal0", roms.internal_rom_model0},
      {"model1", roms.model_rom[0]},
      {"model2", roms.model_rom[1]},
      {"model3", roms.model_rom[2]},
      {"model4", roms.model_rom[3]},
      {"disk", roms.disk_rom},
      {"extension-a", roms.extension_rom_a},
      {"extension-b", roms.extension_rom_b},
  };
}

std::string disassembly_line(Machine& m, uint16_t address, const Symbols& symbols,
                             int32_t* length) {
  // Room for the longest instruction; a length above 4 from the opcode table would run past the
  // end.
  uint8_t bytes[4];
  bytes[0] = peek(m, address);
  const int32_t size = instruction_length(opcode_table()[bytes[0]]);
  // An instruction that starts at >FFFF takes its next byte from >0000.
  for (int32_t i = 1; i < size; ++i) bytes[i] = peek(m, static_cast<uint16_t>(address + i));
  if (length != nullptr) *length = size;
  // The disassembler stops at the top of the address space.
  const size_t room = std::min<size_t>(static_cast<size_t>(size), 0x10000 - size_t{address});
  const std::vector<tms7::DisassembledLine> lines = tms7::disassemble({bytes, room}, address);
  std::string text;
  if (!lines.empty()) {
    const tms7::DisassembledLine& line = lines.front();
    text = line.mnemonic;
    if (!line.operands.empty()) {
      // Operands start in column 6, or one blank after a mnemonic of six letters or more.
      text.resize(std::max<size_t>(text.size() + 1, 6), ' ');
      text += with_symbols(line.operands, symbols);
    }
  }
  std::string hex;
  for (int32_t i = 0; i < size; ++i) hex += format(i == 0 ? "%02X" : " %02X", bytes[i]);
  std::string result = format("%04X: %-12s %s", address, hex.c_str(), text.c_str());
  // Added outside format, so its length limit cannot cut the name.
  if (const std::string* name = symbols.name_of(address)) result += "  ; " + *name;
  return result;
}

std::vector<std::string> port_lines(const Machine& m) {
  std::vector<std::string> lines;
  for (const NamedPort& p : NAMED_PORTS) {
    // Shows the stored byte of each port, so listing the ports makes no device act.
    lines.push_back(
        format("P%-3d %-8s %02X  %s", p.port, p.name, m.peripheral.ports[p.port], p.what));
  }
  return lines;
}

std::vector<std::string> video_lines(const Machine& m) {
  std::vector<std::string> lines;
  const VideoProcessor& v = m.video;
  for (int32_t r = 0; r < 18; ++r) {
    // The register is masked to a byte for the same reason as sp in registers_line.
    lines.push_back(format("VR%-2d %-7s %02X", r, VIDEO_REGISTER_NAMES[r],
                           static_cast<unsigned>(v.video_registers[r]) & 0xFF));
  }
  lines.push_back(format("vram_mask=%04X lookahead=%d pointer_swap=%d", v.vram_mask & 0xFFFF,
                         v.lookahead, v.pointer_swap));
  lines.push_back(format("scanline=%d scanline_cycles=%d blink_phase=%d", m.clock.scanline,
                         m.clock.scanline_cycles, v.blink_phase));
  return lines;
}

std::vector<std::string> speech_lines(const Machine& m) {
  const SpeechSynth& s = m.speech;
  // The positions run round a ring. With write at 3 and read at 10 the difference is -7, and
  // adding the ring's size gives the bytes waiting. Equal positions show as 0.
  int32_t queued = s.fifo_write_position - s.fifo_read_position;
  if (queued < 0) queued += SPEECH_FIFO_SIZE;
  return {
      format("fifo: %d bytes queued (write %d, read %d; %lld written, %lld read)", queued,
             s.fifo_write_position, s.fifo_read_position,
             static_cast<long long>(s.fifo_bytes_written),
             static_cast<long long>(s.fifo_bytes_read)),
      format("frame: energy=%d pitch=%d repeat=%d", s.frame_energy, s.frame_pitch, s.repeat_flag),
      format("target: energy=%d pitch=%d", s.target_energy, s.target_pitch),
      format("k: %d %d %d %d %d %d %d %d %d %d", s.frame_k[0], s.frame_k[1], s.frame_k[2],
             s.frame_k[3], s.frame_k[4], s.frame_k[5], s.frame_k[6], s.frame_k[7], s.frame_k[8],
             s.frame_k[9]),
      format("status=%d free_buffers=%d", m.speech_stream.speech_status.load(),
             m.speech_stream.free_speech_buffers),
  };
}

std::vector<std::string> link_lines(const Machine& m) {
  const Coprocessor& c = m.coprocessor;
  std::vector<std::string> lines = {
      format("link_state=%d current_command=%d pending_data_bytes=%d speech_hold=%d", c.link_state,
             c.current_command, c.pending_data_bytes, c.speech_hold),
      format("P48=%02X portA=%02X portB=%02X last_key_code=%d idle_countdown=%d",
             m.peripheral.ports[48], m.peripheral.ports[4], m.peripheral.ports[6], c.last_key_code,
             c.idle_countdown),
  };
  std::string queue = format("key queue (%d):", c.key_queue_length);
  // At most 16 keys are listed; the heading still gives the full count, and dots mark the rest.
  for (int32_t i = 0; i < c.key_queue_length && i < 16; ++i) {
    queue += format(" %d", c.key_queue_entries[i]);
  }
  if (c.key_queue_length > 16) queue += " ...";
  lines.push_back(queue);
  return lines;
}

std::vector<std::string> clock_lines(const Machine& m) {
  const MachineClock& c = m.clock;
  return {
      format("timer1: running=%d count=%d prescale=%d reload=%d capture=%d", c.timer_running,
             c.timer_count, c.timer_prescale, c.timer_reload, c.timer_capture),
      format("cycles: blink=%d coprocessor=%d scanline=%d; scanline %d", c.blink_cycles,
             c.coprocessor_cycles, c.scanline_cycles, c.scanline),
  };
}

}  // namespace vantor::debug
