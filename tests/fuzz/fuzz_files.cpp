#include "tests/fuzz/fuzz_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace vantor::fuzz {

namespace {

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_directory(), ignored);
}

}  // namespace

const std::string& scratch_directory() {
  static const std::string directory = [] {
    // In memory where the system has a tmpfs at /dev/shm: each run writes
    // its input there, and a disk file system's journal and write-back
    // would cost more than the run.
    std::error_code no_shm;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", no_shm)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string name = (base / "vantor-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    return name;
  }();
  static const bool removed_at_exit = std::atexit(remove_scratch) == 0;
  (void)removed_at_exit;
  return directory;
}

std::string write_scratch_file(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratch_directory() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

std::vector<std::string> scratch_names() {
  std::vector<std::string> names;
  DIR* directory = ::opendir(scratch_directory().c_str());
  if (directory == nullptr) std::abort();
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(directory);
  return names;
}

void clear_scratch_directory() {
  for (const std::string& name : scratch_names()) {
    // Files, as every run leaves; anything else the slow way.
    const std::string path = scratch_directory() + "/" + name;
    if (::unlink(path.c_str()) != 0) std::filesystem::remove_all(path);
  }
}

vantor::Machine& fresh_machine(vantor::HeadlessHost& host, int index) {
  constexpr int MACHINES = 2;
  static vantor::Machine* machines[MACHINES] = {};
  if (index < 0 || index >= MACHINES) std::abort();
  vantor::Machine*& slot = machines[index];
  if (slot == nullptr) {
    slot = static_cast<vantor::Machine*>(::operator new(sizeof(vantor::Machine)));
  } else {
    std::destroy_at(slot);
  }
  vantor::Machine* m = std::construct_at(slot);
  // What the machine prints goes to the scratch directory, not the folder
  // the fuzzer runs in, and each run starts with no printer file.
  host.directory = scratch_directory() + "/";
  ::unlink((host.directory + "vantor-printer.txt").c_str());
  host.quiet = true;
  host.machine = m;
  m->host = &host;
  return *m;
}

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = ::dup(2);
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 2);
  ::close(null);
}

QuietStderr::~QuietStderr() {
  std::fflush(stderr);
  ::dup2(saved_, 2);
  ::close(saved_);
}

}  // namespace vantor::fuzz
