// The scanline memo.  A machine that keeps it and one that draws every
// scanline in full are driven through the same changes; after every frame
// their frames and every field of their video processors (the memo aside)
// must be the same.
#include "video/scanline_memo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "snapshot/snapshot.h"
#include "tests/video/busy_page.h"
#include "tests/video/vram_port.h"
#include "video/palette.h"
#include "video/renderer.h"
#include "video/video_processor.h"

namespace vantor::test {
namespace {

// Where the busy page keeps its rows: rows 0 to 8 of 82 bytes (80 and the
// descriptor), 30 mapping lines of 122, then rows 12 to 24.
constexpr int32_t TEXT_ROW = 82;
constexpr int32_t MAPPING_LINE = 122;
constexpr int32_t MAPPING_START = 9 * TEXT_ROW;
constexpr int32_t LOWER_ROWS_START = MAPPING_START + 30 * MAPPING_LINE;
constexpr int32_t PAGE_END = LOWER_ROWS_START + 13 * TEXT_ROW;

// The names of the VideoProcessor fields (all but the memo; vram only
// when asked) that differ.
std::string video_differences(const VideoProcessor& a, const VideoProcessor& b, bool with_vram) {
  std::string names;
  size_t compared = 0;
  const auto check = [&](const char* name, const auto& x, const auto& y) {
    compared += sizeof x;
    if (std::memcmp(&x, &y, sizeof x) != 0) {
      names += std::string(" ") + name;
    }
  };
  if (with_vram) {
    check("vram", a.vram, b.vram);
  } else {
    compared += sizeof a.vram;
  }
  check("vram_mask", a.vram_mask, b.vram_mask);
  check("video_registers", a.video_registers, b.video_registers);
  check("pointer_swap", a.pointer_swap, b.pointer_swap);
  check("pending_reload", a.pending_reload, b.pending_reload);
  check("lookahead", a.lookahead, b.lookahead);
  check("row_address", a.row_address, b.row_address);
  check("bitmap_row", a.bitmap_row, b.bitmap_row);
  check("border_colour", a.border_colour, b.border_colour);
  check("background_colour", a.background_colour, b.background_colour);
  check("blink_phase", a.blink_phase, b.blink_phase);
  check("double_height_row", a.double_height_row, b.double_height_row);
  check("previous_double_height", a.previous_double_height, b.previous_double_height);
  check("double_width_state", a.double_width_state, b.double_width_state);
  check("plane_blue", a.plane_blue, b.plane_blue);
  check("plane_green", a.plane_green, b.plane_green);
  check("plane_red", a.plane_red, b.plane_red);
  check("pixel_pair_source", a.pixel_pair_source, b.pixel_pair_source);
  check("pixel_pairs", a.pixel_pairs, b.pixel_pairs);
  // A field added to VideoProcessor belongs in the list above.
  const size_t before_memo = offsetof(VideoProcessor, scanline_memo);
  if (compared > before_memo || before_memo - compared >= alignof(ScanlineMemo)) {
    names += " (a field is missing from this list)";
  }
  return names;
}

// The first scanline on which two frames differ, or -1.
int32_t first_different_scanline(const FrameBuffer& a, const FrameBuffer& b) {
  for (int32_t n = 0; n < FRAME_HEIGHT; ++n) {
    if (std::memcmp(a.pixels + n * FRAME_STRIDE, b.pixels + n * FRAME_STRIDE, FRAME_STRIDE) != 0) {
      return n;
    }
  }
  return -1;
}

bool scanline_differs(const FrameBuffer& a, const FrameBuffer& b, int32_t n) {
  return std::memcmp(a.pixels + n * FRAME_STRIDE, b.pixels + n * FRAME_STRIDE, FRAME_STRIDE) != 0;
}

// Two machines showing the busy page: `memo` keeps the scanline memo,
// `plain` draws every scanline in full.
class ScanlineMemoTest : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> memo_machine = std::make_unique<Machine>();
  std::unique_ptr<Machine> plain_machine = std::make_unique<Machine>();
  Machine& memo = *memo_machine;
  Machine& plain = *plain_machine;

  void SetUp() override {
    both([](Machine& m) {
      build_palette(m);
      build_busy_page(m);
    });
    use_scanline_memo(plain, false);
  }

  void both(const std::function<void(Machine&)>& change) {
    change(memo);
    change(plain);
  }

  // `plain` draws every scanline in full, whatever happens to it.
  void keep_plain_without_memo() { use_scanline_memo(plain, false); }

  void render_frame(Machine& m) {
    for (int32_t n = 0; n < FRAME_HEIGHT; ++n) {
      render_busy_scanline(m, n);
    }
  }

  void expect_same(const std::string& context) {
    const int32_t n = first_different_scanline(memo.frame, plain.frame);
    EXPECT_EQ(n, -1) << context << ": frames differ first on scanline " << n;
    EXPECT_EQ(video_differences(memo.video, plain.video, true), "") << context;
  }

  // Video memory to be written back through the data port after the
  // frame, from address 0 on.
  std::vector<uint8_t> page_to_send;

  void send_page() {
    both([this](Machine& m) {
      set_access_address(m, 0);
      for (uint8_t b : page_to_send) video_data_write(m, b);
    });
    page_to_send.clear();
  }

  // One random change, the same for both machines, of any kind the machine
  // or a host can make: through the ports, to the blink phase, P53, the
  // palette, the mask, the renderer fields, directly (then the memo is
  // told), or wholesale.
  void random_change(std::mt19937& random) {
    const auto below = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
    const auto byte = [&] { return static_cast<uint8_t>(random()); };
    const uint8_t* vram = plain.video.vram;
    switch (below(16)) {
      case 0: {  // a control register, CM3 mostly a display mode
        const int32_t reg = CM2 + below(3);
        constexpr uint8_t MODES[] = {0xC0, 0xC0, 0xC0, 0x40, 0x80, 0x00};
        const uint8_t value = reg == CM3 && below(4) != 0 ? MODES[below(6)] : byte();
        both([&](Machine& m) { write_register_through_port(m, reg, value); });
        break;
      }
      case 1: {  // the page or a character set moved, mostly to where one is
        const int32_t reg = below(3) == 0 ? BAPA : BAGC0 + below(4);
        const int32_t places[] = {0,
                                  busy::FONT[0],
                                  busy::FONT[1],
                                  busy::FONT[2],
                                  busy::FONT[3],
                                  busy::FONT[below(4)] + 128 * below(4),
                                  below(0x10000)};
        const int32_t address = reg == BAPA && below(2) == 0 ? 0 : places[below(7)];
        both([&](Machine& m) { load_base_through_port(m, reg, address); });
        break;
      }
      case 2:
      case 3: {  // attribute bytes, half the time rewritten unchanged
        const int32_t address = below(PAGE_END);
        const uint8_t value = below(2) == 0 ? vram[address] : byte();
        both([&](Machine& m) { write_vram_through_port(m, address, value); });
        break;
      }
      case 4: {  // glyph bytes
        const int32_t address = busy::FONT[below(4)] + below(0x500);
        const uint8_t value = below(4) == 0 ? vram[address] : byte();
        both([&](Machine& m) { write_vram_through_port(m, address, value); });
        break;
      }
      case 5: {  // a row descriptor: border colour, text rows or mapping lines
        const int32_t k = below(52);
        const int32_t address = k < 9    ? k * TEXT_ROW + 80
                                : k < 39 ? MAPPING_START + (k - 9) * MAPPING_LINE + 120
                                         : LOWER_ROWS_START + (k - 39) * TEXT_ROW + 80;
        const uint8_t value = below(3) == 0   ? byte()
                              : below(2) == 0 ? busy::text_rows(below(8))
                                              : busy::mapping_lines(below(8));
        both([&](Machine& m) { write_vram_through_port(m, address, value); });
        break;
      }
      case 6: {  // a run of data-port writes from one address on
        const int32_t address =
            below(2) == 0 ? below(PAGE_END) : busy::FONT[below(4)] + below(0x500);
        std::vector<uint8_t> bytes(static_cast<size_t>(1 + below(100)));
        for (uint8_t& b : bytes) b = byte();
        both([&](Machine& m) {
          set_access_address(m, address);
          for (uint8_t b : bytes) video_data_write(m, b);
        });
        break;
      }
      case 7: {  // raw bytes into the register and data ports
        std::vector<std::pair<int32_t, uint8_t>> writes(static_cast<size_t>(1 + below(6)));
        for (auto& w : writes) w = {below(2), byte()};
        both([&](Machine& m) {
          for (const auto& [port, value] : writes) {
            if (port == 0) {
              video_register_write(m, value);
            } else {
              video_data_write(m, value);
            }
          }
        });
        break;
      }
      case 8:
      case 9:
        both([](Machine& m) { toggle_blink(m); });
        break;
      case 10:  // two-plane monochrome on or off
        both([](Machine& m) { m.peripheral.ports[53] ^= 0x80; });
        break;
      case 11: {  // the other palette
        const int32_t mode = below(2);
        both([&](Machine& m) {
          m.config.palette_mode = mode;
          build_palette(m);
        });
        break;
      }
      case 12: {  // video memory or the frame written directly, and the memo told
        const int32_t address =
            below(2) == 0 ? below(PAGE_END) : busy::FONT[below(4)] + below(0x500);
        const uint8_t value = byte();
        const int32_t pixel = below(sizeof plain.frame.pixels);
        both([&](Machine& m) {
          m.video.vram[address] = value;
          m.frame.pixels[pixel] = value;
          invalidate_scanline_memo(m);
        });
        break;
      }
      case 13: {  // a model change or a snapshot: the mask as they set it
        const int32_t masks[] = {0x7FFF, 0xFFFF, 0xFFFF, static_cast<int32_t>(random())};
        const int32_t mask = masks[below(4)];
        both([&](Machine& m) { m.video.vram_mask = mask; });
        break;
      }
      case 14: {  // renderer fields as a snapshot might leave them
        const int32_t which = below(7);
        const int32_t value = below(4) == 0 ? static_cast<int32_t>(random()) : below(4);
        both([&](Machine& m) {
          VideoProcessor& v = m.video;
          int32_t* fields[] = {&v.row_address,       &v.bitmap_row,
                               &v.border_colour,     &v.background_colour,
                               &v.double_height_row, &v.previous_double_height,
                               &v.double_width_state};
          *fields[which] = which == 0 ? value & 0xFFFF : value;
        });
        break;
      }
      default:  // wholesale: the page built again, or a video reset
        if (below(2) == 0) {
          both([](Machine& m) {
            build_busy_page(m);
            invalidate_scanline_memo(m);
          });
        } else {
          // The registers and fields come back at once, as if from a
          // snapshot: only vram, now clear, tells the frame apart.
          const VideoProcessor& v = plain.video;
          const std::vector<int32_t> registers(std::begin(v.video_registers),
                                               std::end(v.video_registers));
          const int32_t border = v.border_colour;
          const int32_t blink = v.blink_phase;
          both([&](Machine& m) {
            video_reset(m);
            std::copy(registers.begin(), registers.end(), m.video.video_registers);
            m.video.border_colour = border;
            m.video.blink_phase = blink;
          });
          keep_plain_without_memo();
          // After a frame of the cleared page, the page comes back
          // through the data port.
          page_to_send.assign(v.vram, v.vram + busy::FONT[3] + 0x800);
        }
        break;
    }
  }
};

TEST_F(ScanlineMemoTest, MemoKeepsEveryFieldAndPixelThroughRandomChanges) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    const auto change = [&] { random_change(random); };
    for (int32_t frame = 0; frame < 300; ++frame) {
      // Most frames are drawn unchanged; some change between scanlines.
      const int32_t within = random() % 3 == 0 ? static_cast<int32_t>(random() % 4) : 0;
      std::vector<int32_t> at(static_cast<size_t>(within));
      for (int32_t& n : at) n = static_cast<int32_t>(random() % FRAME_HEIGHT);
      for (int32_t n = 0; n < FRAME_HEIGHT; ++n) {
        for (int32_t c : at) {
          if (c == n) change();
        }
        both([n](Machine& m) { render_busy_scanline(m, n); });
        // Fields are compared after every scanline: the border lines at
        // the end of a frame set many of them again.
        ASSERT_EQ(video_differences(memo.video, plain.video, false), "")
            << "seed " << seed << " frame " << frame << " scanline " << n;
      }
      expect_same("seed " + std::to_string(seed) + " frame " + std::to_string(frame));
      if (HasFailure()) {
        return;
      }
      if (!page_to_send.empty()) {
        send_page();
      } else if (random() % 2 == 0) {
        change();
      }
    }
  }
}

// Each change, made to both machines after frames that left the memo
// full, must show in the next frame: on both alike, and on scanline
// must_change at least, which the memo would otherwise have kept.
TEST_F(ScanlineMemoTest, NextFrameFollowsEachChange) {
  struct Case {
    const char* name;
    std::function<void(Machine&)> change;
    int32_t must_change;  // a scanline the change reaches
    std::function<void(Machine&)> before_frames = [](Machine&) {};
  };
  const int32_t v_glyph_line_2 = busy::FONT[0] + (9 - 2) * 128 + 'V';
  const Case cases[] = {
      // Row 0 shows V in set 0; scanline 12 is glyph line 2.
      {"glyph byte under a shown line",
       [=](Machine& m) { write_vram_through_port(m, v_glyph_line_2, 0x81); }, 12},
      // Row 2's descriptor: the border below it turns from colour 1 to 6.
      {"row descriptor",
       [](Machine& m) { write_vram_through_port(m, 2 * TEXT_ROW + 80, busy::text_rows(6)); }, 45},
      // Row 1's descriptor: mapping lines from row 2 on.
      {"row descriptor to mapping lines",
       [](Machine& m) { write_vram_through_port(m, TEXT_ROW + 80, busy::mapping_lines(4)); }, 45},
      // A double-height cell in row 2: row 3 shows lower halves now, row 4
      // upper halves, with not a byte of rows 3 and 4 changed.
      {"double height across rows",
       [](Machine& m) {
         write_vram_through_port(m, 2 * TEXT_ROW,
                                 static_cast<uint8_t>(m.video.vram[2 * TEXT_ROW] | 0x01));
       },
       55},
      {"blink phase", [](Machine& m) { toggle_blink(m); }, 60},
      {"two-plane monochrome", [](Machine& m) { m.peripheral.ports[53] = 0x80; }, 35},
      {"palette",
       [](Machine& m) {
         m.config.palette_mode = 1;
         build_palette(m);
       },
       35},
      {"character set moved", [](Machine& m) { load_base_through_port(m, BAGC1, busy::FONT[3]); },
       12},
      {"page moved", [](Machine& m) { load_base_through_port(m, BAPA, 2 * TEXT_ROW); }, 25},
      {"display mode", [](Machine& m) { write_register_through_port(m, CM3, 0x40); }, 100},
      // The page read from 0x8000: with 32 KB of video memory that is the
      // page at 0; a model with 64 KB shows what lies above, nothing.
      {"model with more video memory", [](Machine& m) { m.video.vram_mask = 0xFFFF; }, 100,
       [](Machine& m) {
         m.video.vram_mask = 0x7FFF;
         load_base_through_port(m, BAPA, 0x8000);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    both([](Machine& m) {
      m.video.vram_mask = 0xFFFF;
      m.video.blink_phase = 0;
      m.peripheral.ports[53] = 0;
      m.config.palette_mode = 0;
      build_palette(m);
      invalidate_scanline_memo(m);
    });
    both(c.before_frames);
    both([this](Machine& m) {
      render_frame(m);
      render_frame(m);
    });
    const auto before = std::make_unique<FrameBuffer>(memo.frame);
    both(c.change);
    both([this](Machine& m) { render_frame(m); });
    expect_same(c.name);
    EXPECT_TRUE(scanline_differs(*before, memo.frame, c.must_change))
        << c.name << ": scanline " << c.must_change << " did not change";
  }
}

TEST_F(ScanlineMemoTest, SnapshotLoadForgetsTheMemo) {
  // The image: the busy page with one glyph line of V changed.
  auto source = std::make_unique<Machine>();
  build_palette(*source);
  build_busy_page(*source);
  source->video.vram[busy::FONT[0] + (9 - 2) * 128 + 'V'] = 0x81;
  const std::vector<uint8_t> image = save_snapshot(*source);

  both([this](Machine& m) { render_frame(m); });
  const auto before = std::make_unique<FrameBuffer>(memo.frame);
  both([&](Machine& m) { load_snapshot(m, image.data(), image.size()); });
  keep_plain_without_memo();
  both([this](Machine& m) {
    build_palette(m);
    render_frame(m);
  });
  expect_same("after the load");
  EXPECT_TRUE(scanline_differs(*before, memo.frame, 12));
}

// The memo only pays if unchanged scanlines are left alone: a mark put in
// the frame behind the renderer's back stays until the memo is told.
TEST_F(ScanlineMemoTest, UnchangedScanlinesAreNotWrittenAgainUntilTheMemoIsTold) {
  both([this](Machine& m) {
    render_frame(m);
    render_frame(m);  // the first frame starts from the border build_busy_page set
  });
  for (int32_t n = 0; n < FRAME_HEIGHT; ++n) {
    memo.frame.pixels[n * FRAME_STRIDE] ^= 0xFF;  // column 0, the border: the same every frame
  }
  both([this](Machine& m) {
    toggle_blink(m);
    render_frame(m);
  });
  for (int32_t n = 0; n < FRAME_HEIGHT; ++n) {
    ASSERT_NE(memo.frame.pixels[n * FRAME_STRIDE], plain.frame.pixels[n * FRAME_STRIDE]) << n;
  }
  invalidate_scanline_memo(memo);
  both([this](Machine& m) { render_frame(m); });
  expect_same("after the memo was told");
}

}  // namespace
}  // namespace vantor::test
