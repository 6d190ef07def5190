#!/usr/bin/env bash
# Whole-process benchmarks of the converter, with baselines measured in the same run:
#   throughput on a generated 100 MB plot file against `cat` and hp2xx, the cost of showing the
#   progress in a terminal, and peak memory on a 10 MB and a 500 MB plot file.
# Usage: run-all.sh BUILD_DIR   (a build with -DBUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: run-all.sh BUILD_DIR}
kurvolt="$build/converter/kurvolt"
generator="$build/bench/hpgl_generator"
peak_rss="$build/bench/peak_rss"
pty_run="$build/bench/pty_run"
for tool in "$kurvolt" "$generator" "$peak_rss" "$pty_run"; do
  [[ -x $tool ]] || { echo "missing $tool: build with -DBUILD_BENCH=ON" >&2; exit 1; }
done
command -v hp2xx > /dev/null || { echo "hp2xx is not installed (tools/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/kurvolt_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
plot="$work/plot_100mb.plt"
"$generator" 100 "$plot"
bytes=$(stat -c %s "$plot")

# Wall time of the fastest of several runs, in nanoseconds; the page cache is warm after the first.
fastest_ns() {
  local runs=$1 best="" start end
  shift
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    if [[ -z $best || $((end - start)) -lt $best ]]; then best=$((end - start)); fi
  done
  echo "$best"
}

read_plot() { cat "$plot" > /dev/null; }
hp2xx_convert() { hp2xx -q -t -m dxf -f "$work/hp2xx.dxf" "$plot" > /dev/null 2>&1; rm -f "$work/hp2xx.dxf"; }
kurvolt_convert() { "$kurvolt" "$plot" "$work/kurvolt.dxf" < /dev/null > /dev/null; rm -f "$work/kurvolt.dxf"; }
kurvolt_in_terminal() { "$pty_run" "$kurvolt" "$plot" "$work/kurvolt.dxf" > /dev/null; rm -f "$work/kurvolt.dxf"; }

echo "Plot file: $bytes bytes of generated PA/PD/PU/CI traffic"
cat_ns=$(fastest_ns 5 read_plot)
kurvolt_ns=$(fastest_ns 3 kurvolt_convert)
terminal_ns=$(fastest_ns 3 kurvolt_in_terminal)
hp2xx_ns=$(fastest_ns 1 hp2xx_convert)

awk -v bytes="$bytes" -v cat_ns="$cat_ns" -v hp2xx_ns="$hp2xx_ns" -v kurvolt_ns="$kurvolt_ns" \
    -v terminal_ns="$terminal_ns" 'BEGIN {
  mb = bytes / 1e6
  printf "  cat FILE > /dev/null          %8.3f s  %8.1f MB/s\n", cat_ns / 1e9, mb / (cat_ns / 1e9)
  printf "  hp2xx -m dxf                  %8.3f s  %8.1f MB/s\n", hp2xx_ns / 1e9, mb / (hp2xx_ns / 1e9)
  printf "  kurvolt, screen to /dev/null  %8.3f s  %8.1f MB/s\n", kurvolt_ns / 1e9, mb / (kurvolt_ns / 1e9)
  printf "  kurvolt in a terminal         %8.3f s  %8.1f MB/s\n", terminal_ns / 1e9, mb / (terminal_ns / 1e9)
  printf "Throughput of kurvolt / hp2xx:        %6.1f x  (goal: at least 25 x)\n", hp2xx_ns / kurvolt_ns
  printf "Time of kurvolt / cat:                %6.1f x  (goal: at most 10 x)\n", kurvolt_ns / cat_ns
  printf "Time in a terminal / to /dev/null:    %6.2f x  (goal: at most 1.10 x)\n", terminal_ns / kurvolt_ns
}'

# Peak memory must not grow with the file: the converter streams through two 32 KB buffers.
for size_mb in 10 500; do
  big="$work/plot_${size_mb}mb.plt"
  "$generator" "$size_mb" "$big"
  rss_kb=$("$peak_rss" "$kurvolt" "$big" "$work/big.dxf" < /dev/null 2>&1 > /dev/null | awk '/^peak_rss_kb/ { print $2 }')
  rm -f "$big" "$work/big.dxf"
  echo "Peak RSS on a $size_mb MB plot file: $rss_kb KB  (goal: under 8192 KB)"
done
