/*
 * Builds, at compile time, the table that maps each stretch of a machine-state image to a field of
 * Machine. An entry holds two accessor functions and a size but no offset: a field's place in the
 * file is the sum of the sizes before it, so the order of the entries is the file format. The
 * accessors are template instantiations, one pair per field, and a static_assert ties the sum of
 * all sizes to SNAPSHOT_SIZE.
 */
#include "snapshot/snapshot_table.h"

#include <bit>
#include <type_traits>
#include <utility>

#include "snapshot/snapshot.h"

namespace vantor {

// Every field is copied byte for byte; the file's words are little-endian.
static_assert(std::endian::native == std::endian::little,
              "snapshot fields are copied byte for byte into little-endian words");

namespace {

// Part is a member of Machine (m.cpu, m.memory ...), Field a member of it.
template <auto Part, auto Field>
uint8_t* field_bytes(Machine& m) {
  // The member pointers are template arguments, so each field gets its own function with nothing
  // to capture, and its address fits the plain function pointer in SnapshotSlot. For an array
  // field this is the address of its first byte.
  return reinterpret_cast<uint8_t*>(&((m.*Part).*Field));
}

// The const twin of field_bytes, needed because saving receives a const Machine.
template <auto Part, auto Field>
const uint8_t* stored_bytes(const Machine& m) {
  return reinterpret_cast<const uint8_t*>(&((m.*Part).*Field));
}

template <auto Part, auto Field>
constexpr size_t field_size() {
  // Nothing here is evaluated, so no Machine is built. An array field counts with its full extent,
  // and changing a field's type therefore moves every later slot in the file.
  return sizeof(std::remove_reference_t<decltype((std::declval<Machine&>().*Part).*Field)>);
}

// The whole field.
template <auto Part, auto Field>
constexpr SnapshotSlot whole() {
  return SnapshotSlot{&field_bytes<Part, Field>, &stored_bytes<Part, Field>,
                      field_size<Part, Field>()};
}

// The first `size` bytes of the field.
template <auto Part, auto Field, size_t size>
constexpr SnapshotSlot leading() {
  // A prefix longer than the field would reach into whatever follows it in the machine, so it does
  // not compile.
  static_assert(size <= field_size<Part, Field>());
  return SnapshotSlot{&field_bytes<Part, Field>, &stored_bytes<Part, Field>, size};
}

// Bytes read and dropped: the format identifier and the discarded slots.
constexpr SnapshotSlot dropped(size_t size) { return SnapshotSlot{nullptr, nullptr, size}; }

// Null accessors like a dropped slot, but with size 0 it takes no room in the file and shifts no
// offset.
constexpr SnapshotSlot empty_slot{nullptr, nullptr, 0};

using M = Machine;

// The offsets in the right-hand comments are running sums for the reader; the code does not use
// them. Inserting, removing or resizing a slot shifts every one after it.
constexpr std::array<SnapshotSlot, SNAPSHOT_SLOTS> build_slots() {
  std::array<SnapshotSlot, SNAPSHOT_SLOTS> s{};
  for (auto& slot : s) slot = empty_slot;
  // First block: format identifier, then the settings block.      offset
  s[0] = dropped(4);                                                // 0
  s[1] = dropped(12);                                               // 4
  s[2] = whole<&M::config, &Configuration::spare_setting_1>();      // 16
  s[3] = whole<&M::config, &Configuration::machine_model>();        // 20
  // check_machine_state refers to this slot, and to 21 and 22, by number.
  s[4] = whole<&M::config, &Configuration::frequency>();            // 24
  s[5] = whole<&M::config, &Configuration::palette_mode>();         // 28
  s[6] = whole<&M::config, &Configuration::window_scale_x>();       // 32
  s[7] = whole<&M::config, &Configuration::window_scale_y>();       // 36
  s[8] = whole<&M::config, &Configuration::spare_setting_2>();      // 40
  s[9] = whole<&M::config, &Configuration::bank_write_enable>();    // 44
  s[10] = whole<&M::config, &Configuration::spare_setting_3>();     // 48
  s[11] = whole<&M::config, &Configuration::speech_volume>();       // 52
  s[12] = whole<&M::config, &Configuration::spare_setting_4>();     // 56
  s[13] = whole<&M::config, &Configuration::spare_setting_5>();     // 60
  // Second block: clock, drives, CPU, ports, video, co-processor, memory.
  s[14] = whole<&M::clock, &MachineClock::timer_running>();         // 64
  s[15] = whole<&M::clock, &MachineClock::timer_count>();           // 68
  s[16] = whole<&M::clock, &MachineClock::timer_prescale>();        // 72
  s[17] = whole<&M::clock, &MachineClock::timer_reload>();          // 76
  s[18] = whole<&M::clock, &MachineClock::timer_capture>();         // 80
  s[19] = whole<&M::clock, &MachineClock::blink_cycles>();          // 84
  s[20] = whole<&M::clock, &MachineClock::coprocessor_cycles>();    // 88
  s[21] = whole<&M::clock, &MachineClock::scanline_cycles>();       // 92
  s[22] = whole<&M::clock, &MachineClock::scanline>();              // 96
  s[23] = whole<&M::memory, &Memory::page>();                       // 100
  s[24] = dropped(8);                                               // 104
  s[25] = whole<&M::config, &Configuration::tapedrive>();           // 112
  s[26] = whole<&M::config, &Configuration::spare_drive_word>();    // 116
  s[27] = whole<&M::config, &Configuration::memory_extension>();    // 120
  s[28] = whole<&M::config, &Configuration::cramsize>();            // 124
  s[29] = whole<&M::config, &Configuration::diskdrive>();           // 128
  s[30] = whole<&M::config, &Configuration::spare_drive_pair>();    // 136
  s[31] = whole<&M::cpu, &CpuState::sp>();                          // 144
  s[32] = whole<&M::cpu, &CpuState::st>();                          // 148
  s[33] = whole<&M::cpu, &CpuState::pc>();                          // 152
  // The pc slot takes 2 bytes, 152 to 153; these 6 carry the file on to offset 160, where the
  // registers start.
  s[34] = dropped(6);                                               // 154
  s[35] = whole<&M::cpu, &CpuState::registers>();                   // 160
  s[36] = whole<&M::peripheral, &PeripheralFile::ports>();          // 288
  s[37] = whole<&M::video, &VideoProcessor::vram_mask>();           // 544
  s[38] = whole<&M::video, &VideoProcessor::pointer_swap>();        // 548
  s[39] = whole<&M::video, &VideoProcessor::pending_reload>();      // 552
  s[40] = whole<&M::video, &VideoProcessor::lookahead>();           // 556
  s[41] = whole<&M::video, &VideoProcessor::bitmap_row>();          // 560
  s[42] = whole<&M::video, &VideoProcessor::row_address>();         // 564
  s[43] = whole<&M::video, &VideoProcessor::border_colour>();       // 568
  s[44] = whole<&M::video, &VideoProcessor::background_colour>();   // 572
  s[45] = whole<&M::video, &VideoProcessor::video_registers>();     // 576
  s[46] = dropped(8);                                               // 648
  s[47] = whole<&M::coprocessor, &Coprocessor::pending_data_bytes>();  // 656
  s[48] = whole<&M::coprocessor, &Coprocessor::speech_hold>();         // 660
  s[49] = whole<&M::coprocessor, &Coprocessor::last_key_code>();       // 664
  s[50] = whole<&M::coprocessor, &Coprocessor::link_state>();          // 668
  s[51] = whole<&M::coprocessor, &Coprocessor::key_queue_length>();    // 672
  s[52] = whole<&M::coprocessor, &Coprocessor::coprocessor_spare>();   // 676
  s[53] = whole<&M::coprocessor, &Coprocessor::idle_countdown>();      // 680
  s[54] = whole<&M::coprocessor, &Coprocessor::current_command>();     // 684
  // Only the first 320 KeyQueue entries are stored.
  s[55] = leading<&M::coprocessor, &Coprocessor::key_queue_entries, 320 * 4>();  // 688
  // The 320 queue entries before this take 320 * 4 = 1,280 bytes, and 688 + 1,280 = 1,968.
  s[56] = whole<&M::memory, &Memory::ram_c000>();                   // 1,968
  s[57] = whole<&M::memory, &Memory::ram_d000>();                   // 4,016
  s[58] = whole<&M::memory, &Memory::ram_bank1>();                  // 12,208
  // Memory blocks follow the file's order, not their bank numbers: bank 1 comes before bank 0, and
  // the video RAM sits between bank 0 and bank 6.
  s[59] = whole<&M::memory, &Memory::ram_bank0>();                  // 44,976
  s[60] = whole<&M::video, &VideoProcessor::vram>();                // 110,512
  s[61] = whole<&M::memory, &Memory::ram_bank6>();                  // 176,048
  // The last slot with bytes: 208,816 + 32,768 = 241,584, the whole image.
  s[62] = whole<&M::memory, &Memory::ram_bank4>();                  // 208,816
  // Slots 63-99 are empty.
  return s;
}

// Being constexpr, the table exists before any run-time initialisation and cannot change
// afterwards, so it can be read at any time without a lock.
constexpr std::array<SnapshotSlot, SNAPSHOT_SLOTS> slots = build_slots();

// Adds up all 100 slots, dropped ones included, since their bytes still occupy the file.
constexpr size_t total_size() {
  size_t total = 0;
  for (const SnapshotSlot& slot : slots) total += slot.size;
  return total;
}
// Stops the build when a field's size changes in Machine and the image length with it. Only the
// total is compared: swapping two slots of equal size still compiles, yet changes the format.
static_assert(total_size() == SNAPSHOT_SIZE);

}  // namespace

// Returns a reference to the one static table, valid for the whole run.
const std::array<SnapshotSlot, SNAPSHOT_SLOTS>& snapshot_slots() { return slots; }

}  // namespace vantor
