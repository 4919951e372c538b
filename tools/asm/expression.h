// Expressions in operands and directives:
//   | ^ & (lowest), << >>, + -, * /, unary - ~ + (highest), with
//   parentheses, numbers, 'c' characters, symbols, $ and HI(x) / LO(x).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/asm/lexer.h"
#include "tools/asm/symbols.h"

namespace vantor::tms7 {

class ExpressionContext {
 public:
  virtual ~ExpressionContext() = default;
  // The symbol a name written in the source designates (local names are
  // resolved against the current global label), or nullptr.
  virtual const Symbol* find_symbol(std::string_view written) const = 0;
  virtual int pass() const = 0;
  // The value of $.
  virtual int64_t statement_address() const = 0;
};

struct Evaluation {
  int64_t value = 0;
  bool known = true;    // every symbol in it has a value
  bool settled = true;  // and each was defined on an earlier line of this pass
  std::optional<LineError> error;      // malformed expression or division by zero
  std::optional<LineError> undefined;  // the first symbol without a value
  std::string undefined_name;          // that symbol as written
};

// Parentheses and unary operators may nest this deep; deeper is an error
// rather than a recursion without bound.
constexpr int MAX_EXPRESSION_NESTING = 256;

// Evaluates the whole of `tokens` as one expression.
Evaluation evaluate(std::span<const Token> tokens, const ExpressionContext& context);

}  // namespace vantor::tms7
