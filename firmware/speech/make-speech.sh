#!/usr/bin/env bash
# Regenerates phrases.inc, the demo's speech: the greeting and the digits
# zero to nine, said by espeak-ng and encoded for the machine's synthesizer
# by lpc-encode.  The build only includes the result; run this after
# changing a phrase or the encoder, and commit phrases.inc.
#
# Usage: firmware/speech/make-speech.sh [LPC-ENCODE] [WAV-DIRECTORY]
#   LPC-ENCODE     the encoder to use (default: build/tools/lpc-encode/lpc-encode,
#                  built first if missing)
#   WAV-DIRECTORY  keeps each phrase's espeak-ng recording (NAME.wav) and the
#                  machine's rendering of its data (NAME-machine.wav) there
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
encoder=${1:-$root/build/tools/lpc-encode/lpc-encode}
keep=${2:-}

voice=en-us
speed=150  # words per minute; espeak-ng's default of 175 blurs at 40 frames a second

if ! command -v espeak-ng >/dev/null; then
  echo "make-speech.sh: espeak-ng is not installed (apt-get install espeak-ng)" >&2
  exit 1
fi
if [ ! -x "$encoder" ]; then
  if [ $# -ge 1 ]; then
    echo "make-speech.sh: $encoder is not an executable lpc-encode" >&2
    exit 1
  fi
  cmake -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" --target lpc-encode >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$keep" ]; then mkdir -p "$keep"; fi

output="$work/phrases.inc"
{
  echo "; The demo's speech, made by firmware/speech/make-speech.sh: espeak-ng"
  echo "; $(espeak-ng --version | sed -n 's/^eSpeak NG text-to-speech: \([^ ]*\).*/\1/p') (voice $voice, $speed words a minute), encoded by lpc-encode."
  echo "; Regenerate with that script rather than editing this file."
} >"$output"

# say NAME TEXT: appends the phrase's data under the label NAME.
say() {
  local name=$1 text=$2
  local wav="$work/$name.wav" rendering="$work/$name-machine.wav" report
  espeak-ng -v "$voice" -s "$speed" -w "$wav" "$text"
  report=$("$encoder" "$wav" --trim --label "$name" --asm "$work/$name.inc" --render "$rendering")
  echo "$name (\"$text\"): $(echo "$report" | tr '\n' ' ' | sed 's/^[^:]*: //')" >&2
  {
    echo
    echo "; $name: \"$text\""
    echo "$report" | sed '1s/^[^:]*: //; s/^/; /'
    cat "$work/$name.inc"
  } >>"$output"
  if [ -n "$keep" ]; then cp "$wav" "$rendering" "$keep/"; fi
}

say GREETING "Hello, I am vantor."
digits=(zero one two three four five six seven eight nine)
for i in "${!digits[@]}"; do
  say "DIGIT$i" "${digits[$i]}"
done

{
  echo
  echo "; Each digit's data and length, by digit."
  echo "DIGITS  DATA DIGIT0,DIGIT1,DIGIT2,DIGIT3,DIGIT4,DIGIT5,DIGIT6,DIGIT7,DIGIT8,DIGIT9"
  echo "DIGITLEN DATA DIGIT0_LENGTH,DIGIT1_LENGTH,DIGIT2_LENGTH,DIGIT3_LENGTH,DIGIT4_LENGTH"
  echo "        DATA DIGIT5_LENGTH,DIGIT6_LENGTH,DIGIT7_LENGTH,DIGIT8_LENGTH,DIGIT9_LENGTH"
} >>"$output"

mv "$output" "$here/phrases.inc"
echo "make-speech.sh: wrote $here/phrases.inc" >&2
