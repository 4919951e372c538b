// A scratch directory of the fuzzing process's own, for targets that feed
// their input through the file system as the programs take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"

namespace vantor::fuzz {

// The directory, made on first use and removed when the process ends.
const std::string& scratch_directory();

// Writes bytes to scratch_directory()/name and returns the path.
std::string write_scratch_file(const std::string& name, const uint8_t* data, size_t size);

// The names in the scratch directory.
std::vector<std::string> scratch_names();

// Removes everything in the scratch directory.
void clear_scratch_directory();

// A machine as a fresh std::make_unique<Machine>() gives it, wired to host
// (quiet, printing into the scratch directory), in storage kept across runs: allocating and faulting in its
// 1.3 MB anew each run would cost more than the run itself.  The previous
// machine of that index is gone once this returns.
vantor::Machine& fresh_machine(vantor::HeadlessHost& host, int index = 0);

// Sends standard error to /dev/null while it lives: the programs report
// every refused input there, which would bury the fuzzer's own lines.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace vantor::fuzz
