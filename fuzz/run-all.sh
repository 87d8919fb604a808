#!/usr/bin/env bash
# Runs every fuzz target for a given time and reports executions, coverage and findings.
# Usage: fuzz/run-all.sh BUILD_DIR SECONDS [WORK_DIR]
#   BUILD_DIR  a build with PRISOLT_BUILD_FUZZ=ON (its fuzz/ folder holds the targets)
#   SECONDS    run time of each target
#   WORK_DIR   seeds, growing corpora, logs and findings (default BUILD_DIR/fuzz-work);
#              seeds are made by fuzz/make-seeds.sh unless WORK_DIR/seeds exists
# Environment: FUZZ_PARALLEL targets at a time (default 1, at most 4), FUZZ_TARGETS to run
# only some, FUZZ_FRESH_CORPUS=1 to start every target from its seeds alone (the smoke run),
# FUZZ_TAG_TYPES=1 to run the target of every registered tag type as well (tag-types/; name
# them in FUZZ_TARGETS as tag-types/fuzz_tag_curv to run only some).
# Exit status 1 when any target found something; the inputs are kept in WORK_DIR/findings.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds per target}
work=${3:-$build/fuzz-work}
parallel=${FUZZ_PARALLEL:-1}
[ "$parallel" -gt 4 ] && parallel=4

targets=${FUZZ_TARGETS:-$(cd "$build/fuzz" && ls fuzz_* | grep -v -e seed_exporter -e image_seeds)}
if [ -z "${FUZZ_TARGETS:-}" ] && [ "${FUZZ_TAG_TYPES:-0}" = 1 ] && [ -d "$build/fuzz/tag-types" ]; then
    targets="$targets $(cd "$build/fuzz" && ls -d tag-types/fuzz_tag_*)"
fi
mkdir -p "$work"/{logs,findings,corpus,tmp}
# The text targets' scratch folders; libFuzzer may end a process without its exit handlers.
export TMPDIR="$work/tmp"
if [ "${FUZZ_FRESH_CORPUS:-0}" = 1 ] || [ ! -d "$work/seeds" ]; then rm -rf "$work/seeds"; "$here/make-seeds.sh" "$build" "$work/seeds" >/dev/null; fi

name_of() {
    local base=${1##*/}
    echo "${base#fuzz_}"
}

dictionary_for() {
    local target=${1##*/}
    case "$target" in
        fuzz_profile_* | fuzz_tag_*) echo "$here/profile.dict" ;;
        fuzz_image_*) echo "$here/image.dict" ;;
        *) echo "$here/text.dict" ;;
    esac
}

# A tag type's target keeps its seeds and corpus under tag_types/.
seeds_of() {
    case "$1" in
        tag-types/*) echo "$work/seeds/tag_types/${1#tag-types/}" ;;
        *) echo "$work/seeds/${1#fuzz_}" ;;
    esac
}

run_one() {
    local target=$1 name
    name=$(name_of "$target")
    local corpus="$work/corpus/$name"
    [ "${FUZZ_FRESH_CORPUS:-0}" = 1 ] && rm -rf "$corpus"
    # A type no corpus profile holds starts from an empty folder.
    mkdir -p "$corpus" "$work/findings/$name" "$(seeds_of "$target")"
    # Allocations are bounded by the input: a large one is a finding even when it succeeds.
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=512 -print_final_stats=1 -dict="$(dictionary_for "$target")" \
        -artifact_prefix="$work/findings/$name/" "$corpus" "$(seeds_of "$target")" \
        >"$work/logs/$name.log" 2>&1 || true
}

running=0
for target in $targets; do
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
rm -rf "${work:?}/tmp"

found=0
printf '%-20s %12s %10s %9s %10s %s\n' target executions exec/s coverage features findings
for target in $targets; do
    name=$(name_of "$target")
    log="$work/logs/$name.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    total=$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    findings=$(find "$work/findings/$name" -type f | wc -l)
    [ "$findings" -gt 0 ] && found=1
    printf '%-20s %12s %10s %9s %10s %s\n' "$name" "${execs:-?}" "${rate:-?}" \
        "${cov:-?}/${total:-?}" "${ft:-?}" "$findings"
    if [ "$findings" -gt 0 ]; then
        find "$work/findings/$name" -type f | sed 's/^/    /'
        grep -E '^(fault:|SUMMARY|==[0-9]+==ERROR)|runtime error' "$log" | head -5 | sed 's/^/    /'
    fi
done
exit "$found"
