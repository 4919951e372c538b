#!/bin/sh
# The monitor of vantor-headless on scripts: each script's output must be
# exactly its .expected file.  Usage: monitor_test.sh HEADLESS TMS7ASM DIR
# Scripts named demo* run the built-in demo: when the demo changes, its
# .expected is made again with
#   vantor-headless --monitor < demo.script > demo.expected
# and looked over by hand.  The others run fixture.asm.
set -u
headless=$1
asm=$2
dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
cd "$work" || exit 1

# The fixture: a model 0 internal ROM, run from reset by any cartridge.
mkdir roms
"$asm" "$dir/monitor/fixture.asm" -s fixture.sym \
  --image 0xF800:0x0800:0:roms/model0-internal.rom || exit 1
head -c 16 /dev/zero > cart.bin

for script in "$dir"/monitor/*.script; do
  name=$(basename "$script" .script)
  case $name in
    demo*) set -- ;;
    *) set -- --snapshot cart.bin --rom-dir roms --symbols fixture.sym ;;
  esac
  "$headless" "$@" --monitor < "$script" > "$name.out" 2> "$name.err"
  code=$?
  if [ $code -ne 0 ] || ! diff -u "$dir/monitor/$name.expected" "$name.out"; then
    echo "FAIL: $name (exit $code)"; cat "$name.err"
    status=1
  fi
done
# A script given by file does the same as standard input.
"$headless" --snapshot cart.bin --rom-dir roms --symbols fixture.sym \
  --monitor-script "$dir/monitor/fixture.script" > by-file.out 2>&1 || status=1
diff -u "$dir/monitor/fixture.expected" by-file.out || status=1
# The files the fixture's script wrote.
[ "$(wc -c < state.bin)" -eq 241584 ] || { echo "FAIL: state.bin"; status=1; }
head -c 8 picture.png | od -An -tx1 | grep -q "89 50 4e 47" || { echo "FAIL: picture.png"; status=1; }
# A symbol file that cannot be read ends the run before the monitor.
"$headless" --monitor --symbols no-such.sym < /dev/null > /dev/null 2> missing.err
[ $? -eq 1 ] && grep -q "no-such.sym" missing.err || { echo "FAIL: missing symbol file"; status=1; }
exit $status
