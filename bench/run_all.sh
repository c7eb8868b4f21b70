#!/usr/bin/env bash
# Runs every benchmark of the build one after the other and prints their
# reports.  Usage: bench/run_all.sh [BUILD_DIR]   (default build/)
# bench_export needs `lame`, bench_import `python3-openpyxl` for their
# side-by-side figures; without them those lines say so.
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin
status=0
for bench in bench_startup bench_wordfill bench_import bench_export bench_lessonmenu bench_score bench_schedule bench_anki_import bench_hanja; do
  echo "== $bench"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/$bench" 2> >(grep -v -e '^qt\.' -e QStandardPaths -e PulseAudioService -e openDocument >&2) || status=1
  echo
done
exit $status
