// What one pass over the source knows and builds: the location counter,
// the current global label, the segments, the listing and the errors.
// Statements (instructions and directives) work through it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asm/assembler.h"
#include "tools/asm/expression.h"
#include "tools/asm/lexer.h"

namespace vantor::tms7 {

// Two passes settle any program whose EQUs refer back; each further pass
// settles one more link of a chain of forward EQUs.
constexpr int MAX_PASSES = 32;

class PassState : public ExpressionContext {
 public:
  PassState(SymbolTable& symbols, int pass) : symbols_(symbols), pass_(pass) {}

  // ExpressionContext.
  const Symbol* find_symbol(std::string_view written) const override;
  int pass() const override { return pass_; }
  int64_t statement_address() const override { return statement_address_; }

  // Starts a statement: its place in the source and its listing line.
  void begin_line(const std::string& file, int line, std::string_view text);
  const std::string& file() const { return *file_; }
  int line() const { return line_; }
  Location at(int column) const { return Location{*file_, line_, column}; }

  void error(int column, std::string message);
  // An error after which this pass reads no further line (an include
  // cycle, a missing include, too many lines): what follows would only
  // repeat it or drown it.
  void fatal(int column, std::string message);
  // END: no further line is read, without an error.
  void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }

  // Reports what keeps `value` from being used (a malformed expression, an
  // undefined symbol) and returns whether it has a value.
  bool usable(const Evaluation& value, int column);

  // Reports "<what> <value> is out of range (<low> to <high>)" unless the
  // value lies in the range; returns whether it does.
  bool check_range(int64_t value, int64_t low, int64_t high, const std::string& what, int column);

  // The full name of a symbol written as `written`: ".loop" after the
  // global label MAIN is "MAIN.loop".
  std::string full_name(std::string_view written) const;

  // Defines the symbol named by `name` (a label or an EQU) and reports a
  // duplicate or an unusable name.  A global label of a statement (not of
  // an EQU) opens a new scope for local labels.
  void define(const Token& name, const Symbol& symbol, bool opens_scope);

  int64_t location() const { return location_; }
  // ORG: later statements start at `address`.
  void set_location(int64_t address);
  // The first byte of the statement now starting is at the current location.
  void mark_statement_start() { statement_address_ = location_; }

  // Places bytes (or reserves addresses) at the location counter and
  // advances it.  `column` is that of the statement's mnemonic.
  void emit(std::span<const uint8_t> bytes, int column);
  void reserve(int64_t count, int column);

  void set_listing_value(const Symbol& symbol);
  void set_listing_address();

  // TITL, PAGE, LIST and UNL: what the listing shows from here on.
  void set_listing_title(std::string title) { title_ = std::move(title); }
  void set_listing_shown(bool shown) { listing_shown_ = shown; }
  void start_listing_page() { listing_.back().new_page = true; }

  int unresolved() const { return unresolved_; }
  std::vector<Segment>& segments() { return segments_; }
  std::vector<ListingLine>& listing() { return listing_; }
  std::vector<Diagnostic>& errors() { return errors_; }

 private:
  bool place(int64_t count, int column);
  // "undefined symbol", or the cycle or over-long chain of EQUs behind it.
  // `root` names what every statement waiting on the same cycle or chain
  // shares, so that it is reported once; it is empty for a plain
  // undefined symbol, reported wherever it is used.
  std::string undefined_message(const Evaluation& value, std::string& root) const;

  SymbolTable& symbols_;
  int pass_;
  const std::string* file_ = nullptr;
  int line_ = 0;
  std::string scope_;  // the last global label
  int64_t location_ = 0;
  int64_t statement_address_ = 0;
  bool past_end_reported_ = false;  // once per ORG region
  int unresolved_ = 0;
  bool stopped_ = false;
  std::set<std::string> reported_roots_;
  std::string title_;
  bool listing_shown_ = true;
  std::vector<Segment> segments_;
  std::vector<ListingLine> listing_;
  std::vector<Diagnostic> errors_;
};

// A statement's operands: the tokens between commas at bracket depth 0.
struct OperandTokens {
  std::span<const Token> tokens;
  int column;  // of the first token, or of the comma where one is missing
};

}  // namespace vantor::tms7
