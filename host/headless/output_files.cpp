/*
 * Keeps pairs of temporary and final names: reserve() adds them, commit() renames them and empties
 * the list, and the destructor removes whatever is still listed.
 */
#include "host/headless/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantor {

OutputFiles::~OutputFiles() {
  for (const auto& [temporary, final_path] : files_) std::remove(temporary.c_str());
}

std::string OutputFiles::reserve(const std::string& path, std::string& error) {
  // The process id keeps two runs with the same target apart: "a.png" under process 1234 becomes
  // "a.png.1234.partial".
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".partial";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return {};
  }
  std::fclose(file);
  files_.emplace_back(temporary, path);
  return temporary;
}

bool OutputFiles::commit(std::string& error) {
  for (const auto& [temporary, final_path] : files_) {
    // Stops at the first failure; files renamed before it keep their final names.
    if (std::rename(temporary.c_str(), final_path.c_str()) != 0) {
      error = "cannot write '" + final_path + "': " + std::strerror(errno);
      return false;
    }
  }
  files_.clear();
  return true;
}

void OutputFiles::name_final(std::string& message) const {
  for (const auto& [temporary, final_path] : files_) {
    for (size_t at = message.find(temporary); at != std::string::npos;
         at = message.find(temporary, at + final_path.size())) {
      message.replace(at, temporary.size(), final_path);
    }
  }
}

}  // namespace vantor
