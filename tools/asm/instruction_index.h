// The opcode table seen from the assembler's side: every opcode that a
// mnemonic (or one of its aliases) can become.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantor::tms7 {

// The opcodes of a mnemonic, in opcode order; empty when the mnemonic is
// unknown.  Takes the upper-case mnemonic and resolves the aliases JLT, JEQ,
// JHS, JGT, JGE, JNE, JL and CLRC.
const std::vector<uint8_t>& opcodes_for(std::string_view mnemonic);

}  // namespace vantor::tms7
