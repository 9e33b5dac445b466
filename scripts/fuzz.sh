#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a while,
# one after another.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 per target, all targets)
# FUZZ_JOBS=N runs N targets at once (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(classfile calibration entry_roundtrip schooltemplate gim csv versionfile
  gpgvstatus statefile installation placelists documents settings handover xlsx ods xls gradeimport rewriteindex)
scripts/deps.sh
command -v clang++ >/dev/null || { apt-get install -y -qq clang >/dev/null; }
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORDALIVA_FUZZ=ON \
  -DKORDALIVA_TESTS=OFF -DKORDALIVA_BENCH=OFF >/dev/null
# Others build on the same machine: two jobs at most.
jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
run_target() {
  local target=$1 work="build-fuzz/corpus-$1"
  mkdir -p "$work"
  # A crash does not stop the other targets; it lands in build-fuzz, and the
  # log keeps libFuzzer's figures.
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$target-" "$work" "fuzz/corpus/$target" >"build-fuzz/fuzz_$target.log" 2>&1
}
status=0
parallel="${FUZZ_JOBS:-1}"
running=0
for target in "${targets[@]}"; do
  if [ "$parallel" -le 1 ]; then
    run_target "$target" || status=1
    tail -n 20 "build-fuzz/fuzz_$target.log"
    continue
  fi
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do
  echo "== $target: $(grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE)' "build-fuzz/fuzz_$target.log" | tr '\n' ' ')"
done
exit $status
