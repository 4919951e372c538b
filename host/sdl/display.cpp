#include "host/sdl/display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "video/video_state.h"

namespace vantor::desktop {
namespace {

// Scale settings come from a Snapshot and may hold anything; a window is
// at least one pixel and at most this many on a side.
constexpr int64_t LARGEST_CLIENT_SIDE = 16384;

int32_t scaled_side(int64_t base, int64_t scale, int64_t rounding, int64_t divisor) {
  return static_cast<int32_t>(std::clamp((base * scale + rounding) / divisor, int64_t{1},
                                         LARGEST_CLIENT_SIDE));
}

}  // namespace

PictureRect picture_rect_for(Scaling scaling, int32_t output_width, int32_t output_height) {
  if (scaling == Scaling::stretch || output_width <= 0 || output_height <= 0) {
    return PictureRect{0, 0, output_width, output_height};
  }
  int64_t width = 0;
  int64_t height = 0;
  const int64_t whole = std::min(output_width / 672, output_height / 540);
  if (scaling == Scaling::integer && whole >= 1) {
    width = 672 * whole;
    height = 540 * whole;
  } else if (int64_t{output_width} * 540 <= int64_t{output_height} * 672) {
    width = output_width;  // bars above and below
    height = std::max<int64_t>(1, int64_t{output_width} * 540 / 672);
  } else {
    height = output_height;  // bars left and right
    width = std::max<int64_t>(1, int64_t{output_height} * 672 / 540);
  }
  return PictureRect{static_cast<int32_t>((output_width - width) / 2),
                     static_cast<int32_t>((output_height - height) / 2),
                     static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void client_size_for_scale(int32_t window_scale_x, int32_t window_scale_y, int32_t& width,
                           int32_t& height) {
  width = scaled_side(FRAME_WIDTH, window_scale_x, 50, 100);
  height = scaled_side(FRAME_HEIGHT, window_scale_y, 25, 50);
}

Display::~Display() {
  if (overlay_texture_ != nullptr) SDL_DestroyTexture(overlay_texture_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

bool Display::create(std::string& failed_step) {
  // No vsync: presenting runs inside the emulation's tick and must not wait
  // for the screen.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    failed_step = "SDL_CreateRenderer";
    return false;
  }
  if (!create_texture()) {
    failed_step = "SDL_CreateTexture";
    return false;
  }
  return true;
}

bool Display::create_texture() {
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                               FRAME_WIDTH, FRAME_HEIGHT);
  return texture_ != nullptr;
}

// A lost display gets a new texture, and a new renderer when a texture
// alone cannot be had.
bool Display::recreate() {
  if (overlay_texture_ != nullptr) SDL_DestroyTexture(overlay_texture_);
  overlay_texture_ = nullptr;
  overlay_dirty_ = true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_ != nullptr && create_texture()) return true;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return renderer_ != nullptr && create_texture();
}

bool Display::present(const uint8_t* bgr_pixels, int32_t& target_width,
                      int32_t& target_height) {
  if (lost_ || renderer_ == nullptr || texture_ == nullptr) {
    lost_ = !recreate();
    damaged_ = true;
    return false;
  }
  // The target is the picture's rectangle in the whole output: the client
  // area, or in full screen the window that covers the screen.
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    lost_ = true;
    return false;
  }
  const PictureRect picture = picture_rect_for(scaling_, width, height);
  target_width = picture.width;
  target_height = picture.height;
  const size_t frame_bytes = static_cast<size_t>(FRAME_HEIGHT) * FRAME_STRIDE;
  if (!damaged_ && !overlay_dirty_ && width == shown_width_ && height == shown_height_ &&
      std::memcmp(shown_.data(), bgr_pixels, frame_bytes) == 0) {
    return true;
  }
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (SDL_UpdateTexture(texture_, nullptr, bgr_pixels, FRAME_STRIDE) != 0 ||
      SDL_RenderClear(renderer_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, &target) != 0 ||
      !draw_overlay(target)) {
    lost_ = true;
    return false;
  }
  SDL_RenderPresent(renderer_);
  shown_.assign(bgr_pixels, bgr_pixels + frame_bytes);
  shown_width_ = width;
  shown_height_ = height;
  damaged_ = false;
  return true;
}

bool Display::draw_overlay(const SDL_Rect& target) {
  if (overlay_ == nullptr || overlay_->empty()) {
    overlay_dirty_ = false;
    return true;
  }
  if (overlay_texture_ == nullptr) {
    overlay_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, OVERLAY_WIDTH,
                                         OVERLAY_HEIGHT);
    if (overlay_texture_ == nullptr) return false;
    SDL_SetTextureBlendMode(overlay_texture_, SDL_BLENDMODE_BLEND);
    overlay_dirty_ = true;
  }
  if (overlay_dirty_ &&
      SDL_UpdateTexture(overlay_texture_, nullptr, overlay_->pixels(), OVERLAY_WIDTH * 4) != 0) {
    return false;
  }
  overlay_dirty_ = false;
  return SDL_RenderCopy(renderer_, overlay_texture_, nullptr, &target) == 0;
}

void Display::size_window(int32_t window_scale_x, int32_t window_scale_y) {
  int32_t width = 0;
  int32_t height = 0;
  client_size_for_scale(window_scale_x, window_scale_y, width, height);
  // In full screen this sets the size the window returns to.
  SDL_SetWindowSize(window_, width, height);
}

void Display::toggle_fullscreen() {
  // Desktop full screen keeps the screen's mode and covers it with the
  // window; leaving it gives the window back its size and place.
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Display::window_to_pixels(int32_t& x, int32_t& y) const {
  int window_width = 0;
  int window_height = 0;
  int pixel_width = 0;
  int pixel_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &pixel_width, &pixel_height) != 0 ||
      window_width <= 0 || window_height <= 0) {
    return;
  }
  if (pixel_width != window_width || pixel_height != window_height) {
    x = static_cast<int32_t>(int64_t{x} * pixel_width / window_width);
    y = static_cast<int32_t>(int64_t{y} * pixel_height / window_height);
  }
  const PictureRect picture = picture_rect_for(scaling_, pixel_width, pixel_height);
  x = std::clamp(x - picture.x, 0, std::max(0, picture.width - 1));
  y = std::clamp(y - picture.y, 0, std::max(0, picture.height - 1));
}

}  // namespace vantor::desktop
