#!/usr/bin/env bash
# Runs a command (the test suite) with TMPDIR set to a new empty folder of its own, and checks
# that the command left nothing there: every test removes what it made. What was left is
# listed, the folder is removed, and the exit status is the command's, or 1 when the command
# passed but left files. With ZELKORN_KEEP_TEST_FILES=1 the tests keep their files for a look,
# and so does this: it names the folder instead.
# The user's configuration folder is out of the command's reach too: XDG_CONFIG_HOME names a
# folder config/ in the new TMPDIR (not made), so that a configuration a test writes outside
# its own folders (Qt's QtProject.conf, say) is left there and fails the check.
#   scripts/own_tmpdir.sh COMMAND [WORDS]...
set -euo pipefail
tmp=$(mktemp -d -t zelkorn-suite-XXXXXX)
export XDG_CONFIG_HOME=$tmp/config
if [ "${ZELKORN_KEEP_TEST_FILES:-}" = 1 ]; then
  status=0
  TMPDIR=$tmp "$@" || status=$?
  echo "ZELKORN_KEEP_TEST_FILES=1: the tests' files were kept in $tmp"
  exit "$status"
fi
trap 'rm -rf "$tmp"' EXIT
status=0
TMPDIR=$tmp "$@" || status=$?
left=$(cd "$tmp" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort)
if [ -n "$left" ]; then
  echo "The tests left $(find "$tmp" -mindepth 1 -maxdepth 1 | wc -l) entries in TMPDIR ($tmp, now removed):" >&2
  head -n 200 <<<"$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
