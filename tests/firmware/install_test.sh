#!/bin/sh
# The installed SDK as a new user meets it: `cmake --install` into a fresh
# prefix, then the guide's hello example assembled and run with the
# installed programs from a folder of its own, no -I given - and again
# after the whole prefix has been moved; and the build tree's tms7asm
# the same way.
# Usage: install_test.sh CMAKE BUILD_DIR EXPECTED_PNG
set -eu
cmake=$1
build=$2
expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
for f in hardware.inc model0.rom model0.sym examples/hello.asm; do
  test -f "$work/prefix/share/vantor/$f" || { echo "not installed: share/vantor/$f"; exit 1; }
done

run_hello() {  # $1: the prefix
  rm -rf "$work/mine"
  mkdir "$work/mine"
  cd "$work/mine"
  cp "$1/share/vantor/examples/hello.asm" .
  "$1/bin/tms7asm" hello.asm -o hello.bin
  "$1/bin/vantor-headless" --snapshot hello.bin --frames 30 --screenshot hello.png
  cmp hello.png "$expected" || { echo "hello.png differs from $expected"; exit 1; }
  cd "$work"
}

run_hello "$work/prefix"
# The build tree's tms7asm finds hardware.inc in its sources.
cd "$work/mine"
"$build/tools/asm/tms7asm" hello.asm -o built.bin
cmp built.bin hello.bin
cd "$work"
mv "$work/prefix" "$work/moved"
run_hello "$work/moved"
echo "installed SDK: hello assembled and shown, also from a moved prefix"
