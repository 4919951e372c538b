// The inner loop of the run loop.  An instruction wholly inside the fetch
// window is dispatched by a switch with one case per opcode, each naming
// its handler from the opcode table at compile time, so the compiler
// inlines the handlers into this one function: cycles, limits and the
// window stay in registers from one instruction to the next, and the
// handler's cycle counts and the instruction's length become constants.
// Any other instruction goes through execute_through_bus.
#include "core/interpreter.h"

#include "core/cpu.h"
#include "core/handler_choice.h"
#include "core/run_loop.h"
#include "core/timer1.h"

namespace vantor {

namespace {

// One opcode read from the window: pc moves past the instruction, then the
// handler the opcode table gives it runs on the bytes after the opcode.
template <int32_t opcode>
[[gnu::always_inline]] inline int32_t run_in_window(Machine& m, uint16_t pc, const uint8_t* bytes) {
  static constexpr Dispatch entry = dispatch_entry(opcode);
  m.cpu.pc = static_cast<uint16_t>(pc + entry.length);
  return entry.in_window(m, entry, bytes);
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
[[gnu::aligned(64)]] Stretch run_stretch(Machine& m, int64_t limit, int32_t line_phase) {
#define VANTOR_LABEL_ADDRESS(h, l) &&opcode_##h##l,
  static const void* const labels[256] = {VANTOR_OPCODES(VANTOR_LABEL_ADDRESS)};
#undef VANTOR_LABEL_ADDRESS

  CpuState& cpu = m.cpu;
  const int32_t& status = m.video.video_registers[STATUS];
  int64_t ran = 0;
  int32_t result = 0;
  uint16_t pc = 0;
  const uint8_t* code = nullptr;

// The next instruction: wholly inside the window, to its opcode's body;
// otherwise through the bus.
#define VANTOR_DISPATCH                                                        \
  {                                                                            \
    pc = cpu.pc;                                                               \
    const ReadWindow& window = cpu.fetch.current;                              \
    const uint32_t offset = static_cast<uint32_t>(pc) - window.first;          \
    if (offset >= window.size || window.size - offset < LONGEST_INSTRUCTION) { \
      result = execute_through_bus(m);                                         \
      goto account;                                                            \
    }                                                                          \
    code = window.data + offset;                                               \
    goto* labels[code[0]];                                                     \
  }

// After an instruction: its cycles (an unimplemented opcode counts 32), the
// interrupt check, the end of the stretch, else timer 1 and the next one.
#define VANTOR_ACCOUNT                                                                        \
  {                                                                                           \
    int32_t cycles = result;                                                                  \
    if (cycles < 0) cycles = UNIMPLEMENTED_OPCODE_CYCLES;                                     \
    if (interrupt_pending(m) && check_interrupts(m)) cycles += INTERRUPT_CYCLES;              \
    ran += cycles;                                                                            \
    if (ran >= limit || (status & LINE_PHASE_BIT) != line_phase) return Stretch{ran, cycles}; \
    timer_advance(m, cycles);                                                                 \
    VANTOR_DISPATCH                                                                           \
  }

  VANTOR_DISPATCH

account:
  VANTOR_ACCOUNT

#define VANTOR_BODY(h, l)                                                                     \
  opcode_##h##l : result = finish_instruction(cpu, run_in_window<0x##h##l>(m, pc, code + 1)); \
  VANTOR_ACCOUNT
  VANTOR_OPCODES(VANTOR_BODY)
#undef VANTOR_BODY
#undef VANTOR_ACCOUNT
#undef VANTOR_DISPATCH
}

#pragma GCC diagnostic pop

#undef VANTOR_OPCODES
#undef VANTOR_ROW

}  // namespace vantor
