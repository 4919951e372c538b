/*
 * Turns each text line into an action on a live machine: execute() splits it into words, and
 * command() matches the first word and checks the arguments. Inspection and change commands work
 * on the machine's state directly, while point commands register with the debugger. A run command
 * first tells the debugger how to run, then run_machine() refills speaker buffers until the
 * debugger reports a stop. A failed command prints one line and leaves the session open; quit,
 * exit or the end of the input closes it.
 */
#include "host/headless/monitor.h"

#include <sstream>
#include <string>
#include <vector>

#include "core/run_loop.h"
#include "debug/condition.h"
#include "debug/views.h"
#include "host/common/png_writer.h"
#include "host/common/output_files.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_file.h"

namespace vantor {

namespace {

// The digits argument is a minimum width, not a limit: hex(0x1F, 4) gives "001F", while
// hex(0x12345, 4) gives all five digits.
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Splits on white space and knows no quotes, so a file name with a space in it arrives as two
// words and fails the argument count of save, load or screenshot.
std::vector<std::string> split(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> out;
  std::string word;
  while (words >> word) out.push_back(word);
  return out;
}

// The cast matters for bytes above 0x7F: std::tolower is undefined for a negative value other than
// EOF.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

constexpr const char* HELP[] = {
    "break ADDR [if EXPR]          stop before the instruction at ADDR (EXPR: A|B|Rn|SP|ST|@ADDR "
    "OP VALUE)",
    "watch read|write|access ADDR[-ADDR]   stop after an instruction that reads or writes there",
    "watchport read|write PORT     stop after an instruction that reads or writes the port",
    "catch interrupt [VECTOR]      stop when an interrupt is taken (any, or through VECTOR)",
    "catch unimplemented           stop before an unimplemented opcode",
    "delete [N]                    delete point N, or all",
    "list                          the breakpoints, watchpoints and catches",
    "continue | step [N] | next | finish | until ADDR | frames N",
    "regs | r N [M] | mem ADDR [LEN] | vram ADDR [LEN] | bank NAME [OFFSET [LEN]]",
    "ports | dis [ADDR] [N] | video | speech | link | clock",
    "set pc|sp|st|a|b|rN VALUE | poke ADDR VALUE...",
    "save FILE | load FILE | screenshot FILE.png | quit",
};

}  // namespace

// The machine, the host and the symbols are held by reference and must outlive the monitor.
Monitor::Monitor(Machine& m, HeadlessHost& host, const debug::Symbols& symbols, std::FILE* out)
    : m_(m), host_(host), symbols_(symbols), out_(out), debugger_(m) {
  // The machine waits for the first run command.
  debugger_.stop();
}

void Monitor::print(const std::string& text) {
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
}

void Monitor::print_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) print(line);
}

void Monitor::error(const std::string& message) { print("error: " + message); }

void Monitor::run(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    // getline() drops only the newline, so a line ending in CR LF still carries the carriage
    // return. split() would skip it, but break hands the raw rest of the line to
    // parse_condition().
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool going_on = execute(line);
    // Flushed after every command, the last one included, so a program reading through a pipe gets
    // each answer before it sends the next line.
    std::fflush(out_);
    if (!going_on) return;
  }
}

bool Monitor::execute(const std::string& line) {
  const std::vector<std::string> words = split(line);
  // split() yields no empty words, so words[0][0] exists once the list is not empty. A line
  // starting with # counts as done, which lets a script carry comments.
  if (words.empty() || words[0][0] == '#') return true;
  return command(words, line);
}

// The reported address is the one recorded with the stop reason, while the disassembly is read at
// the machine's present pc.
void Monitor::print_stop() {
  const debug::StopReason& r = debugger_.reason();
  print("stopped: " + debug::reason_text(r) + " at " + hex(r.pc, 4));
  print(debug::disassembly_line(m_, m_.cpu.pc, symbols_));
}

void Monitor::run_machine() {
  // Without a positive cycle count the machine gets nowhere, and without a stream the loop below
  // would follow a null pointer. The run command has already set the debugger going, so it is
  // stopped again before the error is printed.
  if (cycles_per_sample(m_.config.frequency) <= 0 || host_.speaker == nullptr) {
    debugger_.stop();
    error("the machine cannot run: no speaker stream or a CPU clock of " +
          std::to_string(m_.config.frequency) + " kHz");
    return;
  }
  while (!debugger_.stopped()) {
    // Due buffers are completed first because a refill needs a free one. The count of samples
    // written then serves as the clock: if it goes from 1000 to 1500, now becomes 1500 for the
    // next pass.
    host_.complete_due_buffers();
    const int64_t before = host_.speaker->samples_written;
    refill_speaker_buffer(m_);
    host_.now = host_.speaker->samples_written;
    // An unchanged count means the clock did not move, so further passes would find the same state
    // and the loop would never end.
    if (host_.now == before) {
      debugger_.stop();
      error("the speaker stream filled no buffer");
      return;
    }
  }
  print_stop();
}

// The final name is taken only after the content is written in full. For a PNG, bytes must hold a
// whole FRAME_WIDTH by FRAME_HEIGHT picture, as the size is not checked here. Errors are printed
// here, so callers report only success.
bool Monitor::write_file(const std::string& path, const std::vector<uint8_t>& bytes, bool png) {
  OutputFiles files;
  std::string message;
  const std::string temporary = files.reserve(path, message);
  // An empty name means the reservation failed and message already says why; both writers are then
  // skipped.
  bool ok = !temporary.empty();
  if (ok && png) {
    ok = write_png(temporary, bytes.data(), FRAME_WIDTH, FRAME_HEIGHT, message);
  } else if (ok) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose() stands before the test of written so that the file is closed after a short write
    // too. Its own result counts because buffered bytes may fail to reach the disk only at that
    // point.
    ok = file != nullptr && std::fclose(file) == 0 && written;
    if (!ok) message = "cannot write '" + path + "'";
  }
  ok = ok && files.commit(message);
  if (!ok) {
    // The PNG writer was given the temporary name, so its message may quote it; the user should
    // see the name they typed.
    files.name_final(message);
    error(message);
  }
  return ok;
}

// The result says whether the session goes on, not whether the command worked. The raw line is
// passed beside the words because break needs its condition as typed.
bool Monitor::command(const std::vector<std::string>& w, const std::string& line) {
  const std::string name = lower(w[0]);
  const size_t count = w.size();
  std::string message;
  int32_t value = 0;
  // The caller must have checked that word i exists. On failure the reason is left in message,
  // which is why callers go on to fail(message).
  auto number = [&](size_t i, int32_t limit, const char* what, int32_t& out) {
    return debug::parse_in_range(w[i], symbols_, limit, what, out, message);
  };
  // Returns true so that a mistake ends the command but not the session.
  auto fail = [&](const std::string& text) {
    error(text);
    return true;
  };
  auto usage = [&](const char* form) { return fail(std::string("usage: ") + form); };

  if (name == "quit" || name == "exit") return false;
  if (name == "help") {
    for (const char* text : HELP) print(text);
    return true;
  }

  // Points.
  if (name == "break") {
    // Three words, as in "break 1000 if", fit neither form and get the usage line.
    if (count != 2 && !(count >= 4 && lower(w[2]) == "if")) return usage("break ADDR [if EXPR]");
    if (!number(1, 0xFFFF, "an address", value)) return fail(message);
    debug::Condition condition;
    if (count >= 4) {
      // The search starts behind the address, so an "if" inside a symbol name is not taken for the
      // keyword. In "break 1000 if A" the keyword is at 11, and the condition is the text from 13
      // on.
      const size_t at = line.find(w[2], line.find(w[1]) + w[1].size());
      if (!debug::parse_condition(line.substr(at + 2), symbols_, condition, message)) {
        return fail(message);
      }
    }
    const int32_t id = debugger_.add_breakpoint(static_cast<uint16_t>(value), condition);
    print("breakpoint " + std::to_string(id) + " at " + hex(value, 4) +
          (condition.text.empty() ? "" : " if " + condition.text));
    return true;
  }
  if (name == "watch") {
    // The kind stays empty unless there are exactly three words, so the one test below also covers
    // a wrong count, and w[2] exists after it.
    const std::string kind = count == 3 ? lower(w[1]) : "";
    if (kind != "read" && kind != "write" && kind != "access") {
      return usage("watch read|write|access ADDR[-ADDR]");
    }
    // Starting at the second character keeps a leading minus with the first number. With no dash
    // found, substr() takes the whole word.
    const size_t dash = w[2].find('-', 1);
    int32_t first = 0;
    int32_t last = 0;
    if (!debug::parse_in_range(w[2].substr(0, dash), symbols_, 0xFFFF, "an address", first,
                               message)) {
      return fail(message);
    }
    last = first;
    if (dash != std::string::npos) {
      // >C000-C00F: the end is hexadecimal too.
      std::string end = w[2].substr(dash + 1);
      // The start's prefix carries over to a bare end: "0xC000-C00F" has its end read as ">C00F".
      // An end with a prefix of its own, or one that names a symbol, is left alone.
      const bool hex_start = w[2][0] == '>' || lower(w[2].substr(0, 2)) == "0x";
      if (hex_start && !end.empty() && end[0] != '>' && lower(end.substr(0, 2)) != "0x" &&
          !symbols_.find(end)) {
        end = ">" + end;
      }
      if (!debug::parse_in_range(end, symbols_, 0xFFFF, "an address", last, message)) {
        return fail(message);
      }
    }
    if (last < first) return fail("the range " + w[2] + " ends before it starts");
    // The two flags are on-read and on-write. "access" differs from both words compared, so it
    // sets both.
    const int32_t id = debugger_.add_watch(
        static_cast<uint16_t>(first), static_cast<uint16_t>(last), kind != "write", kind != "read");
    print("watchpoint " + std::to_string(id) + " " + kind + " " + hex(first, 4) +
          (last != first ? std::string("-").append(hex(last, 4)) : std::string()));
    return true;
  }
  if (name == "watchport") {
    const std::string kind = count == 3 ? lower(w[1]) : "";
    if (kind != "read" && kind != "write") return usage("watchport read|write PORT");
    std::string port = w[2];
    // "P12" becomes "12" without a symbol lookup here. Otherwise only a symbol of the port kind is
    // replaced by its value, and other text goes to the parser unchanged.
    if (port.size() > 1 && (port[0] == 'P' || port[0] == 'p') && std::isdigit(port[1])) {
      port.erase(0, 1);
    } else if (const auto symbol = symbols_.find(port);
               symbol && symbol->kind == debug::SymbolKind::port) {
      port = std::to_string(symbol->value);
    }
    if (!debug::parse_in_range(port, symbols_, 255, "a port (P0-P255)", value, message)) {
      return fail(message);
    }
    const int32_t id =
        debugger_.add_port_watch(static_cast<uint8_t>(value), kind == "read", kind == "write");
    print("watchpoint " + std::to_string(id) + " " + kind + " P" + std::to_string(value));
    return true;
  }
  if (name == "catch") {
    const std::string what = count >= 2 ? lower(w[1]) : "";
    if (what == "unimplemented" && count == 2) {
      print("catch " + std::to_string(debugger_.add_unimplemented_catch()) + " unimplemented");
      return true;
    }
    if (what != "interrupt" || count > 3)
      return usage("catch interrupt [VECTOR] | catch unimplemented");
    // A negative vector stands for any interrupt; list relies on the same sign.
    int32_t vector = -1;
    if (count == 3) {
      if (!number(2, 0xFFFF, "a vector address", vector)) return fail(message);
      // The short forms turn into vector addresses: 1 gives 0xFFFC, 2 gives 0xFFFA and 3 gives
      // 0xFFF8. Other values are taken as the address itself.
      if (vector >= 1 && vector <= 3) vector = 0xFFFE - 2 * vector;  // INT1-INT3
    }
    const int32_t id = debugger_.add_interrupt_catch(vector);
    print("catch " + std::to_string(id) + " interrupt " + (vector < 0 ? "any" : hex(vector, 4)));
    return true;
  }
  if (name == "delete") {
    if (count == 1) {
      debugger_.remove_all();
      print("deleted all");
      return true;
    }
    // number() runs only when the count is right, so message is filled only in that case and the
    // line below picks the matching text.
    if (count != 2 || !number(1, 1 << 30, "a point number", value)) {
      return fail(count != 2 ? "usage: delete [N]" : message);
    }
    if (!debugger_.remove(value)) return fail("no point " + w[1]);
    print("deleted " + std::to_string(value));
    return true;
  }
  if (name == "list") {
    if (debugger_.points().empty()) print("no breakpoints, watchpoints or catches");
    for (const debug::Point& p : debugger_.points()) {
      std::string text = std::to_string(p.id) + " ";
      // Worked out for every point, but printed only for the two watch kinds.
      const char* access = p.on_read && p.on_write ? "access" : p.on_read ? "read" : "write";
      switch (p.kind) {
        case debug::PointKind::breakpoint:
          text += "breakpoint " + hex(p.first, 4);
          if (!p.condition.text.empty()) text += " if " + p.condition.text;
          break;
        case debug::PointKind::watch:
          text += std::string("watchpoint ") + access + " " + hex(p.first, 4);
          if (p.last != p.first) text.append("-").append(hex(p.last, 4));
          break;
        case debug::PointKind::port_watch:
          text += std::string("watchpoint ") + access + " P" + std::to_string(p.first & 0xFF);
          break;
        case debug::PointKind::interrupt_catch:
          text += "catch interrupt " + (p.vector < 0 ? std::string("any") : hex(p.vector, 4));
          break;
        case debug::PointKind::unimplemented_catch:
          text += "catch unimplemented";
          break;
      }
      print(text);
    }
    return true;
  }

  // Runs.
  if (name == "continue" || name == "c") {
    // The debugger has to be set going before run_machine(), whose loop does nothing while
    // stopped() is true. The other run commands keep the same order.
    debugger_.resume();
    run_machine();
    return true;
  }
  if (name == "step" || name == "s") {
    int32_t steps = 1;
    if (count > 2 || (count == 2 && !number(1, 1 << 30, "a count", steps))) {
      return fail(count > 2 ? "usage: step [N]" : message);
    }
    // Refused before the debugger is touched, so a zero count leaves it stopped.
    if (steps == 0) return fail("step 0 runs nothing: give a count of 1 or more");
    debugger_.step(steps);
    run_machine();
    return true;
  }
  if (name == "next" || name == "n") {
    debugger_.next();
    run_machine();
    return true;
  }
  if (name == "finish") {
    debugger_.finish();
    run_machine();
    return true;
  }
  if (name == "until") {
    if (count != 2) return usage("until ADDR");
    if (!number(1, 0xFFFF, "an address", value)) return fail(message);
    debugger_.until(static_cast<uint16_t>(value));
    run_machine();
    return true;
  }
  if (name == "frames") {
    if (count != 2) return usage("frames N");
    if (!number(1, 1 << 30, "a frame count", value)) return fail(message);
    if (value == 0) return fail("frames 0 runs nothing: give a count of 1 or more");
    debugger_.frames(value);
    run_machine();
    return true;
  }

  // Inspection.
  if (name == "regs") {
    print(debug::registers_line(m_));
    return true;
  }
  if (name == "flags") {
    print(debug::flags_line(m_.cpu.st));
    return true;
  }
  if (name == "r") {
    int32_t first = 0;
    int32_t last = 0;
    if (count < 2 || count > 3) return usage("r N [M]");
    if (!number(1, 127, "a register number", first)) return fail(message);
    last = first;
    if (count == 3 && !number(2, 127, "a register number", last)) return fail(message);
    if (last < first)
      return fail("R" + std::to_string(last) + " comes before R" + std::to_string(first));
    std::string row;
    for (int32_t r = first; r <= last; ++r) {
      row += (row.empty() ? "" : " ") + std::string("R") + std::to_string(r) + "=" +
             hex(m_.cpu.registers[r], 2);
      // Rows hold eight registers counted from the first one asked for: "r 3 12" prints R3 to R10,
      // then R11 and R12.
      if ((r - first) % 8 == 7 || r == last) {
        print(row);
        row.clear();
      }
    }
    return true;
  }
  if (name == "mem" || name == "vram") {
    if (count < 2 || count > 3) return usage(name == "mem" ? "mem ADDR [LEN]" : "vram ADDR [LEN]");
    int32_t length = 64;
    if (!number(1, 0xFFFF, "an address", value)) return fail(message);
    // The limit is one more than the highest address, so a single command can show all 64K.
    if (count == 3 && !number(2, 0x10000, "a length", length)) return fail(message);
    print_lines(name == "mem" ? debug::memory_rows(m_, static_cast<uint16_t>(value), length)
                              : debug::vram_rows(m_, static_cast<uint16_t>(value), length));
    return true;
  }
  if (name == "bank") {
    std::vector<debug::NamedBuffer> buffers = debug::named_buffers(m_);
    std::string names;
    for (const debug::NamedBuffer& b : buffers)
      names += std::string(names.empty() ? "" : " ") + b.name;
    if (count < 2 || count > 4)
      return usage(("bank NAME [OFFSET [LEN]] with NAME one of " + names).c_str());
    for (const debug::NamedBuffer& b : buffers) {
      // Only the typed word is lowered, so a buffer whose name holds capitals could not be
      // matched.
      if (lower(w[1]) != b.name) continue;
      const int32_t size = static_cast<int32_t>(b.bytes.size());
      int32_t offset = 0;
      int32_t length = 64;
      if (count >= 3 && !number(2, size - 1, "an offset in the image", offset))
        return fail(message);
      if (count == 4 && !number(3, size - offset, "a length within the image", length)) {
        return fail(message);
      }
      const std::span<uint8_t> bytes = b.bytes;
      print_lines(debug::byte_rows(static_cast<uint32_t>(offset), length,
                                   [&bytes](uint32_t a) { return bytes[a]; }));
      return true;
    }
    return fail("no bank or ROM named '" + w[1] + "': expected one of " + names);
  }
  if (name == "dis") {
    int32_t address = m_.cpu.pc;
    int32_t lines = 10;
    if (count > 3) return usage("dis [ADDR] [N]");
    if (count >= 2 && !number(1, 0xFFFF, "an address", address)) return fail(message);
    if (count == 3 && !number(2, 4096, "a line count", lines)) return fail(message);
    for (int32_t i = 0; i < lines; ++i) {
      int32_t length = 1;
      // The length of the instruction comes back through the pointer and places the next line. The
      // mask wraps at the top of memory: after two bytes at 0xFFFF comes 0x0001.
      print(debug::disassembly_line(m_, static_cast<uint16_t>(address), symbols_, &length));
      address = (address + length) & 0xFFFF;
    }
    return true;
  }
  // The device views, each a list of lines.
  using View = std::vector<std::string> (*)(const Machine&);
  // A new view needs just a row here, as long as its function takes the machine as const and
  // returns lines.
  constexpr std::pair<const char*, View> VIEWS[] = {
      {"ports", debug::port_lines}, {"video", debug::video_lines}, {"speech", debug::speech_lines},
      {"link", debug::link_lines},  {"clock", debug::clock_lines},
  };
  for (const auto& [view_name, view] : VIEWS) {
    if (name != view_name) continue;
    print_lines(view(m_));
    return true;
  }

  // Changes.
  if (name == "set") {
    if (count != 3) return usage("set pc|sp|st|a|b|rN VALUE");
    const std::string target = lower(w[1]);
    if (target == "pc") {
      if (!number(2, 0xFFFF, "an address", value)) return fail(message);
      m_.cpu.pc = static_cast<uint16_t>(value);
    } else if (target == "sp" || target == "st" || target == "a" || target == "b" ||
               (target.size() > 1 && target[0] == 'r')) {
      // A and B are registers 0 and 1, so "set a 5" and "set r0 5" change the same byte. The index
      // is not used for sp and st.
      int32_t reg = target == "a" ? 0 : 1;
      if (target[0] == 'r' && !debug::parse_in_range(target.substr(1), symbols_, 127,
                                                     "a register number", reg, message)) {
        return fail(message);
      }
      // Parsed before the assignment, so a bad value leaves the register as it was.
      if (!number(2, 255, "a byte", value)) return fail(message);
      if (target == "sp") {
        m_.cpu.sp = value;
      } else if (target == "st") {
        m_.cpu.st = value;
      } else {
        m_.cpu.registers[reg] = static_cast<uint8_t>(value);
      }
    } else {
      return usage("set pc|sp|st|a|b|rN VALUE");
    }
    print(debug::registers_line(m_));
    return true;
  }
  if (name == "poke") {
    if (count < 3) return usage("poke ADDR VALUE...");
    int32_t address = 0;
    if (!number(1, 0xFFFF, "an address", address)) return fail(message);
    // All values are collected before the first write, so one bad value leaves memory untouched.
    std::vector<uint8_t> bytes;
    for (size_t i = 2; i < count; ++i) {
      if (!number(i, 255, "a byte", value)) return fail(message);
      bytes.push_back(static_cast<uint8_t>(value));
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
      // The cast wraps the address: two values poked at 0xFFFF go to 0xFFFF and 0x0000.
      debug::poke(m_, static_cast<uint16_t>(address + i), bytes[i]);
    }
    print_lines(
        debug::memory_rows(m_, static_cast<uint16_t>(address), static_cast<int32_t>(bytes.size())));
    return true;
  }
  if (name == "save") {
    if (count != 2) return usage("save FILE");
    // A failed write has already been reported by write_file().
    if (write_file(w[1], save_snapshot(m_), false)) print("saved " + w[1]);
    return true;
  }
  if (name == "load") {
    if (count != 2) return usage("load FILE");
    std::vector<uint8_t> image;
    if (!read_snapshot_file(w[1], image, message)) return fail(message);
    // The exact size keeps out cartridge images, which --snapshot does accept at start. All tests
    // come before load_snapshot(), so a refused file leaves the running machine as it was.
    if (image.size() != SNAPSHOT_SIZE) {
      return fail("'" + w[1] + "' is not a machine-state image: expected " +
                  std::to_string(SNAPSHOT_SIZE) + " bytes, found " + std::to_string(image.size()));
    }
    if (!check_machine_state(image, w[1], message)) return fail(message);
    load_snapshot(m_, image.data(), image.size());
    print("loaded " + w[1]);
    return true;
  }
  if (name == "screenshot") {
    if (count != 2) return usage("screenshot FILE.png");
    // Copied because write_file() takes a vector; sizeof gives the full byte count only while
    // pixels is an array.
    const std::vector<uint8_t> pixels(m_.frame.pixels, m_.frame.pixels + sizeof m_.frame.pixels);
    if (write_file(w[1], pixels, true)) print("screenshot " + w[1]);
    return true;
  }
  return fail("unknown command '" + w[0] + "' (try help)");
}

}  // namespace vantor
