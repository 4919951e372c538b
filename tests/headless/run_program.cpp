/*
 * Runs the headless program as a child process for the tests and hands back its exit code and both
 * output streams. A scratch directory, removed with its object, serves as the working directory,
 * so tests can pass plain file names and read the results through the same object. The command
 * goes through the shell, so each path and argument is quoted first.
 */
#include "tests/headless/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "snapshot/snapshot.h"

namespace vantor::test {

namespace fs = std::filesystem;

namespace {

// Within single quotes the shell treats only the quote itself specially, so each one closes the
// string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'') {
      result += "'\\''";
    } else {
      result += c;
    }
  }
  return result + "'";
}

// A file that cannot be opened gives an empty string, so callers see a missing output as empty.
std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  // The process id separates test processes running at once, the counter the directories within
  // one process.
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("vantor_headless_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code remove_all does not throw, which a destructor must not do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDirectory::write(const std::string& name, const std::string& text) const {
  std::ofstream file(path_ / name, std::ios::binary);
  file << text;
}

std::vector<uint8_t> ScratchDirectory::read(const std::string& name) const {
  const std::string text = read_text(path_ / name);
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<std::string> ScratchDirectory::list() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order; sorting lets two listings be compared.
  std::sort(names.begin(), names.end());
  return names;
}

ProgramResult run_headless_program(const ScratchDirectory& dir,
                                   const std::vector<std::string>& args) {
  const fs::path out = dir.path() / ".stdout";
  const fs::path err = dir.path() / ".stderr";
  std::string command = "cd ";
  command.append(quoted(dir.path().string())).append(" && ").append(quoted(VANTOR_HEADLESS_PROGRAM));
  for (const std::string& arg : args) command.append(" ").append(quoted(arg));
  command.append(" >").append(quoted(out.string())).append(" 2>").append(quoted(err.string()));
  const int status = std::system(command.c_str());
  // -1 stands for a shell that did not exit normally. Both streams are read here, before their
  // files are removed.
  ProgramResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out), read_text(err)};
  fs::remove(out);
  fs::remove(err);
  return result;
}

std::vector<uint8_t> settings_only_image(int32_t frequency) {
  // All other fields stay zero. memcpy writes the fields in the host's byte order.
  std::vector<uint8_t> image(SNAPSHOT_SIZE, 0);
  const int32_t identifier = 20091211;
  const int32_t scale = 100;
  std::memcpy(image.data(), &identifier, 4);
  std::memcpy(image.data() + 24, &frequency, 4);
  std::memcpy(image.data() + 32, &scale, 4);
  std::memcpy(image.data() + 36, &scale, 4);
  return image;
}

}  // namespace vantor::test
