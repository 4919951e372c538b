// The inner loop of the run loop.  An instruction wholly inside the fetch
// window is dispatched by a switch with one case per opcode, each naming
// its handler from the opcode table at compile time, so the compiler
// inlines the handlers into this one function: cycles, limits and the
// window stay in registers from one instruction to the next, and the
// handler's cycle counts and the instruction's length become constants.
// Any other instruction goes through execute_through_bus.
#include "core/interpreter.h"

#include <algorithm>
#include <utility>

#include "core/cpu.h"
#include "core/handler_choice.h"
#include "core/run_loop.h"
#include "core/timer1.h"

namespace vantor {

namespace {

// What the run loop must look at after an instruction, from its effects
// in the opcode table.
//
// registers: the instruction keeps to the register file and memory outside
//   the peripheral file, so nothing the run loop watches can have changed:
//   no device has run (STATUS, the interrupt flags, timer 1 and the bank
//   select are as they were), and st's I bit is as it was or cleared, so
//   no interrupt can have become pending.  Only the cycles are counted.
//   A trap reads its vector from 0xFFD0-0xFFFF, outside the ports.
// ports_if_reached: an instruction that reads (and STA writes) the byte at
//   an address it works out, a memory operand or where a return lands; the
//   full look only if that address was in the peripheral file
//   (CpuState::peripheral_access).
// ports: the port forms.  Their devices may raise or enable an interrupt,
//   reset the video processor (STATUS), set timer 1 going or stop it, or
//   switch banks; the full look only if one of the first three happened
//   (a switched bank closes the window, which the next fetch sees).
// full: an instruction that may set I, or that reaches video memory
//   through the video processor.
enum class Follow { registers, ports_if_reached, ports, full };

constexpr Follow follow_up(int32_t opcode) {
  const Effects effects = OPCODE_MAP[opcode].effects;
  if (effects & (ENABLES_INTERRUPTS | VIDEO_MEMORY)) return Follow::full;
  if (effects & PORT_FORM) return Follow::ports;
  if (effects & READS_MEMORY) return Follow::ports_if_reached;
  return Follow::registers;
}

// Whether the instruction may write the peripheral file, and so change the
// speaker bit in P6.
constexpr bool may_write_ports(int32_t opcode) {
  return (OPCODE_MAP[opcode].effects & (WRITES_PORT | WRITES_MEMORY)) != 0;
}

// What of timer 1 a port access may change that decides when it next
// underflows.
struct TimerWatch {
  int32_t count;
  int32_t running;
  bool operator==(const TimerWatch&) const = default;
};
inline TimerWatch timer_watch(const MachineClock& clock) {
  return TimerWatch{clock.timer_count, clock.timer_running};
}

// When the instruction at pc lies wholly in the window before the current
// one, swaps the two and returns true.
inline bool switch_to_previous_window(FetchWindow& fetch, uint16_t pc) {
  const ReadWindow& previous = fetch.previous;
  const uint32_t offset = static_cast<uint32_t>(pc) - previous.first;
  if (offset >= previous.size || previous.size - offset < LONGEST_INSTRUCTION) return false;
  std::swap(fetch.current, fetch.previous);
  return true;
}

// One opcode read from the window: pc moves past the instruction, then the
// handler the opcode table gives it runs on the bytes after the opcode.
template <int32_t opcode>
[[gnu::always_inline]] inline int32_t run_in_window(Core& c, const uint8_t* bytes) {
  static constexpr Dispatch entry = dispatch_entry(opcode);
  c.pc += entry.length;  // past 0xFFFF, the next dispatch finds it outside the window
  return entry.in_window(c, entry, bytes);
}

// The 256 opcodes as pairs of hex digits, for the label table and the
// bodies below.
#define VANTOR_ROW(X, h)                                                                          \
  X(h, 0)                                                                                         \
  X(h, 1)                                                                                         \
  X(h, 2)                                                                                         \
  X(h, 3) X(h, 4) X(h, 5) X(h, 6) X(h, 7) X(h, 8) X(h, 9) X(h, A) X(h, B) X(h, C) X(h, D) X(h, E) \
      X(h, F)
#define VANTOR_OPCODES(X)                                                                  \
  VANTOR_ROW(X, 0)                                                                         \
  VANTOR_ROW(X, 1)                                                                         \
  VANTOR_ROW(X, 2)                                                                         \
  VANTOR_ROW(X, 3) VANTOR_ROW(X, 4) VANTOR_ROW(X, 5) VANTOR_ROW(X, 6) VANTOR_ROW(X, 7)     \
      VANTOR_ROW(X, 8) VANTOR_ROW(X, 9) VANTOR_ROW(X, A) VANTOR_ROW(X, B) VANTOR_ROW(X, C) \
          VANTOR_ROW(X, D) VANTOR_ROW(X, E) VANTOR_ROW(X, F)

}  // namespace

// Threaded: every opcode's body ends with the bookkeeping of the
// instruction and the dispatch of the next one, so each has its own
// indirect jump, which the host predicts far better than one shared jump.
// Label addresses are a GNU extension, which GCC and Clang both have.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"

// Aligned: entered once per stretch, but its loop is the hottest code of
// the machine.
//
// Counted, it also stops after `remaining` instructions, and leaves in it
// how many of them were not run.
namespace {

template <bool counted>
[[gnu::aligned(64)]] int64_t stretch(Machine& m, ClockEvents& events, SampleTaker& samples,
                                     int64_t time, [[maybe_unused]] int64_t& remaining) {
#define VANTOR_LABEL_ADDRESS(h, l) &&opcode_##h##l,
  static const void* const labels[256] = {VANTOR_OPCODES(VANTOR_LABEL_ADDRESS)};
#undef VANTOR_LABEL_ADDRESS

  CpuState& cpu = m.cpu;
  const uint32_t& schedule = m.clock.schedule;
  // The speaker samples.  Only an instruction that writes the peripheral
  // file can change P6, so a sample reads what P6 has read since the last
  // such instruction.  Samples are taken late, all together: before the
  // next instruction that may write the ports, or when the last is due.
  const int64_t last_sample_due =
      samples.due + (samples.end - samples.next - 1) * int64_t{samples.cycles_per_sample};
  // The clock events' counters stand as of events_time, plus the cycles
  // they are owed from before the stretch.
  uint32_t events_schedule = events.schedule;
  int64_t events_time = time;
  int64_t event_due = time + events.room - events.deferred;
  // Where an instruction that keeps to the registers must take the full
  // look after it: a clock event, the last sample or timer 1's underflow
  // due, or 0 when the full look is owed anyway (at the start, and while
  // an interrupt is pending, to be taken after the next instruction).
  int64_t limit = 0;
  // The cycles left before the limit, counted down by the instructions
  // that keep to the registers: time is limit - left, worked out only
  // where it is needed, so the quick look is one subtraction and a test.
  int64_t left = limit - time;
  // Timer 1's count stands as of the moment `left` was timer_left: the
  // instructions since, all keeping to the registers, have their steps
  // (timer_left - left cycles) added when the full look comes or before an
  // instruction that may reach the timer's ports.
  int64_t timer_left = left;
  int64_t timer_due = time;  // when it underflows; taken again by every full look
  int32_t result = 0;
  // pc and st, held here across instructions; CpuState has them back
  // at every full look.
  Core c = Core::of(m);
  const uint8_t* code = nullptr;
  // The fetch window, held here: only a bus access can change it, and
  // every instruction that makes one is followed by the full look, which
  // takes the window again.  window_room is how many addresses from its
  // first hold a whole instruction.
  const uint8_t* window_data = nullptr;
  uint32_t window_first = 0;
  uint32_t window_room = 0;

  // clang-format off

#define VANTOR_TAKE_WINDOW                                                              \
  {                                                                                     \
    const ReadWindow& window = cpu.fetch.current;                                       \
    window_data = window.data;                                                          \
    window_first = window.first;                                                        \
    window_room = window.size >= LONGEST_INSTRUCTION                                    \
                      ? window.size - (LONGEST_INSTRUCTION - 1) : 0;                    \
  }

// The next instruction: wholly inside the window, to its opcode's body;
// else, wholly inside the window before it (a call or a return between RAM
// and ROM), the two change places as the fetch would swap them; otherwise
// through the bus.
#define VANTOR_DISPATCH                                                                 \
  {                                                                                     \
    uint32_t offset = static_cast<uint32_t>(c.pc) - window_first; /* wraps below */     \
    if (offset >= window_room) {                                                        \
      c.pc &= 0xFFFF;                                                                   \
      offset = c.pc - window_first;                                                     \
      if (!switch_to_previous_window(cpu.fetch, static_cast<uint16_t>(c.pc))) {         \
        VANTOR_CATCH_UP                                                                 \
        settle(c);                                                                      \
        result = execute_through_bus(m);                                                \
        reload(c);                                                                \
        goto full_look;                                                                 \
      }                                                                                 \
      VANTOR_TAKE_WINDOW                                                                \
      offset = static_cast<uint32_t>(c.pc) - window_first;                              \
    }                                                                                   \
    code = window_data + offset;                                                        \
    goto* labels[code[0]];                                                              \
  }

// After an instruction that changed nothing the run loop watches: its
// cycles (an unimplemented opcode counts 32), then the next instruction,
// unless the full look is due.
#define VANTOR_QUICK_LOOK                                                               \
  {                                                                                     \
    const int32_t cycles = result < 0 ? UNIMPLEMENTED_OPCODE_CYCLES : result;           \
    if constexpr (counted) {                                                            \
      if (remaining == 1) goto full_look; /* the last: it ends the stretch */           \
    }                                                                                   \
    left -= cycles;                                                                     \
    if (left <= 0) [[unlikely]] {                                                       \
      left += cycles;                                                                   \
      goto full_look;                                                                   \
    }                                                                                   \
    if constexpr (counted) --remaining;                                                 \
    VANTOR_DISPATCH                                                                     \
  }

// The end of the stretch, the last sample taken: the clock events' cycles
// brought up to date (timer 1 is, by the full look), the rest written back.
#define VANTOR_END_STRETCH                                                              \
  {                                                                                     \
    events.deferred += time - events_time;                                              \
    finish_instruction(cpu, result);                                                    \
    return time;                                                                        \
  }

// Brings timer 1 up to the start of the instruction about to run.
#define VANTOR_TIMER_CATCH_UP                                                           \
  {                                                                                     \
    timer_catch_up(m, timer_left - left);                                               \
    timer_left = left;                                                                  \
  }

// Before an instruction that may write the ports: the samples the
// instructions before it reached taken.  The last is never among them:
// the instruction that reaches it takes the full look, which ends the
// stretch.
#define VANTOR_SAMPLES_CATCH_UP take_samples(m, samples, limit - left);

// Before an instruction that may do anything: both.
#define VANTOR_CATCH_UP                                                                 \
  {                                                                                     \
    VANTOR_TIMER_CATCH_UP                                                               \
    VANTOR_SAMPLES_CATCH_UP                                                             \
  }

// After a port form: the full look if it raised or enabled an interrupt,
// asked for the clock events to be scheduled again or changed when timer 1
// underflows; else the
// window taken again, in case it switched banks, and the quick look.
#define VANTOR_PORT_LOOK(before)                                                        \
  {                                                                                     \
    if (interrupt_pending(m, c.st) || schedule != events_schedule ||                    \
        !(timer_watch(m.clock) == before)) {                                            \
      goto full_look;                                                                   \
    }                                                                                   \
    VANTOR_TAKE_WINDOW                                                                  \
  }

// An opcode's body: timer 1 brought up to date first if the instruction
// may reach the ports, the samples if it may write them, the instruction,
// then the look its kind needs.
#define VANTOR_BODY(h, l)                                                               \
  opcode_##h##l: {                                                                      \
    constexpr Follow follow = follow_up(0x##h##l);                                      \
    if constexpr (follow != Follow::registers) VANTOR_TIMER_CATCH_UP                    \
    if constexpr (may_write_ports(0x##h##l)) VANTOR_SAMPLES_CATCH_UP                    \
    [[maybe_unused]] const TimerWatch before =                                          \
        follow == Follow::ports ? timer_watch(m.clock) : TimerWatch{};                  \
    result = run_in_window<0x##h##l>(c, code + 1);                                      \
    if constexpr (follow == Follow::ports_if_reached) {                                 \
      if (cpu.peripheral_access) goto full_look;                                        \
    }                                                                                   \
    if constexpr (follow == Follow::ports) VANTOR_PORT_LOOK(before)                     \
    if constexpr (follow != Follow::full) VANTOR_QUICK_LOOK                             \
    goto full_look;                                                                     \
  }

  // clang-format on

  VANTOR_TAKE_WINDOW
  VANTOR_DISPATCH

// After any other instruction, and after one that keeps to the registers
// whose cycles reach the limit: its cycles and the interrupt check, the
// clock events it makes due, its timer 1 step, the samples due by its end,
// then the end of the stretch or the next instruction.
full_look : {
  if constexpr (counted) --remaining;
  settle(c);
  cpu.peripheral_access = false;
  int32_t cycles = result < 0 ? UNIMPLEMENTED_OPCODE_CYCLES : result;
  if (interrupt_pending(m) && check_interrupts(m)) cycles += INTERRUPT_CYCLES;
  VANTOR_TIMER_CATCH_UP  // up to this instruction, whose step comes below
  time = limit - left + cycles;
  if (time >= event_due || schedule != events_schedule) {
    // A device may have asked for the events to be scheduled again.
    events.deferred += time - events_time;
    events_time = time;
    run_clock_events(m, events, cycles);
    event_due = time + events.room;
    events_schedule = events.schedule;
  }
  timer_advance(m, cycles);
  // The samples due by now wait for the next instruction that may write
  // the ports, or for the end of the stretch: the speaker bit stays as it
  // is until then.
  if (time >= last_sample_due) {
    take_samples(m, samples, time);
    VANTOR_END_STRETCH
  }
  if constexpr (counted) {
    if (remaining == 0) {
      take_samples(m, samples, time);
      VANTOR_END_STRETCH
    }
  }
  timer_due = timer_underflow_time(m.clock, time);
  // An interrupt the co-processor or timer 1 has just raised is taken after
  // the next instruction, whatever it is; with none pending, one that keeps
  // to the registers cannot make one so.
  limit = interrupt_pending(m) ? 0 : std::min(std::min(event_due, last_sample_due), timer_due);
  left = limit - time;
  timer_left = left;
  reload(c);  // an interrupt taken moved pc and cleared st
  VANTOR_TAKE_WINDOW  // a bank switch, or the events, may have moved it
  VANTOR_DISPATCH
}

  VANTOR_OPCODES(VANTOR_BODY)

#undef VANTOR_BODY
#undef VANTOR_PORT_LOOK
#undef VANTOR_QUICK_LOOK
#undef VANTOR_END_STRETCH
#undef VANTOR_CATCH_UP
#undef VANTOR_SAMPLES_CATCH_UP
#undef VANTOR_TIMER_CATCH_UP
#undef VANTOR_DISPATCH
#undef VANTOR_TAKE_WINDOW
}

#pragma GCC diagnostic pop

}  // namespace

int64_t run_stretch(Machine& m, ClockEvents& events, SampleTaker& samples, int64_t time) {
  int64_t unused = 0;
  return stretch<false>(m, events, samples, time, unused);
}

int64_t run_counted_stretch(Machine& m, ClockEvents& events, SampleTaker& samples, int64_t time,
                            int64_t& instructions) {
  return stretch<true>(m, events, samples, time, instructions);
}

#undef VANTOR_OPCODES
#undef VANTOR_ROW

}  // namespace vantor
