#!/usr/bin/env bash
# Builds the Debian package and installs it, or installs a build under a prefix; through sudo
# when not root. Usage: install.sh            (the package, with apt-get)
#                       install.sh --prefix DIR (cmake --install, e.g. /usr/local)
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

bash scripts/install-deps.sh test
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISOLT_BUILD_TESTS=OFF >/dev/null
cmake --build build/package

case "${1:-}" in
    "")
        rm -f build/package/prisolt_*.deb
        (cd build/package && cpack -G DEB >/dev/null)
        debs=(build/package/prisolt_*.deb)
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "./${debs[0]}"
        ;;
    --prefix)
        [ $# -eq 2 ] || { echo "usage: $0 [--prefix DIR]" >&2; exit 2; }
        "${sudo[@]}" cmake --install build/package --prefix "$2"
        ;;
    *) echo "usage: $0 [--prefix DIR]" >&2; exit 2 ;;
esac
