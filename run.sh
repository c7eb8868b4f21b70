#!/usr/bin/env bash
# Sets everything up and starts vezi.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
source scripts/config.sh
exec "$VEZI_BUILD_DIR/bin/vezi" "$@"
