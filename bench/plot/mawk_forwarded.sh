#!/usr/bin/env bash
# The yardstick of the batch graph "Cumulative count of forwarded packets in network" on a
# wired trace: one mawk pass that writes the same graph data file byte for byte (PREC 10).
# Usage: bench/plot/mawk_forwarded.sh TRACE OUTPUT
set -euo pipefail
mawk '$1 == "-" { n++; printf "%.10f %.10f\n", $2, n }' "$1" > "$2"
