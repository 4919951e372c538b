/*
 * Inverts the opcode table into a map from mnemonic to opcodes on the first lookup, then answers
 * from that map by reference.
 */
#include "tools/asm/instruction_index.h"

#include <map>
#include <string>
#include <utility>

#include "core/opcode_table.h"

namespace vantor::tms7 {

namespace {

// Other names the published instruction set gives some opcodes.
constexpr std::pair<const char*, const char*> aliases[] = {
    {"JLT", "JN"}, {"JEQ", "JZ"},  {"JHS", "JC"}, {"JGT", "JP"},
    {"JGE", "JPZ"}, {"JNE", "JNZ"}, {"JL", "JNC"}, {"CLRC", "TSTA"},
};

std::map<std::string, std::vector<uint8_t>, std::less<>> build_index() {
  std::map<std::string, std::vector<uint8_t>, std::less<>> index;
  const auto& table = opcode_table();
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (table[opcode].mnemonic) index[table[opcode].mnemonic].push_back(static_cast<uint8_t>(opcode));
  }
  // Must follow the table loop, since each alias copies the list its target has by then; JEQ ends
  // up with the same opcodes as JZ.
  for (const auto& [alias, name] : aliases) index[alias] = index[name];
  return index;
}

}  // namespace

const std::vector<uint8_t>& opcodes_for(std::string_view mnemonic) {
  static const auto index = build_index();
  // Gives an unknown mnemonic a lasting empty list to refer to.
  static const std::vector<uint8_t> none;
  const auto found = index.find(mnemonic);
  return found == index.end() ? none : found->second;
}

}  // namespace vantor::tms7
