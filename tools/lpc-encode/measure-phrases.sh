#!/usr/bin/env bash
# Measures the encoder on the demo's phrases: makes the eleven espeak-ng
# recordings once (as firmware/speech/make-speech.sh says them), encodes
# each, and prints its bit rate, its log-spectral distance and its distance
# from the recording, then the digits' means.
#
# Usage: tools/lpc-encode/measure-phrases.sh [LPC-ENCODE] [-- ENCODER-OPTIONS...]
#   LPC-ENCODE  the encoder to use (default: build/tools/lpc-encode/lpc-encode)
# Recordings are kept in $MEASURE_WAVS (default: a temporary directory).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
encoder=$root/build/tools/lpc-encode/lpc-encode
if [ $# -ge 1 ] && [ "$1" != "--" ]; then encoder=$1; shift; fi
if [ $# -ge 1 ] && [ "$1" = "--" ]; then shift; fi

voice=en-us
speed=150
wavs=${MEASURE_WAVS:-}
if [ -z "$wavs" ]; then
  wavs=$(mktemp -d)
  trap 'rm -rf "$wavs"' EXIT
fi
mkdir -p "$wavs"

names=(GREETING DIGIT0 DIGIT1 DIGIT2 DIGIT3 DIGIT4 DIGIT5 DIGIT6 DIGIT7 DIGIT8 DIGIT9)
texts=("Hello, I am vantor." zero one two three four five six seven eight nine)
printf '%-9s %6s %8s %8s\n' phrase bps "old dB" "rec dB"
for i in "${!names[@]}"; do
  wav="$wavs/${names[$i]}.wav"
  [ -s "$wav" ] || espeak-ng -v "$voice" -s "$speed" -w "$wav" "${texts[$i]}"
  "$encoder" "$wav" --trim "$@" | awk -v name="${names[$i]}" '
    /bits per second/ { for (j = 1; j <= NF; ++j) if ($(j + 1) == "bits") bps = $j }
    /^log-spectral distance/ { old = $3 }
    /^distance from the recording/ { rec = $5 }
    END { printf "%-9s %6s %8s %8s\n", name, bps, old, rec }'
done | awk '{ print } $1 ~ /^DIGIT/ { n++; b += $2; o += $3; r += $4 }
  END { printf "%-9s %6.1f %8.2f %8.2f\n", "digits", b / n, o / n, r / n }'
