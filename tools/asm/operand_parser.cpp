/*
 * Turns the tokens of a statement's operands into kinds and values. split_operands cuts the list
 * at its outer commas, and parse_operand then classifies one piece by its first token and leaves
 * the arithmetic to evaluate. The kind comes from the notation and from symbol aliases, not from
 * the size of the value, so no range is checked here. Errors travel inside the operand's value.
 */
#include "tools/asm/operand_parser.h"

#include <string>

#include "tools/asm/names.h"

namespace vantor::tms7 {

namespace {

// The kind keeps its default, value, so the error in `value` is what marks the operand as bad.
Operand failed(int column, std::string message) {
  Operand operand;
  operand.column = column;
  operand.value.known = false;
  operand.value.error = LineError{column, std::move(message)};
  return operand;
}

Operand with_value(OperandKind kind, std::span<const Token> tokens, int column, const ExpressionContext& context) {
  Operand operand;
  operand.kind = kind;
  operand.column = column;
  operand.value = evaluate(tokens, context);
  return operand;
}

// True when the operand ends with "(B)"; it then marks the indexed form.
bool ends_with_index_b(std::span<const Token> tokens) {
  const size_t n = tokens.size();
  // Needs at least one token before the three that make up the index.
  return n >= 4 && tokens[n - 3].is('(') && tokens[n - 2].kind == TokenKind::identifier &&
         to_upper(tokens[n - 2].text) == "B" && tokens[n - 1].is(')');
}

}  // namespace

Operand parse_operand(std::span<const Token> tokens, const ExpressionContext& context) {
  // The span must not be empty; split_operands returns an empty one for a missing operand, which
  // has to be caught before this call.
  const Token& first = tokens[0];
  const int column = first.column;
  const std::string upper = first.kind == TokenKind::identifier ? to_upper(first.text) : "";

  if (tokens.size() == 1 && first.kind == TokenKind::identifier) {
    if (upper == "A") return Operand{OperandKind::a, {}, column};
    if (upper == "B") return Operand{OperandKind::b, {}, column};
    if (upper == "ST") return Operand{OperandKind::st, {}, column};
    // The number is already known, so no expression is evaluated; R300 passes here with the value
    // 300.
    if (const auto n = numbered_name(first.text, 'R')) return Operand{OperandKind::reg, Evaluation{*n, true, true, std::nullopt, std::nullopt, {}}, column};
    if (const auto n = numbered_name(first.text, 'P')) return Operand{OperandKind::port, Evaluation{*n, true, true, std::nullopt, std::nullopt, {}}, column};
    // Looked up after the fixed names, so those win. An ordinary symbol, or one not found, falls
    // through to the plain value at the end.
    if (const Symbol* symbol = context.find_symbol(first.text)) {
      if (symbol->kind == SymbolKind::register_alias) return with_value(OperandKind::reg, tokens, column, context);
      if (symbol->kind == SymbolKind::port_alias) return with_value(OperandKind::port, tokens, column, context);
    }
  }
  // Only the letter is dropped: R(BASE+2) is evaluated as (BASE+2), brackets included.
  if ((upper == "R" || upper == "P") && tokens.size() > 1 && tokens[1].is('(')) {
    return with_value(upper == "R" ? OperandKind::reg : OperandKind::port, tokens.subspan(1), column, context);
  }
  if (first.is('%') || first.is('@')) {
    const bool immediate = first.is('%');
    std::span<const Token> rest = tokens.subspan(1);
    if (rest.empty()) return failed(column, std::string("'") + first.text + "' needs a value after it");
    if (ends_with_index_b(tokens)) {
      // Cuts the three tokens of (B) from the end, so @TABLE(B) evaluates TABLE alone.
      return with_value(immediate ? OperandKind::immediate_indexed : OperandKind::direct_indexed,
                        rest.first(rest.size() - 3), column, context);
    }
    return with_value(immediate ? OperandKind::immediate : OperandKind::direct, rest, column, context);
  }
  if (first.is('*')) {
    if (tokens.size() > 1) {
      // Parsing the rest as an operand of its own lets *R5, *R(expr) and *alias share the register
      // rules. Any other kind is refused, including the indirect one that **R5 would give.
      Operand inner = parse_operand(tokens.subspan(1), context);
      if (inner.kind == OperandKind::reg) {
        inner.kind = OperandKind::indirect;
        // Points messages at the '*' and not at the register behind it.
        inner.column = column;
        return inner;
      }
    }
    return failed(column, "'*' must be followed by a register, as in *R5");
  }
  // Without a marker the operand is a bare expression, such as a jump target.
  return with_value(OperandKind::value, tokens, column, context);
}

const char* operand_kind_name(OperandKind kind) {
  switch (kind) {
    case OperandKind::a: return "A";
    case OperandKind::b: return "B";
    case OperandKind::st: return "ST";
    case OperandKind::reg: return "Rn";
    case OperandKind::port: return "Pn";
    case OperandKind::immediate: return "%n";
    case OperandKind::immediate_indexed: return "%n(B)";
    case OperandKind::direct: return "@nnnn";
    case OperandKind::direct_indexed: return "@nnnn(B)";
    case OperandKind::indirect: return "*Rn";
    case OperandKind::value: return "value";
  }
  return "";
}

std::vector<OperandSpan> split_operands(std::span<const Token> tokens) {
  std::vector<OperandSpan> operands;
  if (tokens.size() <= 1) return operands;  // only the end token
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.is('(')) ++depth;
    if (token.is(')')) --depth;
    // Commas inside brackets do not split. The end token closes the last operand, so after "A," a
    // second, empty operand is still recorded.
    if ((token.is(',') && depth == 0) || token.kind == TokenKind::end) {
      // A missing operand takes the column of the comma or end token that closes it; the next line
      // moves a written one to its own first token.
      operands.push_back(OperandSpan{tokens.subspan(start, i - start), token.column});
      if (i > start) operands.back().column = tokens[start].column;
      start = i + 1;
    }
  }
  return operands;
}

}  // namespace vantor::tms7
