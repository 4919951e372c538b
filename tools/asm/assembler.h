// The TMS7000 assembler as a library: source text in, placed bytes,
// symbols, a listing and errors out.  Nothing here touches the file system
// except `assemble_file` and `file_include_resolver`.
//
//   AssemblyResult r = assemble({"demo.asm", text}, resolver);
//   if (r.ok()) std::vector<uint8_t> rom = build_image(r.segments, {0xF800, 2048}, 0xFF);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/asm/diagnostics.h"
#include "tools/asm/symbols.h"

namespace vantor::tms7 {

struct SourceFile {
  std::string name;  // as it appears in messages and the listing
  std::string text;
};

// Finds the file an INCLUDE names.  `including_file` is the name of the
// file that holds the INCLUDE line.  Returns nothing when there is no such
// file.
using IncludeResolver =
    std::function<std::optional<SourceFile>(const std::string& requested, const std::string& including_file)>;

// A run of consecutive addresses filled by consecutive statements.  A BSS
// reservation is a segment with `size` and no bytes.
struct Segment {
  uint16_t address = 0;
  uint32_t size = 0;
  std::vector<uint8_t> bytes;  // empty for a reservation, else `size` bytes
  Location where;              // the first statement of the run
};

struct ListingLine {
  std::string file;
  int line = 0;
  std::string text;                // the source line
  std::optional<uint16_t> address; // where the statement starts, if it places bytes or defines a label
  std::vector<uint8_t> bytes;      // what it placed
  std::string value;               // an EQU's value, as symbol_value_text writes it
  std::string title;               // the TITL in effect
  bool new_page = false;           // PAGE: the listing starts a new page here
  bool shown = true;               // false between UNL and LIST
};

struct AssemblyResult {
  std::vector<Segment> segments;  // in source order
  SymbolTable symbols;
  std::vector<ListingLine> listing;
  std::vector<Diagnostic> errors;
  std::string name;                       // IDT 'name'
  std::optional<uint16_t> start;          // END's operand: where the program starts
  bool ok() const { return errors.empty(); }
};

// `search_folders` only name the folders in the message for a missing include.
AssemblyResult assemble(const SourceFile& source, const IncludeResolver& resolver,
                        const std::vector<std::string>& search_folders = {});

// Reads `path` and the files it includes from disk.
AssemblyResult assemble_file(const std::string& path, const std::vector<std::string>& include_directories = {});

// Looks for an included file next to the including file, then in each of
// `include_directories` in turn.
IncludeResolver file_include_resolver(std::vector<std::string> include_directories);

}  // namespace vantor::tms7
