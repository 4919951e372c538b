// Runs the built vantor-headless in a scratch directory of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor::test {

struct ProgramResult {
  int exit_code;
  std::string out;  // stdout
  std::string err;  // stderr
};

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void write(const std::string& name, const std::string& text) const;
  std::vector<uint8_t> read(const std::string& name) const;
  // Names of the files in the directory, sorted.
  std::vector<std::string> list() const;

 private:
  std::filesystem::path path_;
};

// Runs the program with these arguments, in the scratch directory.
ProgramResult run_headless_program(const ScratchDirectory& dir, const std::vector<std::string>& args);

// A table-format image with the built-in demo's settings block, the given
// clock and zeros elsewhere.
std::vector<uint8_t> settings_only_image(int32_t frequency = 2455);

}  // namespace vantor::test
