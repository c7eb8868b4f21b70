#!/usr/bin/env bash
# Installs the Debian packages vezi needs (only those missing), then
# configures and builds the project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -vE '^\s*(#|$)' scripts/packages.txt)
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

source scripts/config.sh
cmake -S . -B "$VEZI_BUILD_DIR" -G Ninja "${VEZI_CMAKE_ARGS[@]}"
cmake --build "$VEZI_BUILD_DIR" --parallel "$(nproc)"
