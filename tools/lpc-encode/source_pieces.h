// The source an encoding is made from, read a stretch at a time, so that a
// recording of any length is encoded in the same memory: the analysed
// signal (the recording with its hiss folded in, or the recording itself)
// and the unmodified recording, both at 8 kHz.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/lpc-encode/wav_input.h"

namespace vantor::lpc {

class SourcePieces {
 public:
  virtual ~SourcePieces() = default;
  // Samples at 8 kHz.
  virtual long length() const = 0;
  // Samples [from, to) of the analysed signal and of the recording, zero
  // outside them.  False, with the error set, when the file cannot be read.
  virtual bool read(long from, long to, std::vector<float>& source, std::vector<float>& recording,
                    std::string& error) = 0;
};

// Signals held in memory.
class MemorySource : public SourcePieces {
 public:
  MemorySource(const std::vector<float>& source, const std::vector<float>& recording)
      : source_(source), recording_(recording) {}
  long length() const override { return static_cast<long>(source_.size()); }
  bool read(long from, long to, std::vector<float>& source, std::vector<float>& recording,
            std::string& error) override;

 private:
  const std::vector<float>& source_;
  const std::vector<float>& recording_;
};

// A WAV file.  A short one is read whole when opened.  A longer one is read
// a minute at a time, a second more on each side so that the resampling and
// the hiss meter have settled by the minute's first sample, into a
// temporary file of 8 kHz samples that the stretches are read from.
class WavFileSource : public SourcePieces {
 public:
  ~WavFileSource() override;
  // Opens the file; `fold` raises the analysed signal's top band to the
  // loudness of the hiss above 4 kHz.
  bool open(const std::string& path, bool fold, std::string& error);
  int sample_bits() const { return reader_.sample_bits(); }
  long length() const override { return length_; }
  bool read(long from, long to, std::vector<float>& source, std::vector<float>& recording,
            std::string& error) override;

 private:
  // The 8 kHz samples from `first` (a whole second) on, at least to `to`.
  bool load(long first, long to, std::vector<float>& source, std::vector<float>& recording, std::string& error);

  WavReader reader_;
  bool fold_ = false;
  long length_ = 0;
  bool whole_ = false;  // held in full
  std::vector<float> source_, recording_;
  std::FILE* samples_ = nullptr;  // otherwise: pairs of source and recording samples
};

}  // namespace vantor::lpc
