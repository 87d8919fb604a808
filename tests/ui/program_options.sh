#!/usr/bin/env bash
# Runs the installed-style program with --help, --version and a wrong option, without any
# display: none of them may need a window.
set -euo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() { echo "FAIL: $*" >&2; exit 1; }

help=$("$program" --help) || fail "--help exits with $?"
grep -q '^Usage: prisolt \[options\] \[file\]$' <<<"$help" || fail "--help prints: $help"

version=$("$program" --version) || fail "--version exits with $?"
[[ $(sed -n 1p <<<"$version") =~ ^prisolt\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version: $version"
[[ $(sed -n 2p <<<"$version") =~ ^Qt\ 6\.[0-9]+\.[0-9]+$ ]] || fail "Qt version: $version"
[[ $(sed -n 3p <<<"$version") =~ ^Little\ CMS\ 2\.[0-9]+ ]] || fail "Little CMS version: $version"

set +e
error=$("$program" --no-such-option 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 2 ] || fail "a wrong option exits with $status"
[ "$error" = "prisolt: unknown option '--no-such-option'
Try 'prisolt --help' for more information." ] || fail "a wrong option prints: $error"
echo "program options ok"
