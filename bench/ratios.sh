#!/usr/bin/env bash
# The drawing benchmarks against their plain-library anchors, in one command:
# runs bench_chart (the chart layer, a plain QCPCurve and a plain QCPGraph on
# four kinds of data, 800 x 600) and bench_rawwindow (the raw-value window
# against three plain QCPGraphs, 1056 x 991), each with its repetitions in
# random interleaving, and prints the medians of the processor time and how
# many times faster the layer is than the faster anchor, beside the goal.
#
#   bench/ratios.sh [BUILD_DIR]        # default: build
#
# REPS sets the repetitions (default 9). No display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
reps="${REPS:-9}"
export QT_QPA_PLATFORM=offscreen
for b in bench_chart bench_rawwindow; do
  [ -x "$build/bench/$b" ] || { echo "$0: $build/bench/$b is not built" >&2; exit 1; }
done
out="$(mktemp -d "${TMPDIR:-/tmp}/vk-ratios.XXXXXX")"
trap 'rm -rf "$out"' EXIT

run() {
  "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=console --benchmark_color=false > "$out/$1.txt" 2> "$out/$1.log" ||
    { cat "$out/$1.log" >&2; exit 1; }
}
run bench_chart 'SetAndRedraw'
run bench_rawwindow '.'

# "name_median" -> processor time in ms, from Google Benchmark's console
# lines: name, time, unit, processor time, unit, iterations, counters.
medians() {
  awk '$1 ~ /_median$/ {
      name = $1; sub(/_median$/, "", name); sub(/\/repeats:[0-9]+/, "", name)
      t = $4; u = $5
      if (u == "us") t /= 1000; else if (u == "ns") t /= 1e6; else if (u == "s") t *= 1000
      printf "%s %.3f\n", name, t
    }' "$@"
}
medians "$out/bench_chart.txt" "$out/bench_rawwindow.txt" > "$out/medians"
ms() { awk -v n="$1" '$1 == n { print $2 }' "$out/medians"; }

printf 'Processor time per set and redraw, medians of %s interleaved repetitions (ms)\n\n' "$reps"
printf '| %-34s | %8s | %8s | %8s | %-14s | %-4s |\n' case layer QCPCurve QCPGraph "times faster" goal
printf '|%s|%s|%s|%s|%s|%s|\n' "------------------------------------" "----------" "----------" "----------" "----------------" "------"
status=0
names=("default record's shot, 300k" "noisy loop, 300k" "random walk, 300k, ~3 px steps" "rising, 1M, ~4 px noise")
for c in 0 1 2 3; do
  layer="$(ms "LayerSetAndRedraw/case:$c")"
  curve="$(ms "PlainCurveSetAndRedraw/case:$c")"
  graph="$(ms "PlainGraphSetAndRedraw/case:$c")"
  goal=2
  [ "$c" = 0 ] && goal=5
  line="$(awk -v l="$layer" -v c="$curve" -v g="$graph" -v goal="$goal" 'BEGIN {
      best = c < g ? c : g; r = best / l
      printf "%8.2f | %8.2f | %8.2f | %-14s | %-4s", l, c, g, sprintf("%.2f%s", r, r >= goal ? "" : " (short)"), goal "x"
      exit (r >= goal ? 0 : 1) }')" || status=1
  printf '| %-34s | %s |\n' "${names[$c]}" "$line"
done
for c in 0 1; do
  layer="$(ms "UpdateAndRedraw/case:$c")"
  graphs="$(ms "PlainGraphsSetAndRedraw/case:$c")"
  label="raw-value window, 3 x 300k"
  [ "$c" = 1 ] && label="raw-value window, long noisy shot"
  line="$(awk -v l="$layer" -v g="$graphs" 'BEGIN {
      r = g / l
      printf "%8.2f | %8s | %8.2f | %-14s | %-4s", l, "-", g, sprintf("%.2f%s", r, r >= 2 ? "" : " (short)"), "2x"
      exit (r >= 2 ? 0 : 1) }')" || status=1
  printf '| %-34s | %s |\n' "$label" "$line"
done
printf '\nThe raw-value window is set and redrawn against three plain QCPGraphs (the QCPGraph column).\n'
exit "$status"
