// Turns one instruction statement into its bytes: picks the opcode whose
// operand form matches the written operands, then range-checks and places
// the operand bytes in the form's order.
#pragma once

#include <span>

#include "tools/asm/lexer.h"
#include "tools/asm/operand_parser.h"
#include "tools/asm/pass_state.h"

namespace vantor::tms7 {

void assemble_instruction(PassState& state, const Token& mnemonic, std::span<const OperandSpan> operands);

}  // namespace vantor::tms7
