// A model 0 machine whose internal ROM is a few lines of assembly, with a
// debugger on it, run through the speaker stream as a host runs it.
#pragma once

#include <memory>
#include <string>

#include "core/machine.h"
#include "debug/debugger.h"
#include "debug/symbols.h"
#include "host/headless/headless_host.h"

namespace vantor::test {

class DebugRig {
 public:
  // `source` is assembled at >F800 as the internal ROM; the machine is
  // reset into it.  The debugger starts with the machine running.
  explicit DebugRig(const std::string& source);

  // The address of a label of the program.
  uint16_t at(const std::string& label) const;

  // Runs speaker buffers until the debugger stops the machine, at most
  // `buffers` of them; false if it never stopped.
  bool run_to_stop(int buffers = 200);

  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  Machine& m = *machine;
  HeadlessHost host;
  debug::Symbols symbols;
  debug::Debugger debugger{m};
};

}  // namespace vantor::test
