// Machines of every model fed random bytes: random ROM images, RAM and
// video memory, run for millions of cycles through the run loop and the
// speaker stream, and random values in every field a snapshot can hold.
// The machine never fails: nothing here may crash or trip the sanitizers,
// and the state the machine keeps in range stays in range.  The generator
// has a fixed seed, so every run executes the same code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "coprocessor/coprocessor.h"
#include "core/cpu.h"
#include "core/run_loop.h"
#include "machine/memory_bus.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "machine/rom_files.h"
#include "speech/speech.h"
#include "tests/support/test_host.h"
#include "video/palette.h"
#include "video/renderer.h"
#include "video/video_processor.h"

namespace vantor::test {
namespace {

using Random = std::mt19937;

uint8_t random_byte(Random& random) { return static_cast<uint8_t>(random() & 0xFF); }
int32_t random_word(Random& random) { return static_cast<int32_t>(random()); }
int32_t random_below(Random& random, int32_t limit) {
  return static_cast<int32_t>(random() % static_cast<uint32_t>(limit));
}

// A value a snapshot field might hold: any word, a small count, a 16-bit
// address, or one near either end of the 32-bit range, where sums and
// differences overflow.
int32_t field_value(Random& random) {
  constexpr int32_t MAX = INT32_MAX;
  constexpr int32_t MIN = INT32_MIN;
  switch (random_below(random, 6)) {
    case 0: return random_word(random);
    case 1: return random_below(random, 2001) - 1000;
    case 2: return random_below(random, 0x20000);
    case 3: return MAX - random_below(random, 2) * random_below(random, 2000);
    case 4: return MIN + random_below(random, 2) * random_below(random, 2000);
    default: return random_below(random, 5) - 1;  // the states of a mode field, and one beyond
  }
}

void fill(Random& random, std::span<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = random_byte(random);
}

// A fresh temporary directory for the printer file that random code may
// write through the co-processor.
class FuzzDirectory {
 public:
  explicit FuzzDirectory(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("vantor_fuzz_" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~FuzzDirectory() { std::filesystem::remove_all(path_); }
  std::string path() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

// A machine of `model` as start-up builds one, with random ROM images and
// random configuration words, then random RAM, registers and video memory.
std::unique_ptr<Machine> random_machine(TestHost& host, int32_t model, Random& random) {
  auto m = make_machine(host);
  apply_defaults(*m);
  for (int32_t slot = 0; slot < ROM_SLOT_COUNT; ++slot) {
    std::vector<uint8_t> image(static_cast<size_t>(ROM_FILES[slot].size));
    fill(random, image);
    std::string error;
    EXPECT_TRUE(install_rom_image(*m, static_cast<RomSlot>(slot), image, error)) << error;
  }
  Configuration& c = m->config;
  c.machine_model = model;
  c.memory_extension = random_below(random, 2);
  c.cramsize = random_below(random, 2);
  c.diskdrive[0] = random_below(random, 2);
  c.diskdrive[1] = random_below(random, 4) == 0 ? 1 : 0;
  c.bank_write_enable = random_below(random, 2);
  c.palette_mode = random_below(random, 2);
  build_palette(*m);
  select_model(*m);
  reset_machine(*m);
  open_speaker_stream(*m);
  open_speech_stream(*m);

  Memory& memory = m->memory;
  for (std::span<uint8_t> ram :
       {std::span<uint8_t>(memory.ram_bank0), std::span<uint8_t>(memory.ram_bank1),
        std::span<uint8_t>(memory.ram_bank4), std::span<uint8_t>(memory.ram_bank5),
        std::span<uint8_t>(memory.ram_bank6), std::span<uint8_t>(memory.ram_bank7),
        std::span<uint8_t>(memory.ram_c000), std::span<uint8_t>(memory.ram_d000),
        std::span<uint8_t>(m->cpu.registers), std::span<uint8_t>(m->video.vram)}) {
    fill(random, ram);
  }
  return m;
}

// Hands every played buffer of both streams back, as a device would.
void complete_audio(TestHost& host) {
  for (const auto& device : host.devices) device->complete_all();
}

// Runs in slices, some sample by sample through the speaker stream, and
// now and then sends the CPU somewhere new with interrupts on: random code
// soon settles into an IDLE or a tight loop.
void run_randomly(Machine& m, TestHost& host, Random& random, int32_t slices) {
  for (int32_t slice = 0; slice < slices; ++slice) {
    if (slice % 4 == 0) {
      refill_speaker_buffer(m);
      complete_audio(host);
    } else {
      run_cycles(m, 20000 + random_below(random, 60000));
    }
    if (slice % 3 == 2) {
      m.cpu.pc = static_cast<uint16_t>(random());
      m.cpu.st |= ST_I;
      m.peripheral.ports[0] = random_byte(random);
    }
  }
}

// The state the machine itself keeps in range, whatever the code did.
void expect_state_in_range(const Machine& m) {
  struct Range {
    const char* name;
    int32_t value, lowest, highest;
  };
  const MachineClock& clock = m.clock;
  const Range ranges[] = {
      {"scanline", clock.scanline, 0, 269},
      {"scanline_cycles", clock.scanline_cycles, 0, 419},
      {"coprocessor_cycles", clock.coprocessor_cycles, INT32_MIN, 400},
      {"blink_cycles", clock.blink_cycles, INT32_MIN, 1500000},
      {"key_queue_length", m.coprocessor.key_queue_length, 0, KEY_QUEUE_CAPACITY},
      {"border_colour", m.video.border_colour, 0, 7},
  };
  for (const Range& r : ranges) {
    EXPECT_GE(r.value, r.lowest) << r.name;
    EXPECT_LE(r.value, r.highest) << r.name;
  }
}

TEST(MachineFuzz, RandomMemoryRunsOnEveryModel) {
  FuzzDirectory directory("memory");
  for (int32_t model = 0; model <= 4; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    Random random(1000 + model);
    TestHost host;
    host.directory = directory.path();
    auto m = random_machine(host, model, random);
    run_randomly(*m, host, random, 60);
    expect_state_in_range(*m);
    EXPECT_GT(host.frames_presented, 0);
  }
}

// Every field a snapshot stores, given any 32-bit value (or any byte).
void set_snapshot_fields(Machine& m, Random& random) {
  Configuration& c = m.config;
  c.frequency = random_below(random, 8000) - 500;  // bounded: a sample runs frequency / 44 cycles
  for (int32_t* field : {&c.palette_mode, &c.bank_write_enable, &c.speech_volume, &c.tapedrive,
                         &c.memory_extension, &c.cramsize, &c.diskdrive[0], &c.diskdrive[1]}) {
    *field = field_value(random);
  }

  MachineClock& clock = m.clock;
  for (int32_t* field : {&clock.timer_running, &clock.timer_count, &clock.timer_prescale,
                         &clock.timer_reload, &clock.timer_capture, &clock.blink_cycles,
                         &clock.coprocessor_cycles, &clock.scanline_cycles, &clock.scanline}) {
    *field = field_value(random);
  }

  m.memory.page = field_value(random);
  m.cpu.sp = field_value(random);
  m.cpu.st = field_value(random);
  m.cpu.pc = static_cast<uint16_t>(random());
  fill(random, m.peripheral.ports);

  VideoProcessor& v = m.video;
  for (int32_t* field : {&v.vram_mask, &v.pointer_swap, &v.pending_reload, &v.lookahead,
                         &v.bitmap_row, &v.row_address, &v.border_colour, &v.background_colour}) {
    *field = field_value(random);
  }
  for (int32_t& r : v.video_registers) r = field_value(random);

  Coprocessor& co = m.coprocessor;
  for (int32_t* field : {&co.pending_data_bytes, &co.speech_hold, &co.last_key_code,
                         &co.link_state, &co.key_queue_length, &co.coprocessor_spare,
                         &co.idle_countdown, &co.current_command}) {
    *field = field_value(random);
  }
  for (int32_t& entry : co.key_queue_entries) entry = field_value(random);
  build_palette(m);
}

// Every port read and written once through the bus, in a random order, so
// each device handler meets the random state.
void sweep_ports(Machine& m, Random& random) {
  std::vector<uint16_t> addresses;
  for (uint16_t a = 0x0100; a < 0x0200; ++a) addresses.push_back(a);
  std::shuffle(addresses.begin(), addresses.end(), random);
  for (uint16_t a : addresses) {
    if (random_below(random, 2) == 0) {
      write_byte(m, a, random_byte(random));
    } else {
      read_byte(m, a);
    }
  }
}

// Models 0-4 and a machine_model outside them.  The fields are set again
// after the port sweep: a read of P39 resets the video processor.
TEST(MachineFuzz, RandomSnapshotFieldsRun) {
  FuzzDirectory directory("fields");
  for (int32_t round = 0; round < 60; ++round) {
    const int32_t model = round % 6 == 5 ? 5 + round : round % 6;
    SCOPED_TRACE("round " + std::to_string(round) + ", model " + std::to_string(model));
    Random random(2000 + round);
    TestHost host;
    host.directory = directory.path();
    auto m = random_machine(host, model, random);
    set_snapshot_fields(*m, random);
    sweep_ports(*m, random);
    set_snapshot_fields(*m, random);
    run_randomly(*m, host, random, 8);
    sweep_ports(*m, random);
  }
}

// The co-processor's side of the link driven straight with random command
// and data bytes, so that the printer, the speech synthesizer (random LPC
// frames at any volume) and the message paths all run, with the machine
// ticking in between.
TEST(MachineFuzz, RandomCommandsAndSpeechData) {
  FuzzDirectory directory("commands");
  for (int32_t round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Random random(4000 + round);
    TestHost host;
    host.directory = directory.path();
    auto m = random_machine(host, round % 5, random);
    m->config.speech_volume = field_value(random);
    for (int32_t step = 0; step < 3000; ++step) {
      m->peripheral.ports[48] = random_below(random, 4) == 0 ? random_byte(random)
                                                             : random_below(random, 14);
      if (m->coprocessor.pending_data_bytes != 0 || random_below(random, 3) == 0) {
        process_data_byte(*m);
      } else {
        process_command(*m);
      }
      if (random_below(random, 8) == 0) speech_write_byte(*m, random_byte(random));
      coprocessor_tick(*m);
      speech_poll(*m);
      if (step % 50 == 0) {
        run_cycles(*m, 5000);
        complete_audio(host);
      }
    }
    EXPECT_GE(m->coprocessor.key_queue_length, 0);
    EXPECT_LE(m->coprocessor.key_queue_length, KEY_QUEUE_CAPACITY);
  }
}

// Values at the top and bottom of the 32-bit range that once overflowed:
// each count or address wraps the way a 32-bit word does.
TEST(MachineFuzz, SnapshotValuesAtTheEndsOfTheRangeWrap) {
  TestHost host;
  auto m = make_machine(host);
  VideoProcessor& v = m->video;
  int32_t* r = v.video_registers;
  v.vram_mask = 0xFFFF;

  // A data byte with the co-processor's count at its lowest.
  m->coprocessor.pending_data_bytes = INT32_MIN;
  m->coprocessor.current_command = 6;
  process_data_byte(*m);
  EXPECT_EQ(m->coprocessor.pending_data_bytes, INT32_MAX);

  // A data-port write through an accumulator at the top.
  r[ACMPXY] = INT32_MAX;
  video_data_write(*m, 0xAB);
  EXPECT_EQ(v.vram[0xFFFF], 0xAB);
  EXPECT_EQ(r[ACMPXY], 0);

  // A first read after BAMP was loaded, BAMP at the bottom: the byte before it.
  r[BAMP] = INT32_MIN;
  r[BAMTF] = 5;
  v.pending_reload = 2;
  v.lookahead = 0;
  v.vram[0xFFFF] = 0xCD;
  EXPECT_EQ(video_data_read(*m), 0xCD);
  EXPECT_EQ(r[ACMP], 0);

  // A character set base near the top: glyph line 0 of code 1 lies at
  // base + 9 x 128 + 1, taken modulo 65,536.
  build_palette(*m);
  r[CM3] = 0x40;  // videotex
  r[BAPA] = 0x1000;
  r[BAGC0] = INT32_MAX - 100;
  const uint32_t glyph = (static_cast<uint32_t>(INT32_MAX - 100) + 9 * 128 + 1) & 0xFFFF;
  v.vram[glyph] = 0xF0;
  v.vram[0x1000 + 80] = 0xE0;  // row 1, cell 1: white, set 0
  v.vram[0x1000 + 81] = 0x01;  // code 1
  for (int32_t n = 0; n <= 20; ++n) render_scanline(*m, n);
  const uint8_t* cell_1 = m->frame.pixels + 20 * FRAME_STRIDE + 48;
  EXPECT_EQ(0, std::memcmp(cell_1, m->palette.entries[7], 3));       // pattern bit 7: white
  EXPECT_EQ(0, std::memcmp(cell_1 + 45, m->palette.entries[0], 3));  // bit 0: background

  // A mapping line whose row address passes the top of the range.
  r[CM3] = 0x80;  // mapping, with a descriptor after each line
  v.bitmap_row = 1;
  v.row_address = INT32_MAX - 10;
  render_scanline(*m, 11);
  EXPECT_EQ(v.row_address, INT32_MIN + 111);  // 120 bytes and the descriptor further on
}

// The machine state a run can change, as bytes to compare.
std::vector<uint8_t> state_bytes(const Machine& m) {
  std::vector<uint8_t> bytes;
  const auto add = [&bytes](const auto& field) {
    const auto* first = reinterpret_cast<const uint8_t*>(&field);
    bytes.insert(bytes.end(), first, first + sizeof field);
  };
  add(m.cpu.pc), add(m.cpu.sp), add(m.cpu.st), add(m.cpu.registers);
  add(m.clock.timer_running), add(m.clock.timer_count), add(m.clock.timer_capture);
  add(m.clock.blink_cycles), add(m.clock.coprocessor_cycles);
  add(m.clock.scanline_cycles), add(m.clock.scanline);
  add(m.memory.ram_bank0), add(m.memory.ram_bank1), add(m.memory.ram_bank4);
  add(m.memory.ram_bank5), add(m.memory.ram_bank6), add(m.memory.ram_bank7);
  add(m.memory.ram_c000), add(m.memory.ram_d000), add(m.memory.page);
  add(m.peripheral.ports), add(m.video.vram), add(m.video.video_registers);
  add(m.video.row_address), add(m.video.bitmap_row), add(m.video.border_colour);
  add(m.video.background_colour), add(m.video.blink_phase), add(m.frame.pixels);
  const Coprocessor& c = m.coprocessor;
  add(c.pending_data_bytes), add(c.speech_hold), add(c.last_key_code), add(c.link_state);
  add(c.key_queue_length), add(c.idle_countdown), add(c.current_command);
  add(c.key_queue_entries), add(m.speaker.cycle_surplus);
  return bytes;
}

// One sample the plain way: instruction by instruction, each with its
// clock events at once, as run_sample is specified.
void sample_step_by_step(Machine& m, int32_t cycles) {
  SpeakerStream& speaker = m.speaker;
  if (speaker.cycle_surplus >= cycles) {
    speaker.cycle_surplus -= cycles;
    return;
  }
  const int32_t owed = cycles - speaker.cycle_surplus;
  int32_t total = 0;
  while (total < owed) total += run_one_instruction(m);
  speaker.cycle_surplus = total - owed;
}

// The run loop brings its clock counters up to date only when an event is
// due, over whole buffers of samples, and fetches, reads and writes through
// windows onto memory.  The same random machine run the plain way, every
// access through the bus and every instruction's events at once, must end
// in the same state and the same samples.
TEST(MachineFuzz, BufferedRunsMatchStepByStepRuns) {
  FuzzDirectory directory_a("buffered");
  FuzzDirectory directory_b("stepped");
  for (int32_t model = 0; model <= 4; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    Random random_a(5000 + model);
    Random random_b(5000 + model);
    TestHost host_a, host_b;
    host_a.directory = directory_a.path();
    host_b.directory = directory_b.path();
    auto a = random_machine(host_a, model, random_a);
    auto b = random_machine(host_b, model, random_b);
    b->bus.read_window = nullptr;
    b->bus.write_window = nullptr;
    for (int32_t slice = 0; slice < 12; ++slice) {
      std::vector<uint8_t> samples_a(SPEAKER_BUFFER_SAMPLES), samples_b;
      run_samples(*a, 55, samples_a.data(), SPEAKER_BUFFER_SAMPLES);
      for (int32_t i = 0; i < SPEAKER_BUFFER_SAMPLES; ++i) {
        sample_step_by_step(*b, 55);
        samples_b.push_back((b->peripheral.ports[6] & SPEAKER_BIT) ? SAMPLE_HIGH : SAMPLE_REST);
      }
      ASSERT_EQ(samples_a, samples_b) << "slice " << slice;
      ASSERT_TRUE(state_bytes(*a) == state_bytes(*b)) << "slice " << slice;
      complete_audio(host_a);
      complete_audio(host_b);
      const uint16_t pc = static_cast<uint16_t>(random_a());
      const uint8_t p0 = random_byte(random_a);
      for (Machine* m : {a.get(), b.get()}) {
        m->cpu.pc = pc;
        m->cpu.st |= ST_I;
        m->peripheral.ports[0] = p0;
      }
    }
    EXPECT_EQ(host_a.frames_presented, host_b.frames_presented);
  }
}

// The case a window check is in, for its failure message.
struct Mapping {
  int32_t config, page;
};
std::ostream& operator<<(std::ostream& out, const Mapping& c) {
  return out << "config " << c.config << " page " << c.page << " address ";
}

// Calls check(address, mapping) at a sample of the addresses outside the
// peripheral file, for every bank-select word and every setting of the
// configuration words the decoding reads (bank_write_enable only when
// configs reaches 32).
template <class Check>
void for_each_mapping(Machine& m, Random& random, int32_t configs, Check check) {
  for (int32_t config = 0; config < configs; ++config) {
    m.config.memory_extension = config & 1;
    m.config.cramsize = (config >> 1) & 1;
    m.config.diskdrive[0] = (config >> 2) & 1;
    m.config.diskdrive[1] = (config >> 3) & 1;
    m.config.bank_write_enable = (config >> 4) & 1;
    for (int32_t page = 0; page < 32; ++page) {
      m.memory.page = page;
      for (int32_t address = 0; address < 0x10000; address += 1 + random_below(random, 61)) {
        if (address >= 0x0100 && address < 0x0200) continue;  // ports act on an access
        check(static_cast<uint16_t>(address), Mapping{config, page});
      }
    }
  }
}

// A window lies inside the address space and clear of the ports.
template <class Window>
void expect_window_bounds(const Window& w, uint16_t a) {
  ASSERT_GE(a, w.first);
  ASSERT_LT(a - w.first, w.size);
  ASSERT_LE(w.first + w.size, 0x10000u);
  ASSERT_TRUE(w.first >= 0x0200 || w.first + w.size <= 0x0100) << "covers the ports";
}

// What the instruction fetch reads through a window must be what the bus
// reads at every address the window covers.
TEST(MachineFuzz, ReadWindowsShowWhatTheBusReads) {
  Random random(3000);
  TestHost host;
  for (int32_t model = 0; model <= 4; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    auto m = random_machine(host, model, random);
    for_each_mapping(*m, random, 16, [&](uint16_t a, const Mapping& where) {
      const ReadWindow w = m->bus.read_window(*m, a);
      if (w.size == 0) return;
      expect_window_bounds(w, a);
      // The address itself and both ends of its window.
      for (const uint32_t at : {uint32_t{a}, w.first, w.first + w.size - 1}) {
        ASSERT_EQ(w.data[at - w.first], read_byte(*m, static_cast<uint16_t>(at))) << where << at;
      }
    });
    // The peripheral file never has a window.
    EXPECT_EQ(m->bus.read_window(*m, 0x0100).size, 0u);
    EXPECT_EQ(m->bus.read_window(*m, 0x01FF).size, 0u);
  }
}

// A byte stored through a write window must land where the bus write
// lands, and the bus must read it back there.
TEST(MachineFuzz, WriteWindowsStoreWhereTheBusWrites) {
  Random random(4000);
  TestHost host;
  for (int32_t model = 0; model <= 4; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    auto m = random_machine(host, model, random);
    for_each_mapping(*m, random, 32, [&](uint16_t a, const Mapping& where) {
      const WriteWindow w = m->bus.write_window(*m, a);
      if (w.size == 0) return;
      expect_window_bounds(w, a);
      for (const uint32_t at : {uint32_t{a}, w.first, w.first + w.size - 1}) {
        const uint8_t value = random_byte(random);
        write_byte(*m, static_cast<uint16_t>(at), value);
        ASSERT_EQ(w.data[at - w.first], value) << where << at;
        w.data[at - w.first] = static_cast<uint8_t>(~value);
        ASSERT_EQ(read_byte(*m, static_cast<uint16_t>(at)), static_cast<uint8_t>(~value))
            << where << at;
      }
    });
    EXPECT_EQ(m->bus.write_window(*m, 0x0100).size, 0u);
    EXPECT_EQ(m->bus.write_window(*m, 0x01FF).size, 0u);
  }
}

}  // namespace
}  // namespace vantor::test
