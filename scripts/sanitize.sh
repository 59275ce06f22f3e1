#!/usr/bin/env bash
# Builds the program and the whole test suite with the address and undefined-behaviour
# sanitizers into build-sanitize/ and runs every test there (the replay of the fuzz corpus
# included). Any sanitizer report fails the test that caused it; anything the tests leave in
# TMPDIR fails the run (scripts/own_tmpdir.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitize --parallel "${JOBS:-4}"
export QT_QPA_PLATFORM=offscreen
# Qt and the fonts keep caches for the life of the process: leaks at exit are not counted
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
bash scripts/own_tmpdir.sh ctest --test-dir build-sanitize --output-on-failure --parallel "${JOBS:-4}" --timeout 900
