#!/usr/bin/env bash
# The desktop program in a private X server (run through with_xvfb.sh),
# with SDL's file audio driver and messages on standard error.
#
#   desktop_test.sh window   VANTOR CLOSE_WINDOW
#       Window class, title and client size, the first frame and its
#       colour, Esc restarting the machine, Pause freezing it (also across
#       an Esc), the speaker as recorded, and closing the window.
#   desktop_test.sh no_audio VANTOR CLOSE_WINDOW
#       No audio device: both streams report it, once each and nothing
#       more; the demo keeps running for 10 s (its picture changes, typed
#       keys reach the printer file) and Alt+F4 ends it.
#   desktop_test.sh fullscreen VANTOR CLOSE_WINDOW
#       Under a window manager (openbox): Alt+Enter stretches the frame over
#       the screen, and again gives the window back at its size.
#   desktop_test.sh model VANTOR CLOSE_WINDOW
#       --model 1 shows the boot image of the system ROM (a blue page);
#       F9 writes a 672 x 540 PNG into the XDG_PICTURES_DIR the test sets.
#   desktop_test.sh states VANTOR CLOSE_WINDOW
#       F5 saves the demo's state, typed letters change the picture, F7
#       brings the saved picture back; a missing slot loads nothing.
#   desktop_test.sh warp VANTOR CLOSE_WINDOW
#       F12 held runs the machine faster than real time (the frame rate
#       from the program's timing report).
#   desktop_test.sh typing VANTOR CLOSE_WINDOW
#       --keyboard typing: typed text arrives in the printer file exactly.
#   desktop_test.sh file_chooser VANTOR CLOSE_WINDOW FAKE_PORTAL
#       F3 without any file chooser on the desktop says how to pass a file;
#       with a portal on the session bus, the file it gives is run.
#   desktop_test.sh drop VANTOR CLOSE_WINDOW FAKE_PORTAL DROP_FILE
#       A file dropped on the window (X drag and drop) is run.
#   desktop_test.sh scaling VANTOR CLOSE_WINDOW
#       --scale aspect and integer keep the picture's shape in a window of
#       another shape, with black bars.
#
# The machine runs a small cartridge that paints the border and plays a
# short high tone, then a lower one, so a restart shows in the recorded
# speaker.  Every wait is bounded; exit status 77 means the X tools are
# missing (skipped).
set -u

case_name=$1
vantor=$2
close_window=$3
fake_portal=${4:-}
drop_file=${5:-}

for tool in xdotool xwininfo xprop import convert od awk; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
vantor_pid=
manager_pid=
cleanup() {
  [ -n "$vantor_pid" ] && kill -9 "$vantor_pid" 2>/dev/null
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$work/stderr" ]; then
    echo "vantor's standard error:"
    grep -v '^CRITICAL' "$work/stderr" | sed 's/^/  /'
  fi
  exit 1
}

# wait_for SECONDS COMMAND...
source "$(dirname "$0")/wait_for.sh"

# The fixture: a model 0 internal ROM whose reset vector points at the
# cartridge, right-aligned in bank 6 at 0x7FC0.  The cartridge paints the
# border purple, plays a short high tone, then a lower one for ever.
mkdir "$work/roms"
head -c 2048 /dev/zero >"$work/roms/model0-internal.rom"
printf '\x7f\xc0' | dd of="$work/roms/model0-internal.rom" bs=1 seek=2046 conv=notrunc status=none
{
  printf '\xa2\x07\x2d\xa2\xa0\x2d'  # 7FC0 MOVP %07,P45 / MOVP %A0,P45  CM4: border colour 5
  printf '\xa2\x06\x2d\xa2\x40\x2d'  # 7FC6 MOVP %06,P45 / MOVP %40,P45  CM3: a display mode
  printf '\x72\xff\x03'              # 7FCC MOV %FF,R3      255 half waves of ~9 samples
  printf '\xa5\x08\x06'              # 7FCF XORP %08,P6     the speaker bit
  printf '\x52\x32\xca\xfe'          # 7FD2 MOV %32,B / DJNZ B,$
  printf '\xda\x03\xf6'              # 7FD6 DJNZ R3,7FCF
  printf '\xa5\x08\x06'              # 7FD9 XORP %08,P6     then half waves of ~17 samples
  printf '\x52\x64\xca\xfe'          # 7FDC MOV %64,B / DJNZ B,$
  printf '\xe0\xf7'                  # 7FE0 JMP 7FD9
  head -c 30 /dev/zero
} >"$work/cartridge.bin"

# A build with the leak checker ignores what D-Bus, which SDL uses, keeps.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp"

# start_vantor ENVIRONMENT... [-- ARGUMENT...]: runs the program on the
# fixture.
start_vantor() {
  local environment=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  start_program "${environment[@]}" -- --rom-dir "$work/roms" "$work/cartridge.bin" "$@"
}

# start_program ENVIRONMENT... -- ARGUMENT...: runs the program in $work
# (where its printer file goes), with its own data and pictures folders.
start_program() {
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  mkdir -p "$work/pictures" "$work/data"
  (cd "$work" && exec env "${environment[@]}" VANTOR_MESSAGES=stderr VANTOR_TIMING=stderr \
    XDG_DATA_HOME="$work/data" XDG_PICTURES_DIR="$work/pictures" \
    "$vantor" "$@" 2>"$work/stderr") &
  vantor_pid=$!
}

# The newest screenshot F9 wrote, after waiting for one more than there were.
screenshots() { find "$work/pictures" -name 'vantor-*.png' | wc -l; }
take_screenshot() {
  local before
  before=$(screenshots)
  key F9
  more_screenshots() { [ "$(screenshots)" -gt "$before" ]; }
  wait_for 5 more_screenshots || fail "F9 wrote no screenshot into $work/pictures"
  sleep 0.2
  ls -t "$work/pictures"/vantor-*.png | head -n 1
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
png_size() { identify -format '%wx%h' "$1"; }
# The printed line, without its line end.
printed() { [ -f "$work/vantor-printer.txt" ] && tr -d '\r' <"$work/vantor-printer.txt"; }

window=
find_window() {
  window=$(xdotool search --onlyvisible --class '^VANTOR$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
first_frame_presented() { grep -q 'first frame presented' "$work/stderr"; }
vantor_ended() { ! kill -0 "$vantor_pid" 2>/dev/null; }

client_size() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key "$@"
}

# Waits for the program to end and checks it ended with status 0.
expect_clean_exit() {
  wait_for 10 vantor_ended || fail "vantor still runs 10 s after $1"
  wait "$vantor_pid"
  local status=$?
  vantor_pid=
  [ "$status" -eq 0 ] || fail "vantor ended with status $status after $1, expected 0"
}

# expect_fixture_run FILE WHAT: after WHAT the program runs FILE, a copy of
# the fixture (its purple border in the corner), and closes cleanly.
expect_fixture_run() {
  wait_for 10 grep -q "^vantor: Running $1" "$work/stderr" || fail "$2 did not run '$1'"
  sleep 1
  import -window "$window" "$work/frame.png" || fail "cannot take a screenshot"
  [ "$(pixel "$work/frame.png" 0 0)" = "srgb(180,0,255)" ] || fail "after $2 the file's picture is not shown"
  "$close_window" "$window" || fail "cannot ask the window to close"
  expect_clean_exit "the window was closed"
}

start_up() {
  wait_for 10 find_window || fail "no visible window of class VANTOR"
  wait_for 10 first_frame_presented || fail "no frame presented"
  [ "$(client_size)" = 672x540 ] || fail "client area $(client_size), expected 672x540"
}

case "$case_name" in
  window)
    start_vantor SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw"
    start_up
    xprop -id "$window" WM_NAME | grep -q '"KORVIDANE pour Windows - ' ||
      fail "title: $(xprop -id "$window" WM_NAME)"
    sleep 1

    # The frame fills the client area: border colour 5 at the corners.
    import -window "$window" "$work/frame.png" || fail "cannot take a screenshot"
    corners=$(convert "$work/frame.png" -format '%[pixel:p{0,0}] %[pixel:p{671,539}] %wx%h' info:)
    [ "$corners" = "srgb(180,0,255) srgb(180,0,255) 672x540" ] ||
      fail "screenshot corners and size: $corners"

    # Esc while running: the machine starts again, silent at first.
    sleep 0.5
    key Escape
    sleep 1.5
    # Pause, then Esc while paused, which keeps it paused, then Pause.
    key Pause
    sleep 1
    key Escape
    sleep 1
    key Pause
    sleep 1.5

    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"

    # The speaker as played: only its two levels.  Each run of equal
    # samples is a half wave of the high tone (s, up to 12 samples), of the
    # low tone (n, up to 30) or a long silence (P, 0.15 s or more); stray
    # runs where a tone is cut are left out.  Expected: start, Esc, then
    # the pause with the Esc inside it, which restarts but stays paused.
    [ -s "$work/speaker.raw" ] || fail "nothing recorded from the speaker"
    read -r samples others sequence pauses <<<"$(od -An -v -tu1 -w1 "$work/speaker.raw" | awk '
      function close_run() {
        if (run == 0) return
        kind = run <= 12 ? "s" : run <= 30 ? "n" : (level == 128 && run >= 6615) ? "P" : "x"
        if (kind == "P") pauses = pauses (pauses == "" ? "" : ",") run
        if (kind == last) { count++ } else { flush(); last = kind; count = 1 }
      }
      function flush() { if (last != "" && last != "x" && (count >= 3 || last == "P")) add(last) }
      function add(k) { if (k != previous) { sequence = sequence k; previous = k } }
      { value = $1 + 0 }
      value != 128 && value != 148 { others++ }
      value != level { close_run(); level = value; run = 0 }
      { run++ }
      END { close_run(); flush(); print NR, others + 0, sequence, (pauses == "" ? "-" : pauses) }')"
    echo "speaker: $samples samples, tones and silences $sequence, silences of $pauses samples"
    [ "$others" -eq 0 ] || fail "the speaker played $others values other than 128 and 148"
    [[ "$sequence" =~ ^P?snsnPsn$ ]] || fail "tones and silences $sequence, expected snsnPsn"
    [ "${pauses##*,}" -ge 66150 ] ||
      fail "the paused silence lasts ${pauses##*,} samples, expected 1.5 s or more"
    ;;

  no_audio)
    start_program SDL_AUDIODRIVER=no-such-driver --
    start_up
    # Both streams say so, speech first (SDL's reason, on its own line,
    # names the device's rate; the machine's messages are the same).  On a
    # loaded machine the last of them may still be on its way.
    audio_order() {
      grep -E '^(Erreur: waveOutOpen failed|vantor: no [0-9]+ Hz audio device)' "$work/stderr" |
        sed -E 's/^vantor: no ([0-9]+) Hz.*/\1/; s/^Erreur: waveOutOpen failed$/box/' | tr '\n' ' '
    }
    both_reported() { [ "$(audio_order)" = "8000 box 44100 box " ]; }
    wait_for 10 both_reported || fail "audio messages in the order: $(audio_order)"
    # Ten seconds on: the picture changes (the demo's blinking text) and
    # typed keys reach the printer, with no message beyond those two.
    first=$(take_screenshot)
    sleep 5
    key a b Return
    sleep 5
    second=$(take_screenshot)
    [ "$(compare -metric AE "$first" "$second" null: 2>&1)" != 0 ] ||
      fail "the picture did not change in 10 s without sound"
    wait_for 5 eval '[ "$(printed)" = AB ]' || fail "printer file: '$(printed)', expected 'AB'"
    messages=$(grep -cvE '^(vantor: |CRITICAL|ALSA)' "$work/stderr")
    [ "$messages" -eq 2 ] || fail "$messages messages, expected the two waveOutOpen failed"
    # Still answering: Alt+F4 ends it.
    key alt+F4
    expect_clean_exit "Alt+F4"
    ;;

  model)
    start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" -- --model 1
    start_up
    sleep 1
    shot=$(take_screenshot)
    [ "$(png_size "$shot")" = 672x540 ] || fail "screenshot is $(png_size "$shot"), expected 672x540"
    [[ "$(basename "$shot")" =~ ^vantor-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "screenshot name $shot"
    # The boot image's blue page, below its two lines of text.
    for place in "600 500" "10 530" "600 200"; do
      [ "$(pixel "$shot" $place)" = "srgb(0,0,255)" ] ||
        fail "screenshot at $place: $(pixel "$shot" $place), expected the blue page"
    done
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"
    ;;

  states)
    start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" --
    start_up
    sleep 1
    key F7  # slot 1 is still empty: nothing changes
    wait_for 5 grep -q 'Slot 1 is empty: nothing loaded' "$work/stderr" || fail "no word of an empty slot"
    key F5
    wait_for 5 grep -q 'Slot 1 saved' "$work/stderr" || fail "F5 saved nothing"
    state="$work/data/vantor/states/demo-slot1.state"
    [ "$(stat -c %s "$state")" = 241584 ] || fail "state file $(stat -c %s "$state" 2>&1)"
    [ "$(png_size "$work/data/vantor/states/demo-slot1.png")" = 336x270 ] || fail "no thumbnail"
    sleep 0.5
    saved=$(take_screenshot)
    key x y z
    sleep 1
    changed=$(take_screenshot)
    key F7
    wait_for 5 grep -q 'Slot 1 loaded' "$work/stderr" || fail "F7 loaded nothing"
    sleep 1
    loaded=$(take_screenshot)
    # The line typed into: the letters, then the picture as saved.
    line() { convert "$1" -crop 640x40+0+310 +repage "$2"; }
    line "$saved" "$work/saved.png"
    line "$changed" "$work/changed.png"
    line "$loaded" "$work/loaded.png"
    [ "$(compare -metric AE "$work/saved.png" "$work/changed.png" null: 2>&1)" != 0 ] ||
      fail "typing changed nothing on the line"
    [ "$(compare -metric AE "$work/saved.png" "$work/loaded.png" null: 2>&1)" = 0 ] ||
      fail "after F7 the line differs from the one saved"
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"
    ;;

  warp)
    start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" --
    start_up
    xdotool keydown F12
    sleep 3
    xdotool keyup F12
    report_seen() { grep -q 'warp ran' "$work/stderr"; }
    wait_for 5 report_seen || fail "no warp report"
    rate=$(sed -nE 's/.*warp ran .*, ([0-9.]+) frames per second/\1/p' "$work/stderr")
    echo "warp: $rate frames per second (real time is 21.4)"
    awk -v r="$rate" 'BEGIN { exit !(r > 2 * 21.4) }' || fail "warp ran $rate frames a second"
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"
    ;;

  typing)
    start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" -- --keyboard typing
    start_up
    sleep 0.5
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool type --delay 60 'hi, you. ok? a-b=c!'
    key Return
    expected='hi, you. ok? a-b=c!'
    wait_for 10 eval '[ "$(printed)" = "$expected" ]' ||
      fail "printer file: '$(printed)', expected '$expected'"
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"
    ;;

  file_chooser)
    # No portal on this private server, and no zenity on an empty PATH.
    start_vantor PATH=/nonexistent SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw"
    start_up
    sleep 0.5
    # On the way: the overlay's help (F1, closed by Esc without a restart)
    # and pause mark (upper right) lie over the fixture's purple picture.
    purple="srgb(180,0,255)"
    # KEY X Y purple|other WHAT: after KEY, the pixel at X,Y is as said.
    while read -r pressed x y expected what; do
      key "$pressed"
      sleep 0.5
      import -window "$window" "$work/overlay.png" || fail "cannot take a screenshot"
      seen=$(pixel "$work/overlay.png" "$x" "$y")
      { [ "$expected" = purple ] && [ "$seen" = "$purple" ]; } ||
        { [ "$expected" = other ] && [ "$seen" != "$purple" ]; } ||
        fail "after $pressed, $what: $seen at $x,$y"
    done <<'KEYS'
F1 336 270 other the help box
Escape 336 270 purple the help closed
Pause 640 14 other the pause mark
Pause 640 14 purple the pause mark gone
KEYS
    key F3
    wait_for 5 grep -q '^vantor: No file chooser is available' "$work/stderr" ||
      fail "F3 did not say how to pass a file"
    grep -q 'vantor FILE' "$work/stderr" || fail "the message does not name the command line"
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"

    # A portal on a private session bus gives the fixture, with a space in
    # its name: F3 runs it (its purple border fills the window).
    command -v dbus-run-session >/dev/null 2>&1 || { echo "SKIP: no dbus-run-session"; exit 77; }
    cp "$work/cartridge.bin" "$work/my cartridge.bin"
    dbus-run-session -- bash -c '
      "$1" "file://${2// /%20}" >"$3/portal.out" &
      for _ in $(seq 50); do grep -q ready "$3/portal.out" && break; sleep 0.1; done
      exec env XDG_DATA_HOME="$3/data" XDG_PICTURES_DIR="$3/pictures" VANTOR_MESSAGES=stderr \
        VANTOR_TIMING=stderr SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$3/speaker.raw" \
        "$4" --rom-dir "$3/roms"' \
      portal "$fake_portal" "$work/my cartridge.bin" "$work" "$vantor" 2>"$work/stderr" &
    vantor_pid=$!
    start_up
    key F3
    expect_fixture_run "$work/my cartridge.bin" "F3 with a portal"
    ;;

  drop)
    # The demo first; the fixture, with a space in its name, dropped on it.
    cp "$work/cartridge.bin" "$work/dropped cartridge.bin"
    start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" -- --rom-dir "$work/roms"
    start_up
    "$drop_file" "$window" "file://${work// /%20}/dropped%20cartridge.bin" || fail "the drop failed"
    expect_fixture_run "$work/dropped cartridge.bin" "the drop"
    ;;

  scaling)
    # A window 400 pixels wider than the picture: aspect keeps 672 x 540
    # centred between bars; integer in a window of 1400 x 1200 shows it
    # twice as large, 1344 x 1080, centred.
    for case in "aspect 1072 540 100 300" "integer 1400 1200 20 300"; do
      read -r scaling width height bar inside <<<"$case"
      start_vantor SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" -- --scale "$scaling"
      start_up
      xdotool windowsize --sync "$window" "$width" "$height" 2>/dev/null ||
        xdotool windowsize "$window" "$width" "$height"
      sleep 1
      import -window "$window" "$work/frame.png" || fail "cannot take a screenshot"
      [ "$(pixel "$work/frame.png" "$bar" "$bar")" = "srgb(0,0,0)" ] ||
        fail "$scaling: at $bar,$bar $(pixel "$work/frame.png" "$bar" "$bar"), expected a black bar"
      [ "$(pixel "$work/frame.png" "$inside" "$inside")" = "srgb(180,0,255)" ] ||
        fail "$scaling: at $inside,$inside $(pixel "$work/frame.png" "$inside" "$inside"), expected the border"
      "$close_window" "$window" || fail "cannot ask the window to close"
      expect_clean_exit "the window was closed"
    done
    # The pointer lands where the picture shows it: in the demo's drawing
    # area, a stroke from x 300 to 400 of a 1000 x 540 window (the picture
    # at 164 to 836) is drawn from 300 to 400.
    start_program SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" -- --scale aspect
    start_up
    xdotool windowsize --sync "$window" 1000 540 2>/dev/null || xdotool windowsize "$window" 1000 540
    sleep 0.5
    xdotool mousemove --window "$window" 300 250
    sleep 0.2
    xdotool mousedown 1
    for x in $(seq 305 5 400); do
      xdotool mousemove --window "$window" "$x" 250
      sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.5
    import -window "$window" "$work/drawn.png" || fail "cannot take a screenshot"
    for place in "290 black" "310 red" "390 red" "410 black"; do
      read -r x colour <<<"$place"
      expected=$([ "$colour" = red ] && echo "srgb(255,0,0)" || echo "srgb(0,0,0)")
      [ "$(pixel "$work/drawn.png" "$x" 250)" = "$expected" ] ||
        fail "drawn stroke at x $x: $(pixel "$work/drawn.png" "$x" 250), expected $colour"
    done
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"
    ;;

  fullscreen)
    command -v openbox >/dev/null 2>&1 || { echo "SKIP: openbox is not installed"; exit 77; }
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager_pid=$!
    sleep 1
    start_vantor SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw"
    start_up
    full_screen() { [ "$(client_size)" = 1280x1024 ]; }
    windowed() { [ "$(client_size)" = 672x540 ]; }
    key alt+Return
    wait_for 5 full_screen || fail "after Alt+Enter the client area is $(client_size), expected 1280x1024"
    sleep 0.5
    import -window "$window" "$work/frame.png" || fail "cannot take a screenshot"
    corners=$(convert "$work/frame.png" -format '%[pixel:p{0,0}] %[pixel:p{1279,1023}] %wx%h' info:)
    [ "$corners" = "srgb(180,0,255) srgb(180,0,255) 1280x1024" ] ||
      fail "full-screen screenshot corners and size: $corners"
    key alt+Return
    wait_for 5 windowed || fail "after a second Alt+Enter the client area is $(client_size)"
    "$close_window" "$window" || fail "cannot ask the window to close"
    expect_clean_exit "the window was closed"
    ;;

  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "PASS: $case_name"
