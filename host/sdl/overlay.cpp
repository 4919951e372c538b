/*
 * Turns the program's states and its current message into an ARGB picture of text boxes. The
 * setters store a state and raise changed_; update drops an expired message, and redraw rebuilds
 * the whole picture and lowers the flag. Call update before redraw, or an expired message is drawn
 * again. Marks, help and message are drawn in that order, so a later box covers an earlier one
 * where they overlap.
 */
#include "host/sdl/overlay.h"

#include <algorithm>
#include <sstream>

#include "coprocessor/charset.h"
#include "host/sdl/command_line.h"

namespace vantor::desktop {
namespace {

constexpr uint32_t BOX = 0xE8000000;   // black, nearly opaque
constexpr uint32_t TEXT = 0xFFFFFF00;  // yellow
constexpr int32_t PADDING = 4;
constexpr int32_t MARGIN = 8;

// Record n of the models 1-4 set is character n + 1; 10 rows, bottom row
// first, bit 7 leftmost.
const uint8_t* glyph(char c) {
  const unsigned code = static_cast<unsigned char>(c);
  if (code < 0x20 || code > 0x7E) return nullptr;
  // The table is indexed by record after two leading bytes: 'A' (65) is record 64, at offset 2 +
  // 64 * 10 = 642.
  return charset_table_extended + 2 + (code - 1) * CHARSET_RECORD_SIZE;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines inside the text are kept as empty strings; a final line break adds no extra line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int32_t widest(const std::vector<std::string>& lines) {
  size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, line.size());
  return static_cast<int32_t>(width);
}

}  // namespace

void Overlay::show_message(const std::string& text, uint64_t now_milliseconds) {
  message_ = text;
  // A new message replaces the current one and restarts the full time, even when the text is the
  // same.
  message_until_ = now_milliseconds + MESSAGE_MILLISECONDS;
  changed_ = true;
}

void Overlay::set_help(bool shown) {
  changed_ |= help_shown_ != shown;
  help_shown_ = shown;
}

void Overlay::set_paused(bool paused) {
  changed_ |= paused_ != paused;
  paused_ = paused;
}

void Overlay::set_warp(bool warping, int32_t frames_per_second) {
  // The rate counts as a change only while warping, because the mark that shows it is hidden
  // otherwise.
  changed_ |= warping_ != warping || (warping && warp_fps_ != frames_per_second);
  warping_ = warping;
  warp_fps_ = frames_per_second;
}

void Overlay::set_typing(bool typing) {
  changed_ |= typing_ != typing;
  typing_ = typing;
}

bool Overlay::update(uint64_t now_milliseconds) {
  if (!message_.empty() && now_milliseconds >= message_until_) {
    message_.clear();
    changed_ = true;
  }
  // Stays true until redraw runs, so a change is not lost if drawing is put off.
  return changed_;
}

std::vector<std::string> Overlay::marks() const {
  std::vector<std::string> marks;
  if (paused_) marks.push_back("PAUSE");
  if (warping_) marks.push_back("WARP " + std::to_string(warp_fps_) + " fps");
  if (typing_) marks.push_back("TYPING");
  return marks;
}

bool Overlay::redraw() {
  if (!changed_) return false;
  changed_ = false;
  std::fill(pixels_.begin(), pixels_.end(), 0);
  // Holds unless draw_box runs below, so empty() tells whether anything is visible after this
  // redraw.
  empty_ = true;
  const std::vector<std::string> mark_lines = marks();
  if (!mark_lines.empty()) {
    // Repeats draw_box's width sum so that the right edge of the box lands MARGIN pixels from the
    // picture's edge.
    const int32_t width = widest(mark_lines) * GLYPH_WIDTH + 2 * PADDING;
    draw_box(OVERLAY_WIDTH - MARGIN - width, MARGIN, mark_lines);
  }
  if (help_shown_) {
    std::vector<std::string> lines = split_lines(PROGRAM_KEYS_HELP);
    lines.insert(lines.begin(), {"vantor: the program's keys", ""});
    const int32_t width = widest(lines) * GLYPH_WIDTH + 2 * PADDING;
    const int32_t height = static_cast<int32_t>(lines.size()) * GLYPH_HEIGHT + 2 * PADDING;
    draw_box((OVERLAY_WIDTH - width) / 2, (OVERLAY_HEIGHT - height) / 2, lines);
  }
  if (!message_.empty()) {
    // (672 - 16 - 8) / 8 = 81 characters a line. A message of 100 is cut into 81 and 19, without
    // regard to words.
    const int32_t max_characters = (OVERLAY_WIDTH - 2 * MARGIN - 2 * PADDING) / GLYPH_WIDTH;
    std::vector<std::string> lines;
    for (size_t at = 0; at < message_.size(); at += static_cast<size_t>(max_characters)) {
      lines.push_back(message_.substr(at, static_cast<size_t>(max_characters)));
    }
    const int32_t height = static_cast<int32_t>(lines.size()) * GLYPH_HEIGHT + 2 * PADDING;
    draw_box(MARGIN, OVERLAY_HEIGHT - MARGIN - height, lines);
  }
  return true;
}

void Overlay::draw_box(int32_t x, int32_t y, const std::vector<std::string>& lines) {
  empty_ = false;
  const int32_t width = widest(lines) * GLYPH_WIDTH + 2 * PADDING;
  const int32_t height = static_cast<int32_t>(lines.size()) * GLYPH_HEIGHT + 2 * PADDING;
  auto put = [this](int32_t px, int32_t py, uint32_t colour) {
    // Clips each pixel, so a box too large for the picture loses its edges instead of writing
    // outside pixels_.
    if (px < 0 || py < 0 || px >= OVERLAY_WIDTH || py >= OVERLAY_HEIGHT) return;
    pixels_[static_cast<size_t>(py) * OVERLAY_WIDTH + px] = colour;
  };
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) put(x + column, y + row, BOX);
  }
  for (size_t line = 0; line < lines.size(); ++line) {
    const int32_t top = y + PADDING + static_cast<int32_t>(line) * GLYPH_HEIGHT;
    for (size_t i = 0; i < lines[line].size(); ++i) {
      const uint8_t* rows = glyph(lines[line][i]);
      // A character without a glyph leaves its cell blank, and the ones after it keep their
      // columns.
      if (rows == nullptr) continue;
      const int32_t left = x + PADDING + static_cast<int32_t>(i) * GLYPH_WIDTH;
      for (int32_t row = 0; row < CHARSET_RECORD_SIZE; ++row) {
        const uint8_t bits = rows[CHARSET_RECORD_SIZE - 1 - row];  // stored bottom row first
        for (int32_t bit = 0; bit < 8; ++bit) {
          if ((bits & (0x80 >> bit)) == 0) continue;
          put(left + bit, top + 2 * row, TEXT);
          put(left + bit, top + 2 * row + 1, TEXT);
        }
      }
    }
  }
}

}  // namespace vantor::desktop
