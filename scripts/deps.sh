#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need, when any is
# missing. Runs apt-get as root, or through sudo. "deps.sh fuzz" also installs what the fuzz
# runs need (scripts/fuzz.sh): clang and its libFuzzer; "deps.sh screenshots" what the
# pictures of docs/ need (scripts/screenshots.sh): Xvfb, xdotool and ImageMagick.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-image-formats-plugins
      libqcustomplot-dev libqcustomplot2.1-qt6 libmatio-dev
      googletest libgtest-dev libbenchmark-dev zlib1g-dev python3)
[ "${1:-}" = fuzz ] && pkgs+=(clang libfuzzer-14-dev)
[ "${1:-}" = screenshots ] && pkgs+=(xvfb xdotool imagemagick x11-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
