// The debugger engine: breakpoints, watchpoints and catches on one
// machine, and the run control that stops it between two instructions.
//
// The engine never runs the machine itself.  Whoever runs it (the desktop's
// timer, the monitor's loop) goes on calling the run loop as usual; while
// the debugger has something to watch it hangs its DebugHook on the
// machine, and every stretch of the run loop then runs here, one
// instruction at a time, with the checks between them.  With nothing to
// watch the hook is taken off and the run loop is exactly what it was.
//
//   Debugger d(m);                 attaches to m (and detaches when destroyed)
//   d.add_breakpoint(0xF812);      stops before the instruction at >F812
//   d.resume();                    the next run goes on; d.stopped() after it
//   d.step(1) / d.next() / d.finish() / d.until(a) / d.frames(n)
//
// While stopped, a run of the run loop runs nothing: its speaker samples
// are silent and no cycles are owed when the machine goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_hook.h"
#include "core/machine.h"

namespace vantor::debug {

// What a breakpoint's condition compares: a register, sp, st or a byte of
// memory, against a value.
struct Condition {
  enum class Subject { none, reg, sp, st, memory };
  enum class Compare { eq, ne, lt, gt, le, ge };
  Subject subject = Subject::none;
  int32_t number = 0;  // register number, or memory address
  Compare compare = Compare::eq;
  int32_t value = 0;
  std::string text;  // as the user wrote it, for the list
};

enum class PointKind { breakpoint, watch, port_watch, interrupt_catch, unimplemented_catch };

struct Point {
  int32_t id = 0;
  PointKind kind = PointKind::breakpoint;
  uint16_t first = 0;  // address (breakpoint, watch), bus address 0x01nn of a port
  uint16_t last = 0;
  bool on_read = false;
  bool on_write = false;
  int32_t vector = -1;  // interrupt catch: the vector address, -1 for any
  Condition condition;
};

enum class StopKind {
  none,
  breakpoint,
  watchpoint,
  interrupt,
  step,
  unimplemented,
  frames,
  until,
  user
};

struct StopReason {
  StopKind kind = StopKind::none;
  int32_t id = 0;        // breakpoint or watchpoint number
  bool write = false;    // watchpoint: the access was a write
  uint16_t address = 0;  // watchpoint: the address; interrupt: the vector
  uint8_t value = 0;     // watchpoint: the byte read or written; unimplemented: the opcode
  uint16_t pc = 0;       // where the instruction that stopped it starts
};

// "breakpoint 1", "watchpoint 2 write 0041=12", "interrupt FFFC", "step"...
std::string reason_text(const StopReason& reason);

// Whether the condition holds for the machine as it stands.
bool condition_holds(Machine& m, const Condition& condition);

// The byte at a CPU address as the current bank selection maps it, read
// without side effects (the peripheral file from its stored image).
uint8_t peek(Machine& m, uint16_t address);
// Writes a byte as the CPU would (a port's device acts on it).
void poke(Machine& m, uint16_t address, uint8_t value);

class Debugger : public DebugHook {
 public:
  explicit Debugger(Machine& m);
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Each returns the new point's number.
  int32_t add_breakpoint(uint16_t address, const Condition& condition = {});
  int32_t add_watch(uint16_t first, uint16_t last, bool on_read, bool on_write);
  int32_t add_port_watch(uint8_t port, bool on_read, bool on_write);
  int32_t add_interrupt_catch(int32_t vector);  // -1: any
  int32_t add_unimplemented_catch();
  bool remove(int32_t id);  // false: no such point
  void remove_all();
  // A breakpoint at the address, if any, goes; otherwise one is set.
  void toggle_breakpoint(uint16_t address);
  const Point* breakpoint_at(uint16_t address) const;
  const std::vector<Point>& points() const { return points_; }

  // Run control.  Each lets the next runs of the run loop go on until the
  // request is met or a point hits.
  void resume();
  void step(int64_t count);  // instructions, into calls and interrupts
  void next();               // over a CALL or TRAP, else one step
  void finish();             // to the return of the current routine
  void until(uint16_t address);
  void frames(int64_t count);
  void stop();  // at once, between two instructions (reason "user")

  bool stopped() const { return stopped_; }
  const StopReason& reason() const { return reason_; }

  // The bus that decodes memory as the machine's model does, with the
  // debugger's watch on it taken away.
  const MemoryBus& real_bus() const;

  // The one stretch of the hook (a DebugHook's function).
  static int64_t run_stretch_checked(Machine& m, ClockEvents& events, SampleTaker& samples,
                                     int64_t time);

  // Bus accesses the current instruction made, for the watchpoints.
  struct Access {
    uint16_t address;
    uint8_t value;
    bool write;
  };

 private:
  struct Request {
    int64_t steps = 0;   // > 0: stop when they are done
    int64_t frames = 0;  // > 0: stop after so many frames
    bool until = false;
    uint16_t until_address = 0;
    bool over = false;  // next: back at return_address with sp at level
    uint16_t return_address = 0;
    bool out = false;  // finish: a return below level
    int32_t level = 0;
  };

  void begin_run();
  void attach();            // hangs the hook on or takes it off, as needed
  void watch_bus(bool on);  // the bus wrapped so every access is seen
  bool stop_before(Machine& m);
  bool stop_after(Machine& m, uint16_t pc, uint8_t opcode, const uint8_t* registers_before,
                  uint8_t p0_before, uint8_t port_before, bool interrupt_taken, bool frame_ended);
  void halt(const StopReason& reason);
  int32_t add(Point point);

  static uint8_t watched_read(Machine& m, uint16_t address);
  static void watched_write(Machine& m, uint16_t address, uint8_t value);
  void record(uint16_t address, uint8_t value, bool write);

  Machine& m_;
  std::vector<Point> points_;
  int32_t next_id_ = 1;
  bool stopped_ = false;
  bool skip_breakpoint_ = false;  // the instruction a run starts on
  StopReason reason_;
  Request request_;
  MemoryBus real_bus_{};

  static constexpr int32_t MAX_ACCESSES = 32;
  Access accesses_[MAX_ACCESSES] = {};
  int32_t access_count_ = 0;
  // The instruction's own bytes, whose fetch reads are not data reads.
  uint16_t fetch_first_ = 0;
  int32_t fetch_length_ = 0;
  uint32_t fetched_ = 0;  // a bit per instruction byte already read

 public:
  // The port a port-form instruction names, and whether it reads and
  // writes it.
  struct PortUse {
    bool any = false;
    uint8_t port = 0;
    bool reads = false;
    bool writes = false;
  };

 private:
  PortUse port_uses_;
  uint8_t port_written_ = 0;  // the byte it wrote
};

}  // namespace vantor::debug
