/*
 * Turns a text script of key, mouse and button events into a list sorted by frame, and applies
 * single events to the machine. Reading a file leads to parsing its text, where each line is cut
 * at its comment, split into words and checked. The range checks are made while parsing, and
 * applying an event relies on them. A script with one bad line is refused as a whole.
 */
#include "host/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "coprocessor/keyboard.h"
#include "video/pointer.h"

namespace vantor {

namespace {

struct KeyName {
  const char* name;
  int32_t code;
};

// Windows virtual-key codes of the keys the machine's keyboard maps.
constexpr KeyName key_names[] = {
    {"BACK", 0x08},       {"TAB", 0x09},         {"RETURN", 0x0D},     {"SHIFT", 0x10},
    {"CONTROL", 0x11},    {"CAPITAL", 0x14},     {"SPACE", 0x20},      {"END", 0x23},
    {"HOME", 0x24},       {"LEFT", 0x25},        {"UP", 0x26},         {"RIGHT", 0x27},
    {"DOWN", 0x28},       {"DELETE", 0x2E},      {"OEM_PLUS", 0xBB},   {"OEM_COMMA", 0xBC},
    {"OEM_PERIOD", 0xBE}, {"OEM_2", 0xBF},       {"OEM_3", 0xC0},      {"OEM_4", 0xDB},
    {"OEM_5", 0xDC},      {"OEM_6", 0xDD},       {"OEM_7", 0xDE},      {"OEM_8", 0xDF},
    {"OEM_102", 0xE2},
};

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, which a plain char above 127 can be;
  // hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A whole-word number: decimal, or hexadecimal after 0x.
bool parse_number(const std::string& word, int64_t& value) {
  // A bare "0x" is too short to count as hexadecimal. It is read as decimal, stops at the x and is
  // refused.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* first = word.data() + (hex ? 2 : 0);
  const char* last = word.data() + word.size();
  if (first == last) return false;
  const auto [end, result] = std::from_chars(first, last, value, hex ? 16 : 10);
  // Both tests are needed: "12a" converts to 12 but stops before the end, and a number too large
  // for 64 bits reports an error. A minus sign is accepted, so callers check the range.
  return result == std::errc() && end == last;
}

// Tries a single letter or digit, then the key names, then a numeric code. The order matters for
// digits: "5" is the 5 key, code 53, while code 5 itself has to be written "05" or "0x5". Names
// may be in either case.
bool parse_key(const std::string& word, int32_t& code) {
  const std::string name = upper(word);
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    code = name[0];  // letters and digits are their own virtual-key codes
    return true;
  }
  for (const KeyName& key : key_names) {
    if (name == key.name) {
      code = key.code;
      return true;
    }
  }
  int64_t number = 0;
  if (parse_number(word, number) && number >= 0 && number <= 255) {
    code = static_cast<int32_t>(number);
    return true;
  }
  return false;
}

// Only these two lower-case words are accepted; value is left alone otherwise.
bool parse_down_up(const std::string& word, int32_t& value) {
  if (word == "down") {
    value = 1;
  } else if (word == "up") {
    value = 0;
  } else {
    return false;
  }
  return true;
}

// One line without its comment; returns false with a reason.
bool parse_line(const std::vector<std::string>& words, InputEvent& event, std::string& reason) {
  // words is never empty here, as the caller skips lines without words. On failure event may be
  // partly filled, and the caller drops it.
  if (!parse_number(words[0], event.frame) || event.frame < 0) {
    reason = "expected a frame number, found '" + words[0] + "'";
    return false;
  }
  // A line with only a frame number gets an empty word, which matches no kind and ends in the last
  // reason below.
  const std::string what = words.size() > 1 ? words[1] : "";
  if (what == "key") {
    event.kind = InputEvent::Kind::key;
    if (words.size() != 4) {
      reason = "expected 'FRAME key down|up KEY'";
      return false;
    }
    if (!parse_down_up(words[2], event.value)) {
      reason = "expected down or up, found '" + words[2] + "'";
      return false;
    }
    if (!parse_key(words[3], event.code)) {
      reason = "unknown key '" + words[3] + "' (a key name, or a code from 0 to 255)";
      return false;
    }
    return true;
  }
  if (what == "mouse") {
    event.kind = InputEvent::Kind::mouse;
    int64_t x = 0;
    int64_t y = 0;
    // The word count is tested first, so words[2] and words[3] exist when they are read. The upper
    // bound is what the machine's 16-bit mouse fields can hold.
    if (words.size() != 4 || !parse_number(words[2], x) || !parse_number(words[3], y) || x < 0 ||
        y < 0 || x > 0xFFFF || y > 0xFFFF) {
      reason = "expected 'FRAME mouse X Y' with X and Y from 0 to 65535";
      return false;
    }
    event.code = static_cast<int32_t>(x);
    event.value = static_cast<int32_t>(y);
    return true;
  }
  if (what == "button") {
    event.kind = InputEvent::Kind::button;
    if (words.size() != 4 || (words[2] != "1" && words[2] != "2") ||
        !parse_down_up(words[3], event.value)) {
      reason = "expected 'FRAME button 1|2 down|up'";
      return false;
    }
    event.code = words[2][0] - '0';
    return true;
  }
  reason = "expected key, mouse or button after the frame number, found '" + what + "'";
  return false;
}

}  // namespace

// Parses into a local list, so events keeps its old contents if any line is bad.
bool parse_input_script(const std::string& text, const std::string& name,
                        std::vector<InputEvent>& events, std::string& error) {
  std::vector<InputEvent> parsed;
  std::istringstream lines(text);
  std::string line;
  for (int32_t number = 1; std::getline(lines, line); ++number) {
    // Without a '#', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream split(line);
    std::vector<std::string> words;
    // Splitting on white space also drops the carriage return of a Windows line ending, which the
    // binary read leaves in.
    for (std::string word; split >> word;) words.push_back(word);
    // Blank and comment lines are skipped but still counted, so the line number in an error
    // matches the file.
    if (words.empty()) continue;
    InputEvent event;
    std::string reason;
    if (!parse_line(words, event, reason)) {
      error = name + ":" + std::to_string(number) + ": " + reason;
      return false;
    }
    parsed.push_back(event);
  }
  // The sort must be stable: a key's down and up in the same frame have to stay in file order. The
  // host walks the list once, front to back, and relies on the frame order.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  events = std::move(parsed);
  return true;
}

bool read_input_script(const std::string& path, std::vector<InputEvent>& events,
                       std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open input script '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::string text;
  char chunk[4096];
  size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, count);
  // Both are taken before fclose, after which the stream may not be used and errno may have
  // changed.
  const bool failed = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read input script '" + path + "': " + std::strerror(read_errno);
    return false;
  }
  return parse_input_script(text, path, events, error);
}

void apply_input_event(Machine& m, const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::key:
      host_key_event(m, event.code, event.value != 0);
      break;
    case InputEvent::Kind::mouse:
      // The casts lose nothing for parsed events, whose coordinates lie between 0 and 65535.
      m.shell.mouse_x = static_cast<uint16_t>(event.code);
      m.shell.mouse_y = static_cast<uint16_t>(event.value);
      break;
    case InputEvent::Kind::button:
      pointer_button(m, event.code, event.value != 0);
      break;
  }
}

}  // namespace vantor
