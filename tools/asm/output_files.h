// Writes a set of output files all or nothing: each goes to a temporary
// file beside its destination, and only when every one is written are they
// renamed into place.  A failed run leaves no output file behind.
#pragma once

#include <string>
#include <vector>

namespace vantor::tms7 {

struct OutputFile {
  std::string path;
  std::string contents;
};

// Returns "" on success, else a message naming the file and the failure.
std::string write_output_files(const std::vector<OutputFile>& files);

}  // namespace vantor::tms7
