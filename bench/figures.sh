#!/usr/bin/env bash
# The class-size figures in one run, for a build folder (default: build):
# every click, the export against its baseline, start, confirm, and the
# peak memory of exporting a 4,000-student class and of importing a
# 4,000-row student list. Pinned to one core; medians of five runs, and the
# export's ratios taken within each of three rounds, so that a slow spell
# of the machine moves a figure less. Run it on a quiet machine, once per
# build to compare.
#   bench/figures.sh [BUILD] [OUT]
set -euo pipefail
build=${1:-build}
out=${2:-figures}
core=${KORDALIVA_BENCH_CORE:-1}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
run() { taskset -c "$core" "$@"; }
aggregates=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
run "$build/bench/bench_treeclick" --benchmark_filter='BM_TreeClickPaint/.*/(40|4000)$' "${aggregates[@]}" > "$out/click.txt"
# Each round measures /40, /4000 and the baseline close together.
for round in 1 2 3; do
    run "$build/bench/bench_render" --benchmark_filter='BM_Export(Class|Baseline)/(40|4000)$' \
        --benchmark_min_time=3 > "$out/export-round$round.txt"
done
run "$build/bench/bench_start" "${aggregates[@]}" > "$out/start.txt"
run "$build/bench/bench_editor" --benchmark_filter='BM_ConfirmEditor' "${aggregates[@]}" > "$out/confirm.txt"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench/bench_render" --write-class 4000 "$scratch/klasa.kdl" 2> /dev/null
HOME="$scratch/home" /usr/bin/time -v taskset -c "$core" "$build/program/kordaliva" export-pdf "$scratch/klasa.kdl" \
    --document Klasa1 -o "$scratch/klasa.pdf" > /dev/null 2> "$out/export-pdf-4000.txt"
{
    printf 'nazwisko;imie;plec;data_ur;msc_ur;pesel\r\n'
    for i in $(seq 0 3999); do
        printf 'Uczeń%04d;Łucja;k;2001-05-05;Kraków;0125%07d\r\n' "$i" "$i"
    done
} > "$scratch/lista.csv"
HOME="$scratch/home" /usr/bin/time -v taskset -c "$core" "$build/program/kordaliva" import-csv "$scratch/lista.csv" \
    -o "$scratch/lista.kdl" > /dev/null 2> "$out/import-csv-4000.txt"
grep -h -E '_median' "$out"/*.txt || true
for round in 1 2 3; do
    awk -v round="$round" '$1 ~ /^BM_Export/ { t[$1] = $2 }
        END { printf "export round %d: /40 %s ms, /4000 %s ms, baseline/40 %s ms; /4000 / /40 = %.1f, /40 / baseline = %.2f\n",
              round, t["BM_ExportClass/40"], t["BM_ExportClass/4000"], t["BM_ExportBaseline/40"],
              t["BM_ExportClass/4000"] / t["BM_ExportClass/40"], t["BM_ExportClass/40"] / t["BM_ExportBaseline/40"] }' \
        "$out/export-round$round.txt"
done | tee "$out/export.txt"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median /4000 / /40: $(awk -F'= ' '{ print $2 + 0 }' "$out/export.txt" | median)"
echo "median /40 / baseline: $(awk -F'= ' '{ print $3 + 0 }' "$out/export.txt" | median)"
for f in export-pdf-4000 import-csv-4000; do
    echo "$f: $(grep -E 'Maximum resident|Elapsed' "$out/$f.txt" | sed 's/^[[:space:]]*//' | paste -sd ' ')"
done
