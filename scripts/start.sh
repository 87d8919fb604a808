#!/usr/bin/env bash
# Builds Prisolt and starts it on the profile given, or on a profile from Debian's packages.
set -euo pipefail
profile="${1:-/usr/share/color/icc/colord/sRGB.icc}"
# A profile named relative to the folder the script was started in.
if [ -e "$profile" ]; then profile=$(realpath -- "$profile"); fi
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISOLT_BUILD_TESTS=OFF >/dev/null
cmake --build build/release

if [ -x build/release/app/prisolt ]; then
    exec build/release/app/prisolt "$profile"
fi
exec build/release/cli/prisolt-cli dump "$profile"
