#include "tools/lpc-encode/frame_coder.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "tools/lpc-encode/synth_tables.h"

namespace vantor::lpc {

namespace {

constexpr int ENERGY_STOP = 15;

int nearest(TableView table, double value, int first = 0) {
  int best = first;
  double best_distance = std::numeric_limits<double>::max();
  for (int i = first; i < table.count; ++i) {
    const double distance = std::fabs(table.values[i] - value);
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

// Energy in the log domain: the ear hears ratios.
int nearest_energy(double energy) {
  const TableView table = energy_table();
  if (energy <= 0.0) return 0;
  int best = 1;
  double best_distance = std::numeric_limits<double>::max();
  for (int i = 1; i < ENERGY_STOP; ++i) {  // the last entry means stop
    const double distance = std::fabs(std::log(table.values[i] / energy));
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

// RMS of the excitation the synthesizer feeds its lattice, before the
// energy scaling: the chirp repeated every `period` samples, or +-16 noise.
double excitation_rms(int period) {
  if (period <= 0) return 16.0;
  const TableView chirp = chirp_table();
  double sum = 0.0;
  for (int i = 0; i < period && i < chirp.count; ++i) sum += chirp.values[i] * chirp.values[i];
  return std::sqrt(sum / period);
}

class BitWriter {
 public:
  void put(int value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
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
  int get(int bits) {
    int value = 0;
    for (int b = 0; b < bits; ++b) {
      const int bit = (bytes_[position_ / 8] >> (position_ % 8)) & 1;
      value = value * 2 + bit;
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
  if (codes.energy == 0 || codes.energy == ENERGY_STOP) return 4;
  if (codes.repeat) return 11;
  return codes.pitch == 0 ? 29 : 50;
}

std::vector<FrameCodes> code_frames(const std::vector<FrameAnalysis>& frames,
                                    const CoderSettings& settings) {
  std::vector<FrameCodes> result;
  result.reserve(frames.size());
  const FrameCodes* previous = nullptr;
  for (const FrameAnalysis& frame : frames) {
    FrameCodes codes;
    if (frame.rms > 0.0 && (frame.voiced || frame.residual_ratio < 1.0)) {
      for (int i = 0; i < LPC_ORDER; ++i) codes.k[i] = nearest(k_table(i), frame.k[i] * 100000.0);
      if (frame.voiced) codes.pitch = nearest(pitch_table(), frame.period, 1);
      // The level that reaches the output: excitation x energy / 256 through
      // the lattice (power gain 1 / product of 1 - k^2 for the quantized k),
      // then u1 x volume / 180.  Full scale 1.0 is 128 output steps.
      double product = 1.0;
      for (int i = 0; i < (codes.pitch ? LPC_ORDER : 4); ++i) {
        const double k = k_table(i).values[codes.k[i]] / 100000.0;
        product *= 1.0 - k * k;
      }
      if (codes.pitch == 0) {
        for (int i = 4; i < LPC_ORDER; ++i) codes.k[i] = 0;
      }
      const double u1_rms = frame.rms * 128.0 * 180.0 / settings.speech_volume;
      const double period = codes.pitch ? pitch_table().values[codes.pitch] : 0;
      const double energy =
          settings.gain * 256.0 * u1_rms * std::sqrt(product) / excitation_rms(static_cast<int>(period));
      codes.energy = nearest_energy(energy);
    }
    if (codes.energy != 0 && previous != nullptr && previous->energy != 0 &&
        (previous->pitch == 0) == (codes.pitch == 0)) {
      bool close = true;
      for (int i = 0; i < 4; ++i) close = close && std::abs(codes.k[i] - previous->k[i]) <= settings.repeat_tolerance;
      if (close) {
        codes.repeat = 1;
        for (int i = 0; i < LPC_ORDER; ++i) codes.k[i] = previous->k[i];
      }
    }
    result.push_back(codes);
    // A repeat keeps the k of the last frame that carried them.
    if (codes.energy != 0 && !codes.repeat) previous = &result.back();
    if (codes.energy == 0) previous = nullptr;
  }
  return result;
}

std::vector<uint8_t> pack_frames(const std::vector<FrameCodes>& frames) {
  BitWriter writer;
  for (const FrameCodes& codes : frames) {
    writer.put(codes.energy, 4);
    if (codes.energy == 0 || codes.energy == ENERGY_STOP) continue;
    writer.put(codes.repeat, 1);
    writer.put(codes.pitch, 6);
    if (codes.repeat) continue;
    const int count = codes.pitch == 0 ? 4 : LPC_ORDER;
    for (int i = 0; i < count; ++i) writer.put(codes.k[i], K_BITS[i]);
  }
  writer.put(ENERGY_STOP, 4);
  return writer.take();
}

std::vector<FrameCodes> unpack_frames(const std::vector<uint8_t>& bytes) {
  BitReader reader(bytes);
  std::vector<FrameCodes> frames;
  FrameCodes last;
  while (reader.has(4)) {
    FrameCodes codes;
    codes.energy = reader.get(4);
    if (codes.energy != 0 && codes.energy != ENERGY_STOP) {
      if (!reader.has(7)) break;
      codes.repeat = reader.get(1);
      codes.pitch = reader.get(6);
      if (codes.repeat) {
        for (int i = 0; i < LPC_ORDER; ++i) codes.k[i] = last.k[i];
      } else {
        const int count = codes.pitch == 0 ? 4 : LPC_ORDER;
        for (int i = 0; i < count; ++i) {
          if (!reader.has(K_BITS[i])) return frames;
          codes.k[i] = reader.get(K_BITS[i]);
        }
        last = codes;
      }
    }
    frames.push_back(codes);
    if (codes.energy == ENERGY_STOP) break;
  }
  return frames;
}

}  // namespace vantor::lpc
