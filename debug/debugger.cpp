/*
 * Runs the machine one instruction at a time so that it can halt at breakpoints, watchpoints,
 * interrupts and the end of a requested run. Run commands such as step and until fill request_ and
 * go through begin_run, while points_ holds what stays set between runs. run_stretch_checked calls
 * stop_before, runs an instruction and passes what it saw to stop_after; either may halt. Whether
 * the machine is hooked at all depends on stopped_, request_ and points_, so a change to these
 * must be followed by attach.
 */
#include "debug/debugger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/cpu.h"
#include "core/interpreter.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "machine/memory_bus.h"

namespace vantor::debug {

namespace {

// IOCNT0's interrupt request flags and the vectors they are taken through,
// highest priority first.
struct InterruptSource {
  uint8_t flag;
  uint16_t vector;
};
constexpr InterruptSource INTERRUPT_SOURCES[] = {{0x02, 0xFFFC}, {0x08, 0xFFFA}, {0x20, 0xFFF8}};

// digits is a minimum width, padded with zeros: 0x0A with 2 digits gives "0A".
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

bool is_mnemonic(const OpcodeInfo& info, std::string_view name) {
  return info.mnemonic != nullptr && name == info.mnemonic;
}

}  // namespace

using PortUse = Debugger::PortUse;

// The port a port-form instruction names, and whether it reads and writes
// it; none for any other instruction.
PortUse port_use(Machine& m, uint16_t pc) {
  // The opcode is looked up with peek, so decoding leaves no trace among the recorded accesses.
  const OpcodeInfo& info = opcode_table()[peek(m, pc)];
  PortUse use;
  switch (info.operands) {
    case Operands::port_a:
    case Operands::port_b:
      use = PortUse{true, peek(m, static_cast<uint16_t>(pc + 1)), true, false};
      break;
    case Operands::a_port:
    case Operands::b_port:
    case Operands::imm_port: {
      // The immediate form holds its constant before the port number: with the opcode at C000, the
      // constant is at C001 and the port at C002. The register forms have the port at C001.
      const int32_t offset = info.operands == Operands::imm_port ? 2 : 1;
      use.any = true;
      use.port = peek(m, static_cast<uint16_t>(pc + offset));
      const bool moves = is_mnemonic(info, "MOVP");
      const bool tests = is_mnemonic(info, "BTJOP") || is_mnemonic(info, "BTJZP");
      // MOVP into a port does not read it and the two bit tests do not write it; the remaining
      // instructions of these forms count as both a read and a write.
      use.reads = !moves;
      use.writes = !tests;
      break;
    }
    default:
      break;
  }
  return use;
}

// The byte a port-form instruction wrote: the moved byte for MOVP, else
// what the port holds after it.
uint8_t port_written(Machine& m, uint16_t pc, const PortUse& use) {
  // Must run after the instruction, with the pc it started at: the registers and ports are read as
  // it left them, while its opcode and operands are still found at the old address.
  const OpcodeInfo& info = opcode_table()[peek(m, pc)];
  if (is_mnemonic(info, "MOVP")) {
    if (info.operands == Operands::a_port) return m.cpu.registers[0];
    if (info.operands == Operands::b_port) return m.cpu.registers[1];
    if (info.operands == Operands::imm_port) return peek(m, static_cast<uint16_t>(pc + 1));
  }
  return m.peripheral.ports[use.port];
}

namespace {

bool in_range(const Point& p, uint16_t address) { return address >= p.first && address <= p.last; }

}  // namespace

// A watchpoint reads like "watchpoint 3 write C100=0A": id, direction, four-digit address,
// two-digit value.
std::string reason_text(const StopReason& r) {
  switch (r.kind) {
    case StopKind::breakpoint:
      return "breakpoint " + std::to_string(r.id);
    case StopKind::watchpoint:
      return "watchpoint " + std::to_string(r.id) + (r.write ? " write " : " read ") +
             hex(r.address, 4) + "=" + hex(r.value, 2);
    case StopKind::interrupt:
      return "interrupt " + hex(r.address, 4);
    case StopKind::step:
      return "step";
    case StopKind::unimplemented:
      return "unimplemented " + hex(r.value, 2);
    case StopKind::frames:
      return "frames";
    case StopKind::until:
      return "until";
    case StopKind::user:
      return "stop";
    case StopKind::none:
      break;
  }
  return "none";
}

bool condition_holds(Machine& m, const Condition& c) {
  int32_t left = 0;
  switch (c.subject) {
    case Condition::Subject::none:
      // A breakpoint without a condition has no subject and stops whenever it is reached.
      return true;
    case Condition::Subject::reg:
      left = m.cpu.registers[c.number & 0x7F];
      break;
    case Condition::Subject::sp:
      // sp and st are cut to a byte because the value they are compared with is one: an sp of
      // 0x105 compares as 5.
      left = m.cpu.sp & 0xFF;
      break;
    case Condition::Subject::st:
      left = m.cpu.st & 0xFF;
      break;
    case Condition::Subject::memory:
      left = peek(m, static_cast<uint16_t>(c.number));
      break;
  }
  switch (c.compare) {
    case Condition::Compare::eq:
      return left == c.value;
    case Condition::Compare::ne:
      return left != c.value;
    case Condition::Compare::lt:
      return left < c.value;
    case Condition::Compare::gt:
      return left > c.value;
    case Condition::Compare::le:
      return left <= c.value;
    case Condition::Compare::ge:
      return left >= c.value;
  }
  return false;
}

uint8_t peek(Machine& m, uint16_t address) {
  // Ports are taken from their stored bytes instead of the bus, so looking at one does not set off
  // what a read by the CPU would.
  if (in_peripheral_file(address)) return m.peripheral.ports[address & 0xFF];
  if (m.bus.read_byte == nullptr) return 0;
  // Away from the ports every read is free of side effects; a watching
  // debugger's bus must not see this one.
  const MemoryBus& bus =
      m.debugger != nullptr ? static_cast<Debugger*>(m.debugger)->real_bus() : m.bus;
  return bus.read_byte(m, address);
}

void poke(Machine& m, uint16_t address, uint8_t value) {
  if (m.bus.write_byte == nullptr) return;
  // The write goes round the watching bus, so a change made through poke is not recorded as an
  // access by the program.
  const MemoryBus& bus =
      m.debugger != nullptr ? static_cast<Debugger*>(m.debugger)->real_bus() : m.bus;
  bus.write_byte(m, address, value);
  close_fetch_window(m);  // a bank port may have moved the map
}

Debugger::Debugger(Machine& m) : m_(m) { stretch = &Debugger::run_stretch_checked; }

Debugger::~Debugger() {
  // The real bus has to be back in place before this object goes: the wrapper's functions reach it
  // through m.debugger.
  watch_bus(false);
  if (m_.debugger == this) m_.debugger = nullptr;
}

int32_t Debugger::add(Point point) {
  // Ids count upwards and are not handed out again after a removal, so an old id cannot come to
  // mean a newer point.
  point.id = next_id_++;
  points_.push_back(point);
  attach();
  return point.id;
}

int32_t Debugger::add_breakpoint(uint16_t address, const Condition& condition) {
  Point p;
  p.kind = PointKind::breakpoint;
  p.first = p.last = address;
  p.condition = condition;
  return add(p);
}

int32_t Debugger::add_watch(uint16_t first, uint16_t last, bool on_read, bool on_write) {
  Point p;
  p.kind = PointKind::watch;
  // The ends may come in either order; in_range needs first <= last and includes both.
  p.first = std::min(first, last);
  p.last = std::max(first, last);
  p.on_read = on_read;
  p.on_write = on_write;
  return add(p);
}

int32_t Debugger::add_port_watch(uint8_t port, bool on_read, bool on_write) {
  Point p;
  p.kind = PointKind::port_watch;
  // Ports are watched at their place in the address space, so port 4 becomes 0104. This lets
  // in_range match bus accesses, and stop_after compares the same number with the port an
  // instruction names.
  p.first = p.last = static_cast<uint16_t>(0x0100 + port);
  p.on_read = on_read;
  p.on_write = on_write;
  return add(p);
}

int32_t Debugger::add_interrupt_catch(int32_t vector) {
  Point p;
  p.kind = PointKind::interrupt_catch;
  // A negative vector catches every interrupt; otherwise it must equal the vector address, such as
  // 0xFFFA.
  p.vector = vector;
  return add(p);
}

int32_t Debugger::add_unimplemented_catch() {
  Point p;
  p.kind = PointKind::unimplemented_catch;
  return add(p);
}

bool Debugger::remove(int32_t id) {
  const auto it =
      std::find_if(points_.begin(), points_.end(), [id](const Point& p) { return p.id == id; });
  if (it == points_.end()) return false;
  points_.erase(it);
  attach();
  return true;
}

void Debugger::remove_all() {
  points_.clear();
  attach();
}

const Point* Debugger::breakpoint_at(uint16_t address) const {
  for (const Point& p : points_) {
    if (p.kind == PointKind::breakpoint && p.first == address) return &p;
  }
  return nullptr;
}

void Debugger::toggle_breakpoint(uint16_t address) {
  if (const Point* p = breakpoint_at(address)) {
    remove(p->id);
  } else {
    add_breakpoint(address);
  }
}

// request_ must be filled in before this call, because attach looks at it to decide whether the
// debugger is needed. The skip lets a run leave a breakpoint it is standing on; stop_before clears
// it after one instruction.
void Debugger::begin_run() {
  stopped_ = false;
  skip_breakpoint_ = true;  // the run starts on the instruction it stopped before
  reason_ = StopReason{};
  attach();
}

void Debugger::resume() {
  request_ = Request{};
  begin_run();
}

void Debugger::step(int64_t count) {
  request_ = Request{};
  // A count of 0 in request_ means that no steps were asked for, so anything below 1 is raised to
  // 1.
  request_.steps = std::max<int64_t>(count, 1);
  begin_run();
}

void Debugger::next() {
  const uint16_t pc = m_.cpu.pc;
  const OpcodeInfo& info = opcode_table()[peek(m_, pc)];
  // Other instructions have nothing to step over, so a single step does the same.
  if (!is_mnemonic(info, "CALL") && !is_mnemonic(info, "TRAP")) {
    step(1);
    return;
  }
  request_ = Request{};
  request_.over = true;
  // The run ends when pc reaches the instruction after the call with sp back at its present level.
  // For a three-byte call at C000 that is C003. Without the level, a recursive call returning to
  // C003 deeper in the stack would end it too early.
  request_.return_address = static_cast<uint16_t>(pc + instruction_length(info));
  request_.level = m_.cpu.sp;
  begin_run();
}

void Debugger::finish() {
  request_ = Request{};
  request_.out = true;
  // The stack grows upwards, so stop_after waits for a return that leaves sp below this level.
  // Returns from calls made later bring sp back to the level or above it and do not count.
  request_.level = m_.cpu.sp;
  begin_run();
}

void Debugger::until(uint16_t address) {
  request_ = Request{};
  // begin_run's skip applies here too: if pc is already at the address, the run goes on until it
  // comes round again.
  request_.until = true;
  request_.until_address = address;
  begin_run();
}

void Debugger::frames(int64_t count) {
  request_ = Request{};
  request_.frames = std::max<int64_t>(count, 1);
  begin_run();
}

void Debugger::stop() {
  // A machine already stopped keeps its first reason.
  if (stopped_) return;
  StopReason r;
  r.kind = StopKind::user;
  r.pc = m_.cpu.pc;
  halt(r);
}

void Debugger::halt(const StopReason& reason) {
  stopped_ = true;
  reason_ = reason;
  // A stop cancels whatever was left of the request, so a step count interrupted by a breakpoint
  // is not taken up again by resume. attach must come after stopped_ is set: that keeps the
  // debugger hooked in and the machine held.
  request_ = Request{};
  attach();
}

const MemoryBus& Debugger::real_bus() const {
  // The saved bus is meaningful only while the wrapper is installed; at other times the machine's
  // own bus is the real one.
  return m_.bus.read_byte == &Debugger::watched_read ? real_bus_ : m_.bus;
}

void Debugger::attach() {
  const bool requested =
      request_.steps > 0 || request_.frames > 0 || request_.until || request_.over || request_.out;
  const bool needed = stopped_ || requested || !points_.empty();
  // With nothing to look out for, the machine is unhooked and its bus restored. The wrapper must
  // not outlive the hook, since watched_read and watched_write follow m.debugger without a null
  // check.
  m_.debugger = needed ? this : nullptr;
  if (!needed) watch_bus(false);
}

// Memory and port watchpoints see every access through a bus of their
// own, wrapped round the model's: it has no windows, so the CPU reads and
// writes everything through it.
void Debugger::watch_bus(bool on) {
  const bool wrapped = m_.bus.read_byte == &Debugger::watched_read;
  // Wrapping twice would save the wrapper as the real bus, and watched_read would then call itself
  // without end.
  if (on == wrapped) return;
  if (on) {
    real_bus_ = m_.bus;
    m_.bus = MemoryBus{&Debugger::watched_read, &Debugger::watched_write, real_bus_.extended,
                       nullptr, nullptr};
  } else {
    m_.bus = real_bus_;
  }
  // A fetch window opened on the previous bus would let the CPU go on reading past the new one.
  close_fetch_window(m_);
}

uint8_t Debugger::watched_read(Machine& m, uint16_t address) {
  Debugger& d = *static_cast<Debugger*>(m.debugger);
  const uint8_t value = d.real_bus_.read_byte(m, address);
  d.record(address, value, false);
  return value;
}

void Debugger::watched_write(Machine& m, uint16_t address, uint8_t value) {
  Debugger& d = *static_cast<Debugger*>(m.debugger);
  d.real_bus_.write_byte(m, address, value);
  d.record(address, value, true);
}

void Debugger::record(uint16_t address, uint8_t value, bool write) {
  if (!write) {
    // The instruction's own bytes, each read once by its fetch.
    const uint32_t offset = static_cast<uint16_t>(address - fetch_first_);
    // The subtraction wraps at 16 bits, so addresses below the instruction give large offsets and
    // fail the test. For two bytes at C000, the first read of C001 has offset 1, sets bit 1 and is
    // dropped; a second read finds the bit set and is recorded as data.
    if (offset < static_cast<uint32_t>(fetch_length_) && (fetched_ & (1u << offset)) == 0) {
      fetched_ |= 1u << offset;
      return;
    }
  }
  // Accesses beyond the array's capacity are dropped, which keeps the index within it.
  if (access_count_ < MAX_ACCESSES) accesses_[access_count_++] = Access{address, value, write};
}

bool Debugger::stop_before(Machine& m) {
  const uint16_t pc = m.cpu.pc;
  const bool skip = skip_breakpoint_;
  // Cleared before any test, so it covers just the first instruction of a run.
  skip_breakpoint_ = false;
  StopReason r;
  r.pc = pc;
  // A run starts with the instruction it stopped before, whatever stopped it.
  if (skip) return false;
  if (request_.until && pc == request_.until_address) {
    r.kind = StopKind::until;
    halt(r);
    return true;
  }
  if (request_.over && pc == request_.return_address && m.cpu.sp == request_.level) {
    r.kind = StopKind::step;
    halt(r);
    return true;
  }
  const uint8_t opcode = peek(m, pc);
  // Points are tried in the order they were added and the first match gives its id. A breakpoint
  // whose condition fails does not hide another one at the same address.
  for (const Point& p : points_) {
    if (p.kind == PointKind::breakpoint && p.first == pc && condition_holds(m, p.condition)) {
      r.kind = StopKind::breakpoint;
      r.id = p.id;
      halt(r);
      return true;
    }
    if (p.kind == PointKind::unimplemented_catch && opcode_table()[opcode].mnemonic == nullptr) {
      r.kind = StopKind::unimplemented;
      r.id = p.id;
      r.value = opcode;
      halt(r);
      return true;
    }
  }
  return false;
}

// Called once the instruction, its interrupt check and its clock events are done. Watchpoints come
// first, then interrupt catches, steps, returns and frames; the first match halts, and since halt
// clears request_, nothing after it may run.
bool Debugger::stop_after(Machine& m, uint16_t pc, uint8_t opcode, const uint8_t* registers_before,
                          uint8_t p0_before, uint8_t port_before, bool interrupt_taken,
                          bool frame_ended) {
  // A watchpoint names the instruction that made the access; every other
  // stop names where the machine now stands.
  StopReason r;
  r.pc = pc;
  StopReason here;
  here.pc = m.cpu.pc;
  const PortUse use = port_uses_;
  for (const Point& p : points_) {
    if (p.kind != PointKind::watch && p.kind != PointKind::port_watch) continue;
    auto hit = [&](uint16_t address, uint8_t value, bool write) {
      r.kind = StopKind::watchpoint;
      r.id = p.id;
      r.address = address;
      r.value = value;
      r.write = write;
      halt(r);
      return true;
    };
    // Accesses seen on the bus are tried first, in the order they happened. The port and register
    // checks below serve those that did not pass through it.
    for (int32_t i = 0; i < access_count_; ++i) {
      const Access& a = accesses_[i];
      if (in_range(p, a.address) && (a.write ? p.on_write : p.on_read)) {
        return hit(a.address, a.value, a.write);
      }
    }
    if (p.kind == PointKind::port_watch && use.any && p.first == 0x0100 + use.port) {
      const uint16_t address = p.first;
      if (use.reads && p.on_read) {
        const OpcodeInfo& info = opcode_table()[opcode];
        // A move from a port leaves the byte it read in A or B. The other reading forms report the
        // port as it stood before the instruction, since they may have changed it.
        const uint8_t value = info.operands == Operands::port_a   ? m.cpu.registers[0]
                              : info.operands == Operands::port_b ? m.cpu.registers[1]
                                                                  : port_before;
        return hit(address, value, false);
      }
      if (use.writes && p.on_write) return hit(address, port_written_, true);
    }
    // The register file is written by the CPU directly, not through the
    // bus: a changed byte there is a write.
    if (p.kind == PointKind::watch && p.on_write && p.first < 0x80) {
      for (uint32_t a = p.first; a <= std::min<uint32_t>(p.last, 0x7F); ++a) {
        if (registers_before[a] != m.cpu.registers[a]) {
          return hit(static_cast<uint16_t>(a), m.cpu.registers[a], true);
        }
      }
    }
  }
  if (interrupt_taken) {
    uint16_t vector = 0;
    for (const InterruptSource& s : INTERRUPT_SOURCES) {
      // The interrupt taken is recognised by its request flag, set before the instruction and
      // clear after it. If P0 goes from 0x0A to 0x08, flag 0x02 was taken and the vector is FFFC.
      // The table's order decides if two flags qualify.
      if ((p0_before & s.flag) != 0 && (m.peripheral.ports[0] & s.flag) == 0) {
        vector = s.vector;
        break;
      }
    }
    for (const Point& p : points_) {
      if (p.kind == PointKind::interrupt_catch && (p.vector < 0 || p.vector == vector)) {
        here.kind = StopKind::interrupt;
        here.id = p.id;
        here.address = vector;
        halt(here);
        return true;
      }
    }
  }
  // The count drops once per instruction and halts at 0; the test for > 0 keeps a run without a
  // step request from counting below it.
  if (request_.steps > 0 && --request_.steps == 0) {
    here.kind = StopKind::step;
    halt(here);
    return true;
  }
  if (request_.out) {
    const OpcodeInfo& info = opcode_table()[opcode];
    // The interrupt taken after the instruction pushed st and pc.
    const int32_t sp = interrupt_taken ? m.cpu.sp - 3 : m.cpu.sp;
    if ((is_mnemonic(info, "RETS") || is_mnemonic(info, "RETI")) && sp < request_.level) {
      here.kind = StopKind::step;
      halt(here);
      return true;
    }
  }
  if (frame_ended && request_.frames > 0 && --request_.frames == 0) {
    here.kind = StopKind::frames;
    halt(here);
    return true;
  }
  return false;
}

int64_t Debugger::run_stretch_checked(Machine& m, ClockEvents& events, SampleTaker& samples,
                                      int64_t time) {
  Debugger& d = *static_cast<Debugger*>(m.debugger);
  bool watching = false;
  for (const Point& p : d.points_) {
    watching = watching || p.kind == PointKind::watch || p.kind == PointKind::port_watch;
  }
  // Decided anew on each call, so a watchpoint added or removed between stretches takes effect
  // here. Without one the real bus stays in place.
  d.watch_bus(watching);

  while (true) {
    // stopped_ is tested first: a machine already stopped runs nothing and goes straight to
    // filling its samples.
    if (d.stopped_ || d.stop_before(m)) break;

    const uint16_t pc = m.cpu.pc;
    const uint8_t opcode = peek(m, pc);
    uint8_t registers[128];
    // The state before the instruction is kept because stop_after finds register writes, taken
    // interrupts and finished frames by comparing it with the state afterwards.
    std::memcpy(registers, m.cpu.registers, sizeof registers);
    const uint8_t p0 = m.peripheral.ports[0];
    d.port_uses_ = port_use(m, pc);
    const uint8_t port_before = m.peripheral.ports[d.port_uses_.port];
    const int32_t scanline = m.clock.scanline;
    d.access_count_ = 0;
    d.fetch_first_ = pc;
    d.fetch_length_ = instruction_length(opcode_table()[opcode]);
    d.fetched_ = 0;

    // One instruction with its interrupt check and clock events: a stretch
    // whose one sample falls due after its first cycle.
    uint8_t one = 0;
    SampleTaker single{&one, &one + 1, time + 1, 1};
    const int64_t after = run_stretch(m, events, single, time);
    const int32_t counted =
        m.cpu.instruction_cycles > 0 ? m.cpu.instruction_cycles : UNIMPLEMENTED_OPCODE_CYCLES;
    // An interrupt shows in the time used: if an instruction of 5 cycles took 5 +
    // INTERRUPT_CYCLES, one was taken after it. A cycle count of 0 or less marks an unimplemented
    // opcode, which is charged its fixed cost.
    const bool interrupt_taken = after - time == int64_t{counted} + INTERRUPT_CYCLES;
    time = after;
    if (d.port_uses_.any && d.port_uses_.writes) {
      d.port_written_ = port_written(m, pc, d.port_uses_);
    }
    // The caller's samples are brought up to the new time before the stop test, and the stop test
    // comes before the return below, so a stop on the instruction that fills the last sample is
    // not missed.
    const bool more = take_samples(m, samples, time);
    // The scanline number falls only when it wraps at the end of a frame, as from 269 to 0.
    if (d.stop_after(m, pc, opcode, registers, p0, port_before, interrupt_taken,
                     m.clock.scanline < scanline)) {
      break;
    }
    if (!more) return time;
  }
  // Stopped: the samples left are silent, and the run ends where they do,
  // so the machine owes no cycles when it goes on.
  bool filled = false;
  while (samples.next != samples.end) {
    *samples.next++ = SAMPLE_REST;
    samples.due += samples.cycles_per_sample;
    filled = true;
  }
  // due has moved one period past the last sample filled, so that period is taken off. With 100
  // cycles per sample and two left, due at 1000 and 1100, due ends at 1200 and the result is 1100.
  return filled ? samples.due - samples.cycles_per_sample : time;
}

}  // namespace vantor::debug
