/*
 * Turns a breakpoint condition typed as text into the Condition that condition_holds evaluates.
 * parse_condition finds the operator and cuts the text there; parse_subject then classifies the
 * left part, and parse_in_range reads the right part as a byte. A missing operator is reported
 * first, then a bad subject, then a bad value.
 */
#include "debug/condition.h"

#include <cctype>

namespace vantor::debug {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The built-in names are tried before the symbol table, so a symbol called SP cannot be reached
// here. They are matched in upper case, while symbols.find gets the text as typed.
bool parse_subject(const std::string& text, const Symbols& symbols, Condition& c,
                   std::string& error) {
  const std::string name = upper(text);
  using S = Condition::Subject;
  if (name == "A" || name == "B") {
    c.subject = S::reg;
    c.number = name == "A" ? 0 : 1;
    return true;
  }
  if (name == "SP" || name == "ST") {
    c.subject = name == "SP" ? S::sp : S::st;
    return true;
  }
  if (!text.empty() && text[0] == '@') {
    c.subject = S::memory;
    return parse_in_range(text.substr(1), symbols, 0xFFFF, "an address", c.number, error);
  }
  // A digit must follow the R: "R12" is register 12, while "RATE" falls through to the symbol
  // lookup.
  if (name.size() > 1 && name[0] == 'R' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    c.subject = S::reg;
    return parse_in_range(text.substr(1), symbols, 127, "a register number", c.number, error);
  }
  if (const std::optional<SymbolValue> symbol = symbols.find(text);
      symbol && symbol->kind == SymbolKind::reg) {
    c.subject = S::reg;
    c.number = symbol->value & 0x7F;
    return true;
  }
  error = "expected A, B, Rn, SP, ST or @ADDR before the comparison, found '" + text + "'";
  return false;
}

}  // namespace

bool parse_condition(const std::string& text, const Symbols& symbols, Condition& condition,
                     std::string& error) {
  using C = Condition::Compare;
  struct Operator {
    const char* text;
    C compare;
  };
  // Two-character operators first, so "<=" is not read as "<".
  constexpr Operator OPERATORS[] = {{"==", C::eq}, {"!=", C::ne}, {"<=", C::le},
                                    {">=", C::ge}, {"<", C::lt},  {">", C::gt}};
  // The subject ends where the operator starts; ">" inside a hexadecimal
  // number ("@>C100") is not one, so the search starts after the subject's
  // first character and skips a ">" right after "@".
  Condition c;
  size_t at = std::string::npos;
  const Operator* found = nullptr;
  // In "@>C100>3" the ">" at index 1 follows "@" and is skipped; the one at index 6 matches,
  // leaving "@>C100" and "3". In "R5 == >10" the "==" at index 3 ends the search before the
  // hexadecimal ">" is reached.
  for (size_t i = 1; i < text.size() && found == nullptr; ++i) {
    if (text[i] == '>' && (text[i - 1] == '@')) continue;
    for (const Operator& op : OPERATORS) {
      const std::string symbol = op.text;
      if (text.compare(i, symbol.size(), symbol) == 0) {
        found = &op;
        at = i;
        break;
      }
    }
  }
  if (found == nullptr) {
    error = "expected SUBJECT OP VALUE with OP one of == != < > <= >=, found '" + text + "'";
    return false;
  }
  const std::string subject = trimmed(text.substr(0, at));
  const std::string value = trimmed(text.substr(at + std::string(found->text).size()));
  if (!parse_subject(subject, symbols, c, error)) return false;
  if (!parse_in_range(value, symbols, 255, "a byte", c.value, error)) return false;
  c.compare = found->compare;
  c.text = trimmed(text);
  // Copied out once all parts have parsed, so a failed parse leaves the caller's condition as it
  // was.
  condition = c;
  return true;
}

}  // namespace vantor::debug
