#!/usr/bin/env bash
# Sets everything up and runs the whole test suite.  A PulseAudio server with
# a null sink and a sine source is started when none is reachable, so the
# audio code plays and records through a real sound server.
# VEZI_SANITIZE=1 ./test.sh runs the suite on the sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
source scripts/pulse.sh
pulse_start
trap pulse_stop EXIT
source scripts/config.sh
cd "$VEZI_BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
