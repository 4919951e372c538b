// What the program shows over the machine's picture: a help box, marks
// for the pause, warp and typing states, and a short message after each
// program key.  It is drawn by the host into a picture of its own, 672 x
// 540 pixels of ARGB (transparent where nothing is drawn) that is laid over
// the presented frame; the FrameBuffer is never touched.  The letters are
// the machine's own character set, each pixel row shown twice as the
// frame's lines are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::desktop {

constexpr int32_t OVERLAY_WIDTH = 672;
constexpr int32_t OVERLAY_HEIGHT = 540;
constexpr uint64_t MESSAGE_MILLISECONDS = 3000;

class Overlay {
 public:
  Overlay() : pixels_(static_cast<size_t>(OVERLAY_WIDTH) * OVERLAY_HEIGHT, 0) {}

  // A message in the lower left corner for three seconds.
  void show_message(const std::string& text, uint64_t now_milliseconds);
  void set_help(bool shown);
  bool help_shown() const { return help_shown_; }
  void set_paused(bool paused);
  // While warping, the mark shows the emulated frames per second.
  void set_warp(bool warping, int32_t frames_per_second);
  void set_typing(bool typing);

  // Lets a message expire.  True when the picture must be drawn again.
  bool update(uint64_t now_milliseconds);
  // Draws the picture again if it changed; true when it did.
  bool redraw();
  bool empty() const { return empty_; }
  const uint32_t* pixels() const { return pixels_.data(); }
  const std::string& message() const { return message_; }

 private:
  void draw_box(int32_t x, int32_t y, const std::vector<std::string>& lines);
  std::vector<std::string> marks() const;

  std::vector<uint32_t> pixels_;
  bool changed_ = true;
  bool empty_ = true;
  bool help_shown_ = false;
  bool paused_ = false;
  bool warping_ = false;
  int32_t warp_fps_ = 0;
  bool typing_ = false;
  std::string message_;
  uint64_t message_until_ = 0;
};

// Text width and height in overlay pixels: 8 by 20 a character.
constexpr int32_t GLYPH_WIDTH = 8;
constexpr int32_t GLYPH_HEIGHT = 20;

}  // namespace vantor::desktop
