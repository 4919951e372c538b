/*
 * Converts frame codes to the packed bit stream and back. Both directions walk a frame alike: the
 * energy decides whether anything follows, the repeat flag whether k are sent, and the pitch how
 * many. The size count follows the same layout, so a change to a field's width or order has to be
 * made in all three.
 */
#include "tools/lpc-encode/frame_packing.h"

#include "speech/speech_tables.h"

namespace vantor::lpc {

namespace {

int coded_k(const FrameCodes& codes) { return codes.pitch == 0 ? 4 : LPC_ORDER; }

class BitWriter {
 public:
  void put(int value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      // A byte is opened only when a bit is about to land in it. Energy 1 in four bits goes out as
      // 0, 0, 0, 1 and makes the first byte 0x08.
      if (position_ % 8 == 0) bytes_.push_back(0);
      if ((value >> b) & 1) bytes_.back() |= static_cast<uint8_t>(1u << (position_ % 8));
      ++position_;
    }
  }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  int position_ = 0;
};

class BitReader {
 public:
  explicit BitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool has(int bits) const { return position_ + bits <= static_cast<int>(bytes_.size()) * 8; }
  // Does no bounds check: callers ask has() for the same number of bits first.
  int get(int bits) {
    int value = 0;
    for (int b = 0; b < bits; ++b) {
      value = value * 2 + ((bytes_[position_ / 8] >> (position_ % 8)) & 1);
      ++position_;
    }
    return value;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  int position_ = 0;
};

}  // namespace

int frame_bits(const FrameCodes& codes) {
  if (codes.energy == ENERGY_SILENT || codes.energy == ENERGY_STOP) return 4;
  if (codes.repeat) return 11;
  // 11 bits of energy, repeat and pitch, plus 18 for k1-k4 or 39 for all ten; k_code_bits has to
  // add up to the same.
  return codes.pitch == 0 ? 29 : 50;
}

std::vector<uint8_t> pack_frames(const std::vector<FrameCodes>& frames) {
  BitWriter writer;
  for (const FrameCodes& codes : frames) {
    writer.put(codes.energy, 4);
    if (codes.energy == ENERGY_SILENT || codes.energy == ENERGY_STOP) continue;
    writer.put(codes.repeat, 1);
    writer.put(codes.pitch, 6);
    if (codes.repeat) continue;
    for (int i = 0; i < coded_k(codes); ++i) writer.put(codes.k[i], k_code_bits[i]);
  }
  writer.put(ENERGY_STOP, 4);
  return writer.take();
}

std::vector<FrameCodes> unpack_frames(const std::vector<uint8_t>& bytes) {
  BitReader reader(bytes);
  std::vector<FrameCodes> frames;
  FrameCodes last;  // holds the k a repeat frame keeps, as the decoder's targets do
  while (reader.has(4)) {
    FrameCodes codes;
    codes.energy = reader.get(4);
    if (codes.energy != ENERGY_SILENT && codes.energy != ENERGY_STOP) {
      if (!reader.has(7)) break;
      codes.repeat = reader.get(1);
      codes.pitch = reader.get(6);
      if (codes.repeat) {
        for (int i = 0; i < LPC_ORDER; ++i) codes.k[i] = last.k[i];
      } else {
        for (int i = 0; i < coded_k(codes); ++i) {
          // A break here would leave only the inner loop and keep the half-read frame.
          if (!reader.has(k_code_bits[i])) return frames;
          codes.k[i] = reader.get(k_code_bits[i]);
        }
        last = codes;
      }
    } else {
      last = codes;  // silence and stop clear the k
    }
    frames.push_back(codes);
    // Reading on could take four or more padding bits for a silent frame.
    if (codes.energy == ENERGY_STOP) break;
  }
  return frames;
}

}  // namespace vantor::lpc
