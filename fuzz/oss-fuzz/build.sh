#!/bin/bash -eu
# Builds every fuzz target for a continuous-fuzzing service (the OSS-Fuzz and ClusterFuzzLite
# conventions): the compiler and its sanitizer and coverage flags come from CC, CXX, CFLAGS and
# CXXFLAGS, the engine from LIB_FUZZING_ENGINE; the sources are in $SRC/prisolt, scratch
# files go to $WORK and the targets, with their dictionaries, options and seed corpora, to $OUT.
# fuzz/oss-fuzz/local.sh runs the same steps on this machine.
src=${PRISOLT_SRC:-$SRC/prisolt}
build=$WORK/prisolt-build

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
    -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
    -DPRISOLT_BUILD_FUZZ=ON -DPRISOLT_BUILD_TESTS=OFF -DPRISOLT_BUILD_UI=OFF \
    -DPRISOLT_FUZZ_ENGINE="$LIB_FUZZING_ENGINE" \
    -DCMAKE_BUILD_RPATH='$ORIGIN/lib' -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON \
    -DCMAKE_INSTALL_RPATH='$ORIGIN/lib'
cmake --build "$build" --target fuzzers -j "$(nproc)"

# The runner image has none of the image and colour libraries: the targets take theirs along.
mkdir -p "$OUT/lib"
targets=$(cd "$build/fuzz" && ls fuzz_* | grep -v -e seed_exporter -e image_seeds)
for target in $targets; do
    cp "$build/fuzz/$target" "$OUT/"
    # Every shared library but the C and C++ runtimes, which the runner has.
    ldd "$build/fuzz/$target" | awk '/=> \// {print $3}' |
        grep -vE '/(libc|libm|libdl|librt|libpthread|libstdc\+\+|libgcc_s|ld-linux[^/]*)\.so' |
        xargs -r -I{} cp -L {} "$OUT/lib/"
done

# The target of every registered tag type: the generic tag target under the type's name.
tag_types=$(cd "$build/fuzz/tag-types" && ls)
for target in $tag_types; do cp "$build/fuzz/fuzz_tag_type" "$OUT/$target"; done
targets="$targets $tag_types"

dictionary_for() {
    case "$1" in
        fuzz_profile_* | fuzz_tag_*) echo "$src/fuzz/profile.dict" ;;
        fuzz_image_*) echo "$src/fuzz/image.dict" ;;
        *) echo "$src/fuzz/text.dict" ;;
    esac
}
# The project's own bounds (fuzz/run-all.sh uses the same).
for target in $targets; do
    cp "$(dictionary_for "$target")" "$OUT/$target.dict"
    cat >"$OUT/$target.options" <<OPTIONS
[libfuzzer]
dict = $target.dict
timeout = 10
rss_limit_mb = 2048
malloc_limit_mb = 512
OPTIONS
done

# Seed corpora from the profiles of the distribution's colour packages, when installed.
seeds=$WORK/prisolt-seeds
if "$src/fuzz/make-seeds.sh" "$build" "$seeds" >/dev/null 2>&1; then
    for dir in "$seeds"/*/ "$seeds"/tag_types/*/; do
        name=$(basename "$dir")
        target=fuzz_${name#fuzz_}
        [ -x "$OUT/$target" ] || continue
        (cd "$dir" && find . -type f | zip -q -j -@ "$OUT/${target}_seed_corpus.zip")
    done
fi
