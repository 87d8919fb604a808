#!/usr/bin/env bash
# Checks that an installed prisolt-cli finds the modules of the formats named: the start of an
# image of each format, which its library refuses as damaged, must not be refused as a format
# the program cannot load.
# Usage: check-format-modules.sh PRISOLT_CLI FORMAT... (TIFF, HEIF, JXL)
set -euo pipefail
cli=${1:?usage: check-format-modules.sh PRISOLT_CLI FORMAT...}
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for format in "$@"; do
    case $format in
        TIFF) printf 'II*\0\10\0\0\0\377\377' >"$scratch/start" ;;
        HEIF) printf '\0\0\0\20ftypheic\0\0\0\0\0\0\0\10free' >"$scratch/start" ;;
        JXL) printf '\377\12\245\245\245\245\245\245' >"$scratch/start" ;;
        *) echo "check-format-modules: no sample of $format" >&2; exit 2 ;;
    esac
    said=$("$cli" dump "$scratch/start" 2>&1 >/dev/null || true)
    if ! grep -q 'is damaged' <<<"$said"; then
        echo "check-format-modules: $format through $cli: $said" >&2
        exit 1
    fi
done
