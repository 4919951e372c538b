// lpc-encode's front on any file: the WAV reader (libsndfile, the rate and
// format checks, the mix-down and resampling), and for short sources the
// hiss folding that prepares the analysis.  Its filter costs a few
// milliseconds a run at high rates, so longer sources skip it; the
// analysis after it is arithmetic on what these give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"
#include "tools/lpc-encode/encoder.h"
#include "tools/lpc-encode/hiss_folding.h"
#include "tools/lpc-encode/wav_input.h"

namespace {

constexpr size_t NATIVE_SAMPLES_FOLDED = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::write_scratch_file("input.wav", data, size);
  vantor::lpc::WavSource wav;
  std::string error;
  if (!vantor::lpc::read_wav_8k(path, wav, error)) return 0;
  if (wav.native.size() <= NATIVE_SAMPLES_FOLDED) {
    const std::vector<float> source = vantor::lpc::fold_hiss(wav);
    if (source.size() != wav.samples.size()) std::abort();  // folding keeps the length
  }
  (void)vantor::lpc::source_rounding_rms(wav.sample_bits);
  return 0;
}
