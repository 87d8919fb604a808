#!/usr/bin/env bash
# Builds the seed corpora of the fuzz targets in OUT (one folder per target) from the
# profiles Debian's packages install and from curve and table files exported from them.
# Usage: fuzz/make-seeds.sh BUILD_DIR OUT
#   BUILD_DIR holds fuzz/fuzz_seed_exporter (a build with PRISOLT_BUILD_FUZZ=ON).
set -euo pipefail
build=${1:?build folder}
out=${2:?output folder}
packages="icc-profiles-free colord-data libgs-common argyll-ref"

mkdir -p "$out"
profiles="$out/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
# Named by content, so a profile that two packages ship is one seed.
dpkg -L $packages 2>/dev/null | grep -iE '\.(icc|icm)$' | sort -u | while read -r path; do
    [ -f "$path" ] || continue
    cp -L "$path" "$profiles/$(sha1sum <"$path" | cut -c1-16).icc"
done
for target in profile_tags profile_round_trip; do
    rm -rf "${out:?}/$target"
    cp -r "$profiles" "$out/$target"
done

exporter="$build/fuzz/fuzz_seed_exporter"
if [ -x "$exporter" ]; then
    "$exporter" "$out" "$profiles"/*.icc
fi
# Small images of each format carrying the smallest RGB and CMYK profiles of the corpus.
image_seeds="$build/fuzz/fuzz_image_seeds"
if [ -x "$image_seeds" ]; then
    smallest_of() {
        for f in "$profiles"/*.icc; do
            [ "$(dd if="$f" bs=1 skip=16 count=4 2>/dev/null)" = "$1" ] && echo "$(stat -c %s "$f") $f"
        done | sort -n | head -1 | cut -d' ' -f2
    }
    rm -rf "${out:?}/image_profiles"
    # The HEVC encoder keeps a few blocks to the end; only the seeds matter here.
    ASAN_OPTIONS=detect_leaks=0 "$image_seeds" "$out" "$(smallest_of 'RGB ')" "$(smallest_of CMYK)"
fi
for dir in "$out"/*/; do
    echo "seeds: $(basename "$dir"): $(find "$dir" -type f | wc -l) files"
done
