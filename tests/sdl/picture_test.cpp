// Where the picture lies in the window for each scaling, and the file
// names the program writes for the user.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/sdl/display.h"
#include "host/sdl/overlay.h"
#include "host/sdl/portal_file_chooser.h"
#include "host/sdl/user_files.h"

namespace vantor::desktop {
namespace {

TEST(PictureRect, EachScalingPlacesThePicture) {
  struct Case {
    Scaling scaling;
    int32_t width, height;
    PictureRect expected;
  };
  const Case cases[] = {
      {Scaling::stretch, 1000, 500, {0, 0, 1000, 500}},
      {Scaling::aspect, 672, 540, {0, 0, 672, 540}},
      {Scaling::aspect, 1072, 540, {200, 0, 672, 540}},    // bars left and right
      {Scaling::aspect, 672, 740, {0, 100, 672, 540}},     // bars above and below
      {Scaling::aspect, 1344, 2000, {0, 460, 1344, 1080}},
      {Scaling::integer, 1400, 1200, {28, 60, 1344, 1080}},
      {Scaling::integer, 1343, 1079, {335, 269, 672, 540}},  // not yet twice
      {Scaling::integer, 2016, 1620, {0, 0, 2016, 1620}},
      {Scaling::integer, 336, 540, {0, 135, 336, 270}},  // smaller than once: as aspect
  };
  for (const Case& c : cases) {
    const PictureRect got = picture_rect_for(c.scaling, c.width, c.height);
    EXPECT_EQ(got.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(got.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(got.width, c.expected.width) << c.width << "x" << c.height;
    EXPECT_EQ(got.height, c.expected.height) << c.width << "x" << c.height;
  }
}

TEST(UserFiles, NamesAndFolders) {
  EXPECT_EQ(program_name_for(""), "demo");
  EXPECT_EQ(program_name_for("/home/me/games/Space Race.snap"), "Space_Race");
  EXPECT_EQ(program_name_for("cart.v1.bin"), "cart.v1");
  EXPECT_EQ(state_file_name("demo", 3), "demo-slot3.state");
  EXPECT_EQ(thumbnail_file_name("demo", 10), "demo-slot10.png");
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(screenshot_file_name(1800000000), "vantor-20270115-080000.png");
  setenv("XDG_DATA_HOME", "/data/here", 1);
  EXPECT_EQ(states_directory(), "/data/here/vantor/states/");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: the default
  setenv("HOME", "/home/me", 1);
  EXPECT_EQ(states_directory(), "/home/me/.local/share/vantor/states/");
  setenv("XDG_PICTURES_DIR", "/pics", 1);
  EXPECT_EQ(pictures_directory(), "/pics/");
}

// The overlay draws nothing until there is something to show, and the
// pause mark sits in the upper right corner.
TEST(Overlay, PauseMarkInTheUpperRightOnly) {
  Overlay overlay;
  overlay.redraw();
  EXPECT_TRUE(overlay.empty());
  overlay.set_paused(true);
  ASSERT_TRUE(overlay.redraw());
  EXPECT_FALSE(overlay.empty());
  const uint32_t* pixels = overlay.pixels();
  EXPECT_NE(pixels[10 * OVERLAY_WIDTH + OVERLAY_WIDTH - 12], 0u);  // inside the mark's box
  EXPECT_EQ(pixels[10 * OVERLAY_WIDTH + 12], 0u);                  // upper left: nothing
  EXPECT_EQ(pixels[(OVERLAY_HEIGHT - 12) * OVERLAY_WIDTH + 12], 0u);
  EXPECT_FALSE(overlay.redraw());  // nothing changed since
  overlay.set_paused(false);
  overlay.redraw();
  EXPECT_TRUE(overlay.empty());
}

TEST(Overlay, MessagesLastThreeSeconds) {
  Overlay overlay;
  overlay.show_message("Slot 2 saved", 1000);
  overlay.redraw();
  EXPECT_FALSE(overlay.empty());
  EXPECT_FALSE(overlay.update(3999));
  EXPECT_TRUE(overlay.update(4000));
  overlay.redraw();
  EXPECT_TRUE(overlay.empty());
}

}  // namespace
}  // namespace vantor::desktop

namespace vantor::desktop {
namespace {

TEST(PortalFileChooser, FileUrisBecomePaths) {
  struct Case {
    const char* uri;
    const char* path;
  };
  const Case cases[] = {
      {"file:///home/me/game.bin", "/home/me/game.bin"},
      {"file:///home/me/Space%20Race%21.snap", "/home/me/Space Race!.snap"},
      {"file://localhost/tmp/a", "/tmp/a"},
      {"file:///tmp/50%", "/tmp/50%"},   // a lone % stays
      {"file:///tmp/a%00b", ""},         // no NUL in a path
      {"file://otherhost/tmp/a", ""},    // another machine's file
      {"https://example.org/a.bin", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(path_of_file_uri(c.uri), c.path) << c.uri;
}

}  // namespace
}  // namespace vantor::desktop
