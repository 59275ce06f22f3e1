#!/usr/bin/env bash
# Runs a graph's JPEG picture under address-space limits (`ulimit -v`) in 1 MiB steps over the
# band where the run turns from refusal to picture, for a 3-D graph, a 2-D graph and a
# histogram of examples/sample.tr saved by a batch script. Every run must end
#   - with status 0 and the whole picture: the very bytes a run without a limit writes;
#   - or with status 1, a console that names the memory or the drawing thread, and no picture;
# never on an abort (134), never past its 60 s. Two more endings are named and pass, as they
# are the system's and not the program's: a crash in the window library's own code while the
# windows are being built, before the trace is opened (the crash site library says where:
# tests/support/crash_site.cpp): a segmentation fault (139) there, or an abort (134) where
# memory ran out in Qt's code and met a function of Qt's that lets no error out; and a program
# the system's loader could not map at all (127, "error while loading shared libraries").
# The band: the least limit at which the picture is drawn is found by halving, between 64 MiB
# and 1 GiB; then every MiB from 48 below it (down to where the windows are built) to 8 above
# it is tried.
# Each run has a folder of its own, with a fontconfig configuration of its own whose cache is
# in that folder. The folder is fontconfig's root (FONTCONFIG_SYSROOT) as well, with the
# system's fonts linked into it: the configuration that fontconfig falls back on where it
# cannot read that one (memory short) has its caches there too, so that no run under a limit
# writes the system's font cache.
#   scripts/stress_memory.sh PROGRAM CRASH_SITE_LIBRARY
# Environment: STRESS_JOBS runs at once (4). Ends with status 1 on any other ending, 77 (a
# skip) for a program built with the address sanitizer, which no address-space limit fits.
set -euo pipefail
program=$(realpath "$1")
crash_site=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${STRESS_JOBS:-4}
if grep -qa __asan_init "$program"; then
  echo "skipped: $program is built with the address sanitizer, under which no address-space limit can be set"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zelkorn-stress-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/sample.tr" "$work/sample.tr"
export QT_QPA_PLATFORM=offscreen

# The graphs: a name, then the script's graph line.
graphs=(
  "3-D|Node pair matrix of received packets,"
  "2-D|Cumulative count of received packets at node,CN: 5"
  "histogram|End to end delay frequency distribution in network,HISTINT: 20"
)

# run NAME LINE MIB: one run of the graph's line under MIB MiB (none where 0), in a folder
# $work/NAME-MIB of its own; writes its ending (one line) to that folder's file "ending":
# "picture", "refusal", "window-build crash", "not loaded" or "FAULT", then what the console
# said.
run() {
  local name=$1 line=$2 mib=$3
  local dir=$work/$name-$mib
  rm -rf "$dir"
  mkdir -p "$dir/runtime" "$dir/fonts/root/usr/share"
  chmod 700 "$dir/runtime"
  ln -s /usr/share/fonts "$dir/fonts/root/usr/share/fonts"
  ln "$work/sample.tr" "$dir/sample.tr"
  printf 'PRECISION=1\n' >"$dir/zelkorn.cfg"
  printf 'SAVE GRAPHS TO JPEG: ON\n\n\n\n\n\nGRAPHS\n%s\n' "$line" >"$dir/run.zks"
  cat >"$dir/fonts/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>/cache</cachedir>
</fontconfig>
EOF
  local status=0
  { (
    cd "$dir"
    [ "$mib" = 0 ] || ulimit -v $((mib * 1024))
    ulimit -c 0
    exec env FONTCONFIG_FILE="$dir/fonts/fonts.conf" FONTCONFIG_SYSROOT="$dir/fonts/root" XDG_RUNTIME_DIR="$dir/runtime" XDG_CACHE_HOME="$dir/cache" \
      XDG_CONFIG_HOME="$dir/config" HOME="$dir" ZK_CRASH_SITE_TRACE=sample.tr LD_PRELOAD="$crash_site" \
      timeout -k 5 60 "$program" sample.tr -script run.zks
  ) >"$dir/console" 2>&1 </dev/null; } 2>/dev/null || status=$?
  local jpg picture=""
  jpg=$(cd "$dir" && find . -maxdepth 1 -name '*.jpg*' | head -n 1)
  [ -z "$jpg" ] || picture=$dir/$jpg
  local said ending
  # what the console said of it: the lines of the program and the system that name the cause
  said=$(grep -iE 'memory|drawing thread|crash site|error while loading|abort|terminate' "$dir/console" |
    grep -v '^ERROR: Configuration file' | head -n 2 | tr '\n\t' '  ' | cut -c1-240 || true)
  local reference=$work/reference-$name.jpg
  if [ "$status" = 0 ] && [ -n "$picture" ] && { [ "$mib" = 0 ] || cmp -s "$picture" "$reference"; }; then
    ending=picture
    [ "$mib" != 0 ] || cp "$picture" "$reference"
  elif [ "$status" = 1 ] && [ -z "$picture" ] && grep -qiE 'memory|drawing thread' "$dir/console"; then
    ending=refusal
  elif { [ "$status" = 139 ] && grep -qE '^crash site: SIGSEGV in /.* before the trace was opened' "$dir/console"; } ||
    { [ "$status" = 134 ] && grep -qE "$library_abort" "$dir/console"; }; then
    ending="window-build crash"
  elif [ "$status" = 127 ] && grep -q 'error while loading shared libraries' "$dir/console"; then
    ending="not loaded"
  else
    ending=FAULT
  fi
  printf '%s\t%s\t%s MiB\tstatus %s\t%s\n' "$ending" "$name" "$mib" "$status" "$said" >"$dir/ending"
  # the folder of a run that passed is removed at once: many runs at once take little room
  [ "$ending" = FAULT ] || [ "$mib" = 0 ] || rm -rf "$dir/fonts" "$dir/sample.tr"
}

ending_of() { cut -f1 "$work/$1-$2/ending"; }

# The least limit, in MiB, at which the graph's picture is drawn, by halving between a limit
# that draws none and one that draws it.
least_drawing() {
  local name=$1 line=$2 low=64 high=1024 mid
  run "$name" "$line" "$high"
  if [ "$(ending_of "$name" "$high")" != picture ]; then
    echo "$high"
    return
  fi
  while [ $((high - low)) -gt 1 ]; do
    mid=$(((low + high) / 2))
    run "$name" "$line" "$mid"
    if [ "$(ending_of "$name" "$mid")" = picture ]; then high=$mid; else low=$mid; fi
  done
  echo "$high"
}

# An abort while the windows are built where memory ran out inside the window library's own code
# and met a function of its own that lets no error out: the frames above the throw are Qt's.
library_abort='^crash site: SIGABRT in .* before the trace was opened; frames: .*libgcc_s\.so\.1 (libgcc_s\.so\.1 )*(libstdc\+\+\.so\.6 )+libQt6'
export -f run
export work program crash_site library_abort
tried=()
for graph in "${graphs[@]}"; do
  name=${graph%%|*}
  line=${graph#*|}
  run "$name" "$line" 0
  if [ "$(ending_of "$name" 0)" != picture ]; then
    echo "FAULT: the $name graph draws no picture without a limit:"
    cat "$work/$name-0/console"
    exit 1
  fi
  least=$(least_drawing "$name" "$line")
  echo "$name graph ($line): first drawn under $least MiB by halving; trying $((least - 48)) to $((least + 8)) MiB"
  for ((mib = least - 48; mib <= least + 8; ++mib)); do printf '%s\0%s\0%s\0' "$name" "$line" "$mib"; done |
    xargs -0 -n 3 -P "$jobs" bash -c 'run "$@"' run
  tried+=("$name")
done

cat "$work"/*/ending | grep -v $'\t0 MiB\t' | sort -t$'\t' -k2,2 -k3,3n >"$work/endings"
while IFS=$'\t' read -r ending name mib status said; do
  printf '%-8s %5s %-10s %-18s %s\n' "$name" "${mib% MiB}" "${status#status }" "$ending" "$said"
done <"$work/endings"
count() { grep -c "^$1"$'\t' "$work/endings" || true; }
runs=$(wc -l <"$work/endings")
faults=$(count FAULT)
echo "runs: $runs; pictures: $(count picture); refusals: $(count refusal); window-build crashes (named): $(count 'window-build crash'); not loaded: $(count 'not loaded'); faults: $faults"
if [ "$faults" -gt 0 ]; then
  echo "The runs that ended otherwise kept their folders' consoles:"
  grep "^FAULT" "$work/endings" | while IFS=$'\t' read -r _ name mib _; do
    echo "--- $name under $mib"
    cat "$work/$name-${mib% MiB}/console"
  done
  exit 1
fi
