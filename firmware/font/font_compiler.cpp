// Compiles the glyph source (font.txt) into the two character-set tables of
// coprocessor/charset.h, as a C++ source file.
//
//   font_compiler <font.txt> <output.cpp>
//
// Every record 0-127 of the models 1-4 set must be drawn once, and the
// model 0 set's own records 20, 28 and 127 once each.  Any other input stops
// the build with a message naming the file, the line, what was expected and
// what was found.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int RECORDS = 128;
constexpr int ROWS = 10;
constexpr int COLUMNS = 8;
// Two leading bytes and 128 records of 10 rows make 1,282 bytes; main checks both tables against
// this.
constexpr int TABLE_SIZE = 2 + RECORDS * ROWS;
constexpr std::array<int, 3> MODEL0_OWN = {20, 28, 127};

using Record = std::array<uint8_t, ROWS>;  // bottom row first, bit 7 leftmost

// An empty entry means not drawn yet, which is how read_glyphs finds both repeated and missing
// records. model0_own has all 128 places so that a record number indexes it directly, though
// parse_header admits only the numbers in MODEL0_OWN.
struct Glyphs {
  std::array<std::optional<Record>, RECORDS> extended;
  std::array<std::optional<Record>, RECORDS> model0_own;
};

// Ends the program with status 1, so callers go on as if their check had passed. A wrong command
// line gives 2 instead.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << "font_compiler: " << where << ": " << what << "\n";
  std::exit(1);
}

bool is_model0_own(int record) {
  for (int own : MODEL0_OWN) {
    if (own == record) return true;
  }
  return false;
}

// "record N: ..." or "model0 record N: ...".  Returns the record number and
// which set it belongs to, or fails.
int parse_header(const std::string& line, const std::string& where, bool& model0) {
  std::string rest = line;
  model0 = false;
  if (rest.rfind("model0 ", 0) == 0) {
    model0 = true;
    // 7 is the length of the prefix with its blank.
    rest = rest.substr(7);
  }
  int record = -1;
  char colon = 0;
  std::istringstream in(rest);
  std::string word;
  // get does not skip blanks, so the colon must touch the number: "record 5 : x" is refused. What
  // follows the colon is not looked at.
  if (!(in >> word) || word != "record" || !(in >> record) || !in.get(colon) || colon != ':') {
    fail(where, "expected a header 'record N: description' or 'model0 record N: description', found '" +
                    line + "'");
  }
  if (record < 0 || record >= RECORDS) {
    fail(where, "expected a record number 0-127, found " + std::to_string(record));
  }
  if (model0 && !is_model0_own(record)) {
    fail(where, "expected a model 0 record of its own (20, 28 or 127), found " +
                    std::to_string(record));
  }
  return record;
}

// Turns one drawn row into a byte, leftmost pixel in bit 7: "#......#" gives 0x80 | 0x01 = 0x81. A
// trailing blank makes the row too long and stops the build.
uint8_t parse_row(const std::string& line, const std::string& where) {
  if (line.size() != COLUMNS || line.find_first_not_of(".#") != std::string::npos) {
    fail(where, "expected a pixel row of 8 '.' or '#' characters, found '" + line + "'");
  }
  uint8_t bits = 0;
  for (int x = 0; x < COLUMNS; ++x) {
    if (line[x] == '#') bits |= static_cast<uint8_t>(0x80 >> x);
  }
  return bits;
}

Glyphs read_glyphs(const std::string& path) {
  std::ifstream file(path);
  if (!file) fail(path, "cannot open the glyph source for reading");

  Glyphs glyphs;
  std::string line;
  int line_number = 0;
  // Reads line_number at the time of the call, so messages name the line last counted.
  auto where = [&] { return path + ":" + std::to_string(line_number); };
  while (std::getline(file, line)) {
    ++line_number;
    // Drops the carriage return of a file with CRLF line ends, which would otherwise count as a
    // ninth pixel.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and comments are skipped only between records; among the ten rows they fail in
    // parse_row.
    if (line.empty() || line.rfind("//", 0) == 0) continue;

    bool model0 = false;
    const int record = parse_header(line, where(), model0);
    auto& slot = model0 ? glyphs.model0_own[record] : glyphs.extended[record];
    if (slot) fail(where(), "record " + std::to_string(record) + " is drawn a second time");

    // Rows come top row first; the table holds them bottom row first.
    Record rows{};
    for (int y = 0; y < ROWS; ++y) {
      if (!std::getline(file, line)) {
        fail(where(), "expected 10 pixel rows for record " + std::to_string(record) +
                          ", found the end of the file after " + std::to_string(y));
      }
      ++line_number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The first row read, y = 0, goes to index 9 and the last, y = 9, to index 0.
      rows[ROWS - 1 - y] = parse_row(line, where());
    }
    slot = rows;
  }

  // Past these two checks every entry the build functions dereference is filled. The messages give
  // no line, as a missing record has none.
  for (int record = 0; record < RECORDS; ++record) {
    if (!glyphs.extended[record]) {
      fail(path, "expected every record 0-127 to be drawn, record " + std::to_string(record) +
                     " is missing");
    }
  }
  for (int record : MODEL0_OWN) {
    if (!glyphs.model0_own[record]) {
      fail(path, "expected the model 0 record " + std::to_string(record) + " to be drawn");
    }
  }
  return glyphs;
}

void append_record(std::vector<uint8_t>& table, const Record& record) {
  table.insert(table.end(), record.begin(), record.end());
}

// 4, 255, then record n = character n + 1.
std::vector<uint8_t> build_extended(const Glyphs& glyphs) {
  std::vector<uint8_t> table = {4, 255};
  // Record n starts at byte 2 + 10n, so record 5 starts at byte 52.
  for (int record = 0; record < RECORDS; ++record) append_record(table, *glyphs.extended[record]);
  return table;
}

// 4, 255, a blank record 0, then record n = record n - 1 of the other set,
// except for the records model 0 draws itself.
std::vector<uint8_t> build_model0(const Glyphs& glyphs) {
  std::vector<uint8_t> table = {4, 255};
  append_record(table, Record{});
  // Starts at 1 because the blank record is already in place. Record 65 copies record 64 of the
  // other set, while record 20 is model 0's own and replaces the copy of 19. The other set's
  // record 127 has no place here.
  for (int record = 1; record < RECORDS; ++record) {
    const auto& own = glyphs.model0_own[record];
    append_record(table, own ? *own : *glyphs.extended[record - 1]);
  }
  return table;
}

void write_table(std::ostream& out, const char* name, const std::vector<uint8_t>& table) {
  // The two leading bytes are written as text, not taken from the table, so a change to them must
  // be made here and in both build functions.
  out << "const uint8_t " << name << "[CHARSET_TABLE_SIZE] = {\n    4, 255,\n";
  for (int record = 0; record < RECORDS; ++record) {
    out << "    ";
    for (int y = 0; y < ROWS; ++y) {
      char hex[8];
      // Skips the two leading bytes: row y of record n is at 2 + 10n + y.
      std::snprintf(hex, sizeof hex, "0x%02X,", table[2 + record * ROWS + y]);
      out << hex << (y + 1 < ROWS ? " " : "");
    }
    out << "  // record " << record << "\n";
  }
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: font_compiler <font.txt> <output.cpp>\n";
    return 2;
  }
  const std::string source = argv[1];
  const std::string output = argv[2];
  // All input is read and checked before the output is opened, so a mistake in the glyph source
  // leaves an earlier output file as it was.
  const Glyphs glyphs = read_glyphs(source);
  const std::vector<uint8_t> extended = build_extended(glyphs);
  const std::vector<uint8_t> model0 = build_model0(glyphs);
  if (extended.size() != TABLE_SIZE || model0.size() != TABLE_SIZE) {
    fail(output, "internal error: a table is not 1,282 bytes");
  }

  // Binary mode keeps the line ends as plain newlines on every platform.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  if (!out) fail(output, "cannot open the generated source for writing");
  out << "// Generated by firmware/font/font_compiler from firmware/font/font.txt.\n"
         "// Edit the glyph source, not this file.\n"
         "#include \"coprocessor/charset.h\"\n\n"
         "namespace vantor {\n\n";
  write_table(out, "charset_table_extended", extended);
  out << "\n";
  write_table(out, "charset_table_model0", model0);
  out << "\n}  // namespace vantor\n";
  // Closing flushes the last buffered bytes, so the test after it also sees a write that fails
  // only then, as on a full disk.
  out.close();
  if (!out) {
    // Removes the partial file so that a later build step does not take it for a finished one.
    std::remove(output.c_str());
    fail(output, "cannot write the generated source");
  }
  return 0;
}
