// lpc-encode's front on any file: the WAV reader (libsndfile, the rate,
// format and sample checks, the mix-down and resampling) with the hiss
// meter taking the samples at the file's own rate, then the folding that
// prepares the analysis.  The analysis after it is arithmetic on what these
// give, and far slower than them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_files.h"
#include "tools/lpc-encode/encoder.h"
#include "tools/lpc-encode/hiss_folding.h"
#include "tools/lpc-encode/wav_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::write_scratch_file("input.wav", data, size);
  // One reader for every run: its resampler is made once, as for the
  // stretches of a long file.
  static vantor::lpc::WavReader reader;
  vantor::lpc::WavSource wav;
  vantor::lpc::HissMeter hiss;
  std::string error;
  if (!vantor::lpc::read_wav_8k(reader, path, wav, error, &hiss)) {
    if (error.rfind(path, 0) != 0) std::abort();  // every refusal names the file
    return 0;
  }
  const std::vector<float> source = vantor::lpc::fold_hiss(wav.samples, hiss);
  if (source.size() != wav.samples.size()) std::abort();  // folding keeps the length
  (void)vantor::lpc::source_rounding_rms(wav.sample_bits);
  return 0;
}
