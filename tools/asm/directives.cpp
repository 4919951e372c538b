/*
 * Recognises the assembler's directives and carries out those that set the location, define
 * symbols, place data, shape the listing or end the source. The run functions check and evaluate
 * their operands, then hand the outcome to PassState, which holds the location, symbols, listing
 * and errors of the current pass. They run again in each pass, so a statement has to take up the
 * same room whether or not its values are known yet. Defining an ordinary label is left to the
 * caller; only EQU defines its own.
 */
#include "tools/asm/directives.h"

#include <string>
#include <vector>

#include "tools/asm/names.h"
#include "tools/asm/numbers.h"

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
  // `value` is written only after every check has passed, so a caller must not use it when this
  // returns false.
  if (!state.check_range(evaluation.value, low, high, to_upper(name.text) + " value", operand.column)) return false;
  value = evaluation.value;
  return true;
}

bool expect_no_operand(PassState& state, const Token& name, std::span<const OperandSpan> operands) {
  if (operands.empty()) return true;
  state.error(operands[0].column, to_upper(name.text) + " takes no operand");
  return false;
}

}  // namespace

// The match is exact, so callers pass the name in upper case. `none` is no error in itself: the
// caller then tries the name as an instruction.
Directive find_directive(std::string_view name) {
  if (name == "ORG" || name == "AORG") return Directive::org;
  if (name == "EQU") return Directive::equ;
  if (name == "BYTE" || name == "TEXT") return Directive::byte;
  if (name == "DATA") return Directive::data;
  if (name == "BSS") return Directive::bss;
  if (name == "EVEN") return Directive::even;
  if (name == "INCLUDE" || name == "COPY") return Directive::include;
  if (name == "END") return Directive::end;
  if (name == "IDT") return Directive::idt;
  if (name == "TITL") return Directive::titl;
  if (name == "PAGE") return Directive::page;
  if (name == "LIST") return Directive::list;
  if (name == "UNL") return Directive::unl;
  return Directive::none;
}

void run_org(PassState& state, const Token& name, std::span<const OperandSpan> operands) {
  int64_t address = 0;
  // The first check guards `operands[0]` in the second; if either fails, the location stays where
  // it was.
  if (expect_one_operand(state, name, operands) && layout_value(state, name, operands[0], 0, 0xFFFF, address)) {
    state.set_location(address);
  }
}

// The form of the operand decides what the symbol becomes: R5 makes a register alias, P6 a port
// alias, anything computed a plain value.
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
  // A symbol whose operand is still undefined is defined all the same, as unknown and with the
  // name it waits on; a later pass can then fill in the value.
  if (!symbol.known && operand.value.undefined) symbol.waits_on = state.full_name(operand.value.undefined_name);
  symbol.settled = operand.value.settled;
  symbol.value = operand.value.value;
  // A plain value gets no range check here, as the directive that uses it applies its own limits.
  // An alias for R200 fails against 127 and stays defined but unknown.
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
    // The upper limit of 0x10000 is the whole 16-bit address space. A rejected count reserves
    // nothing.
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
  // The ranges cover signed and unsigned spellings alike: BYTE -1 and BYTE 255 both place >FF.
  const int64_t low = words ? -32768 : -128;
  const int64_t high = words ? 65535 : 255;
  std::vector<uint8_t> bytes;
  for (const OperandSpan& operand : operands) {
    if (operand.tokens.empty()) {
      state.error(operand.column, "missing value");
      continue;
    }
    // A lone string gives one byte per character, with no length or terminator added. In DATA, or
    // as part of an expression, a string goes to `evaluate` instead.
    if (!words && operand.tokens.size() == 1 && operand.tokens[0].kind == TokenKind::string) {
      bytes.insert(bytes.end(), operand.tokens[0].text.begin(), operand.tokens[0].text.end());
      continue;
    }
    const Evaluation value = evaluate(operand.tokens, state);
    // A value that is unknown or out of range is placed as 0, so the statement keeps its length
    // and the labels after it do not shift between passes.
    int64_t v = 0;
    if (state.usable(value, operand.column) &&
        state.check_range(value.value, low, high, words ? "16-bit value" : "byte value", operand.column)) {
      v = value.value;
    }
    // High byte first: DATA >1234 places >12 >34, and DATA -2 places >FF >FE.
    if (words) bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
  }
  state.emit(bytes, name.column);
}

void run_even(PassState& state, const Token& name, std::span<const OperandSpan> operands) {
  // The padding is reserved, not emitted, so the skipped address holds no byte of its own.
  if (expect_no_operand(state, name, operands) && state.location() % 2 != 0) state.reserve(1, name.column);
}

void run_listing_directive(PassState& state, Directive directive, const Token& name,
                           std::span<const OperandSpan> operands, AssemblyResult& result) {
  if (directive == Directive::idt || directive == Directive::titl) {
    if (operands.size() != 1 || operands[0].tokens.size() != 1 || operands[0].tokens[0].kind != TokenKind::string) {
      state.error(name.column, to_upper(name.text) + " takes one text in quotes, as in " + to_upper(name.text) +
                                   " 'DEMO'");
      return;
    }
    const std::string& text = operands[0].tokens[0].text;
    if (directive == Directive::idt) {
      result.name = text;
    } else {
      // The title is set for the lines that follow, but the entry of the TITL line itself already
      // exists and has to be changed separately.
      state.set_listing_title(text);
      state.listing().back().title = text;
    }
    return;
  }
  if (!expect_no_operand(state, name, operands)) return;
  if (directive == Directive::page) state.start_listing_page();
  if (directive == Directive::list || directive == Directive::unl) {
    // The LIST line itself is listed, the UNL line is not.
    state.set_listing_shown(directive == Directive::list);
    state.listing().back().shown = directive == Directive::list;
  }
}

std::optional<uint16_t> run_end(PassState& state, const Token& name, std::span<const OperandSpan> operands) {
  // Stops before looking at the operand, so the source ends here even when the operand is wrong.
  state.stop();
  if (operands.empty()) return std::nullopt;
  if (!expect_one_operand(state, name, operands)) return std::nullopt;
  const Evaluation value = evaluate(operands[0].tokens, state);
  if (!state.usable(value, operands[0].column) ||
      !state.check_range(value.value, 0, 0xFFFF, "start address", operands[0].column)) {
    return std::nullopt;
  }
  const Symbol* start = state.find_symbol("START");
  // START is compared only when it is defined and known. With END >F806, a START at >F806 or none
  // at all is accepted, while one at >F800 is an error and leaves no start address.
  if (start && start->known && start->value != value.value) {
    state.error(operands[0].column, "END names the start " + hex16(static_cast<uint32_t>(value.value)) +
                                        ", but the symbol START is " + symbol_value_text(*start) +
                                        "; the symbol file can hold only one START");
    return std::nullopt;
  }
  return static_cast<uint16_t>(value.value);
}

}  // namespace vantor::tms7
