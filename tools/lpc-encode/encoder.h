// The whole encoding of a recording: analysis, coding, packing, and the
// machine's rendering of the result with its distance from the source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lpc-encode/cepstral_distance.h"
#include "tools/lpc-encode/frame_coder.h"
#include "tools/lpc-encode/lpc_analysis.h"
#include "tools/lpc-encode/source_pieces.h"
#include "tools/lpc-encode/spectral_distance.h"

namespace vantor::lpc {

struct EncoderSettings {
  AnalysisSettings analysis;
  CoderSettings coder;
  // Scales the source; 0 chooses: the source's peak at full scale, less as
  // far as needed for the loudest frames to want at most 3 dB more than the
  // loudest energy and for the rendering not to clip.  Loud data keeps the
  // speech well above the rounding of the machine's 8-bit output.
  double gain = 0.0;
  // Leaves out the silent frames before the first sound and after the last.
  bool trim = false;
  // Keeps every sample of the machine's rendering in the encoding.
  bool keep_rendering = true;
};

// What the encoding keeps of a frame's analysis once it is coded.
struct FrameSummary {
  bool silent = true;
  bool voiced = false;
  int period = 0;
  double rms = 0.0;
};

struct Encoding {
  double gain = 1.0;                  // the source's scale the data was made for
  std::vector<FrameSummary> frames;  // of the whole source
  int first_frame = 0;                // the source frame the codes start at
  std::vector<FrameCodes> codes;
  std::vector<uint8_t> bytes;     // packed, stop frame last
  std::vector<uint8_t> rendered;  // the machine's 8 kHz output for the bytes (when kept)
  int clipped_samples = 0;        // rendered samples at the output's limits
  Distance distance;              // between the scaled source and the rendering
  CepstralDistance recording_distance;  // between the unmodified recording and rendered
  double bits_per_second = 0.0;
};

// Encodes the source a stretch at a time (so that memory does not grow
// with its length).  False, with the error set, when it cannot be read.
bool encode(SourcePieces& pieces, const EncoderSettings& settings, Encoding& e, std::string& error);

// `source` is what is analysed (the recording with its hiss folded in, or
// the recording itself); `recording` is the unmodified recording at 8 kHz,
// which the rendering is finally measured against.
Encoding encode(const std::vector<float>& source, const std::vector<float>& recording,
                const EncoderSettings& settings);

// The rounding noise (RMS, full scale 1.0) to take out of a source whose
// samples are `sample_bits` wide (0 for floating point).  An 8-bit file is
// taken for a recording of the machine itself, whose output rounding is
// far coarser than the file's; wider files are taken as clean.
double source_rounding_rms(int sample_bits);

}  // namespace vantor::lpc
