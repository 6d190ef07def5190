#!/usr/bin/env bash
# Runs every fuzzer of a FUZZ=ON build for a bounded time, seeded with the real plot files.
# Usage: run-fuzzers.sh BUILD_DIR   (FUZZ_SECONDS sets the time per fuzzer, 120 by default)
set -euo pipefail
build=${1:?usage: run-fuzzers.sh BUILD_DIR}
seconds=${FUZZ_SECONDS:-120}
repo=$(cd "$(dirname "$0")/../.." && pwd)
seeds="$repo/../shared/corpus/hpgl"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seedFolders=()
if [[ -d $seeds ]]; then seedFolders=("$seeds"); else echo "No seeds: the HPGL corpus is not at $seeds"; fi
for name in hpgl_to_dxf_fuzzer hpgl2_to_dxf_fuzzer; do
  mkdir -p "$work/$name"
  # The fuzzer adds what it finds to the first folder; the seeds stay untouched.
  "$build/tests/fuzz/$name" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$work/$name" "${seedFolders[@]}"
  echo "$name: no failure in $seconds s"
done
