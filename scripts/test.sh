#!/usr/bin/env bash
# Installs what is missing, builds, builds one fuzz target as a libFuzzer program where clang
# is installed, and runs every test headless; fails when the tests leave anything in TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# the fuzz targets build in a configuration of their own (clang, libFuzzer, sanitizers): one of
# them is built there, not run, so that a change that breaks that build shows here; skipped,
# saying so, where clang is not installed (scripts/deps.sh fuzz installs it)
bash scripts/fuzz.sh build script build/fuzz
export QT_QPA_PLATFORM=offscreen
# in a TMPDIR of its own, which must hold nothing after the suite
bash scripts/own_tmpdir.sh ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
