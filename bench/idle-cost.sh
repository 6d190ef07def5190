#!/usr/bin/env bash
# What waiting costs: the game at its title screen and at a move prompt, CPU time of one core over
# SECONDS seconds each, in a window of its own (xklaxe on a virtual X display) against the terminal
# program (klaxe on a pseudo-terminal) doing the same in the same run.
# Usage: idle-cost.sh BUILD_DIR [SECONDS]   (a release build with klaxe and xklaxe; Xvfb, xdotool)
set -euo pipefail
build=$(realpath "${1:?usage: idle-cost.sh BUILD_DIR [SECONDS]}")
span=${2:-20}
repo=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed (tools/install-deps.sh test)" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Copies of their own, so that no best list of the build is touched.
cp "$build/game/klaxe" "$build/game/xklaxe" "$work/"

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x900x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
read -r -t 10 display_number <&"$display_fd"
export DISPLAY=":$display_number"

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Percent of one core the process used over the span.
measure() {
  local pid=$1 before after
  before=$(cpu_ticks "$pid")
  sleep "$span"
  after=$(cpu_ticks "$pid")
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$span" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

# The terminal program: title screen, then Anna against the computer, sound off, Anna's move.
start_delay=$((span + 4))
(cd "$work" && /usr/bin/python3 "$repo/tools/pty_feed.py" "$start_delay:x 1:Anna\r 1:\r 1:n" -- ./klaxe > /dev/null) &
feed=$!
pids+=($feed)
sleep 2
klaxe=$(pgrep -P "$feed")
terminal_title=$(measure "$klaxe")
sleep 20  # the keys, and the computer's first move if it begins
terminal_move=$(measure "$klaxe")
kill "$klaxe"

# The window program, the same steps typed with xdotool.
(cd "$work" && SDL_AUDIODRIVER=dummy ./xklaxe) &
xklaxe=$!
pids+=($xklaxe)
sleep 2
window=$(xdotool search --sync --name '^KLAXE$' | head -1)
xdotool windowfocus --sync "$window"
window_title=$(measure "$xklaxe")
xdotool key --window "$window" x
sleep 1
xdotool type --window "$window" Anna
xdotool key --window "$window" Return
sleep 1
xdotool key --window "$window" Return
sleep 1
xdotool type --window "$window" n
sleep 18  # the computer's first move if it begins
window_move=$(measure "$xklaxe")
kill "$xklaxe"

printf 'CPU of one core while waiting, %s s each (%% )\n' "$span"
printf '%-22s %8s %8s\n' "" klaxe xklaxe
printf '%-22s %8s %8s\n' "title screen" "$terminal_title" "$window_title"
printf '%-22s %8s %8s\n' "move prompt" "$terminal_move" "$window_move"
