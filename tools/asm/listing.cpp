#include "tools/asm/listing.h"

#include <cstdio>

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

namespace {

constexpr size_t BYTES_PER_LINE = 4;

std::string listing_row(const std::string& number, const std::string& address, const std::string& bytes,
                        const std::string& text) {
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "%5s  %-4s  %-12s", number.c_str(), address.c_str(), bytes.c_str());
  std::string row = prefix;
  if (!text.empty()) row += "  " + text;
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + "\n";
}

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
  for (const ListingLine& line : result.listing) {
    if (!current_file || *current_file != line.file) {
      out += "---- " + line.file + "\n";
      current_file = &line.file;
    }
    const std::string address = line.address ? hex16(*line.address).substr(1) : "";
    if (!line.value.empty()) {
      out += listing_row(std::to_string(line.line), "", std::string("= ").append(line.value), line.text);
      continue;
    }
    out += listing_row(std::to_string(line.line), address, byte_text(line.bytes, 0), line.text);
    for (size_t first = BYTES_PER_LINE; first < line.bytes.size(); first += BYTES_PER_LINE) {
      out += listing_row("", hex16(static_cast<uint32_t>(*line.address + first)).substr(1), byte_text(line.bytes, first), "");
    }
  }
  return out;
}

std::string format_symbols(const AssemblyResult& result) {
  std::string out;
  for (const auto& [name, symbol] : result.symbols) {
    if (symbol.known) out += name + " EQU " + symbol_value_text(symbol) + "\n";
  }
  return out;
}

}  // namespace vantor::tms7
