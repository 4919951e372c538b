// The instruction trace: one line per executed instruction - address,
// opcode bytes, disassembly, then A, B, sp and st after it - and a line of
// its own for each interrupt taken.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/machine.h"
#include "core/run_loop.h"

namespace vantor {

class InstructionTrace final : public StepWatcher {
 public:
  explicit InstructionTrace(std::FILE* file) : file_(file) {}

  // Watching the steps of run_steps: each instruction and the interrupt
  // taken after it.
  void instruction_starts(Machine& m) override;
  void instruction_done(const Machine& m) override;
  void interrupt_taken(const Machine& m) override;

 private:
  static constexpr int32_t MAX_INSTRUCTION_LENGTH = 4;
  std::FILE* file_;
  // The instruction about to run, read before it runs.
  uint16_t pc_ = 0;
  uint8_t bytes_[MAX_INSTRUCTION_LENGTH] = {};
  int32_t length_ = 0;
};

}  // namespace vantor
