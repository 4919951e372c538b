#!/usr/bin/env bash
# The debugger window of vantor in a private X server (run through
# tests/sdl/with_xvfb.sh): F10 opens it beside the machine's window, F5
# stops the machine, F7 steps it an instruction at a time, F10 closes the
# window and the machine's window goes on.  Then --debug starts stopped
# at the reset vector with the window open.  The debugger window's title
# says where the machine stands.  Exit status 77: the X tools are missing.
#   debugger_window_test.sh VANTOR TMS7ASM FIXTURE.asm CLOSE_WINDOW
set -u
vantor=$1
asm=$2
fixture=$3
close_window=$4

for tool in xdotool xprop import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
vantor_pid=
cleanup() {
  [ -n "$vantor_pid" ] && kill -9 "$vantor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && sed 's/^/  /' "$work/stderr"
  exit 1
}
source "$(dirname "$0")/../sdl/wait_for.sh"

mkdir "$work/roms"
"$asm" "$fixture" -s "$work/fixture.sym" \
  --image 0xF800:0x0800:0:"$work/roms/model0-internal.rom" || fail "cannot assemble the fixture"
head -c 16 /dev/zero >"$work/cart.bin"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/../sdl/lsan.supp"
start_vantor() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" VANTOR_MESSAGES=stderr \
    "$vantor" --rom-dir "$work/roms" --symbols "$work/fixture.sym" "$@" "$work/cart.bin" \
    2>"$work/stderr" &
  vantor_pid=$!
}
end_vantor() {
  "$close_window" "$window" || fail "cannot ask the window to close"
  wait_for 10 eval '! kill -0 $vantor_pid 2>/dev/null' || fail "vantor still runs"
  wait "$vantor_pid"
  local status=$?
  vantor_pid=
  [ "$status" -eq 0 ] || fail "vantor ended with status $status"
}
start_vantor

window=
debugger=
find_window() { window=$(xdotool search --onlyvisible --class '^VANTOR$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
find_debugger() { debugger=$(xdotool search --onlyvisible --name '^vantor debugger' 2>/dev/null | head -n 1); [ -n "$debugger" ]; }
no_debugger() { ! find_debugger; }
title() { xprop -id "$debugger" WM_NAME | sed -n 's/^WM_NAME(STRING) = "\(.*\)"$/\1/p'; }
title_is() { [[ "$(title)" =~ $1 ]]; }
key_to() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key "${@:2}"
}

wait_for 10 find_window || fail "no machine window"
sleep 0.5
key_to "$window" F10
wait_for 10 find_debugger || fail "F10 opened no debugger window"
wait_for 5 title_is 'running$' || fail "title '$(title)', expected it running"

key_to "$debugger" F5
wait_for 5 title_is 'stopped: stop at [0-9A-F]{4}$' || fail "F5: title '$(title)'"
stopped_at=$(title)
key_to "$debugger" F7
wait_for 5 title_is 'stopped: step at [0-9A-F]{4}$' || fail "F7: title '$(title)'"
first=$(title)
key_to "$debugger" F7
wait_for 5 eval '[ "$(title)" != "$first" ]' || fail "a second F7 stayed at '$first'"
echo "after F5: $stopped_at; F7: $first; F7: $(title)"

# The window shows its views: many colours, not a blank window.
import -window "$debugger" "$work/debugger.png" || fail "cannot take a screenshot"
colours=$(convert "$work/debugger.png" -format '%k' info:)
[ "$colours" -gt 8 ] || fail "the debugger window shows $colours colours"

key_to "$debugger" F10
wait_for 5 no_debugger || fail "F10 did not close the debugger window"
find_window || fail "the machine's window went too"
end_vantor

# --debug: stopped before the first instruction of the ROM, START at >F800.
start_vantor --debug
wait_for 10 find_window || fail "--debug: no machine window"
wait_for 10 find_debugger || fail "--debug: no debugger window"
wait_for 5 title_is 'stopped: stop at F800$' || fail "--debug: title '$(title)'"
key_to "$debugger" F7
wait_for 5 title_is 'stopped: step at F802$' || fail "--debug, F7: title '$(title)'"
end_vantor
