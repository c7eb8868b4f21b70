#!/bin/sh
# Builds the fuzz targets with clang and runs each for a while.
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]   (default 150 s for each of the seven targets)
# Needs clang and libclang-rt-14-dev.  Crashes land in $FUZZ_BUILD/crashes/ (default /tmp/vezi-fuzz).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD:-${TMPDIR:-/tmp}/vezi-fuzz}
seconds=${1:-150}
[ $# -gt 0 ] && shift
targets=${*:-xlsx xlsx_parts delimited xls ini cipher anki}
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
for target in xlsx xlsx_parts delimited xls ini cipher anki; do mkdir -p "$build/corpus/$target"; done
mkdir -p "$build/crashes"
"$build/make_seeds" "$build/corpus/xlsx"
printf '[SystemSet]\nSkinColor=2\nFirstRun=0\n\n[WordSteno]\nJGTime=3\nBookName=vivodu\n' > "$build/corpus/ini/seed.ini"
printf '\005word19D4F1A2B3C4D5E6F7A8B9C0D1E2F3A4' > "$build/corpus/cipher/seed.txt"
# Anki seeds: each fixture package behind a mode byte of 0 (the whole package).
for f in "$here"/../tests/fixtures/anki/*.apkg "$here"/../tests/fixtures/anki/*.colpkg; do
  { printf '\000'; cat "$f"; } > "$build/corpus/anki/$(basename "$f").seed"
done
status=0
for target in $targets; do
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz_$target" "$build/corpus/$target" -max_total_time="$seconds" -max_len=65536 \
    -timeout=10 -rss_limit_mb=2560 -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 \
    || { echo "== fuzz_$target found a problem: see $build/crashes/"; status=1; }
done
exit $status
