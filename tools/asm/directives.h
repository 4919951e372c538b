// The directives: ORG/AORG, EQU, BYTE, TEXT, DATA, BSS, EVEN, INCLUDE/COPY,
// END and the listing's IDT, TITL, PAGE, LIST and UNL.  INCLUDE and END
// are only recognised here; the assembler driver reads the file and stops.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tools/asm/lexer.h"
#include "tools/asm/operand_parser.h"
#include "tools/asm/pass_state.h"

namespace vantor::tms7 {

enum class Directive { none, org, equ, byte, data, bss, even, include, end, idt, titl, page, list, unl };

// Takes the upper-case name.  TEXT is BYTE under another name, AORG is ORG,
// COPY is INCLUDE.
Directive find_directive(std::string_view name);

// ORG: moves the location counter.
void run_org(PassState& state, const Token& name, std::span<const OperandSpan> operands);

// NAME EQU value | Rn | Pn.
void run_equ(PassState& state, const Token* label, const Token& name, std::span<const OperandSpan> operands);

// BYTE/TEXT, DATA and BSS: place data at the location counter.
void run_data(PassState& state, Directive directive, const Token& name, std::span<const OperandSpan> operands);

// EVEN: moves the location counter to the next even address, leaving the
// byte skipped unfilled (the image's fill byte).
void run_even(PassState& state, const Token& name, std::span<const OperandSpan> operands);

// IDT 'name', TITL 'text', PAGE, LIST, UNL: the listing's shape.
void run_listing_directive(PassState& state, Directive directive, const Token& name,
                           std::span<const OperandSpan> operands, AssemblyResult& result);

// END [start]: the start address, if given.
std::optional<uint16_t> run_end(PassState& state, const Token& name, std::span<const OperandSpan> operands);

}  // namespace vantor::tms7
