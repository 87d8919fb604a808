#!/usr/bin/env bash
# Fails when a source file is not formatted as .clang-format says: the tracked files of a git
# checkout, every source file of the tree otherwise. Run by the test command and by ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h'
else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run -Werror
