// The co-processor link driven from the CPU's side, as firmware drives it:
// bytes go out through P48 and port B bit 0, come back through P48 with
// port A bit 0 and INT1, and are acknowledged on port B bit 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coprocessor/charset.h"
#include "coprocessor/coprocessor.h"
#include "coprocessor/keyboard.h"
#include "tests/coprocessor/temp_dir.h"
#include "tests/support/test_host.h"

namespace vantor::test {
namespace {

constexpr uint8_t INT1 = 0x02;
constexpr uint8_t ANSWER = 0x01;
constexpr uint8_t STROBE = 0x01;
constexpr uint8_t ACK = 0x02;

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = make_machine(host);
    m->shell.start_directory = dir.directory();
    coprocessor_reset(*m);
    keyboard_reset(*m);
  }

  uint8_t& port(int n) { return m->peripheral.ports[n]; }
  bool answer() { return port(4) & ANSWER; }
  bool int1() { return port(0) & INT1; }

  // The CPU hands a byte over and waits for it to be taken, as its link
  // driver does: byte in P48, strobe up, answer and INT1, strobe down,
  // answer down.
  void cpu_sends(uint8_t byte) {
    ASSERT_EQ(m->coprocessor.link_state, 0) << "link busy before sending " << int(byte);
    port(48) = byte;
    port(0) &= ~INT1;
    port(6) |= STROBE;
    coprocessor_tick(*m);
    ASSERT_TRUE(answer()) << "byte " << int(byte) << " not answered";
    ASSERT_TRUE(int1()) << "byte " << int(byte) << " raised no INT1";
    ASSERT_EQ(m->coprocessor.link_state, 2);
    port(6) &= ~STROBE;
    coprocessor_tick(*m);
    ASSERT_FALSE(answer());
    ASSERT_EQ(m->coprocessor.link_state, 0);
  }

  // One idle tick; if it hands a byte over, the CPU takes it from P48 and
  // acknowledges.  Returns -1 when nothing came.
  int cpu_receives() {
    port(0) &= ~INT1;
    coprocessor_tick(*m);
    if (!int1()) return -1;
    EXPECT_FALSE(answer()) << "answer line up while a byte is handed over";
    EXPECT_EQ(m->coprocessor.link_state, 1);
    const int byte = port(48);
    // Until the acknowledge, the co-processor holds the byte.
    coprocessor_tick(*m);
    EXPECT_EQ(m->coprocessor.link_state, 1);
    EXPECT_EQ(port(48), byte);
    port(6) |= ACK;
    coprocessor_tick(*m);
    EXPECT_TRUE(answer());
    EXPECT_EQ(m->coprocessor.link_state, 0);
    port(6) &= ~ACK;
    return byte;
  }

  std::vector<int> cpu_receives_all() {
    std::vector<int> bytes;
    for (int byte = cpu_receives(); byte >= 0; byte = cpu_receives()) bytes.push_back(byte);
    return bytes;
  }

  std::vector<std::string> message_texts() {
    std::vector<std::string> texts;
    for (const Message& message : host.messages) {
      EXPECT_EQ(message.caption, "TMS704x");
      EXPECT_FALSE(message.owned_by_window);
      texts.push_back(message.text);
    }
    return texts;
  }

  TestHost host;
  TempDir dir;
  std::unique_ptr<Machine> m;
};

using Bytes = std::vector<int>;

TEST_F(LinkTest, CommandsThatReply) {
  struct Case {
    int command;
    Bytes reply;
  };
  const Case cases[] = {
      {0, {8}},       // reset done
      {2, {1, 4}},    // the last key code, 4 after a reset
      {3, {1, 255}},
      {4, {9}},
      {1, {}},        // speech reset: no reply
      {8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    cpu_sends(static_cast<uint8_t>(c.command));
    EXPECT_EQ(cpu_receives_all(), c.reply);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LinkTest, Command5PrintsTheNextByte) {
  cpu_sends(5);
  cpu_sends(0x41);
  EXPECT_EQ(read_file(dir.directory() + "vantor-printer.txt"), "A");
  // The byte after is a command again.
  cpu_sends(3);
  EXPECT_EQ(cpu_receives_all(), (Bytes{1, 255}));
}

TEST_F(LinkTest, DataBytesAreTakenAndIgnored) {
  // Command 6 takes five bytes; command 13 on models 1-4 announces a speech
  // transfer of 24 whose bytes go nowhere.  Each data byte is a command 3 in
  // disguise: if one were executed it would reply.
  struct Case {
    int model;
    int command;
    int data_bytes;
  };
  const Case cases[] = {{0, 6, 5}, {1, 6, 5}, {1, 13, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    m->config.machine_model = c.model;
    cpu_sends(0);
    ASSERT_EQ(cpu_receives_all(), Bytes{8});
    cpu_sends(static_cast<uint8_t>(c.command));
    for (int i = 0; i < c.data_bytes; ++i) cpu_sends(3);
    EXPECT_EQ(cpu_receives_all(), Bytes{});
    cpu_sends(3);
    EXPECT_EQ(cpu_receives_all(), (Bytes{1, 255}));
  }
}

TEST_F(LinkTest, Command11SendsTheModelsCharacterSet) {
  struct Case {
    int model;
    const uint8_t* table;
  };
  const Case cases[] = {{0, charset_table_model0}, {1, charset_table_extended},
                        {4, charset_table_extended}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    m->config.machine_model = c.model;
    cpu_sends(11);
    Bytes expected = {7};
    expected.insert(expected.end(), c.table, c.table + CHARSET_TABLE_SIZE);
    const Bytes received = cpu_receives_all();
    ASSERT_EQ(received.size(), 1283u);
    EXPECT_EQ(received, expected);
  }
  // On model 0: the header, then a blank record 0.
  m->config.machine_model = 0;
  cpu_sends(11);
  const Bytes received = cpu_receives_all();
  EXPECT_EQ(Bytes(received.begin(), received.begin() + 13),
            (Bytes{7, 4, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LinkTest, UnknownCommandsShowTheirMessageResetAndReport) {
  cpu_sends(200);
  EXPECT_EQ(message_texts(), std::vector<std::string>{"fonction 200 non prevue"});
  EXPECT_EQ(m->coprocessor.message_shown, 0);  // the reset cleared it
  EXPECT_EQ(cpu_receives_all(), Bytes{8});
  // The reset cleared the flag, so the next one shows again.
  cpu_sends(24);
  EXPECT_EQ(message_texts(),
            (std::vector<std::string>{"fonction 200 non prevue", "fonction 24 non prevue"}));
  EXPECT_EQ(cpu_receives_all(), Bytes{8});
}

TEST_F(LinkTest, FunctionMessagesShowOnceBetweenResets) {
  struct Case {
    int model;
    Bytes commands;
    std::vector<std::string> texts;
    Bytes reply;
  };
  const Case cases[] = {
      {1, {15, 14}, {"fonction 15"}, {}},
      {1, {7, 12, 23}, {"fonction 7"}, {}},
      {1, {12}, {"fonction 12"}, {}},
      {1, {13}, {"fonction 13"}, {}},
      // A function message blocks the unknown command's message and its reset.
      {1, {16, 99}, {"fonction 16"}, {}},
      // On model 0, 7 and 12 reset (12's reset empties the queue of 7's
      // reply before pushing its own); 13 does nothing.
      {0, {7, 12, 13}, {}, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands[0]);
    m->config.machine_model = c.model;
    coprocessor_reset(*m);
    host.messages.clear();
    for (int command : c.commands) cpu_sends(static_cast<uint8_t>(command));
    EXPECT_EQ(message_texts(), c.texts);
    EXPECT_EQ(cpu_receives_all(), c.reply);
  }
}

TEST_F(LinkTest, ABytePutInWhileTheCpuOwesAnAcknowledgeWaits) {
  key_queue_push(*m, KEY_FOLLOWS);
  port(0) &= ~INT1;
  coprocessor_tick(*m);
  ASSERT_EQ(m->coprocessor.link_state, 1);
  ASSERT_EQ(port(48), 1);

  // The CPU writes command 3 without acknowledging: nothing happens.
  port(48) = 3;
  port(6) |= STROBE;
  for (int i = 0; i < 10; ++i) coprocessor_tick(*m);
  EXPECT_EQ(m->coprocessor.link_state, 1);
  EXPECT_EQ(m->coprocessor.key_queue_length, 0);

  // The acknowledge frees the link; the next tick takes the command.
  port(6) |= ACK;
  coprocessor_tick(*m);
  EXPECT_EQ(m->coprocessor.link_state, 0);
  port(6) &= ~ACK;
  coprocessor_tick(*m);
  EXPECT_EQ(m->coprocessor.link_state, 2);
  EXPECT_EQ(m->coprocessor.current_command, 3);
}

TEST_F(LinkTest, AHeldStrobeKeepsTheLinkWaiting) {
  port(48) = 3;
  port(6) |= STROBE;
  coprocessor_tick(*m);
  ASSERT_EQ(m->coprocessor.link_state, 2);
  // The reply waits, and the byte in P48 is not taken a second time.
  for (int i = 0; i < 10; ++i) coprocessor_tick(*m);
  EXPECT_EQ(m->coprocessor.link_state, 2);
  EXPECT_EQ(m->coprocessor.key_queue_length, 2);
  port(6) &= ~STROBE;
  coprocessor_tick(*m);
  EXPECT_EQ(cpu_receives_all(), (Bytes{1, 255}));
}

TEST_F(LinkTest, SpeechLowHoldsAllOutputUntilSpeechDataComes) {
  struct Case {
    int command;
    int data_bytes;
  };
  const Case cases[] = {{9, 24}, {10, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    key_queue_push(*m, SPEECH_LOW);
    host_key_event(*m, 0x41, true);  // A: 257, 65
    ASSERT_EQ(cpu_receives(), 3);
    EXPECT_EQ(cpu_receives_all(), Bytes{});

    // Commands still run; their replies wait behind the key.
    cpu_sends(3);
    EXPECT_EQ(cpu_receives_all(), Bytes{});
    EXPECT_EQ(m->coprocessor.key_queue_length, 4);

    // Speech data frees the link once its bytes have come.
    cpu_sends(static_cast<uint8_t>(c.command));
    // Bytes of 0xFF decode as stop frames only, so the synthesizer asks
    // for nothing more and the test sees only the link's own behaviour.
    for (int i = 0; i < c.data_bytes; ++i) {
      EXPECT_EQ(cpu_receives(), -1);
      cpu_sends(0xFF);
    }
    EXPECT_EQ(cpu_receives_all(), (Bytes{1, 65, 1, 255}));
    host_key_event(*m, 0x41, false);
    EXPECT_EQ(cpu_receives_all(), (Bytes{1, 4}));
  }
}

TEST_F(LinkTest, InactivityTimeoutFiresOnce) {
  m->cpu.registers[2] = 0xFF;
  m->cpu.registers[35] = 0;
  m->video.video_registers[CM3] = 0x1A5;
  for (int i = 1; i < IDLE_COUNTDOWN_RELOAD; ++i) coprocessor_tick(*m);
  EXPECT_EQ(m->cpu.registers[2], 0xFF);
  EXPECT_EQ(m->coprocessor.link_state, 0);

  // The last tick clears R2 bit 6, saves CM3 and sends 11 straight away.
  EXPECT_EQ(cpu_receives(), 11);
  EXPECT_EQ(m->cpu.registers[2], 0xBF);
  EXPECT_EQ(m->cpu.registers[35], 0xA5);
  EXPECT_EQ(m->coprocessor.idle_countdown, -1);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(cpu_receives(), -1);
  EXPECT_EQ(m->coprocessor.idle_countdown, -1);

  // A key report starts the full count again.
  host_key_event(*m, 0x41, true);
  EXPECT_EQ(m->coprocessor.idle_countdown, IDLE_COUNTDOWN_RELOAD);
}

TEST_F(LinkTest, ResetLeavesCommandSpareAndEntries) {
  cpu_sends(3);
  m->coprocessor.coprocessor_spare = 77;
  m->coprocessor.speech_hold = 1;
  m->coprocessor.idle_countdown = 5;
  port(4) = 0xFF;
  coprocessor_reset(*m);
  const Coprocessor& c = m->coprocessor;
  EXPECT_EQ(c.key_queue_length, 0);
  EXPECT_EQ(c.speech_hold, 0);
  EXPECT_EQ(c.idle_countdown, IDLE_COUNTDOWN_RELOAD);
  EXPECT_EQ(port(4), 0xFE);
  EXPECT_EQ(c.current_command, 3);
  EXPECT_EQ(c.coprocessor_spare, 77);
  EXPECT_EQ(c.key_queue_entries[0], KEY_FOLLOWS);
  EXPECT_EQ(c.key_queue_entries[1], 255);
}

TEST(KeyQueueTest, AFullQueueDropsAndPopsInOrder) {
  TestHost host;
  auto m = make_machine(host);
  for (int i = 0; i < KEY_QUEUE_CAPACITY + 5; ++i) key_queue_push(*m, i);
  EXPECT_EQ(m->coprocessor.key_queue_length, KEY_QUEUE_CAPACITY);
  EXPECT_EQ(key_queue_pop(*m), 0);
  EXPECT_EQ(key_queue_pop(*m), 1);
  EXPECT_EQ(m->coprocessor.key_queue_length, KEY_QUEUE_CAPACITY - 2);
  EXPECT_EQ(m->coprocessor.key_queue_entries[KEY_QUEUE_CAPACITY - 3], KEY_QUEUE_CAPACITY - 1);
  key_queue_push(*m, -7);
  EXPECT_EQ(m->coprocessor.key_queue_entries[KEY_QUEUE_CAPACITY - 2], -7);

  // A length beyond the entries, as a damaged snapshot could restore it,
  // is held to the queue's size.
  m->coprocessor.key_queue_length = 5000;
  EXPECT_EQ(key_queue_pop(*m), 2);
  EXPECT_EQ(m->coprocessor.key_queue_length, KEY_QUEUE_CAPACITY - 1);
}

}  // namespace
}  // namespace vantor::test
