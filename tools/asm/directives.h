// The directives: ORG/AORG, EQU, BYTE, TEXT, DATA, BSS and INCLUDE.
// INCLUDE is only recognised here; the assembler driver reads the file.
#pragma once

#include <span>
#include <string_view>

#include "tools/asm/lexer.h"
#include "tools/asm/operand_parser.h"
#include "tools/asm/pass_state.h"

namespace vantor::tms7 {

enum class Directive { none, org, equ, byte, data, bss, include };

// Takes the upper-case name.  TEXT is BYTE under another name, AORG is ORG.
Directive find_directive(std::string_view name);

// ORG: moves the location counter.
void run_org(PassState& state, const Token& name, std::span<const OperandSpan> operands);

// NAME EQU value | Rn | Pn.
void run_equ(PassState& state, const Token* label, const Token& name, std::span<const OperandSpan> operands);

// BYTE/TEXT, DATA and BSS: place data at the location counter.
void run_data(PassState& state, Directive directive, const Token& name, std::span<const OperandSpan> operands);

}  // namespace vantor::tms7
