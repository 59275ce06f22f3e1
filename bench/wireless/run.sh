#!/usr/bin/env bash
# Builds the benchmark, makes the wireless trace with ns-2 when it is not there yet (it is
# never committed), and loads it end to end beside `wc -l` and one mawk pass.
# Usage: bench/wireless/run.sh [SIMULATED_SECONDS (480)] [RUNS (5)]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-480}"
runs="${2:-5}"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELKORN_BENCH=ON -DZELKORN_TESTS=OFF > /dev/null
cmake --build build-bench --target bench_wireless -j4 > /dev/null
trace="build-bench/wireless-manet-$seconds.tr"
if [ ! -s "$trace" ]; then
    echo "making $trace with ns-2 ..."
    ns bench/wireless/manet.tcl "$trace" "$seconds" > /dev/null
fi
echo "$(wc -l < "$trace") lines, $(du -h "$trace" | cut -f1)"
build-bench/bench/wireless/bench_wireless "$trace" "$runs"
