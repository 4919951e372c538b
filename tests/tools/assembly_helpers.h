// Small helpers shared by the assembler tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/asm/assembler.h"
#include "tools/asm/images.h"

namespace vantor::tms7 {

// Assembles in memory; INCLUDE finds the files of `includes` by name.
inline AssemblyResult assemble_text(const std::string& text, const std::map<std::string, std::string>& includes = {}) {
  return assemble(SourceFile{"prog.asm", text},
                  [includes](const std::string& requested, const std::string&) -> std::optional<SourceFile> {
                    const auto found = includes.find(requested);
                    if (found == includes.end()) return std::nullopt;
                    return SourceFile{found->first, found->second};
                  });
}

inline std::string error_text(const AssemblyResult& result) {
  std::string text;
  for (const Diagnostic& error : result.errors) text += format_diagnostic(error) + "\n";
  return text;
}

// The bytes from the first placed byte to the last.
inline std::vector<uint8_t> placed_bytes(const AssemblyResult& result) {
  return build_image(result.segments, placed_range(result.segments), 0xFF);
}

}  // namespace vantor::tms7
