/*
 * Holds what one pass over the source builds up: location, scope, symbols, segments, listing and
 * errors. begin_line must come first for each line, because the later calls write to the last
 * listing entry. Output goes through emit or reserve, which ask place for room and then advance
 * the location. Symbols carry the number of the pass that defined them, so they can be defined
 * anew in each pass yet only once within it.
 */
#include "tools/asm/pass_state.h"

#include <algorithm>

#include "tools/asm/names.h"
#include "tools/asm/numbers.h"

namespace vantor::tms7 {

const Symbol* PassState::find_symbol(std::string_view written) const {
  const auto found = symbols_.find(full_name(written));
  return found == symbols_.end() ? nullptr : &found->second;
}

void PassState::begin_line(const std::string& file, int line, std::string_view text) {
  // Keeps a pointer and no copy, so the caller's string must outlive its use here.
  file_ = &file;
  line_ = line;
  // Fixed for the whole statement, while location_ moves on with each byte emitted.
  statement_address_ = location_;
  listing_.push_back(ListingLine{file, line, std::string(text), std::nullopt, {}, "", title_, false, listing_shown_});
}

void PassState::error(int column, std::string message) {
  errors_.push_back(Diagnostic{at(column), std::move(message)});
}

void PassState::fatal(int column, std::string message) {
  error(column, std::move(message));
  // Only sets a flag; the code that drives the pass has to look at it.
  stopped_ = true;
}

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " -> ") + name;
  return text;
}

}  // namespace

// Follows the EQUs that wait for one another from the symbol this
// statement lacks: to a symbol nothing defines, back to one already on the
// way (a cycle), or to one that has a value (a chain the passes ran out on).
std::string PassState::undefined_message(const Evaluation& value, std::string& root) const {
  std::vector<std::string> chain;
  std::string name = full_name(value.undefined_name);
  while (true) {
    const auto found = symbols_.find(name);
    if (found == symbols_.end()) break;
    // Seeing a name again means a loop. With A -> B -> C -> B the lead-in A is dropped and the
    // message shows B -> C -> B.
    for (size_t i = 0; i < chain.size(); ++i) {
      if (chain[i] == name) {
        chain.erase(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i));
        // The smallest name identifies the loop wherever it was entered, so it is reported once.
        root = "cycle " + *std::min_element(chain.begin(), chain.end());
        chain.push_back(name);
        return "circular EQU: " + joined(chain);
      }
    }
    chain.push_back(name);
    if (found->second.known) {
      root = "chain " + name;
      return "chain of EQUs too long to settle in " + std::to_string(MAX_PASSES) + " passes: " + joined(chain) +
             ", each defined below the one that needs it; define them in the order they are used";
    }
    // No further link to follow, so the expression's own message is used; `root` stays empty and
    // the error is not merged with others.
    if (found->second.waits_on.empty()) return value.undefined->message;
    name = found->second.waits_on;
  }
  if (chain.empty()) return value.undefined->message;
  root = "undefined " + name;
  return "undefined symbol '" + name + "', needed by " + joined(chain);
}

// Gatekeeper for evaluated values: on false the value must not be used, and what needs reporting
// has been dealt with.
bool PassState::usable(const Evaluation& value, int column) {
  if (value.error) {
    error(value.error->column > 0 ? value.error->column : column, value.error->message);
    return false;
  }
  if (!value.known) {
    // Counted even when the message below is suppressed as a repeat.
    ++unresolved_;
    if (value.undefined) {
      std::string root;
      std::string message = undefined_message(value, root);
      // Many statements can fail for one missing symbol; only the first with a given root is
      // reported.
      if (root.empty() || reported_roots_.insert(root).second) error(value.undefined->column, std::move(message));
    }
    return false;
  }
  return true;
}

bool PassState::check_range(int64_t value, int64_t low, int64_t high, const std::string& what, int column) {
  if (value >= low && value <= high) return true;
  error(column, what + " " + std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
                    std::to_string(high) + ")");
  return false;
}

std::string PassState::full_name(std::string_view written) const {
  // Local names are stored under their global label: .loop after MAIN becomes MAIN.loop.
  if (!written.empty() && written[0] == '.') return scope_ + std::string(written);
  return std::string(written);
}

void PassState::define(const Token& name, const Symbol& symbol, bool opens_scope) {
  if (is_reserved_name(name.text)) {
    error(name.column, "'" + name.text + "' names a register, a port or a function and cannot be a symbol");
    return;
  }
  const bool local = name.text[0] == '.';
  if (local && (scope_.empty() || name.text.size() < 2)) {
    error(name.column, "local label '" + name.text + "' needs a global label before it");
    return;
  }
  const std::string full = full_name(name.text);
  Symbol& entry = symbols_[full];
  // The same pass number means a second definition in this pass; an entry from an earlier pass is
  // simply replaced.
  if (entry.pass == pass_) {
    error(name.column, "duplicate symbol '" + full + "', first defined at " + format_location(entry.where));
    return;
  }
  entry = symbol;
  // Has to follow the assignment above, which overwrites the whole entry.
  entry.pass = pass_;
  entry.where = at(name.column);
  // Local labels never open a scope, or the next one would be nested under them.
  if (opens_scope && !local) scope_ = full;
}

void PassState::set_location(int64_t address) {
  location_ = address;
  statement_address_ = address;
  // A new location may run past the end again, and that deserves its own message.
  past_end_reported_ = false;
}

bool PassState::place(int64_t count, int column) {
  // 0x10000 is the first address past memory: one byte at >FFFF just fits, two do not.
  if (location_ + count > 0x10000) {
    if (!past_end_reported_) {
      error(column, location_ > 0xFFFF ? std::string("no room for this statement: memory ends at >FFFF")
                                       : "statement at " + hex16(static_cast<uint32_t>(location_)) +
                                             " runs past the end of memory at >FFFF");
      past_end_reported_ = true;
    }
    // Parks the location past the end, so later output fails too, but without another message
    // until set_location.
    location_ = 0x10000;
    return false;
  }
  set_listing_address();
  return true;
}

void PassState::emit(std::span<const uint8_t> bytes, int column) {
  if (bytes.empty() || !place(static_cast<int64_t>(bytes.size()), column)) return;
  Segment* last = segments_.empty() ? nullptr : &segments_.back();
  // Extends the last segment only if it holds bytes and ends exactly here; a gap or a reserved
  // block starts a new one.
  if (!last || last->bytes.empty() || last->address + last->size != location_) {
    segments_.push_back(Segment{static_cast<uint16_t>(location_), 0, {}, at(column)});
    last = &segments_.back();
  }
  last->bytes.insert(last->bytes.end(), bytes.begin(), bytes.end());
  last->size += static_cast<uint32_t>(bytes.size());
  listing_.back().bytes.insert(listing_.back().bytes.end(), bytes.begin(), bytes.end());
  location_ += static_cast<int64_t>(bytes.size());
}

void PassState::reserve(int64_t count, int column) {
  if (count == 0 || !place(count, column)) return;
  Segment* last = segments_.empty() ? nullptr : &segments_.back();
  // The reverse of emit: a reserved segment has a size but no bytes, so it can only grow out of
  // another such segment.
  if (!last || !last->bytes.empty() || last->address + last->size != location_) {
    segments_.push_back(Segment{static_cast<uint16_t>(location_), 0, {}, at(column)});
    last = &segments_.back();
  }
  last->size += static_cast<uint32_t>(count);
  location_ += count;
}

void PassState::set_listing_value(const Symbol& symbol) { listing_.back().value = symbol_value_text(symbol); }

void PassState::set_listing_address() {
  // The first address set for a line stays. It is the statement's start, and none is set once the
  // location has passed >FFFF, which would not fit 16 bits.
  if (!listing_.back().address && location_ <= 0xFFFF) listing_.back().address = static_cast<uint16_t>(statement_address_);
}

}  // namespace vantor::tms7
