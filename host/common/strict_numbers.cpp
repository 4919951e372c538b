/*
 * Parses numbers by checking the characters first, then letting std::from_chars convert them and
 * requiring that it used the whole text. Failures come back as an empty optional or false, and the
 * caller builds the message separately with the error functions. Those pass the offending text
 * through shown_token, which shares its escaping with shown_message.
 */
#include "host/common/strict_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantor {

namespace {

constexpr size_t SHOWN_CHARACTERS = 60;

void append_escaped(std::string& out, char c, bool escape_backslash = true) {
  const auto byte = static_cast<unsigned char>(c);
  if (c == '\\' && !escape_backslash) {
    out += c;
  } else if (c == '\n') {
    out += "\\n";
  } else if (c == '\t') {
    out += "\\t";
  } else if (c == '\r') {
    out += "\\r";
  } else if (c == '\\') {
    out += "\\\\";
  } else if (byte < 0x20 || byte >= 0x7F) {
    // Room for the backslash, the x, two hex digits and the terminating null: byte 0x1B becomes
    // \x1B.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
  } else {
    out += c;
  }
}

std::string shown_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::optional<int64_t> parse_whole_number(std::string_view text, int64_t low, int64_t high) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const size_t digits_start = !text.empty() && text[0] == '-' ? 1 : 0;
  // Rejects both the empty text and a lone "-", where no digit follows the sign.
  if (text.size() == digits_start) return std::nullopt;
  for (size_t i = digits_start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Text of digits alone can still overflow int64_t; from_chars then reports an error, so
  // 99999999999999999999 is refused, not wrapped.
  if (error != std::errc() || end != last || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> parse_real_number(std::string_view text, double low, double high) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                         c == 'E';
    if (!allowed) return std::nullopt;  // no "nan", "inf", hex or spaces
  }
  // The character check lets '+' through for exponents such as 1e+3, so a leading one is refused
  // here.
  if (text[0] == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The end check catches allowed characters in a wrong order: "1-2" converts as 1 and stops at
  // the '-'.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

bool parse_size(std::string_view text, int64_t largest, int32_t& width, int32_t& height) {
  // Splits at the first 'x'; a second one lands in the height text and fails its digit check, as
  // in 672x540x2. The outputs are written only when both halves parse, and largest must fit
  // int32_t.
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto w = parse_whole_number(text.substr(0, x), 1, largest);
  const auto h = parse_whole_number(text.substr(x + 1), 1, largest);
  if (!w || !h) return false;
  width = static_cast<int32_t>(*w);
  height = static_cast<int32_t>(*h);
  return true;
}

std::string whole_number_error(std::string_view text, int64_t low, int64_t high) {
  return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", found '" + shown_token(text) + "'";
}

std::string real_number_error(std::string_view text, double low, double high) {
  return "expected a number from " + shown_number(low) + " to " + shown_number(high) +
         ", found '" + shown_token(text) + "'";
}

std::string shown_token(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < SHOWN_CHARACTERS; ++i) append_escaped(out, text[i]);
  if (text.size() > SHOWN_CHARACTERS) out += "...";
  return out;
}

std::string shown_message(std::string_view text) {
  // A token already shown by shown_token keeps its escapes, and its quotes
  // and ellipsis fit in the margin.
  constexpr size_t LONGEST_RUN = SHOWN_CHARACTERS + 8;
  std::string out;
  size_t run = 0;
  bool cut = false;
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      run = 0;
      cut = false;
      out += c;
      continue;
    }
    if (cut) continue;
    // The run counts input characters, not their escaped length. The 69th becomes "..." and the
    // rest are dropped until a space or newline starts a new run.
    if (++run > LONGEST_RUN) {
      out += "...";
      cut = true;
      continue;
    }
    // Backslashes stay single here, otherwise a \x1B written by shown_token would turn into \\x1B.
    append_escaped(out, c, false);
  }
  return out;
}

}  // namespace vantor
