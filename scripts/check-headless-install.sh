#!/usr/bin/env bash
# Installs a headless build (PRISOLT_BUILD_UI=OFF) into a scratch prefix and checks that the
# command-line program, its manual page and its completions are there, that the program runs
# from there and that nothing of the windows was installed.
# Usage: check-headless-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-headless-install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-headless-install: $*" >&2; exit 1; }
for file in bin/prisolt-cli share/man/man1/prisolt-cli.1.gz \
    share/bash-completion/completions/prisolt-cli share/zsh/vendor-completions/_prisolt-cli \
    share/fish/vendor_completions.d/prisolt-cli.fish; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/prisolt-cli" ] || fail "bin/prisolt-cli is not executable"
for file in bin/prisolt share/applications; do
    [ ! -e "$prefix/$file" ] || fail "$file is installed by a build without the windows"
done
grep -q "^prisolt-cli " <("$prefix/bin/prisolt-cli" --version) || fail "the installed program does not run"
grep -q "^\.TH PRISOLT-CLI 1" <(zcat "$prefix/share/man/man1/prisolt-cli.1.gz") ||
    fail "the manual page is not a prisolt-cli(1) page"
bash "$(dirname "$0")/check-format-modules.sh" "$prefix/bin/prisolt-cli" TIFF
echo "check-headless-install: prisolt-cli, its manual page and completions are installed"
