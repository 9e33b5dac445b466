#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/test.sh            both runs
#   scripts/test.sh plain      the ordinary build only
#   scripts/test.sh sanitize   the sanitizer build only
#   scripts/test.sh package    builds the Debian package, installs, tries and removes it (root)
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-all}"
# A Release build of its own and an installation into this machine: too slow
# and too intrusive for every run, so only on request.
[ "$what" != package ] || exec scripts/package-test.sh
scripts/deps.sh
# Real print queues for the printing tests; without them those tests fail and say why.
scripts/cups.sh || echo "test.sh: no print queues: the printing tests will fail" >&2
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

if [ "$what" = all ] || [ "$what" = plain ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$jobs"
  ctest --test-dir build --output-on-failure -j"$jobs"
fi
if [ "$what" = all ] || [ "$what" = sanitize ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORDALIVA_SANITIZE=ON -DKORDALIVA_BENCH=OFF >/dev/null
  cmake --build build-sanitize -j"$jobs"
  # The random-use test takes 20 seeds in the ordinary run; here each seed
  # costs seven times as much, so a few keep the whole run within its time.
  KORDALIVA_RANDOM_SEEDS=5 ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
fi
