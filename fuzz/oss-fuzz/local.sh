#!/usr/bin/env bash
# Builds the fuzz targets as the continuous-fuzzing service does (fuzz/oss-fuzz/build.sh with
# the service's compiler flags for one sanitizer) and runs each for a while from its seed
# corpus with the options the build wrote, without the service's container.
# Usage: fuzz/oss-fuzz/local.sh [address|undefined] [SECONDS] [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sanitizer=${1:-address}
seconds=${2:-10}
out=$(mkdir -p "${3:-build/oss-fuzz-$sanitizer}" && cd "${3:-build/oss-fuzz-$sanitizer}" && pwd)

common="-O1 -fno-omit-frame-pointer -gline-tables-only -fsanitize=fuzzer-no-link"
case "$sanitizer" in
    address) flags="-fsanitize=address -fsanitize-address-use-after-scope" ;;
    undefined)
        checks=array-bounds,bool,builtin,enum,float-divide-by-zero,function,integer-divide-by-zero,null,object-size,return,returns-nonnull-attribute,shift,signed-integer-overflow,unreachable,vla-bound,vptr
        flags="-fsanitize=$checks -fno-sanitize-recover=$checks" ;;
    *) echo "usage: $0 [address|undefined] [SECONDS] [OUT_DIR]" >&2; exit 64 ;;
esac

export SRC=$out/src WORK=$out/work OUT=$out/out
mkdir -p "$SRC" "$WORK" "$OUT"
export PRISOLT_SRC=$(cd "$here/../.." && pwd)
export CC=clang CXX=clang++ SANITIZER=$sanitizer
export CFLAGS="$common $flags" CXXFLAGS="$common $flags" LIB_FUZZING_ENGINE=-fsanitize=fuzzer
"$here/build.sh"

found=0
for target in "$OUT"/fuzz_*; do
    [ -x "$target" ] && [ -f "$target.options" ] || continue
    name=$(basename "$target")
    corpus=$WORK/corpus/$name
    rm -rf "$corpus"
    mkdir -p "$corpus" "$WORK/findings/$name"
    [ -f "$OUT/${name}_seed_corpus.zip" ] && unzip -q -o "$OUT/${name}_seed_corpus.zip" -d "$corpus"
    options=$(sed -n 's/^\([a-z_]*\) = \(.*\)$/-\1=\2/p' "$target.options" | sed "s|-dict=|-dict=$OUT/|")
    # shellcheck disable=SC2086
    if ! (cd "$OUT" && "$target" $options -max_total_time="$seconds" \
        -artifact_prefix="$WORK/findings/$name/" "$corpus" >"$WORK/$name.log" 2>&1); then
        found=1
        echo "$name: finding (see $WORK/$name.log)"
    else
        echo "$name: $(grep -E '^#[0-9]+.*(DONE|cov:)' "$WORK/$name.log" | tail -1)"
    fi
done
exit "$found"
