#!/usr/bin/env bash
# Builds the page if needed and runs the browser tests.
# Usage: run_browser_test.sh SOURCE_DIR VANTOR_HEADLESS TMS7ASM
# Exits 77 (skipped) with a message when a tool they need is missing.
set -euo pipefail
source_dir=$1
headless=$2
assembler=$3

missing=()
for tool in emcc node chromium convert; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the browser tests need ${missing[*]} (scripts/deps.sh web installs them)"
  exit 77
fi

# Incremental: quick when the site is up to date.
"$source_dir/scripts/build-web" >/dev/null
exec node "$source_dir/tests/web/browser_test.js" "$source_dir" "$headless" "$assembler"
