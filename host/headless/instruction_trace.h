// The instruction trace: one line per executed instruction - address,
// opcode bytes, disassembly, then A, B, sp and st after it - and a line of
// its own for each interrupt taken.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/machine.h"

namespace vantor {

class InstructionTrace {
 public:
  explicit InstructionTrace(std::FILE* file) : file_(file) {}

  // Runs one step of the run loop as run_one_instruction does, tracing the
  // instruction and the interrupt taken after it.  Returns the cycles.
  int32_t traced_step(Machine& m);

 private:
  std::FILE* file_;
};

}  // namespace vantor
