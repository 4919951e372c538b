// Scripted input: what a script's lines become, and what a bad line says.
#include <gtest/gtest.h>

#include "host/headless/input_script.h"

namespace vantor {
namespace {

using Kind = InputEvent::Kind;

// The lines are out of frame order on purpose: events come back sorted by frame, and lines of the
// same frame keep their script order. So the last line, "0 button 1 up", becomes the first event,
// and in frame 5 A goes down before it goes up.
TEST(InputScript, LinesBecomeEventsOrderedByFrame) {
  const std::string script =
      "# a comment line\n"
      "\n"
      "5 key down A      # trailing comment\n"
      "5 key up a\n"
      "2 key down 0x0D\n"
      "2 key down 16\n"
      "3 key down space\n"
      "3 key down OEM_102\n"
      "3 key down 7\n"
      "4 mouse 336 270\n"
      "4 button 2 down\n"
      "0 button 1 up\n";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(parse_input_script(script, "s.txt", events, error)) << error;
  struct Expected {
    int64_t frame;
    Kind kind;
    int32_t code;
    int32_t value;
  };
  // For keys and buttons, value is 1 for down and 0 for up; for the mouse, code is X and value is
  // Y. A single digit names its key, so 7 gives '7' (0x37), while 16 is read as a decimal code,
  // 0x10.
  const Expected expected[] = {
      {0, Kind::button, 1, 0},   {2, Kind::key, 0x0D, 1}, {2, Kind::key, 0x10, 1},
      {3, Kind::key, 0x20, 1},   {3, Kind::key, 0xE2, 1}, {3, Kind::key, '7', 1},
      {4, Kind::mouse, 336, 270}, {4, Kind::button, 2, 1}, {5, Kind::key, 'A', 1},
      {5, Kind::key, 'A', 0},
  };
  // A differing count must stop the test here, as the loop indexes expected by the number of
  // events.
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].frame, expected[i].frame);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].code, expected[i].code);
    EXPECT_EQ(events[i].value, expected[i].value);
  }
}

TEST(InputScript, ABadLineNamesItsPlaceAndTheReason) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"x key down A", "expected a frame number, found 'x'"},
      {"-1 key down A", "expected a frame number"},
      {"3", "expected key, mouse or button"},
      {"3 press A", "found 'press'"},
      {"3 key down", "expected 'FRAME key down|up KEY'"},
      {"3 key held A", "expected down or up, found 'held'"},
      {"3 key down F13", "unknown key 'F13'"},
      {"3 key down 256", "unknown key '256'"},
      {"3 key down 0x", "unknown key '0x'"},
      {"3 mouse 10", "expected 'FRAME mouse X Y'"},
      {"3 mouse 10 -2", "expected 'FRAME mouse X Y'"},
      {"3 mouse 70000 2", "expected 'FRAME mouse X Y'"},
      {"3 button 3 down", "expected 'FRAME button 1|2 down|up'"},
      {"3 button 1 pressed", "expected 'FRAME button 1|2 down|up'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<InputEvent> events;
    std::string error;
    const std::string script = std::string("0 key down A\n# fine so far\n") + c.line + "\n";
    EXPECT_FALSE(parse_input_script(script, "keys.txt", events, error));
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(error.rfind("keys.txt:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vantor
