// Hiss the machine cannot play, heard all the same.
//
// The synthesizer's output stops at 4 kHz, and a recording made at a higher
// rate keeps much of its hiss above that: synthetic voices put nearly all
// of an "s" between 4 and 8 kHz.  Cut off at 4 kHz, such a sound all but
// vanishes, and "six" turns into "ick".  Folding raises the 8 kHz signal,
// moment by moment, to the loudness the whole band had there: a vowel,
// with next to nothing above 4 kHz, stays as it is, an "s" comes back as
// loud as it was, with the shape of its lower end.
#pragma once

#include <vector>

#include "tools/lpc-encode/wav_input.h"

namespace vantor::lpc {

// The 8 kHz samples of `source` with the loudness of its band above 4 kHz
// folded in.  A source at 8 kHz or below comes back unchanged.
std::vector<float> fold_hiss(const WavSource& source);

}  // namespace vantor::lpc
