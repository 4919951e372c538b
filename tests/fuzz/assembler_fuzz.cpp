// The assembler on any source, with INCLUDE files from memory: the input is
// the main source, then files each introduced by a line "@@ NAME".  Every
// outcome is a result or diagnostics, and a clean result gives its images,
// listing and symbol file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tools/asm/assembler.h"
#include "tools/asm/images.h"
#include "tools/asm/listing.h"

namespace {

std::map<std::string, std::string> split_files(const std::string& input) {
  std::map<std::string, std::string> files;
  std::string name = "main.asm";
  size_t start = 0;
  while (true) {
    const size_t marker = input.find("\n@@ ", start);
    if (marker == std::string::npos) break;
    files[name] += input.substr(start, marker + 1 - start);
    const size_t name_end = input.find('\n', marker + 4);
    name = input.substr(marker + 4, name_end == std::string::npos ? std::string::npos : name_end - marker - 4);
    start = name_end == std::string::npos ? input.size() : name_end + 1;
  }
  files[name] += input.substr(start);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::map<std::string, std::string> files =
      split_files(std::string(reinterpret_cast<const char*>(data), size));
  const vantor::tms7::IncludeResolver resolver =
      [&files](const std::string& requested,
               const std::string& /*including_file*/) -> std::optional<vantor::tms7::SourceFile> {
    const auto found = files.find(requested);
    if (found == files.end()) return std::nullopt;
    return vantor::tms7::SourceFile{found->first, found->second};
  };
  const vantor::tms7::AssemblyResult result =
      vantor::tms7::assemble({"main.asm", files.at("main.asm")}, resolver);
  if (!result.ok()) return 0;
  const vantor::tms7::ImageRange placed = vantor::tms7::placed_range(result.segments);
  (void)vantor::tms7::build_image(result.segments, placed, 0xFF);
  (void)vantor::tms7::format_listing(result);
  (void)vantor::tms7::format_symbols(result);
  return 0;
}
