// The monitor of vantor-headless --monitor: debugger commands read one a
// line, each answered on the output.  A run (continue, step, next, finish,
// until, frames) drives the machine through the speaker stream as --frames
// does, until the debugger stops it, then prints
//   stopped: REASON at XXXX
// and the instruction at pc.  An error is one line "error: ..." and the
// monitor goes on.
#pragma once

#include <cstdio>
#include <istream>

#include "core/machine.h"
#include "debug/debugger.h"
#include "debug/symbols.h"
#include "host/headless/headless_host.h"

namespace vantor {

class Monitor {
 public:
  Monitor(Machine& m, HeadlessHost& host, const debug::Symbols& symbols, std::FILE* out);

  // Carries out one command line; false once it was quit.
  bool execute(const std::string& line);
  // Every line of the input in turn, until quit or its end.
  void run(std::istream& in);

 private:
  bool command(const std::vector<std::string>& words, const std::string& line);
  void print(const std::string& text);
  void print_lines(const std::vector<std::string>& lines);
  void error(const std::string& message);
  void print_stop();
  // Runs the machine until the debugger stops it.
  void run_machine();
  bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, bool png);

  Machine& m_;
  HeadlessHost& host_;
  const debug::Symbols& symbols_;
  std::FILE* out_;
  debug::Debugger debugger_;
};

}  // namespace vantor
