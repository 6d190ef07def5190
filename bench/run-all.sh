#!/usr/bin/env bash
# Whole-process benchmarks of the converter, with baselines measured in the same run:
#   the conversion of a generated 100 MB plot file against the floor of the same work done by the
#   system alone (reading the plot and writing a file as large as its DXF), against `cat` and
#   hp2xx; the cost of showing the progress in a terminal; peak memory on a 10 MB and a 500 MB plot.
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

# The HP-GL/2 reading is measured once the binary accepts its option.
printf 'IN;PU0,0;PD40,40;' > "$work/probe.plt"
hpgl2=no
if "$kurvolt" --hpgl2 "$work/probe.plt" "$work/probe.dxf" < /dev/null > /dev/null 2>&1 && [[ -s $work/probe.dxf ]]; then
  hpgl2=yes
fi

# The file the floor copies: as large as the DXF of the plot (the classic reading's).
"$kurvolt" "$plot" "$work/dxf_sized" < /dev/null > /dev/null
dxf_bytes=$(stat -c %s "$work/dxf_sized")

# Each case runs once per round, the rounds one after the other, so that a busy moment of the
# machine does not fall on one case alone. Kept per case: the fastest wall time and the least CPU
# time (user + system, all threads and children), in milliseconds. Output files are removed
# outside the timing.
declare -A wall_ms cpu_ms
time_once() {
  local name=$1 times
  shift
  times=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" > /dev/null 2>&1 < /dev/null; } 2>&1 )
  read -r real user sys <<< "$times"
  local wall=$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }')
  local cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
  if [[ -z ${wall_ms[$name]:-} || $wall -lt ${wall_ms[$name]} ]]; then wall_ms[$name]=$wall; fi
  if [[ -z ${cpu_ms[$name]:-} || $cpu -lt ${cpu_ms[$name]} ]]; then cpu_ms[$name]=$cpu; fi
  rm -f "$work/out.dxf" "$work/copy"
}

floor() { cat "$plot" > /dev/null; cp "$work/dxf_sized" "$work/copy"; }
read_plot() { cat "$plot" > /dev/null; }
classic() { "$kurvolt" "$plot" "$work/out.dxf"; }
extended() { "$kurvolt" --hpgl2 "$plot" "$work/out.dxf"; }
in_terminal() { "$pty_run" "$kurvolt" "$plot" "$work/out.dxf"; }
hp2xx_convert() { hp2xx -q -t -m dxf -f "$work/out.dxf" "$plot"; }

rounds=7
for ((round = 0; round < rounds; round++)); do
  time_once floor floor
  time_once cat read_plot
  time_once classic classic
  if [[ $hpgl2 == yes ]]; then time_once hpgl2 extended; fi
  time_once terminal in_terminal
done
time_once hp2xx hp2xx_convert

row() {  # label, case
  awk -v label="$1" -v wall="${wall_ms[$2]}" -v cpu="${cpu_ms[$2]}" -v mb="$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    'BEGIN { printf "  %-44s %7.3f s %8.1f MB/s %7.3f s\n", label, wall / 1000, mb / (wall / 1000), cpu / 1000 }'
}
ratio() {  # label, case, baseline case, goal text
  awk -v label="$1" -v a="${wall_ms[$2]}" -v b="${wall_ms[$3]}" -v ca="${cpu_ms[$2]}" -v cb="${cpu_ms[$3]}" -v goal="$4" \
    'BEGIN { printf "%-38s %6.2f x  (CPU %5.2f x)  %s\n", label, a / b, ca / cb, goal }'
}

echo "Plot file: $bytes bytes of generated PA/PD/PU/CI traffic; its DXF: $dxf_bytes bytes"
echo "                                                 fastest  throughput   least CPU"
row "floor: cat FILE, cp of a DXF-sized file" floor
row "cat FILE > /dev/null" cat
row "kurvolt FILE OUT.DXF, screen to /dev/null" classic
# The HP-GL/2 reading's row.
if [[ $hpgl2 == yes ]]; then row "kurvolt --hpgl2 FILE OUT.DXF" hpgl2; else echo "  kurvolt --hpgl2: not in this build"; fi
row "kurvolt with the progress in a terminal" terminal
row "hp2xx -q -t -m dxf" hp2xx
ratio "Classic reading / floor:" classic floor "(goal: at most 1.5 x)"
# The HP-GL/2 reading against the same floor.
if [[ $hpgl2 == yes ]]; then ratio "HP-GL/2 reading / floor:" hpgl2 floor "(goal: at most 3 x)"; fi
ratio "Throughput of kurvolt / hp2xx:" hp2xx classic "(goal: at least 25 x)"
ratio "Time of kurvolt / cat:" classic cat "(goal: at most 10 x)"
ratio "Time in a terminal / to /dev/null:" terminal classic "(goal: at most 1.10 x)"

# Peak memory must not grow with the file: the converter streams through fixed buffers.
for size_mb in 10 500; do
  big="$work/plot_${size_mb}mb.plt"
  "$generator" "$size_mb" "$big"
  rss_kb=$("$peak_rss" "$kurvolt" "$big" "$work/big.dxf" < /dev/null 2>&1 > /dev/null | awk '/^peak_rss_kb/ { print $2 }')
  rm -f "$big" "$work/big.dxf"
  echo "Peak RSS on a $size_mb MB plot file: $rss_kb KB  (goal: under 8192 KB)"
done
