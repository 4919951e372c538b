// Reads one written operand (A, R5, R(BASE+2), %>1F, @TABLE(B), *R9, a
// jump target ...) into its kind and its value.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/asm/expression.h"
#include "tools/asm/lexer.h"

namespace vantor::tms7 {

enum class OperandKind : uint8_t {
  a,                  // A
  b,                  // B
  st,                 // ST
  reg,                // R5, R(expr), a register alias
  port,               // P46, P(expr), a port alias
  immediate,          // %expr
  immediate_indexed,  // %expr(B)
  direct,             // @expr
  direct_indexed,     // @expr(B)
  indirect,           // *R5, *R(expr), *alias
  value,              // expr: a jump target or a trap number
};

struct Operand {
  OperandKind kind = OperandKind::value;
  Evaluation value;  // the register, port, immediate, address or target
  int column = 0;
};

Operand parse_operand(std::span<const Token> tokens, const ExpressionContext& context);

// "Rn", "%n", "@nnnn(B)" ...: how an operand kind is named in messages.
const char* operand_kind_name(OperandKind kind);

// Splits operand tokens at the commas outside brackets.  `tokens` ends with
// the line's end token, which is not part of any operand.
struct OperandSpan {
  std::span<const Token> tokens;  // empty when an operand is missing
  int column;
};
std::vector<OperandSpan> split_operands(std::span<const Token> tokens);

}  // namespace vantor::tms7
