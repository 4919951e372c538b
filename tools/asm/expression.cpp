/*
 * Evaluates a token list to a 64-bit value in one left-to-right pass, without building a tree.
 * Each parse function consumes tokens by moving position_ and returns a plain number, while errors
 * and doubts about symbols collect in the shared result_. After an error the functions return
 * whatever they have and the loops stop, so the value means something only when error is empty. A
 * symbol without a value is not such an error: it counts as 0 and clears known, and the caller
 * decides what to do about it.
 */
#include "tools/asm/expression.h"

#include <string>

#include "tools/asm/names.h"

namespace vantor::tms7 {

namespace {

// Recursive descent, one function per precedence level.  Arithmetic wraps in
// 64 bits (done on unsigned values, so it is defined); range checks happen
// where the value is used.
class Parser {
 public:
  // Keeps a view of the tokens and a reference to the context, so both must outlive the parser.
  Parser(std::span<const Token> tokens, const ExpressionContext& context)
      : tokens_(tokens), context_(context) {}

  Evaluation run() {
    if (tokens_.empty()) {
      result_.error = LineError{0, "missing expression"};
      return result_;
    }
    result_.value = parse_or();
    // Leftover tokens make the expression malformed: in "1 2" parsing stops after the 1 and the 2
    // is reported.
    if (!result_.error && position_ < tokens_.size()) fail(tokens_[position_], "unexpected '" + tokens_[position_].text + "' in expression");
    return result_;
  }

 private:
  const Token* peek() const { return position_ < tokens_.size() ? &tokens_[position_] : nullptr; }
  bool peek_punct(char c) const { return peek() && peek()->is(c); }
  int end_column() const { return tokens_.empty() ? 0 : tokens_.back().column + static_cast<int>(tokens_.back().text.size()); }

  void fail(const Token& at, std::string message) { fail_at(at.column, std::move(message)); }
  // Only the first error is kept, so failures that follow from it while the recursion unwinds
  // cannot hide the cause.
  void fail_at(int column, std::string message) {
    if (!result_.error) result_.error = LineError{column, std::move(message)};
  }

  static int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }

  // Each binary level reads its operands from the next tighter level and folds them as it goes, so
  // operators of one level group from the left: 10-3-2 gives 5, not 9.
  int64_t parse_or() {
    int64_t left = parse_xor();
    while (!result_.error && peek_punct('|')) {
      ++position_;
      left |= parse_xor();
    }
    return left;
  }
  int64_t parse_xor() {
    int64_t left = parse_and();
    while (!result_.error && peek_punct('^')) {
      ++position_;
      left ^= parse_and();
    }
    return left;
  }
  int64_t parse_and() {
    int64_t left = parse_shift();
    while (!result_.error && peek_punct('&')) {
      ++position_;
      left &= parse_shift();
    }
    return left;
  }
  int64_t parse_shift() {
    int64_t left = parse_sum();
    while (!result_.error && peek() &&
           (peek()->kind == TokenKind::shift_left || peek()->kind == TokenKind::shift_right)) {
      const Token& op = tokens_[position_++];
      const int64_t count = parse_sum();
      if (result_.error) break;
      // An unknown symbol counts as 0 and can make the count meaningless: with FOO unknown,
      // 1<<FOO-1 has the count -1. The range is therefore judged only when all symbols so far are
      // known, and the mask below keeps the shift defined in the other case.
      if (result_.known && (count < 0 || count > 63)) {
        fail(op, "shift count " + std::to_string(count) + " is outside 0 to 63");
        break;
      }
      const int shift = static_cast<int>(count & 63);
      // The left shift goes through unsigned and drops bits at the top; the right shift keeps the
      // sign, so -8>>1 is -4.
      left = op.kind == TokenKind::shift_left ? wrap(static_cast<uint64_t>(left) << shift) : left >> shift;
    }
    return left;
  }
  int64_t parse_sum() {
    int64_t left = parse_product();
    while (!result_.error && (peek_punct('+') || peek_punct('-'))) {
      const bool add = tokens_[position_++].is('+');
      const uint64_t right = static_cast<uint64_t>(parse_product());
      left = wrap(add ? static_cast<uint64_t>(left) + right : static_cast<uint64_t>(left) - right);
    }
    return left;
  }
  int64_t parse_product() {
    int64_t left = parse_unary();
    while (!result_.error && (peek_punct('*') || peek_punct('/'))) {
      const Token& op = tokens_[position_++];
      const int64_t right = parse_unary();
      if (result_.error) break;
      if (op.is('*')) {
        left = wrap(static_cast<uint64_t>(left) * static_cast<uint64_t>(right));
      } else if (right == 0) {
        // With an unknown symbol the zero may just be its placeholder, so no error is raised, but
        // the division must still be avoided.
        if (result_.known) fail(op, "division by zero");
        left = 0;
      } else if (right == -1) {
        // Dividing the lowest 64-bit value by -1 would overflow; negating it as unsigned wraps
        // back to the same value instead.
        left = wrap(0 - static_cast<uint64_t>(left));
      } else {
        left /= right;
      }
    }
    return left;
  }
  // Counts one level of parentheses or unary operators (every '(' passes
  // through parse_unary) for as long as it
  // lives; past MAX_EXPRESSION_NESTING it fails the expression.
  class Nesting {
   public:
    // The depth goes up even when the limit is passed, because the destructor takes one off in
    // either case.
    explicit Nesting(Parser& parser) : parser_(parser) {
      if (++parser_.depth_ > MAX_EXPRESSION_NESTING) {
        parser_.fail_at(parser_.peek() ? parser_.peek()->column : parser_.end_column(),
                        "expression nested more than " + std::to_string(MAX_EXPRESSION_NESTING) +
                            " deep (parentheses and unary operators)");
      }
    }
    ~Nesting() { --parser_.depth_; }
    bool too_deep() const { return parser_.depth_ > MAX_EXPRESSION_NESTING; }

   private:
    Parser& parser_;
  };

  int64_t parse_unary() {
    const Nesting nesting(*this);
    // The constructor can record the error but cannot stop the recursion; this return does.
    if (nesting.too_deep()) return 0;
    if (peek_punct('-')) {
      ++position_;
      // The operand is another unary expression, not a sum or product, so -2+3 is 1 and --5 is 5.
      return wrap(0 - static_cast<uint64_t>(parse_unary()));
    }
    if (peek_punct('~')) {
      ++position_;
      return ~parse_unary();
    }
    if (peek_punct('+')) {
      ++position_;
      return parse_unary();
    }
    return parse_primary();
  }
  int64_t parse_parenthesised() {
    // At '(' ... ')'; reached only through parse_unary, which counts the depth.
    const Token& open = tokens_[position_++];
    const int64_t value = parse_or();
    if (result_.error) return 0;
    if (!peek_punct(')')) {
      // Points at the opening parenthesis, since there may be no token left where the closing one
      // was expected.
      fail(open, "'(' has no matching ')'");
      return 0;
    }
    ++position_;
    return value;
  }
  int64_t parse_primary() {
    const Token* token = peek();
    if (!token) {
      fail_at(end_column(), "expression ends where a value is expected");
      return 0;
    }
    switch (token->kind) {
      case TokenKind::number:
        ++position_;
        return token->value;
      case TokenKind::dollar:
        ++position_;
        return context_.statement_address();
      case TokenKind::string:
        ++position_;
        // The character's code is the value, so 'A' gives 65; longer or empty strings have no
        // single value.
        if (token->text.size() != 1) {
          fail(*token, "a quoted value in an expression must be one character");
          return 0;
        }
        return static_cast<unsigned char>(token->text[0]);
      case TokenKind::identifier:
        return parse_name();
      case TokenKind::punct:
        if (token->is('(')) return parse_parenthesised();
        break;
      default:
        break;
    }
    fail(*token, "expected a value, found '" + token->text + "'");
    return 0;
  }
  int64_t parse_name() {
    const Token& name = tokens_[position_++];
    const std::string upper = to_upper(name.text);
    // HI and LO act as functions only when a parenthesis follows; otherwise they go through the
    // ordinary name lookup. For 0xF8A0, HI gives 0xF8 and LO gives 0xA0.
    if ((upper == "HI" || upper == "LO") && peek_punct('(')) {
      const int64_t inner = parse_parenthesised();
      return upper == "HI" ? (inner >> 8) & 0xFF : inner & 0xFF;
    }
    if (is_reserved_name(name.text)) {
      fail(name, "'" + name.text + "' names a register or port and has no value here");
      return 0;
    }
    const Symbol* symbol = context_.find_symbol(name.text);
    // Parsing goes on with 0 so that the rest of the expression is still checked for syntax. Only
    // the first such symbol is remembered for the message.
    if (!symbol || !symbol->known) {
      result_.known = false;
      result_.settled = false;
      if (!result_.undefined) {
        result_.undefined = LineError{name.column, "undefined symbol '" + name.text + "'"};
        result_.undefined_name = name.text;
      }
      return 0;
    }
    // A value left from another pass can still be used but may change when its definition is
    // reached again, so the result is unsettled. A symbol that is itself unsettled passes that on.
    if (symbol->pass != context_.pass() || !symbol->settled) result_.settled = false;
    return symbol->value;
  }

  std::span<const Token> tokens_;
  const ExpressionContext& context_;
  size_t position_ = 0;
  int depth_ = 0;
  Evaluation result_;
};

}  // namespace

Evaluation evaluate(std::span<const Token> tokens, const ExpressionContext& context) {
  return Parser(tokens, context).run();
}

}  // namespace vantor::tms7
