// The window's presentation objects: an SDL renderer and a 672 x 270
// streaming texture in the FrameBuffer's own byte order (blue, green, red),
// stretched over the whole client area, or the whole screen in full screen.
#pragma once

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::desktop {

class Display {
 public:
  explicit Display(SDL_Window* window) : window_(window) {}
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

  // The renderer reported that its device or its targets were reset.
  void mark_lost() { lost_ = true; }

  // Something happened to the window (exposed, resized, shown): the next
  // frame is drawn even if the picture has not changed.
  void mark_damaged() { damaged_ = true; }

  // Client size from the two scale settings, in percent.
  void size_window(int32_t window_scale_x, int32_t window_scale_y);

  void toggle_fullscreen();

  // Converts a position in window coordinates to rendered pixels, the unit
  // target_width and target_height are in.
  void window_to_pixels(int32_t& x, int32_t& y) const;

 private:
  bool create_texture();
  bool recreate();

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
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
