#!/usr/bin/env bash
# Builds Prisolt with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

bash scripts/check-format.sh
python3 scripts/check-function-length.py

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRISOLT_BUILD_BENCH=ON \
    -DPRISOLT_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/test --output-on-failure -j "$jobs"
# The windows once more under a second font set, so that a test leaning on the machine's
# fonts fails here rather than on a user's machine.
FONTCONFIG_FILE=$PWD/scripts/fonts/dejavu-mono.conf QT_QPA_PLATFORM=offscreen \
    ctest --test-dir build/test --output-on-failure -j "$jobs" -L '^(platform|ui)$'
# The Debian package of that build, unpacked into a scratch root and checked.
bash scripts/check-package.sh build/test
# A headless build without libheif and libjxl, as a server or another distribution may make
# it: the command-line program and the tests of everything but the windows, then an
# installation into a scratch prefix. Its object files mostly come from ccache when there is one.
headless=(-DPRISOLT_BUILD_UI=OFF -DPRISOLT_WITH_HEIF=OFF -DPRISOLT_WITH_JXL=OFF -DPRISOLT_WERROR=ON)
if command -v ccache >/dev/null; then
    headless+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/headless -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${headless[@]}" >/dev/null
cmake --build build/headless -j "$jobs"
ctest --test-dir build/headless --output-on-failure -j "$jobs"
bash scripts/check-headless-install.sh build/headless
# Smoke run of the ratios program: every figure once, a few seconds. README shows the
# measured run.
QT_QPA_PLATFORM=offscreen build/test/bench/prisolt_ratios --quick >/dev/null

# Sanitizers and fuzzing. The unit tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer by the project's compiler; any finding fails the run.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRISOLT_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# Fuzz smoke run: the libFuzzer targets (clang, the model and the targets only), each a few
# seconds from its seeds alone.
CC=clang CXX=clang++ cmake -S . -B build/fuzz-smoke -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPRISOLT_BUILD_FUZZ=ON -DPRISOLT_BUILD_TESTS=OFF -DPRISOLT_BUILD_UI=OFF >/dev/null
cmake --build build/fuzz-smoke --target fuzzers -j "$jobs"
FUZZ_FRESH_CORPUS=1 FUZZ_PARALLEL="$jobs" fuzz/run-all.sh build/fuzz-smoke 5 build/fuzz-smoke/work
