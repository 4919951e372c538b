#!/usr/bin/env bash
# The desktop program's command line: what it refuses, with which message
# and status, before any window opens (so no X server is needed).
#   command_line_test.sh VANTOR
set -u
vantor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

head -c 40000 /dev/zero >"$work/between.bin"
head -c 241585 /dev/zero >"$work/too-long.bin"
: >"$work/empty.bin"
mkdir "$work/roms"
head -c 100 /dev/zero >"$work/roms/model0-internal.rom"

failures=0
video_driver=no-such-driver
# check EXPECTED-STATUS EXPECTED-OUTPUT-PART ARGUMENT...
check() {
  local expected_status=$1 expected_text=$2
  shift 2
  local output status
  # No display: a case that wrongly gets past its check cannot open a window.
  output=$(DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=$video_driver timeout 10 "$vantor" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$expected_status" ] || [[ "$output" != *"$expected_text"* ]]; then
    echo "FAIL: vantor $*: status $status, output:"
    echo "$output" | sed 's/^/  /'
    echo "  expected status $expected_status and output containing: $expected_text"
    failures=$((failures + 1))
  fi
}

check 0 "--rom-dir" --help
check 2 "--bogus" --bogus
check 2 "not expected" "$work/between.bin" "$work/between.bin"
check 1 "'$work/missing.bin'" "$work/missing.bin"
check 1 "is 40000 bytes" "$work/between.bin"
check 1 "is 241585 bytes" "$work/too-long.bin"
check 1 "is 0 bytes" "$work/empty.bin"
check 2 "$work/no-such-dir" --rom-dir "$work/no-such-dir"
check 1 "model0-internal.rom" --rom-dir "$work/roms"
check 0 "vantor 0." --version
check 0 "F12" --help
check 2 "--model" --model 5
check 2 "--model" --model -1
check 2 "excludes" --model 1 "$work/between.bin"
check 2 "requires --model" --disk-drives 1
check 2 "--disk-drives" --model 1 --disk-drives 3
check 2 "--scale" --scale wide
check 2 "--keyboard" --keyboard dvorak
check 1 "cannot open a window"
check 1 "cannot open a window" --model 2 --memory-extension --disk-drives 2 --scale integer --keyboard typing
# Left to itself, SDL falls back to a driver that shows nothing; the
# program refuses that rather than run unseen.
video_driver=
check 1 "no display could be opened (DISPLAY is not set, WAYLAND_DISPLAY is not set)"

[ "$failures" -eq 0 ] && echo "PASS" || exit 1
