// The runner's output files.  Each is written under a temporary name beside
// its final one and renamed only once the whole run has succeeded, so a
// failed run leaves no partial file behind.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantor {

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  // Removes every temporary file that was not committed.
  ~OutputFiles();

  // Creates the empty temporary file for path, so that a place that cannot
  // be written shows before the run.  Returns its name, or an empty string
  // and sets error.
  std::string reserve(const std::string& path, std::string& error);

  // Renames every temporary file to its final name.
  bool commit(std::string& error);

  // Puts the final names in place of the temporary ones in a writer's
  // error message, so it names the file the user asked for.
  void name_final(std::string& message) const;

 private:
  std::vector<std::pair<std::string, std::string>> files_;  // temporary, final
};

}  // namespace vantor
