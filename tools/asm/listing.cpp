/*
 * Renders a finished assembly as text. The listing is built in two walks over the same lines: one
 * finds the first title for the opening page, the other writes the rows, starting pages and naming
 * files as they change. The symbol file goes through a sorted map instead.
 */
#include "tools/asm/listing.h"

#include <cstdio>
#include <map>

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

namespace {

constexpr size_t BYTES_PER_LINE = 4;

std::string listing_row(const std::string& number, const std::string& address, const std::string& bytes,
                        const std::string& text) {
  char prefix[64];
  // The widths keep the source text aligned; four bytes take 11 characters, which fits the 12 of
  // the byte column.
  std::snprintf(prefix, sizeof prefix, "%5s  %-4s  %-12s", number.c_str(), address.c_str(), bytes.c_str());
  std::string row = prefix;
  if (!text.empty()) row += "  " + text;
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + "\n";
}

// Formats at most BYTES_PER_LINE bytes from `first` on, fewer at the end of the data.
std::string byte_text(const std::vector<uint8_t>& bytes, size_t first) {
  std::string text;
  for (size_t i = first; i < bytes.size() && i < first + BYTES_PER_LINE; ++i) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

}  // namespace

std::string format_listing(const AssemblyResult& result) {
  std::string out;
  const std::string* current_file = nullptr;
  // Each page opens with the program's IDT name and the TITL in effect;
  // the first page with the first TITL, wherever it stands.
  auto page_heading = [&](const std::string& title) {
    std::string heading = result.name;
    if (!title.empty()) heading += (heading.empty() ? "" : "  ") + title;
    if (!heading.empty()) out += heading + "\n\n";
  };
  std::string first_title;
  for (const ListingLine& line : result.listing) {
    if (!line.title.empty()) {
      first_title = line.title;
      break;
    }
  }
  page_heading(first_title);
  for (const ListingLine& line : result.listing) {
    if (line.new_page) {
      out += "\f";
      page_heading(line.title);
      // Forgetting the file makes its name appear again at the top of the new page.
      current_file = nullptr;
    }
    // Comes after the page break, so a hidden line can still start a page.
    if (!line.shown) continue;
    if (!current_file || *current_file != line.file) {
      out += "---- " + line.file + "\n";
      current_file = &line.file;
    }
    // hex16 writes >F800; the listing drops the '>'.
    const std::string address = line.address ? hex16(*line.address).substr(1) : "";
    // A line with a value shows it in the byte column and leaves the address blank.
    if (!line.value.empty()) {
      out += listing_row(std::to_string(line.line), "", std::string("= ").append(line.value), line.text);
      continue;
    }
    out += listing_row(std::to_string(line.line), address, byte_text(line.bytes, 0), line.text);
    // Six bytes at F800 give a first row of four and a second row at F804 with two. The address is
    // read unchecked, so a line with this many bytes must have one.
    for (size_t first = BYTES_PER_LINE; first < line.bytes.size(); first += BYTES_PER_LINE) {
      out += listing_row("", hex16(static_cast<uint32_t>(*line.address + first)).substr(1), byte_text(line.bytes, first), "");
    }
  }
  return out;
}

std::string format_symbols(const AssemblyResult& result) {
  std::map<std::string, std::string> values;
  for (const auto& [name, symbol] : result.symbols) {
    // Symbols without a known value are left out, as there is nothing to write after EQU.
    if (symbol.known) values[name] = symbol_value_text(symbol);
  }
  // END's start address, unless a symbol of that name already says it.
  if (result.start) values.emplace("START", hex16(*result.start));
  std::string out;
  for (const auto& [name, value] : values) out += name + " EQU " + value + "\n";
  return out;
}

}  // namespace vantor::tms7
