// The window's presentation objects: an SDL renderer and a 672 x 270
// streaming texture in the FrameBuffer's own byte order (blue, green, red),
// stretched over the picture's rectangle in the client area (or the whole
// screen in full screen), with the program's overlay laid over it.
#pragma once

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/command_line.h"
#include "host/sdl/overlay.h"

namespace vantor::desktop {

struct PictureRect {
  int32_t x, y, width, height;
};

// Where the picture goes in an output of this size: all of it (stretch),
// the largest 672:540 rectangle, centred (aspect), or the largest whole
// multiple of 672 x 540, centred (integer; as aspect when not even one
// fits).
PictureRect picture_rect_for(Scaling scaling, int32_t output_width, int32_t output_height);

class Display {
 public:
  Display(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling) {}
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Creates the renderer and the texture.  On failure failed_step names the
  // SDL call that failed.
  bool create(std::string& failed_step);

  // Stretches the frame over the target rectangle and stores its size.  A
  // display that was lost is recreated instead and the frame skipped; the
  // target size then stays as it was.  Returns whether the frame was shown.
  bool present(const uint8_t* bgr_pixels, int32_t& target_width, int32_t& target_height);

  // The overlay drawn over every frame from now on (null: none).  Call
  // overlay_changed when its picture has been drawn again.
  void set_overlay(const Overlay* overlay) { overlay_ = overlay; }
  void overlay_changed() { overlay_dirty_ = true; }

  // The renderer reported that its device or its targets were reset.
  void mark_lost() { lost_ = true; }

  // Something happened to the window (exposed, resized, shown): the next
  // frame is drawn even if the picture has not changed.
  void mark_damaged() { damaged_ = true; }

  // Client size from the two scale settings, in percent.
  void size_window(int32_t window_scale_x, int32_t window_scale_y);

  void toggle_fullscreen();

  // Converts a position in window coordinates to pixels of the picture,
  // from its top left corner, the unit target_width and target_height are
  // in; a position beside the picture lands on its nearest edge.
  void window_to_pixels(int32_t& x, int32_t& y) const;

 private:
  bool create_texture();
  bool recreate();
  bool draw_overlay(const SDL_Rect& target);

  SDL_Window* window_;
  Scaling scaling_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* overlay_texture_ = nullptr;
  const Overlay* overlay_ = nullptr;
  bool overlay_dirty_ = true;
  bool fullscreen_ = false;
  bool lost_ = false;
  bool damaged_ = true;
  // The picture on the screen.  The same picture again, on an unchanged
  // window, is not drawn again: a paused machine presents its frame some
  // forty times a second, and a still picture is common while running.
  std::vector<uint8_t> shown_;
  int shown_width_ = 0;
  int shown_height_ = 0;
};

// The client size for the two scale settings: (672 x sx + 50) / 100 by
// (270 x sy + 25) / 50, the nearest whole pixels to 672 x 540 scaled,
// kept within what a window can be.
void client_size_for_scale(int32_t window_scale_x, int32_t window_scale_y, int32_t& width,
                           int32_t& height);

}  // namespace vantor::desktop
