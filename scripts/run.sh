#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/helpviewer.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target kordaliva kordaliva_installed_data kordaliva_help -j"$(nproc)"
exec build/program/kordaliva "$@"
