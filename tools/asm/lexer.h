// Splits one source line into tokens.  Comments (from ';', or a whole line
// with '*' in column 1) are dropped here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::tms7 {

enum class TokenKind : uint8_t {
  identifier,   // NAME, .local, R5, A
  number,       // 12, >1F, 0x1F, 0b101
  string,       // "text" or 'text', escapes decoded into `text`
  punct,        // one of , ( ) + - * / & | ^ ~ @ % :
  shift_left,   // <<
  shift_right,  // >>
  dollar,       // $, the address of the current statement
  end,          // end of the line
};

struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;   // as written; the decoded bytes for a string
  int64_t value = 0;  // for a number
  int column = 0;     // 1-based
  bool is(char punct) const { return kind == TokenKind::punct && text.size() == 1 && text[0] == punct; }
};

struct LineError {
  int column;
  std::string message;
};

struct LexedLine {
  std::vector<Token> tokens;  // always ends with an `end` token
  std::optional<LineError> error;
};

LexedLine tokenize(std::string_view line);

bool is_identifier_start(char c);
bool is_identifier_char(char c);

}  // namespace vantor::tms7
