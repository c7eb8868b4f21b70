#!/bin/sh
# Builds the fuzz targets with clang and runs each for a while.
#   fuzz/run.sh [SECONDS_PER_TARGET]      (default 150: 10 minutes in all)
# Needs clang and libclang-rt-14-dev.  Crashes land in $FUZZ_BUILD/crashes/ (default /tmp/vezi-fuzz).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD:-${TMPDIR:-/tmp}/vezi-fuzz}
seconds=${1:-150}
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
mkdir -p "$build/corpus/xlsx" "$build/corpus/xlsx_parts" "$build/corpus/delimited" "$build/corpus/xls" "$build/crashes"
"$build/make_seeds" "$build/corpus/xlsx"
status=0
for target in xlsx xlsx_parts delimited xls; do
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz_$target" "$build/corpus/$target" -max_total_time="$seconds" -max_len=65536 \
    -timeout=10 -rss_limit_mb=2560 -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 \
    || { echo "== fuzz_$target found a problem: see $build/crashes/"; status=1; }
done
exit $status
