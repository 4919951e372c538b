/*
 * Works in two passes over the files: the first writes every temporary, the second renames them in
 * the same order.
 */
#include "tools/asm/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vantor::tms7 {

namespace {

void remove_all(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) std::remove(path.c_str());
}

}  // namespace

std::string write_output_files(const std::vector<OutputFile>& files) {
  std::vector<std::string> temporaries;
  for (const OutputFile& file : files) {
    const std::string temporary = file.path + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(file.contents.data(), static_cast<std::streamsize>(file.contents.size()));
    // Closing flushes the buffered data, so a late write failure shows up in the next test, before
    // anything is renamed.
    if (out) out.close();
    if (!out) {
      // Read before the clean-up, whose own calls may change errno.
      const std::string reason = std::strerror(errno);
      std::remove(temporary.c_str());
      remove_all(temporaries);
      return file.path + ": cannot write the file (" + reason + ")";
    }
    temporaries.push_back(temporary);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code error;
    std::filesystem::rename(temporaries[i], files[i].path, error);
    if (error) {
      // Earlier temporaries have already been renamed, so removal starts with the one that failed.
      remove_all(std::vector<std::string>(temporaries.begin() + static_cast<std::ptrdiff_t>(i), temporaries.end()));
      return files[i].path + ": cannot replace the file (" + error.message() + ")";
    }
  }
  return "";
}

}  // namespace vantor::tms7
