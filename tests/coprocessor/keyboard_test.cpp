// Host key events in, KeyQueue reports out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coprocessor/coprocessor.h"
#include "coprocessor/keyboard.h"
#include "tests/support/test_host.h"

namespace vantor::test {
namespace {

// Windows virtual-key codes.
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
constexpr int32_t VK_PAUSE = 0x13;
constexpr int32_t VK_CAPITAL = 0x14;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_A = 0x41;
constexpr int32_t VK_B = 0x42;

struct Event {
  int32_t virtual_key;
  bool down;
};

Event down(int32_t vk) { return {vk, true}; }
Event up(int32_t vk) { return {vk, false}; }

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = make_machine(host);
    coprocessor_reset(*m);
    keyboard_reset(*m);
  }

  // The codes reported, each of which must come as 257 and the code.
  std::vector<int32_t> play(const std::vector<Event>& events) {
    for (const Event& e : events) host_key_event(*m, e.virtual_key, e.down);
    std::vector<int32_t> codes;
    const Coprocessor& c = m->coprocessor;
    EXPECT_EQ(c.key_queue_length % 2, 0);
    for (int32_t i = 0; i + 1 < c.key_queue_length; i += 2) {
      EXPECT_EQ(c.key_queue_entries[i], KEY_FOLLOWS);
      codes.push_back(c.key_queue_entries[i + 1]);
    }
    return codes;
  }

  TestHost host;
  std::unique_ptr<Machine> m;
};

TEST_F(KeyboardTest, Sequences) {
  struct Case {
    std::string name;
    std::vector<Event> events;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {
      {"A alone", {down(VK_A), up(VK_A)}, {65, 4}},
      // The key-up of A finds Shift still held and looks it up again, which
      // sets the latch once more: the next letter comes out shifted.
      {"Shift+A",
       {down(VK_SHIFT), down(VK_A), up(VK_A), up(VK_SHIFT), down(VK_A)},
       {134, 97, 134, 4, 97}},
      {"latch outlives Shift", {down(VK_SHIFT), up(VK_SHIFT), down(VK_A)}, {134, 4, 97}},
      {"caps lock, then shift cancels it",
       {down(VK_CAPITAL), up(VK_CAPITAL), down(VK_A), up(VK_A), down(VK_SHIFT), up(VK_SHIFT),
        down(VK_A)},
       {135, 4, 97, 4, 134, 4, 65}},
      {"Control then A", {down(VK_CONTROL), up(VK_CONTROL), down(VK_A)}, {137, 4, 1}},
      {"Control then End: high wins",
       {down(VK_CONTROL), up(VK_CONTROL), down(VK_END), up(VK_END), down(VK_A)},
       {137, 4, 136, 4, 193}},
      {"hold A, press and release B", {down(VK_A), down(VK_B), up(VK_B)}, {65, 66, 65}},
      // B (46) is both the lowest held key and the last one looked up.
      {"hold A, press B, release A", {down(VK_A), down(VK_B), up(VK_A)}, {65, 66}},
      // The lowest held index, 46, differs from the last looked up, 24.
      {"hold B, press and release A", {down(VK_B), down(VK_A), up(VK_A)}, {66, 65, 66}},
      {"Right then Left reads as space", {down(VK_RIGHT), down(VK_LEFT)}, {129, 32}},
      {"Left then Right reads as space, release shows Left",
       {down(VK_LEFT), down(VK_RIGHT), up(VK_RIGHT)},
       {131, 32, 131}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(play(c.events), c.codes);
  }
}

TEST_F(KeyboardTest, UnmappedKeysChangeNothing) {
  host_key_event(*m, VK_A, true);
  m->coprocessor.idle_countdown = 100;
  const int32_t queued = m->coprocessor.key_queue_length;
  // Pause and Esc key-ups arrive here; so may any code, in its low 8 bits.
  for (int32_t vk : {VK_PAUSE, VK_ESCAPE, 0x100 + VK_PAUSE}) {
    host_key_event(*m, vk, false);
    host_key_event(*m, vk, true);
  }
  EXPECT_EQ(m->coprocessor.idle_countdown, 100);
  EXPECT_EQ(m->coprocessor.key_queue_length, queued);
  EXPECT_EQ(m->keyboard.keys_down[24], 1);
  // 0x141 is A again.
  host_key_event(*m, 0x100 + VK_A, false);
  EXPECT_EQ(m->keyboard.keys_down[24], 0);
}

TEST_F(KeyboardTest, AnUnchangedCodeStillReloadsTheCountdown) {
  m->coprocessor.idle_countdown = 100;
  host_key_event(*m, VK_A, false);  // nothing held, code 4 already reported
  EXPECT_EQ(m->coprocessor.key_queue_length, 0);
  EXPECT_EQ(m->coprocessor.idle_countdown, IDLE_COUNTDOWN_RELOAD);
}

TEST_F(KeyboardTest, ResetReleasesKeysButKeepsTheLastCode) {
  play({down(VK_CAPITAL), down(VK_SHIFT), down(VK_A)});
  host_key_event(*m, VK_CONTROL, true);
  keyboard_reset(*m);
  const Keyboard& k = m->keyboard;
  for (int32_t held : k.keys_down) EXPECT_EQ(held, 0);
  EXPECT_EQ(k.last_key_index, 63);
  EXPECT_EQ(k.caps_lock + k.shift_latch + k.control_latch + k.high_latch, 0);
  EXPECT_EQ(m->coprocessor.last_key_code, 137);
}

TEST(KeyTablesTest, HighColumnIsPlainPlus128) {
  for (int32_t i = 0; i < 64; ++i) {
    const int32_t* row = key_code_table[i];
    const bool all_equal = row[0] == row[1] && row[1] == row[2] && row[2] == row[3];
    if (!all_equal) {
      EXPECT_EQ(row[3], row[0] + 128) << "key index " << i;
    }
  }
  int32_t mapped = 0;
  for (int32_t index : host_key_table) {
    EXPECT_TRUE(index <= 61 || index == 63);
    mapped += index != 63;
  }
  EXPECT_EQ(mapped, 62);
}

}  // namespace
}  // namespace vantor::test
