#include "tools/asm/directives.h"

#include <string>
#include <vector>

#include "tools/asm/names.h"

namespace vantor::tms7 {

namespace {

bool expect_one_operand(PassState& state, const Token& name, std::span<const OperandSpan> operands) {
  if (operands.size() != 1 || operands[0].tokens.empty()) {
    state.error(name.column, to_upper(name.text) + " takes exactly one operand");
    return false;
  }
  return true;
}

// A value that decides where later statements go (ORG, BSS) must not
// depend on anything defined further down, or the passes could disagree.
bool layout_value(PassState& state, const Token& name, const OperandSpan& operand, int64_t low, int64_t high,
                  int64_t& value) {
  const Evaluation evaluation = evaluate(operand.tokens, state);
  if (!state.usable(evaluation, operand.column)) return false;
  if (!evaluation.settled) {
    state.error(operand.column, to_upper(name.text) + " needs a value computed only from symbols defined above it");
    return false;
  }
  if (!state.check_range(evaluation.value, low, high, to_upper(name.text) + " value", operand.column)) return false;
  value = evaluation.value;
  return true;
}

}  // namespace

Directive find_directive(std::string_view name) {
  if (name == "ORG" || name == "AORG") return Directive::org;
  if (name == "EQU") return Directive::equ;
  if (name == "BYTE" || name == "TEXT") return Directive::byte;
  if (name == "DATA") return Directive::data;
  if (name == "BSS") return Directive::bss;
  if (name == "INCLUDE") return Directive::include;
  return Directive::none;
}

void run_org(PassState& state, const Token& name, std::span<const OperandSpan> operands) {
  int64_t address = 0;
  if (expect_one_operand(state, name, operands) && layout_value(state, name, operands[0], 0, 0xFFFF, address)) {
    state.set_location(address);
  }
}

void run_equ(PassState& state, const Token* label, const Token& name, std::span<const OperandSpan> operands) {
  if (!label) {
    state.error(name.column, "EQU needs a symbol name in front of it");
    return;
  }
  if (!expect_one_operand(state, name, operands)) return;
  const Operand operand = parse_operand(operands[0].tokens, state);
  Symbol symbol;
  int64_t high = 0xFFFFFFFF;
  switch (operand.kind) {
    case OperandKind::value: symbol.kind = SymbolKind::value; break;
    case OperandKind::reg: symbol.kind = SymbolKind::register_alias; high = 127; break;
    case OperandKind::port: symbol.kind = SymbolKind::port_alias; high = 255; break;
    default:
      state.error(operand.column, "EQU takes a value, a register (Rn) or a port (Pn)");
      return;
  }
  symbol.known = state.usable(operand.value, operand.column);
  symbol.settled = operand.value.settled;
  symbol.value = operand.value.value;
  if (symbol.known && symbol.kind != SymbolKind::value) {
    symbol.known = state.check_range(symbol.value, 0, high,
                                     symbol.kind == SymbolKind::register_alias ? "register number" : "port number",
                                     operand.column);
  }
  state.define(*label, symbol, false);
  if (symbol.known) state.set_listing_value(symbol);
}

void run_data(PassState& state, Directive directive, const Token& name, std::span<const OperandSpan> operands) {
  if (directive == Directive::bss) {
    int64_t count = 0;
    if (expect_one_operand(state, name, operands) && layout_value(state, name, operands[0], 0, 0x10000, count)) {
      state.reserve(count, name.column);
    }
    return;
  }
  if (operands.empty()) {
    state.error(name.column, to_upper(name.text) + " needs at least one value");
    return;
  }
  const bool words = directive == Directive::data;
  const int64_t low = words ? -32768 : -128;
  const int64_t high = words ? 65535 : 255;
  std::vector<uint8_t> bytes;
  for (const OperandSpan& operand : operands) {
    if (operand.tokens.empty()) {
      state.error(operand.column, "missing value");
      continue;
    }
    if (!words && operand.tokens.size() == 1 && operand.tokens[0].kind == TokenKind::string) {
      bytes.insert(bytes.end(), operand.tokens[0].text.begin(), operand.tokens[0].text.end());
      continue;
    }
    const Evaluation value = evaluate(operand.tokens, state);
    int64_t v = 0;
    if (state.usable(value, operand.column) &&
        state.check_range(value.value, low, high, words ? "16-bit value" : "byte value", operand.column)) {
      v = value.value;
    }
    if (words) bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
  }
  state.emit(bytes, name.column);
}

}  // namespace vantor::tms7
