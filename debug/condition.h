// A breakpoint's condition as the user writes it: SUBJECT OP VALUE, where
// SUBJECT is A, B, Rn, SP, ST or @ADDR (a byte of memory), OP one of
// == != < > <= >=, and VALUE a number or symbol ("R5 == >10", "@>C100>3").
#pragma once

#include <string>

#include "debug/debugger.h"
#include "debug/symbols.h"

namespace vantor::debug {

bool parse_condition(const std::string& text, const Symbols& symbols, Condition& condition,
                     std::string& error);

}  // namespace vantor::debug
