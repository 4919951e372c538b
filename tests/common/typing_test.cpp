// The typing mode against the built-in demo, without a window: typed
// characters must come out of the demo's printer exactly as typed, and
// leave no Shift latch behind.
#include "host/common/typing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "coprocessor/keyboard.h"
#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "firmware/builtin_roms.h"
#include "machine/reset.h"
#include "snapshot/snapshot.h"
#include "speech/speech.h"
#include "tests/support/test_host.h"

namespace vantor {
namespace {

class TypingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtin_snapshot().empty()) GTEST_SKIP() << "a build without the built-in demo";
    directory_ = std::filesystem::temp_directory_path() /
                 ("vantor-typing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
    host_.directory = directory_.string() + "/";
    machine_ = test::make_machine(host_);
    Machine& m = *machine_;
    apply_defaults(m);
    open_speech_stream(m);
    open_speaker_stream(m);
    std::string error;
    ASSERT_TRUE(install_builtin_roms(m, error)) << error;
    const auto demo = builtin_snapshot();
    load_snapshot(m, demo.data(), demo.size());
    run(100);  // the demo is up
  }
  void TearDown() override {
    machine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  // Speaker buffers of emulated time, every buffer played at once.
  void run(int buffers) {
    for (int i = 0; i < buffers; ++i) {
      refill_speaker_buffer(*machine_);
      for (auto& device : host_.devices) device->complete_all();
    }
  }
  std::string printed() {
    std::ifstream in(directory_ / "vantor-printer.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void press_return() {
    host_key_event(*machine_, 0x0D, true);
    host_key_event(*machine_, 0x0D, false);
  }

  std::filesystem::path directory_;
  test::TestHost host_;
  std::unique_ptr<Machine> machine_;
};

TEST_F(TypingTest, TypedTextIsPrintedExactly) {
  // Small and capital letters, digits, punctuation on plain and shifted
  // columns, and a space.
  const char* const lines[] = {"hi, you. ok? a-b=c!", "ABC xyz 0123456789", "(*+/:;<>#%&)"};
  std::string expected;
  for (const char* line : lines) {
    type_text(*machine_, line);
    run(40);
    press_return();
    run(40);
    expected += std::string(line) + "\r\n";
  }
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(machine_->keyboard.shift_latch, 0);
}

TEST_F(TypingTest, CharactersTheMachineCannotTypeAreIgnored) {
  EXPECT_FALSE(type_character(*machine_, U'\u00e9'));  // é
  EXPECT_FALSE(type_character(*machine_, U'\t'));
  EXPECT_TRUE(type_character(*machine_, U'a'));
  type_text(*machine_, "\xc3\xa9t\xc3\xa9");  // "été": only the t
  run(40);
  press_return();
  run(40);
  EXPECT_EQ(printed(), "at\r\n");
}

TEST_F(TypingTest, CapsLockOnStillTypesWhatWasTyped) {
  host_key_event(*machine_, 0x14, true);  // the machine's Caps Lock
  host_key_event(*machine_, 0x14, false);
  ASSERT_EQ(machine_->keyboard.caps_lock, 1);
  type_text(*machine_, "aB");
  run(40);
  press_return();
  run(40);
  EXPECT_EQ(printed(), "aB\r\n");
}

}  // namespace
}  // namespace vantor
