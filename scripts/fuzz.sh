#!/usr/bin/env bash
# Fuzzes one parser of outside input with libFuzzer and the address and undefined-behaviour
# sanitizers:  scripts/fuzz.sh TARGET SECONDS
# TARGET is one of tests/fuzz/CMakeLists.txt's FUZZ_TARGETS (scripts/fuzz.sh list names
# them). The build goes to build-fuzz/ (clang); the run starts from the committed seeds in
# tests/fuzz/corpus/TARGET and grows its own corpus in build-fuzz/corpus/TARGET; a crash,
# a sanitizer report, an input over 10 s or an allocation over 2 GB stops the run and
# leaves the input in build-fuzz/findings/TARGET/. Commit such inputs to the seed folder:
# the test suite replays every file there.
#   scripts/fuzz.sh build TARGET FOLDER
# only builds the target the same way into FOLDER and runs nothing, and installs nothing:
# where clang++ cannot link a libFuzzer program, it says so and ends with status 0
# (scripts/test.sh builds one target so, so that a change that breaks the fuzz build shows).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=$(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt)
build_only=no
if [ "${1:-}" = build ]; then
  build_only=yes
  shift
fi
if [ "${1:-}" = list ] || [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS, or scripts/fuzz.sh build TARGET FOLDER; targets: $targets"
  [ "${1:-}" = list ]; exit
fi
target=$1
case " $targets " in *" $target "*) ;; *) echo "unknown target $target; targets: $targets"; exit 2 ;; esac

# Configures FOLDER for the libFuzzer build once, and builds fuzz_TARGET there with JOBS jobs.
#   build_target FOLDER JOBS
build_target() {
  if [ ! -f "$1/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELKORN_FUZZ=ON >/dev/null
  fi
  cmake --build "$1" --parallel "$2" --target "fuzz_$target"
}

# Whether clang++ is installed and links a libFuzzer program.
links_libfuzzer() {
  local probe status=0
  probe=$(mktemp -d -t zelkorn-libfuzzer-XXXXXX)
  printf '#include <cstddef>\n#include <cstdint>\n%s\n' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || status=1
  rm -rf "$probe"
  return "$status"
}

if [ "$build_only" = yes ]; then
  if ! links_libfuzzer; then
    echo "Skipped: the libFuzzer build of fuzz_$target (clang++ with libFuzzer is not installed;" \
      "bash scripts/deps.sh fuzz installs them)"
    exit 0
  fi
  echo "Building fuzz_$target with libFuzzer in $2 (built only, not run)"
  build_target "$2" "$(nproc)"
  exit
fi
seconds=$2
bash scripts/deps.sh fuzz
build_target build-fuzz 4
corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
mkdir -p "$corpus" "$findings" build-fuzz/logs
log=build-fuzz/logs/$target.log
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TMPDIR=$(mktemp -d /tmp/zelkorn-fuzz-run-XXXXXX)
set +e
"build-fuzz/tests/fuzz/fuzz_$target" -rss_limit_mb=2048 -timeout=10 -max_total_time="$seconds" \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$target" 2>&1 | tee "$log" |
  grep -E '^#[0-9]+ +(INITED|DONE|pulse)|ERROR|SUMMARY|Test unit written|stat::'
rc=${PIPESTATUS[0]}
set -e
rm -rf "$TMPDIR"
echo "fuzz_$target: exit $rc; log $log; findings in $findings: $(ls "$findings" | wc -l)"
exit "$rc"
