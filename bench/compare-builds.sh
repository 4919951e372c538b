#!/usr/bin/env bash
# Runs the same machine work on two builds and compares every output byte
# for byte: the demo for 4,000 frames under bench/compare-input.txt (keys,
# speech, drawing), the busy cartridge for 4,000 frames, and the demo for
# 3,000,000 single instructions (the first 200,000 traced).  Each run gives
# a screenshot, the speaker and speech WAV files and the saved machine.
#
#   bench/compare-builds.sh OLD_BUILD_DIR NEW_BUILD_DIR [WORK_DIR]
#
# Exits 0 when every file is the same, 1 with the differing files named.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_BUILD_DIR NEW_BUILD_DIR [WORK_DIR]" >&2
  exit 2
fi
old=$1
new=$2
work=${3:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"

"$new/tools/asm/tms7asm" "$here/busy_cartridge.asm" -I "$here/../firmware/rom" \
  --image 0x0200:0x7E00:0:"$work/busy.bin" >/dev/null

run() {  # label build name args...
  local label=$1 build=$2 name=$3
  shift 3
  local out="$work/$label-$name"
  mkdir -p "$out"
  "$build/host/headless/vantor-headless" "$@" --printer-dir "$out" \
    --screenshot "$out/screen.png" --speaker-wav "$out/speaker.wav" \
    --speech-wav "$out/speech.wav" --save-snapshot "$out/state.snap" >/dev/null
}

status=0
for label in old new; do
  build=$old
  [[ $label == new ]] && build=$new
  run $label "$build" demo --frames 4000 --input "$here/compare-input.txt"
  run $label "$build" busy --snapshot "$work/busy.bin" --frames 4000
  run $label "$build" steps --instructions 3000000
  run $label "$build" trace --instructions 200000 --trace "$work/$label-trace/trace.txt"
done

for name in demo busy steps trace; do
  a="$work/old-$name"
  b="$work/new-$name"
  for file in "$a"/*; do
    if cmp -s "$file" "$b/$(basename "$file")"; then
      echo "same      $name/$(basename "$file")"
    else
      echo "DIFFERENT $name/$(basename "$file")"
      status=1
    fi
  done
done
exit $status
