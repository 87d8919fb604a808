#!/usr/bin/env bash
# Installs the Debian packages Prisolt needs. Usage: install-deps.sh run|test
set -euo pipefail

# One package a line, so that each addition is a line of its own.
run_packages=(
    cmake
    ninja-build
    g++
    pkg-config
    qt6-base-dev
    libcli11-dev
    nlohmann-json3-dev
    libgl-dev
    libxcb1-dev
    fonts-dejavu-core
    icc-profiles-free
    colord-data
    libgs-common
    argyll-ref
    liblcms2-dev
    zlib1g-dev
    libjpeg62-turbo-dev
    libpng-dev
    libtiff-dev
    libwebp-dev
    libheif-dev
    libjxl-dev
    librsvg2-bin
)
test_packages=(
    "${run_packages[@]}"
    googletest
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libssl-dev
    clang
    libclang-rt-14-dev
    clang-format
    desktop-file-utils
    appstream
    dpkg-dev
    file
    fonts-noto-mono
    lintian
    libimage-exiftool-perl
    exiv2
    argyll
    man-db
    bsdextrautils
    time
    zsh
    fish
    assimp-utils
    view3dscene
)

case "${1:-test}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${test_packages[@]}") ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
