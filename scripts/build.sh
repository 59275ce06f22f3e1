#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug information): every target, or only
# the ones named with --target (scripts/run.sh builds the program alone, so that a first start
# does not wait for the tests). A compiler warning fails the build (ZELKORN_WERROR). Other
# words go to cmake's configure step.
#   scripts/build.sh [--target NAME]... [cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "$2")
  shift 2
done
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELKORN_WERROR=ON "$@" >/dev/null
cmake --build build --parallel "$(nproc)" "${targets[@]}"
