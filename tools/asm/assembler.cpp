/*
 * Assembles a source text by reading it again and again until a pass changes no symbol or
 * MAX_PASSES is reached. `assemble` runs the passes; each one walks the lines through `run_file`
 * and `run_statement`, which split off the label, pick the directive or instruction and let it act
 * on a PassState, while INCLUDE leads back into `run_file`. Symbols and loaded include files carry
 * over from pass to pass, but segments, listing, errors and start address are those of the last
 * pass. The functions at the end supply the source and its includes from disk.
 */
#include "tools/asm/assembler.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "tools/asm/directives.h"
#include "tools/asm/images.h"
#include "tools/asm/instruction_encoder.h"
#include "tools/asm/instruction_index.h"
#include "tools/asm/names.h"
#include "tools/asm/pass_state.h"

namespace vantor::tms7 {

namespace {

// The main source is depth 0 and an INCLUDE in a file at depth 16 is refused, so up to 17 files
// can be open at once.
constexpr int MAX_INCLUDE_DEPTH = 16;
// Lines read in one pass, included files counted each time they are read:
// far above any real program, low enough that a file included over and
// over ends in a message rather than in exhausted memory.
constexpr long MAX_SOURCE_LINES = 1'000'000;

// The name by which an include cycle is recognised: the same file reached
// through different spellings of its path is the same file.
std::string file_identity(const std::string& name) {
  // weakly_canonical also takes paths that do not exist, so a resolver may serve files from
  // memory; if it fails, the name as written is the identity.
  std::error_code failed;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(name, failed);
  return failed ? name : canonical.string();
}

// Asks the resolver once per INCLUDE line and keeps the file for later
// passes, so every pass reads the same text.
class IncludeCache {
 public:
  explicit IncludeCache(const IncludeResolver& resolver) : resolver_(resolver) {}

  const SourceFile* find(const std::string& requested, const std::string& including_file) {
    // The including file is part of the key because the same name can mean different files when
    // asked for from different folders.
    const auto key = std::make_pair(requested, including_file);
    const auto found = index_.find(key);
    if (found != index_.end()) return found->second;
    const SourceFile* file = nullptr;
    if (resolver_) {
      if (std::optional<SourceFile> loaded = resolver_(requested, including_file)) {
        // A deque does not move its elements when it grows at the end, so pointers handed out
        // earlier, also those in `index_`, stay valid.
        files_.push_back(std::move(*loaded));
        file = &files_.back();
      }
    }
    // A failed lookup is kept too, as null, so a missing file is not asked for again.
    index_[key] = file;
    return file;
  }

  // file_identity, worked out once per file.
  const std::string& identity(const SourceFile& file) {
    const auto found = identities_.find(&file);
    if (found != identities_.end()) return found->second;
    return identities_.emplace(&file, file_identity(file.name)).first->second;
  }

 private:
  const IncludeResolver& resolver_;
  std::deque<SourceFile> files_;
  std::map<std::pair<std::string, std::string>, const SourceFile*> index_;
  std::map<const SourceFile*, std::string> identities_;
};

// One reading of the whole source. A new object is made for each pass, so the line count and the
// list of open files start afresh.
class Pass {
 public:
  Pass(PassState& state, IncludeCache& includes, const std::vector<std::string>& search_folders,
       AssemblyResult& result)
      : state_(state), includes_(includes), search_folders_(search_folders), result_(result) {}

  // Once END has stopped `state_`, the loops of all open files finish, so an END in an included
  // file ends the including files too.
  void run_file(const SourceFile& file, int depth) {
    reading_.push_back(includes_.identity(file));
    std::string_view text = file.text;
    int line = 0;
    while (!text.empty() && !state_.stopped()) {
      const size_t newline = text.find('\n');
      std::string_view content = text.substr(0, newline);
      text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
      if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
      state_.begin_line(file.name, ++line, content);
      if (++lines_read_ > MAX_SOURCE_LINES) {
        state_.fatal(1, "more than " + std::to_string(MAX_SOURCE_LINES) +
                            " source lines with the included files; is a file included over and over?");
        break;
      }
      run_statement(file, content, depth);
    }
    // Only files still open count as a cycle: one that has been read to its end may be included
    // again.
    reading_.pop_back();
  }

 private:
  // Gives the label the current location, so the caller's order matters: called before a directive
  // it marks where the statement starts, called after ORG or EVEN the address they moved to.
  void define_label(const Token* label) {
    if (!label) return;
    Symbol symbol;
    symbol.value = state_.location();
    symbol.known = true;
    symbol.settled = true;
    state_.define(*label, symbol, true);
    state_.set_listing_address();
  }

  static bool is_statement_name(const Token& token) {
    const std::string upper = to_upper(token.text);
    return find_directive(upper) != Directive::none || !opcodes_for(upper).empty();
  }

  // The TI directives (END, EVEN, COPY and the listing's) came after
  // programs had used their names as labels, so in column 1 they are
  // labels unless they stand alone on their line.
  static bool is_later_directive(const Token& token) {
    const std::string upper = to_upper(token.text);
    for (const char* name : {"END", "EVEN", "COPY", "IDT", "TITL", "PAGE", "LIST", "UNL"}) {
      if (upper == name) return true;
    }
    return false;
  }
  static bool is_directive_alone(const std::vector<Token>& tokens) {
    return is_later_directive(tokens[0]) && tokens[1].kind == TokenKind::end;
  }

  void run_statement(const SourceFile& file, std::string_view text, int depth) {
    const LexedLine lexed = tokenize(text);
    if (lexed.error) {
      state_.error(lexed.error->column, lexed.error->message);
      return;
    }
    const std::vector<Token>& tokens = lexed.tokens;
    size_t i = 0;
    const Token* label = nullptr;
    // The name in front of EQU is a label even when it is indented or spelled like a mnemonic, so
    // an indented SIZE EQU 8 defines SIZE.
    const bool named_equ = tokens.size() > 2 && tokens[1].kind == TokenKind::identifier && to_upper(tokens[1].text) == "EQU";
    if (tokens[0].kind == TokenKind::identifier && (tokens[0].column == 1 || tokens[1].is(':') || named_equ) &&
        !is_directive_alone(tokens)) {
      label = &tokens[0];
      i = tokens[1].is(':') ? 2 : 1;
      // A colon settles that the name is a label. Without one, a mnemonic in column 1 is taken for
      // a missing indent, since defining a label instead would silently drop the instruction.
      if (i == 1 && !named_equ && is_statement_name(tokens[0]) && !is_later_directive(tokens[0])) {
        state_.error(tokens[0].column, "'" + tokens[0].text +
                                           "' in column 1 is read as a label; indent instructions and directives");
        return;
      }
    }
    const Token& name = tokens[i];
    if (name.kind == TokenKind::end) {
      define_label(label);
      return;
    }
    if (name.kind != TokenKind::identifier) {
      // The label is defined although the statement is wrong, so that uses of it elsewhere do not
      // fail as well.
      define_label(label);
      state_.error(name.column, "expected a mnemonic or directive, found '" + name.text + "'");
      return;
    }
    const std::vector<OperandSpan> operands = split_operands(std::span(tokens).subspan(i + 1));
    const Directive directive = find_directive(to_upper(name.text));
    switch (directive) {
      case Directive::equ:
        run_equ(state_, label, name, operands);
        return;
      case Directive::org:
        run_org(state_, name, operands);
        // With START ORG >F800, START becomes >F800 rather than the address before the ORG.
        define_label(label);
        return;
      case Directive::include:
        // The label must come first, since reading the file moves both the location and the
        // current line.
        define_label(label);
        run_include(file, name, operands, depth);
        return;
      case Directive::byte: case Directive::data: case Directive::bss:
        define_label(label);
        run_data(state_, directive, name, operands);
        return;
      case Directive::even:
        // The label follows the padding: at >0101 EVEN moves on to >0102, and the label gets
        // >0102.
        run_even(state_, name, operands);
        define_label(label);
        return;
      case Directive::end:
        define_label(label);
        result_.start = run_end(state_, name, operands);
        return;
      case Directive::idt: case Directive::titl: case Directive::page: case Directive::list: case Directive::unl:
        define_label(label);
        run_listing_directive(state_, directive, name, operands, result_);
        return;
      case Directive::none:
        define_label(label);
        assemble_instruction(state_, name, operands);
        return;
    }
  }

  void run_include(const SourceFile& file, const Token& name, const std::vector<OperandSpan>& operands, int depth) {
    if (operands.size() != 1 || operands[0].tokens.size() != 1 || operands[0].tokens[0].kind != TokenKind::string) {
      state_.error(name.column, to_upper(name.text) + " takes one file name in quotes, as in " +
                                    to_upper(name.text) + " \"font.asm\"");
      return;
    }
    const Token& requested = operands[0].tokens[0];
    if (depth >= MAX_INCLUDE_DEPTH) {
      state_.fatal(requested.column, "\"" + requested.text + "\": includes nested more than " +
                                         std::to_string(MAX_INCLUDE_DEPTH) + " deep");
      return;
    }
    const SourceFile* included = includes_.find(requested.text, file.name);
    if (!included) {
      // Fatal: the symbols it would define would each be reported again.
      std::string searched = "next to " + file.name;
      for (const std::string& folder : search_folders_) searched += ", " + folder;
      state_.fatal(requested.column,
                   "cannot open include file \"" + requested.text + "\" (searched " + searched + ")");
      return;
    }
    // Compares resolved paths, so a file that includes itself, directly or through others, is
    // recognised even when the path is spelled differently.
    const std::string& identity = includes_.identity(*included);
    for (const std::string& open : reading_) {
      if (open == identity) {
        state_.fatal(requested.column, "\"" + requested.text + "\" is already being read: including it again "
                                       "would never end");
        return;
      }
    }
    run_file(*included, depth + 1);
  }

  PassState& state_;
  IncludeCache& includes_;
  const std::vector<std::string>& search_folders_;
  AssemblyResult& result_;
  std::vector<std::string> reading_;  // the files being read, outermost first
  long lines_read_ = 0;
};

using SymbolValues = std::map<std::string, std::tuple<int64_t, bool, SymbolKind>>;

// Takes only value, known and kind for the comparison between passes; a change in another field of
// a symbol causes no further pass.
SymbolValues values_of(const SymbolTable& symbols) {
  SymbolValues values;
  for (const auto& [name, symbol] : symbols) values[name] = {symbol.value, symbol.known, symbol.kind};
  return values;
}

}  // namespace

// Forward references need the repetition. With X EQU Y above Y EQU 5, pass 1 leaves X unknown,
// pass 2 gives it 5, and pass 3 changes nothing and ends the loop.
AssemblyResult assemble(const SourceFile& source, const IncludeResolver& resolver,
                        const std::vector<std::string>& search_folders) {
  IncludeCache includes(resolver);
  AssemblyResult result;
  for (int pass = 1; pass <= MAX_PASSES; ++pass) {
    const SymbolValues before = values_of(result.symbols);
    PassState state(result.symbols, pass);
    // `run_end` sets this only if END is reached, so the previous pass's value must not linger.
    result.start.reset();
    Pass(state, includes, search_folders, result).run_file(source, 0);
    // Overlaps are looked for while `state` still holds the segments; the moves below take them
    // away.
    std::vector<Diagnostic> overlaps = find_overlaps(state.segments());
    state.errors().insert(state.errors().end(), overlaps.begin(), overlaps.end());
    result.segments = std::move(state.segments());
    result.listing = std::move(state.listing());
    result.errors = std::move(state.errors());
    // Stop once a pass has changed no symbol: another would repeat it.
    if (pass > 1 && values_of(result.symbols) == before) break;
  }
  return result;
}

namespace {

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

IncludeResolver file_include_resolver(std::vector<std::string> include_directories) {
  return [directories = std::move(include_directories)](const std::string& requested,
                                                        const std::string& including_file) -> std::optional<SourceFile> {
    // An absolute `requested` replaces the folder in front of it, so it is tried as written. From
    // src/main.asm, font.asm becomes src/font.asm.
    std::vector<std::filesystem::path> candidates{std::filesystem::path(including_file).parent_path() / requested};
    for (const std::string& directory : directories) candidates.push_back(std::filesystem::path(directory) / requested);
    for (const auto& candidate : candidates) {
      std::error_code ignored;
      if (!std::filesystem::is_regular_file(candidate, ignored)) continue;
      // The name becomes the path found, so includes inside this file are looked for next to it; a
      // file that cannot be read gives way to the next candidate.
      if (std::optional<std::string> text = read_text_file(candidate)) return SourceFile{candidate.string(), *text};
    }
    return std::nullopt;
  };
}

AssemblyResult assemble_file(const std::string& path, const std::vector<std::string>& include_directories) {
  std::optional<std::string> text;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) text = read_text_file(path);
  if (!text) {
    AssemblyResult result;
    result.errors.push_back(Diagnostic{Location{path, 0, 0}, "cannot open source file"});
    return result;
  }
  return assemble(SourceFile{path, *text}, file_include_resolver(include_directories), include_directories);
}

}  // namespace vantor::tms7
