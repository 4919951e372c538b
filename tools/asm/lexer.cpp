/*
 * Scans a line once from left to right, choosing the token kind from the character at hand and,
 * for '>', the one after it. Numbers are converted and string escapes decoded on the way, so later
 * stages need not look at the raw text again. The first error stops the scan, but the tokens read
 * so far are kept and an end token still closes the list. Columns are the index plus one.
 */
#include "tools/asm/lexer.h"

#include <cctype>

#include "tools/asm/numbers.h"

namespace vantor::tms7 {

bool is_identifier_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

bool is_identifier_char(char c) {
  return is_identifier_start(c) || std::isdigit(static_cast<unsigned char>(c));
}

namespace {

bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

int hex_value(char c) {
  // Expects a character that is_hex_digit has accepted; 'b' becomes 'B' - 'A' + 10 = 11.
  if (c >= '0' && c <= '9') return c - '0';
  return (std::toupper(static_cast<unsigned char>(c)) - 'A') + 10;
}

// Reads a quoted literal starting at `i` (the opening quote).  On success
// `i` ends past the closing quote.
std::optional<LineError> read_quoted(std::string_view line, size_t& i, std::string& out) {
  const char quote = line[i];
  const int start_column = static_cast<int>(i) + 1;
  ++i;
  while (i < line.size() && line[i] != quote) {
    char c = line[i];
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    const int escape_column = static_cast<int>(i) + 1;
    if (i + 1 >= line.size()) {  // a backslash ending the line escapes nothing
      // Moving to the line's end makes the check after the loop report a missing closing quote, at
      // the column of the opening one.
      i = line.size();
      break;
    }
    const char e = line[i + 1];
    // Steps over the backslash and the escape letter together, so for \x the index now stands on
    // the first digit.
    i += 2;
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case 'x':
        // Exactly two digits are taken: \x1B gives 1 * 16 + 11 = 27, and a third digit would be
        // ordinary text.
        if (i + 1 < line.size() && is_hex_digit(line[i]) && is_hex_digit(line[i + 1])) {
          out += static_cast<char>(hex_value(line[i]) * 16 + hex_value(line[i + 1]));
          i += 2;
          break;
        }
        return LineError{escape_column, "\\x needs two hexadecimal digits, as in \\x1B"};
      default:
        return LineError{escape_column, std::string("unknown escape '\\") + e +
                                            "' (known: \\n \\r \\t \\0 \\\\ \\\" \\' \\xHH)"};
    }
  }
  if (i >= line.size()) return LineError{start_column, "string has no closing " + std::string(1, quote)};
  ++i;
  return std::nullopt;
}

}  // namespace

LexedLine tokenize(std::string_view line) {
  LexedLine result;
  // Ends the scan with an error at index `at`, adding the end token that callers of tokenize rely
  // on.
  auto fail = [&](size_t at, std::string message) {
    result.error = LineError{static_cast<int>(at) + 1, std::move(message)};
    result.tokens.push_back(Token{TokenKind::end, "", 0, static_cast<int>(line.size()) + 1});
    return result;
  };
  // Emptying the view skips the loop, so a comment line yields just an end token in column 1.
  if (!line.empty() && line[0] == '*') line = {};  // comment line

  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ';') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Token token;
    token.column = static_cast<int>(i) + 1;
    const size_t start = i;
    if (is_identifier_start(c)) {
      while (i < line.size() && is_identifier_char(line[i])) ++i;
      token.kind = TokenKind::identifier;
      token.text = std::string(line.substr(start, i - start));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '>' && i + 1 < line.size() && is_hex_digit(line[i + 1]))) {
      // The first character is taken unchecked because '>' is no identifier character. The loop
      // also takes letters, so 12AB is one malformed number and not 12 followed by a name.
      ++i;
      while (i < line.size() && is_identifier_char(line[i])) ++i;
      token.kind = TokenKind::number;
      token.text = std::string(line.substr(start, i - start));
      const std::optional<int64_t> value = parse_number(token.text);
      if (!value) return fail(start, "malformed number '" + token.text + "'");
      token.value = *value;
    } else if (c == '"' || c == '\'') {
      token.kind = TokenKind::string;
      if (std::optional<LineError> error = read_quoted(line, i, token.text)) {
        result.error = error;
        result.tokens.push_back(Token{TokenKind::end, "", 0, static_cast<int>(line.size()) + 1});
        return result;
      }
    } else if (c == '<' || c == '>') {
      // A '>' gets here only when no hexadecimal digit follows it, so in 1>>>1F the first two form
      // the shift and the third starts the number.
      if (i + 1 >= line.size() || line[i + 1] != c) {
        return fail(i, c == '>' ? "'>' must start a hexadecimal number, as in >1F (or be '>>')"
                                : "'<' is only known as '<<'");
      }
      token.kind = c == '<' ? TokenKind::shift_left : TokenKind::shift_right;
      token.text = std::string(2, c);
      i += 2;
    } else if (c == '$') {
      token.kind = TokenKind::dollar;
      token.text = "$";
      ++i;
    } else if (std::string_view(",()+-*/&|^~@%:").find(c) != std::string_view::npos) {
      token.kind = TokenKind::punct;
      token.text = std::string(1, c);
      ++i;
    } else {
      return fail(i, std::string("unexpected character '") + c + "'");
    }
    result.tokens.push_back(std::move(token));
  }
  // The index stands on the ';' or just past the text, so errors about a missing operand point
  // where it was expected.
  result.tokens.push_back(Token{TokenKind::end, "", 0, static_cast<int>(i) + 1});
  return result;
}

}  // namespace vantor::tms7
