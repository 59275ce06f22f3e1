#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; fails when the tests leave
# anything in TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# in a TMPDIR of its own, which must hold nothing after the suite
bash scripts/own_tmpdir.sh ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
